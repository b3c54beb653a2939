#pragma once

#include <QDate>
#include <QLocale>
#include <QString>
#include <QtGlobal>
#include <functional>
#include <vector>

class QIODevice;

// A bar history as brokers and data sites export it: one CSV row per bar under a header row
// naming Date, Open, High, Low and Close (Volume and other columns optional, names in any
// case and order; "Adj Close" is not a price of the bar and is ignored).
//
// What is accepted:
// - comma, semicolon or tab between fields, decided by the header row (the first of tab,
//   semicolon, comma under which the header names all five columns);
// - fields in double quotes, a doubled quote inside standing for one;
// - a UTF-8 byte-order mark, LF or CR LF line ends, blank lines anywhere;
// - dates as YYYY-MM-DD or in the locale's short format (with a two- or four-digit year),
//   a two-digit year being one of 1950 … 2049, either followed by a time (T or a blank, then
//   H:MM or H:MM:SS; fractions of a second and a closing Z are dropped);
// - a Time column of its own beside a Date without time (H:MM or H:MM:SS);
// - numbers with a full stop as the decimal point, or as the locale writes them.
// Rows are sorted by date and time; of rows with the same date and time the last one in the
// file stays. A row with a missing field, an unreadable number or date, or a High below its
// Low is skipped and reported with its line number, counted as an editor counts lines.
namespace core::bars {

struct Bar {
    qint64 time = 0; // seconds: Julian day × 86 400 + seconds of the day
    double open = 0, high = 0, low = 0, close = 0, volume = 0;

    QDate date() const { return QDate::fromJulianDay(time / 86400); }
    int secondsOfDay() const { return int(time % 86400); }
};

struct History {
    QString symbol;        // the Symbol or Ticker column, else the file's name without suffix
    std::vector<Bar> bars; // in date order, one per date and time
    bool withTimes = false; // some row gave a time of day
};

struct BadRow {
    qint64 line;
    QString why;
};

struct LoadOptions {
    QLocale locale = QLocale();
    // Called now and then with the bytes read so far and the size of the source (0 when
    // unknown); returning false stops the load, which then loads nothing.
    std::function<bool(qint64 done, qint64 total)> progress;
    // Bytes between two progress calls.
    qint64 progressStep = 256 * 1024;
};

struct LoadResult {
    History history;
    std::vector<BadRow> badRows; // in line order
    qint64 duplicates = 0;       // rows replaced by a later row of the same date and time
    bool cancelled = false;
    QString error; // not empty: nothing was loaded, and this says why

    bool ok() const { return error.isEmpty() && !cancelled; }
};

// A line longer than this is a bad row; reading a file holds at most one line beyond the bars.
constexpr qint64 kLineLimit = 64 * 1024;

// Reads a history from an open device. `name` is what messages call the source.
LoadResult loadBars(QIODevice& device, const QString& name, const LoadOptions& options = {});
// Opens and reads a file; the symbol falls back on the file's name.
LoadResult loadBarFile(const QString& path, const LoadOptions& options = {});

// The bad rows as one message: how many were skipped and, line by line, why (at most
// `maxListed` lines, then how many more).
QString badRowReport(const std::vector<BadRow>& rows, int maxListed = 20);

} // namespace core::bars
