#pragma once

#include <QByteArrayView>
#include <QtGlobal>

// The numbers of a bar history as platforms write them, read without the reader's locale: the
// same file reads alike on every desk.
//
// A field is read both ways, with a full stop as the decimal mark and with a comma:
// - with the full stop: digits with at most one full stop and an exponent (10.25, 1.5e-3), or
//   thousands grouped by commas before it (1,234.50: groups of three digits, the first of one
//   to three);
// - with the comma: the same with the two marks swapped (10,25, 1.000,5), the exponent too;
// - a sign may lead, blanks around the field do not count.
// A field that reads one way only (10.25, 1,10000, 1.000,5, 1,234.50) says its column's mark;
// one that reads both ways alike (no mark at all: 1050) says nothing; one that reads both ways
// apart is exactly one mark with one to three digits before it and three after (1.050 is 1.05
// or 1050, 1,050 is 1050 or 1.05): its column's other values decide, or else the file's other
// columns (bars/BarHistory.h), and only where none does, the locale's decimal mark. A column with values that read only one way and others
// that read only the other way is no history.
//
// A mark given (by the layout, or by the trader) reads every field with it, the other mark and
// blanks grouping thousands anywhere.
//
// Volumes may carry a K, M or B for thousands, millions or billions (13.27M; such a volume
// that reads two ways takes the full stop's reading and decides nothing). Infinity, NaN and
// results beyond a double are no number. A group may not start with 0 (0,050 is 0.05).
namespace bars::numbers {

enum class Reading : quint8 {
    None,      // neither way
    Same,      // both ways alike
    StopOnly,  // only with the full stop as the decimal mark
    CommaOnly, // only with the comma
    TwoWays,   // both ways, apart: see `value` and `commaValue`
};

struct Number {
    Reading reading = Reading::None;
    double value = 0;      // with the full stop (TwoWays), else the only reading
    double commaValue = 0; // TwoWays: with the comma (commaValueOf(value))
};

// A field, trimmed or not. `mark` 0: both ways (above); '.' or ',': that mark only (Reading::Same
// when it reads). `volume`: a K, M or B may follow.
Number read(QByteArrayView field, char mark, bool volume);

// The value a TwoWays field has with the comma, from its value with the full stop alone: a
// full stop with one to three digits before it reads below 1000 (1.050 → 1.05, so 1050), a
// comma so placed reads from 1000 on (1,050 → 1050, so 1.05). Exact for every such value,
// so that a column need keep no more than which of its values read two ways.
double commaValueOf(double stopValue);

} // namespace bars::numbers
