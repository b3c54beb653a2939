#pragma once

#include "core/Sheet.h"

#include <QLocale>
#include <QString>
#include <optional>
#include <vector>

// Runs a sheet: the one order in which every front end reads, converts, checks, computes and
// writes. A front end hands over what its inputs hold and receives each result as soon as it
// is stored, each failed check as it is made, and what that check empties; a fault (a text
// that is no number, a floating-point fault) ends the run at once with core::CalcError, so
// that whatever was delivered before it stands.
namespace core::sheets {

// Who runs the sheet: a trader's press, or the refresh after a printout.
enum class Purpose { Press, Print };

// How results become texts: the decimal separator of money, ratio and whole amounts, the
// locale whose short date format writes dates, and the decimals of price levels.
struct Formatting {
    QLocale locale;
    // Read once: asking the locale for it costs more than converting a price.
    QString decimalPoint = locale.decimalPoint();
    // Of every Format::Price result: 0 … 8 (core::decimals).
    int priceDecimals = 2;
};

// One input as a front end read it: a box's text, or the day number of a picker's date.
struct Entry {
    Entry(const QString& text) : text(text) {}
    Entry(const char* text) : text(QString::fromUtf8(text)) {}
    Entry(double day) : day(day) {}
    QString text;
    double day = 0;
};

// What a front end does with a run.
class Delivery {
public:
    virtual ~Delivery() = default;
    // A result stored: its value (none for a result without one this time) and its text in the
    // sheet's format (empty when there is no value, or no calendar holds the date).
    virtual void result(int index, std::optional<double> value, const QString& text) = 0;
    // A result's colour, given just before its text.
    virtual void colour(int index, Colour colour) { (void)index, (void)colour; }
    // A check failed: the front end shows the check's dialog and returns once it is closed.
    virtual void failed(const Check& check) = 0;
    // What the failed check then empties, inputs first, in the sheet's order.
    virtual void emptyInput(int index) { (void)index; }
    virtual void emptyResult(int index) { (void)index; }
};

enum class Outcome { Completed, Stopped };

// entries: one per input, in typed order. Converts the prices in the sheet's order (the first
// that is no number is the one the error names), makes the checks due before the results, runs
// the formula, then makes the checks due after. Stopped when a failed check ended the run.
Outcome run(const Sheet& sheet, const std::vector<Entry>& entries, const Formatting& formatting,
            Delivery& delivery, Purpose purpose = Purpose::Press);

// A value as a result of this format shows it.
QString formatted(Format format, double value, const Formatting& formatting);

} // namespace core::sheets
