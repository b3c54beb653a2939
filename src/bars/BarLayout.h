#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QStringList>
#include <QLocale>
#include <QString>
#include <QtGlobal>
#include <optional>
#include <vector>

// Which field of a bar history's row is which, and how its dates and numbers are written: the
// layout a file is read with, whether its shape gave it (detectShape) or the trader did (the
// import preview, helixor-calc's --columns and --date-format). Both go through the same reading.
//
// How a file's shape is told, from its first rows (at most kSampleRows of them), by a table of
// recognisers (bars/Recognisers.h), each a platform's export, asked in this order; none of them
// looks at the reader's locale but where the dates are in doubt (below):
// - A header row names the columns, in any case and order, with or without accents and angle
//   brackets (<DATE>, <OPEN>), in the languages traders' platforms export in: Date ("datetime";
//   Datum, Fecha, Data), Time (Zeit, Heure, Hora, Ora), Open (Eröffnung, Ouverture, Apertura),
//   High (Hoch, Plus haut, Máximo, Massimo), Low (Tief, Plus bas, Mínimo, Minimo), Close
//   (Schluss, Clôture, Cierre, Chiusura), Volume ("vol", "vol."; Volumen), Symbol ("ticker").
//   A header that is no UTF-8 is read as Latin-1, as Windows platforms write it. Of two
//   columns named a date, the first whose values are dates. Columns not named ("Adj Close",
//   "Change %", <SPREAD>) are ignored. The separator is the first of tab, semicolon and comma
//   under which the header names a date, Open, High, Low and a close. The recognisers:
//   "terminal header": a TICKVOL is named (trading terminals): of VOL and TICKVOL, VOL is the
//     volume unless every one of the first rows writes it as 0 (as currency feeds do, having no
//     traded volume), then TICKVOL, the count of price changes, is the activity there is;
//   "chart header": a Time and no Date (charting sites): the time carries the date and time
//     itself, in Unix seconds;
//   "news header": a Price and no Close (news sites): the price is the close; where the dates
//     read day-first and month-first alike, they are month first, as those sites write them;
//   "named header": a Date, Open, High, Low and Close.
// - A file without a header is read only when its shape allows one reading: every first row
//   has the same number of fields (five or more) under one separator; the first field is a
//   date in a form that reads every one of them (the forms below, the locale's own not among
//   them); then:
//   "klines": twelve fields, the first and the seventh Unix milliseconds (an exchange's open
//     time, open, high, low, close, volume, close time and six columns ignored);
//   "date, time, prices": a time of day in every second field (trading terminals), then
//   "date, prices" (futures platforms' 20141231 000000;…): exactly four numbers (open, high,
//     low, close) or five (and the volume), in every row a High at or above the other three
//     and a Low at or below them.
// - The decimal mark: where the separator is not the comma and some open, high, low or close
//   holds a comma while none holds a full stop other than before a comma (1200,45; 1.234,50),
//   the comma is the decimal mark (Layout::decimalMark), whatever the locale; else each column
//   reads as its values say (bars/BarHistory.h).
// - The dates' form is decided from all the first rows' dates: the one that reads the most of
//   them, of the ISO form (YYYY-MM-DD, a time may follow), YYYY.MM.DD, YYYYMMDD, Unix seconds
//   and Unix milliseconds, the first in this order of those that read as many, so that a bad
//   row among them does not decide; then month-first and day-first (MM/DD/YYYY and DD/MM/YYYY,
//   with /, . or -), when one reads more than any of those. Unix times by their count of
//   digits: 9 to 11 seconds, 12 to 14 milliseconds; a column with a minus (a time before 1970)
//   is milliseconds where a value has 12 digits or more or every value ends in 000, else
//   seconds. The locale's short form only where none of these reads any date, under a header.
// - Of month-first and day-first reading as many, the more regular reading: the gaps between
//   consecutive dates (in the file's order, either way) are each one of these steps or none:
//   a trading day (1 to 5 days on, to a day from Monday to Friday), a week (6 to 8 days), a
//   month (the next calendar month, 26 to 35 days on), a quarter (three calendar months on,
//   84 to 98 days), a year (the same month of the next year, 358 to 372 days); a reading's
//   regularity is the count of gaps in its most common step, and where two rows in a row hold
//   the same date (bars within the day, which go day by day) the count of trading-day steps.
//   The reading with the higher count wins: monthly bars on the 1st, 01/02/2015, 01/03/2015 …,
//   are months day first, not days of January with weekends among them. Alike regular, dates
//   that read the same both ways are day first; dates written in the locale's short form are
//   in its order; anything else is in doubt: Shape::Unrecognised with the two readings in
//   Shape::dateReadings, its columns told, "its dates read both day-first and month-first"
//   said, for the trader to say which (the import preview, --date-format).
// - Anything else with rows of four or more numbers is "unrecognised": the loader reads nothing
//   and says what it found, for the trader to say how it is to be read, offered a likeliest
//   reading (the first date-shaped field, a time after it, then numbers in the order open,
//   high, low, close, volume; the decimal mark as above). Rows without four numbers are no
//   bars.
// A layout not given by a header is said to the trader: layoutNote.
namespace bars {

enum class Role : quint8 { Skip, Date, Time, Open, High, Low, Close, Volume, Symbol };

enum class DateForm : quint8 {
    Auto,           // the ISO form (a time may follow) or the locale's short form
    YearMonthDayDots,   // 2014.12.31, a time may follow after a blank
    YearMonthDayDigits, // 20141231, a time may follow after a blank, as H:MM[:SS] or HHMMSS
    MonthDayYear,   // 12/31/2014 (or 12-31-2014, 12.31.2014), a time may follow
    DayMonthYear,   // 31/12/2014, 31.12.2014, 31-12-2014, a time may follow
    UnixSeconds,    // seconds since 1970-01-01 00:00 UTC, a minus before 1970
    UnixMilliseconds,
};

enum class HeaderRow : quint8 {
    Auto, // the first row is a header when its Open, High, Low and Close are not all numbers
    Yes,
    No,
};

struct Layout {
    std::vector<Role> columns; // the role of each field, in the file's order; fields beyond are ignored
    char separator = ','; // 0: the first of tab, semicolon, comma that splits the first row into
                          // as many fields as the columns name
    DateForm dates = DateForm::Auto;
    char decimalMark = 0; // 0: each column as it reads (bars/BarHistory.h); '.' or ','
    HeaderRow header = HeaderRow::Auto;

