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
// How a file's shape is told, from its first rows (at most kSampleRows of them):
// - A header row names the columns, in any case and order, with or without angle brackets
//   (<DATE>, <OPEN>): Date (also "datetime"), Time, Open, High, Low, Close, Volume (also "vol",
//   "vol."), Symbol (also "ticker"). "Price" is the close where no Close is named (as news sites
//   write their histories); a Time column where no Date is named carries the date and time
//   itself (as charting sites write it, in Unix seconds). Of VOL and TICKVOL, VOL is the volume
//   unless every one of the first rows writes it as 0 (as currency feeds do, having no traded
//   volume): then TICKVOL, the count of price changes, is the activity there is. Columns not
//   named ("Adj Close", "Change %", <SPREAD>) are ignored.
// - The separator is the first of tab, semicolon and comma under which the header names a
//   date, Open, High, Low and a close.
// - The dates' form is decided from all the first rows' dates: the one that reads the most of
//   them, of the ISO form and the locale's short form (bars/BarHistory.h), YYYY.MM.DD,
//   YYYYMMDD, Unix seconds (9 to 11 digits), Unix milliseconds (12 to 14 digits), MM/DD/YYYY
//   and DD/MM/YYYY (also with full stops or dashes), the first in this order of those that
//   read as many, so that a bad row among them does not decide. Of month first and day first
//   reading as many, the one under which the dates lie closer together, as bars that follow
//   each other by days do; when that is the same, the locale's order of day and month.
// - A file without a header is read only when its shape allows one reading: every first row
//   has the same number of fields under one separator; the first field is a date in a form
//   that tells day from month (the ISO form, YYYY.MM.DD, YYYYMMDD with or without a time
//   HHMMSS after a blank, Unix seconds or milliseconds; day-first or month-first only when
//   some date's day is above 12); an optional time of day follows; then exactly four numbers
//   (open, high, low, close) or five (and the volume), in every row a High at or above the
//   other three and a Low at or below them. Twelve fields, the first and the seventh Unix
//   milliseconds, are an exchange's klines: open time, open, high, low, close, volume, and six
//   columns ignored. A separator other than the comma with numbers written only with commas
//   makes the comma the decimal mark.
// - Anything else with rows of four or more numbers is "unrecognised": the loader reads nothing
//   and says what it found, for the trader to say how it is to be read. Rows without four
//   numbers are no bars.
// A layout not given by a header is said to the trader: layoutNote.
namespace bars {

enum class Role : quint8 { Skip, Date, Time, Open, High, Low, Close, Volume, Symbol };

enum class DateForm : quint8 {
    Auto,           // the ISO form (a time may follow) or the locale's short form
    YearMonthDayDots,   // 2014.12.31, a time may follow after a blank
    YearMonthDayDigits, // 20141231, a time may follow after a blank, as H:MM[:SS] or HHMMSS
    MonthDayYear,   // 12/31/2014 (or 12-31-2014, 12.31.2014), a time may follow
    DayMonthYear,   // 31/12/2014, 31.12.2014, 31-12-2014, a time may follow
    UnixSeconds,    // seconds since 1970-01-01 00:00 UTC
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
