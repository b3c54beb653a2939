#pragma once

#include "bars/BarLayout.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <array>
#include <optional>
#include <vector>

// How detectShape (bars/BarLayout.h) tells one platform's export from another: a table of
// recognisers, each a platform's export as a name, a test over the first rows and the layout
// those rows mean. The first that knows the rows tells their layout; the rules each one reads
// by are written in BarLayout.h. A new platform is one row of the table (and its case in
// tests/core/test_bar_history_formats.cpp), built from the pieces below.
namespace bars::shape {

// ---------------------------------------------------------------------------------------------
// What a field's text is, for the shape. No test here looks at the reader's locale: a file is
// told the same way on every computer.

// A number: digits with a comma or full stop as its mark or grouping thousands, a sign, and
// with `volume` a K, M or B after it.
bool numberShaped(QByteArrayView v, bool volume);
// A number as the shape reads it, for the order of open, high, low and close: the last of a
// comma or full stop is the decimal mark, the others group thousands.
double shapeValue(QByteArrayView v);
bool timeShaped(QByteArrayView v);
// The form of a field for a file's key: digits as 9, letters as a, the rest as it stands.
QString fieldPattern(QByteArrayView v);
QString separatorName(char sep); // "tabs", "semicolons", "commas"

struct Split {
    char separator = ',';
    std::vector<std::vector<QByteArray>> rows;
};
Split splitRows(const std::vector<QByteArray>& rows, char sep, std::size_t from = 0);
// The values of one column, blanks left out.
std::vector<QByteArray> column(const Split& s, std::size_t at, std::size_t from = 0);
// The four numbers from `at` on read as open, high, low and close: a High at or above the other
// three, a Low at or below them.
bool ohlcOrder(const std::vector<QByteArray>& row, std::size_t at);

// ---------------------------------------------------------------------------------------------
// The words of a header row, in the languages traders' platforms export in.

enum class Word { None, Date, Time, Open, High, Low, Close, Price, Volume, TickVolume, Symbol, Count };

// The word a header field names (case and accents aside, angle brackets dropped), or None.
Word wordOf(QByteArrayView field);

// Where each word stands in a header row split by `separator` (-1: not named; the first of two).
struct HeaderWords {
    char separator = ',';
    std::size_t fields = 0;
    std::array<int, std::size_t(Word::Count)> at{};
    std::vector<int> dates; // every column named a date ("Datum" beside "Date"), in order

    int operator[](Word w) const { return at[std::size_t(w)]; }
    bool has(Word w) const { return (*this)[w] >= 0; }
};
// The first of tab, semicolon and comma under which `row` names a date (Date, or Time carrying
// it), Open, High, Low and a close (Close, or Price), or nothing.
std::optional<HeaderWords> headerWords(const QByteArray& row);

// ---------------------------------------------------------------------------------------------
// Dates and numbers.

// The form of a column of dates, as BarLayout.h's rule decides it.
struct Dates {
    std::optional<DateForm> form; // decided
    // Not decided: day-first and month-first read every date alike well (DayMonthYear and
    // MonthDayYear); the file is not guessed at.
    std::vector<DateForm> readings;
};
// `headerLess`: only a form that reads every date, the locale's own form not among them.
Dates datesOf(const std::vector<QByteArray>& dates, const DateReader& reader, bool headerLess);

// ',' when the prices of `columns` (open, high, low, close) tell the comma as their decimal mark
// where the comma does not separate the fields; else 0, each column as it reads.
char decimalMarkOf(const Split& s, const std::vector<Role>& columns, std::size_t from);

// ---------------------------------------------------------------------------------------------
// The table.

// The first rows, split once under each separator as the recognisers ask.
class Sample {
public:
    Sample(const std::vector<QByteArray>& rows, const DateReader& reader);

    const std::vector<QByteArray>& rows() const { return rows_; }
    const DateReader& reader() const { return reader_; }
    const Split& split(char sep) const;
    const std::optional<HeaderWords>& header() const { return header_; }

    // The rows split evenly, as a file without a header is, and the form of their first field's
    // dates; `why` says what keeps them from it.
    struct Even {
        const Split* split = nullptr; // nothing: the rows do not split evenly
        Dates dates;                  // of the first field
        QString why;
    };
    const Even& even() const;

private:
    const std::vector<QByteArray>& rows_;
    const DateReader& reader_;
    mutable std::array<std::optional<Split>, 3> splits_;
    std::optional<HeaderWords> header_;
    mutable std::optional<Even> even_;
};

struct Recogniser {
    const char* name;      // "news site header": tests and notes name it
    const char* platforms; // whose exports it reads, for the reader of the table
    // The shape test and the layout it means: nothing when the rows are not this export; for
    // rows nearly so, `why` may say what is missing (the first that says is kept).
    std::optional<Shape> (*recognise)(const Sample& sample, QString& why);
};

// In the order they are asked: the header recognisers, then those of rows without a header.
const std::vector<Recogniser>& recognisers();

} // namespace bars::shape