    bool operator==(const Layout& o) const
    {
        return columns == o.columns && separator == o.separator && dates == o.dates
               && decimalMark == o.decimalMark && header == o.header;
    }
    bool operator!=(const Layout& o) const { return !(*this == o); }
};

// The roles a column can take, in the order the import preview and the help list them.
const std::vector<Role>& pickableRoles();
QString roleName(Role role); // "date", "open", … "-" for Skip

// Columns as helixor-calc's --columns writes them: names in the file's order, "-" for a column
// left out: "date,time,open,high,low,close,volume", "-,date,open,high,low,close".
QString columnsText(const std::vector<Role>& columns);
// Parses that form ("skip" is also a column left out); empty optional and `why` set when it is
// not a layout: an unknown name, a role named twice, or one of date, open, high, low, close
// missing.
std::optional<std::vector<Role>> parseColumns(const QString& text, QString* why = nullptr);

// The date forms by name: "auto", "YYYY-MM-DD" (the same as auto), "YYYY.MM.DD", "YYYYMMDD",
// "MM/DD/YYYY", "DD/MM/YYYY", "DD.MM.YYYY" (the same form as DD/MM/YYYY), "unix", "unix-ms".
QString dateFormName(DateForm form);
std::optional<DateForm> parseDateForm(const QString& text);
const std::vector<DateForm>& dateForms(); // each form once, Auto first
QString dateFormNames();                  // "auto, YYYY-MM-DD, …" for a message

// "read as: date, time, open, high, low, close, volume; dates as YYYY.MM.DD"
QString layoutNote(const Layout& layout);
// What keeps a layout from being read ("no column is the close"), or nothing.
QString layoutFault(const Layout& layout);

// Reads a date (and a time after it, where the form has one) in one of the explicit forms;
// `time` in seconds as Bar::time, Unix times as UTC. False when the field is not in the form.
bool readDateAs(DateForm form, QByteArrayView field, qint64& time, bool& withTime);
// H:MM or H:MM:SS with an optional fraction of a second, and an optional zone (Z, +02:00,
// -0500) that is dropped: the time is kept as written.
bool readTimeOfDay(QByteArrayView field, int& seconds);

// Dates in any form, DateForm::Auto's as the locale writes them: the locale's formats are
// worked out once.
class DateReader {
public:
    explicit DateReader(const QLocale& locale);
    bool read(DateForm form, QByteArrayView field, qint64& time, bool& withTime) const;
    // Of day-first and month-first, the order of the locale's short form.
    DateForm localeOrder() const;

private:
    // The locale's short date form, with four digits of year and with two; a two-digit year
    // is one of 1950 … 2049.
    QDate localeDate(const QString& text) const;

    QLocale locale_;
    QStringList formats_;
    std::vector<bool> twoDigitYear_;
    QString timeFormat_;
};

// The first rows that tell a file's shape: so many, or fewer that hold this many bytes.
constexpr int kSampleRows = 32;
constexpr qint64 kSampleBytes = 256 * 1024;

struct Shape {
    enum Kind { Bars, Unrecognised, NotBars };
    Kind kind = NotBars;
    Layout layout; // Bars: to read it with; Unrecognised: the likeliest reading, for a preview
    bool fromHeader = false; // the header's words named the columns
    QString found; // Unrecognised, NotBars: what the rows are, for a message
    // Files of one shape share it: "header:" and the header row, or "fields:" with the count,
    // the separator and the form of the first field. The import preview's choice is kept by it.
    QString key;
    // The recogniser that told it (bars/Recognisers.h: "news header", "klines"); empty when none did.
    QString recogniser;
    // Unrecognised for its dates alone: the forms they read in alike well, day-first and
    // month-first; `layout` is then the file's but for its dates.
    std::vector<DateForm> dateReadings;
};

// The layout of a file whose first non-blank rows are `rows`, as the rules above tell it.
Shape detectShape(const std::vector<QByteArray>& rows, const QLocale& locale);

} // namespace bars
