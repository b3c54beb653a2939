/*
 * Turns the text of a bar table into sorted bars, reading line by line. loadBarFile opens a path
 * and hands it to loadBars, which takes the first non-blank line as the header, maps its names to
 * field numbers and builds a Bar from each later line. The parsing helpers signal failure by
 * returning false; loadBars turns that into a reason kept with the line number and goes on to the
 * next row. Faults of the source as a whole end the load with an error text instead. Sorting and
 * the removal of repeated times wait until the last line is read, because rows may come in any
 * order.
 */
#include "core/BarHistory.h"

#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QTime>
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <numeric>

namespace core::bars {
namespace {

// The order matters: loadBars and readHeader loop from kDate to kClose for the columns a file must
// have, the number loop goes on to kVolume, and kColumnNames and the table of targets in loadBars
// are indexed by these values.
enum Column { kDate, kOpen, kHigh, kLow, kClose, kVolume, kSymbol, kTime, kColumns };
const char* const kColumnNames[kColumns] = {"Date", "Open", "High", "Low", "Close", "Volume", "Symbol", "Time"};

// Only moves the ends of the view, so the result points into the same bytes as `v` and lives no
// longer than they do.
QByteArrayView trimmed(QByteArrayView v)
{
    while (!v.isEmpty() && (v.front() == ' ' || v.front() == '\t'))
        v = v.sliced(1);
    while (!v.isEmpty() && (v.back() == ' ' || v.back() == '\t' || v.back() == '\r'))
        v.chop(1);
    return v;
}

// Splits one line at `sep`; a field may be enclosed in double quotes. Unquoted fields are
// views into the line; a quoted field is copied into `store` without its quotes. Returns
// false for a quote left open.
bool splitFields(QByteArrayView line, char sep, std::vector<QByteArrayView>& fields,
                 std::vector<QByteArray>& store)
{
    // Clearing `store` frees the quoted fields of the previous line, so views from an earlier call
    // must not be used after this one.
    fields.clear();
    store.clear();
    qsizetype i = 0;
    const qsizetype n = line.size();
    for (;;) {
        qsizetype start = i;
        // Only blanks are skipped in the search for a quote, not tabs: a tab may be the separator
        // and then marks an empty field.
        while (start < n && line[start] == ' ')
            ++start;
        if (start < n && line[start] == '"') {
            QByteArray field;
            qsizetype j = start + 1;
            bool closed = false;
            while (j < n) {
                if (line[j] == '"') {
                    // The text "a""b" in a file therefore becomes a"b, while a lone quote ends the
                    // field.
                    if (j + 1 < n && line[j + 1] == '"') {
                        field += '"';
                        j += 2;
                        continue;
                    }
                    closed = true;
                    ++j;
                    break;
                }
                field += line[j++];
            }
            if (!closed)
                return false;
            while (j < n && line[j] != sep) // blanks after the closing quote
                ++j;
            // A QByteArray keeps its bytes where they are when the vector moves it.
            store.push_back(std::move(field));
            fields.push_back(trimmed(QByteArrayView(store.back())));
            i = j;
        } else {
            qsizetype j = start;
            while (j < n && line[j] != sep)
                ++j;
            fields.push_back(trimmed(line.sliced(i, j - i)));
            i = j;
        }
        // A separator at the very end still opens one more, empty field: 1,2, gives three fields.
        // An empty line gives one empty field.
        if (i >= n)
            break;
        ++i; // the separator
        if (i == n) {
            fields.push_back(QByteArrayView());
            break;
        }
    }
    return true;
}

QString headerKey(QByteArrayView field)
{
    return QString::fromUtf8(trimmed(field)).toLower().simplified();
}

// The whole key has to match, so "adj close" does not pass for "close". Other names give -1 and
// their fields go unread.
int columnOf(const QString& key)
{
    static const std::pair<const char*, int> kNames[] = {
        {"date", kDate},     {"datetime", kDate}, {"open", kOpen},     {"high", kHigh},
        {"low", kLow},       {"close", kClose},   {"volume", kVolume}, {"vol", kVolume},
        {"symbol", kSymbol}, {"ticker", kSymbol}, {"time", kTime},
    };
    for (const auto& [name, column] : kNames)
        if (key == QLatin1String(name))
            return column;
    return -1;
}

struct Header {
    char separator = ',';
    std::array<int, kColumns> index; // field index of each column, -1 when absent
    int needed = 0;                  // fields a row needs: one past the last required index
};

// The header's separator and columns, or false when no separator names all five columns.
bool readHeader(QByteArrayView line, Header& header)
{
    std::vector<QByteArrayView> fields;
    std::vector<QByteArray> store;
    // Under the wrong separator names stay glued together: Date;Open;High;Low;Close is a single
    // unknown field when split at tabs, so the loop moves on and finds five names with the
    // semicolon.
    for (char sep : {'\t', ';', ','}) {
        if (!splitFields(line, sep, fields, store))
            continue;
        Header h;
        h.separator = sep;
        h.index.fill(-1);
        for (int i = 0; i < int(fields.size()); ++i) {
            const int c = columnOf(headerKey(fields[i]));
            // When two fields name the same column, such as Date and Datetime, the leftmost one
            // counts.
            if (c >= 0 && h.index[c] < 0)
                h.index[c] = i;
        }
        bool all = true;
        for (int c = kDate; c <= kClose; ++c) {
            all = all && h.index[c] >= 0;
            h.needed = std::max(h.needed, h.index[c] + 1);
        }
        if (all) {
            header = h;
            return true;
        }
    }
    return false;
}

// Reads exactly `count` digits. The length is checked first, so a short text fails rather than
// being read past its end. After a false return `out` may hold part of a number.
bool digits(QByteArrayView v, qsizetype from, qsizetype count, int& out)
{
    if (from + count > v.size())
        return false;
    out = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        if (v[i] < '0' || v[i] > '9')
            return false;
        out = out * 10 + (v[i] - '0');
    }
    return true;
}

// H:MM or H:MM:SS with an optional fraction of a second and an optional Z.
bool readTime(QByteArrayView v, int& seconds)
{
    v = trimmed(v);
    if (v.endsWith('Z'))
        v.chop(1);
    // The hour has one or two digits, so the colon must stand at index 1 or 2; a text without a
    // colon gives -1 and fails here too.
    const qsizetype colon = v.indexOf(':');
    if (colon < 1 || colon > 2)
        return false;
    int h = 0, m = 0, s = 0;
    if (!digits(v, 0, colon, h) || !digits(v, colon + 1, 2, m))
        return false;
    // `end` is the index just past what has been read. For 9:30:15 the colon is at 1, `end` is 4
    // after the minutes and 7 after the seconds, the full length; anything left over makes the
    // time invalid.
    qsizetype end = colon + 3;
    if (end < v.size() && v[end] == ':') {
        if (!digits(v, end + 1, 2, s))
            return false;
        end += 3;
        if (end < v.size() && (v[end] == '.' || v[end] == ',')) {
            int ignored = 0;
            if (!digits(v, end + 1, v.size() - end - 1, ignored) || v.size() - end - 1 > 9)
                return false;
            end = v.size();
        }
    }
    if (end != v.size() || h > 23 || m > 59 || s > 59)
        return false;
    // 9:30:15 gives 32400 + 1800 + 15 = 34215. The caller's value is left alone on every false
    // return.
    seconds = h * 3600 + m * 60 + s;
    return true;
}

// Date formats of the locale the loader tries after the ISO form.
struct LocaleDates {
    QStringList formats;
    std::vector<bool> twoDigitYear;
    QString timeFormat;
    explicit LocaleDates(const QLocale& locale)
    {
        QString f = locale.dateFormat(QLocale::ShortFormat);
        // A file may write the year with four digits where the locale shows two, or the
        // other way round.
        if (f.contains(QLatin1String("yyyy"))) {
            formats << f << QString(f).replace(QLatin1String("yyyy"), QLatin1String("yy"));
        } else if (f.contains(QLatin1String("yy"))) {
            // The four-digit form comes first here as in the branch above: dd.MM.yy is tried as
            // dd.MM.yyyy and then as dd.MM.yy.
            formats << QString(f).replace(QLatin1String("yy"), QLatin1String("yyyy")) << f;
        } else {
            formats << f;
        }
        // Runs parallel to `formats`, index by index; read() relies on that to know when a century
        // has to be settled.
        for (const QString& format : formats)
            twoDigitYear.push_back(!format.contains(QLatin1String("yyyy")));
        timeFormat = locale.timeFormat(QLocale::ShortFormat);
    }
    // The date in one of the formats; a two-digit year is one of 1950 … 2049.
    QDate read(const QLocale& locale, const QString& text) const
    {
        for (int i = 0; i < formats.size(); ++i) {
            QDate date = locale.toDate(text, formats[i]);
            if (!date.isValid())
                continue;
            // Qt places a two-digit year in the 1900s, so 24 arrives as 1924 and becomes 2024,
            // while 75 stays 1975.
            if (twoDigitYear[i] && date.year() < 1950)
                date = date.addYears(100);
            return date;
        }
        return {};
    }
};

bool readDate(QByteArrayView v, const QLocale& locale, const LocaleDates& localeDates,
              qint64& time, bool& withTime)
{
    v = trimmed(v);
    int y = 0, mo = 0, d = 0;
    int seconds = 0;
    withTime = false;
    // The size test has to come first, as it guards the fixed indexes after it. A text of this
    // shape is settled here: 2024-02-30 is refused and not tried again in the locale's form.
    if (v.size() >= 10 && v[4] == '-' && v[7] == '-' && digits(v, 0, 4, y) && digits(v, 5, 2, mo)
        && digits(v, 8, 2, d)) {
        if (v.size() > 10) {
            if (v[10] != 'T' && v[10] != ' ')
                return false;
            if (!readTime(v.sliced(11), seconds))
                return false;
            withTime = true;
        }
        const QDate date(y, mo, d);
        if (!date.isValid())
            return false;
        // Whole days and seconds share one number, so bars compare by a single integer. 2000-01-01
        // 09:30 is 2451545 × 86400 + 34200 = 211813522200.
        time = date.toJulianDay() * 86400 + seconds;
        return true;
    }
    // The locale's short form, then an optional time after the first blank.
    const QString text = QString::fromUtf8(v);
    QString datePart = text;
    QString timePart;
    const qsizetype blank = text.indexOf(QLatin1Char(' '));
    // The whole text is tried first because a locale's short date may itself contain blanks; only
    // if that fails is the text cut at the first blank into date and time.
    QDate date = localeDates.read(locale, text);
    if (!date.isValid() && blank > 0) {
        datePart = text.left(blank);
        timePart = text.mid(blank + 1).trimmed();
        date = localeDates.read(locale, datePart);
        if (!date.isValid())
            return false;
        const QByteArray t = timePart.toUtf8();
        // The locale's own time form is the second choice. It catches texts such as 9:30 AM, which
        // readTime refuses because of the characters after the minutes.
        if (!readTime(t, seconds)) {
            const QTime lt = locale.toTime(timePart, localeDates.timeFormat);
            if (!lt.isValid())
                return false;
            seconds = lt.msecsSinceStartOfDay() / 1000;
        }
        withTime = true;
    }
    if (!date.isValid())
        return false;
    time = date.toJulianDay() * 86400 + seconds;
    return true;
}

// Makes a field fit for a message: at most 40 bytes of it, with control characters shown as
// question marks so that they cannot break up the line.
QString fieldText(QByteArrayView v)
{
    QString t = QString::fromUtf8(v.first(std::min<qsizetype>(v.size(), 40)));
    for (QChar& c : t)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            c = QLatin1Char('?');
    return t;
}


// One field's number: full stop first, then the locale's form.
bool readNumber(QByteArrayView text, const QLocale& locale, double& value)
{
    text = trimmed(text);
    if (text.isEmpty())
        return false;
    // std::from_chars accepts a minus sign but no leading plus, so the plus is taken off here.
    QByteArrayView v = text.front() == '+' ? text.sliced(1) : text;
    const char* end = v.data() + v.size();
    // The full-stop reading must use up the whole text to count. 1,234.50 stops at the comma and
    // falls through to the locale, which may know it as a grouped number; 1.234 is taken as a
    // little over one even where the locale groups thousands with a full stop.
    const auto [ptr, ec] = std::from_chars(v.data(), end, value);
    if (ec == std::errc() && ptr == end && std::isfinite(value)) {
        // from_chars reads "inf" and "nan" too; only digits, a point and an exponent count.
        return v.front() != 'i' && v.front() != 'I' && v.front() != 'n' && v.front() != 'N';
    }
    bool ok = false;
    value = locale.toDouble(QString::fromUtf8(text), &ok);
    return ok && std::isfinite(value);
}

} // namespace

// Row faults are collected in badRows and leave the load running. A binary source, a missing or
// over-long header, or a table without a readable row sets `error`, and a cancelled load returns
// an empty result, so callers should test ok() before using the history.
LoadResult loadBars(QIODevice& device, const QString& name, const LoadOptions& options)
{
    LoadResult result;
    const qint64 total = device.isSequential() ? 0 : device.size();
    const LocaleDates localeDates(options.locale);

    // A text file has no NUL byte; its first 4 KiB tell a picture or a program from a table.
    if (device.peek(4096).contains('\0')) {
        result.error = QStringLiteral("%1 is not a text file").arg(name);
        return result;
    }
    Header header;
    bool haveHeader = false;
    qint64 lineNumber = 0;
    qint64 done = 0;
    qint64 nextProgress = options.progressStep;
    bool sawText = false;
    std::vector<Bar>& rows = result.history.bars;
    // The cap keeps a very large file from claiming memory for all its estimated rows up front;
    // the vector still grows beyond it when needed.
    if (total > 0) // a bar takes some 40 bytes of text at the least
        rows.reserve(std::size_t(std::min<qint64>(total / 40 + 16, 4'000'000)));
    QString symbol;

    std::vector<QByteArrayView> fields;
    std::vector<QByteArray> store;
    // readLine stores at most one byte less than the size it is given, to leave room for a closing
    // NUL. The two extra bytes therefore let a line of kLineLimit bytes arrive together with its
    // line feed.
    QByteArray buffer(kLineLimit + 2, Qt::Uninitialized);
    bool tooLong = false; // the rest of an over-long line is still to skip

    for (;;) {
        const qint64 got = device.readLine(buffer.data(), buffer.size());
        if (got <= 0)
            break;
        done += got;
        // Checked once per chunk read, so calls are at least progressStep bytes apart and the next
        // mark is counted from where this one really fell.
        if (options.progress && done >= nextProgress) {
            nextProgress = done + options.progressStep;
            if (!options.progress(done, total)) {
                result.cancelled = true;
                return LoadResult{{}, {}, 0, true, {}};
            }
        }
        QByteArrayView line(buffer.constData(), got);
        const bool complete = line.endsWith('\n');
        // A long line arrives in several chunks. The later ones are dropped before lineNumber is
        // raised, which keeps the reported numbers in step with the file; the chunk ending in a
        // line feed closes the skip.
        if (tooLong) { // the tail of a line already reported
            tooLong = !complete;
            continue;
        }
        ++lineNumber;
        // A full buffer without a line feed means the line goes on. A last line that merely lacks
        // its line feed is not caught, because the device is then at its end.
        if (!complete && got >= buffer.size() - 1 && !device.atEnd()) {
            tooLong = true;
            if (haveHeader)
                result.badRows.push_back({lineNumber, QStringLiteral("longer than %1 bytes").arg(kLineLimit)});
            else
                result.error = QStringLiteral("%1: the first line is longer than %2 bytes").arg(name).arg(kLineLimit);
            if (!haveHeader)
                return result;
            continue;
        }
        if (complete)
            line.chop(1);
        if (line.endsWith('\r'))
            line.chop(1);
        // Left in place, the mark would become part of the first column's name, and a leading Date
        // would not be recognised.
        if (lineNumber == 1 && line.startsWith("\xEF\xBB\xBF"))
            line = line.sliced(3);
        // Catches a NUL beyond the bytes peeked at earlier; the rows read so far are given up with
        // it.
        if (line.contains('\0')) {
            result.error = QStringLiteral("%1 is not a text file").arg(name);
            return LoadResult{{}, {}, 0, false, result.error};
        }
        if (trimmed(line).isEmpty())
            continue;
        sawText = true;
        if (!haveHeader) {
            if (!readHeader(line, header)) {
                result.error = QStringLiteral(
                    "%1: the first line is no header naming Date, Open, High, Low and Close").arg(name);
                return result;
            }
            haveHeader = true;
            continue;
        }
        if (!splitFields(line, header.separator, fields, store)) {
            result.badRows.push_back({lineNumber, QStringLiteral("a quote is not closed")});
            continue;
        }
        Bar bar;
        QString why;
        // `why` holds the first fault found, and each later check runs only while it is empty. The
        // indexes here cannot be -1, since readHeader accepts a header only with all five columns
        // present.
        for (int c = kDate; c <= kClose && why.isEmpty(); ++c) {
            const int at = header.index[c];
            if (at >= int(fields.size()) || fields[at].isEmpty())
                why = QStringLiteral("no %1").arg(QLatin1String(kColumnNames[c]));
        }
        bool withTime = false;
        if (why.isEmpty() && !readDate(fields[header.index[kDate]], options.locale, localeDates, bar.time, withTime))
            why = QStringLiteral("unreadable date \"%1\"").arg(fieldText(fields[header.index[kDate]]));
        // A Time column of its own, as some platforms write intraday bars.
        const int timeAt = header.index[kTime];
        // An empty Time field leaves the bar at the time readDate gave. A filled one beside a Date
        // that already carries a time is refused, as the two would be added together.
        if (why.isEmpty() && timeAt >= 0 && timeAt < int(fields.size()) && !fields[timeAt].isEmpty()) {
            int seconds = 0;
            if (withTime || !readTime(fields[timeAt], seconds))
                why = QStringLiteral("unreadable time \"%1\"").arg(fieldText(fields[timeAt]));
            bar.time += seconds;
            withTime = true;
        }
        // Indexed by Column; the null pointer fills the place of kDate, which the loop below never
        // reaches.
        double* const values[] = {nullptr, &bar.open, &bar.high, &bar.low, &bar.close, &bar.volume};
        for (int c = kOpen; c <= kVolume && why.isEmpty(); ++c) {
            const int at = header.index[c];
            // A volume left out stays 0, but one that is present and unreadable still costs the
            // whole row. The test for -1 must precede the access to `fields`.
            if (c == kVolume && (at < 0 || at >= int(fields.size()) || fields[at].isEmpty()))
                continue; // the volume may be left out
            if (!readNumber(fields[at], options.locale, *values[c]))
                why = QStringLiteral("unreadable %1 \"%2\"").arg(QLatin1String(kColumnNames[c]), fieldText(fields[at]));
        }
        if (why.isEmpty() && bar.high < bar.low)
            why = QStringLiteral("High below Low");
        if (!why.isEmpty()) {
            result.badRows.push_back({lineNumber, why});
            continue;
        }
        result.history.withTimes = result.history.withTimes || withTime;
        const int symbolAt = header.index[kSymbol];
        // Reached only by accepted rows, so the symbol comes from the first good row that has one,
        // and later differing symbols are ignored.
        if (symbol.isEmpty() && symbolAt >= 0 && symbolAt < int(fields.size()))
            symbol = QString::fromUtf8(fields[symbolAt]).trimmed();
        rows.push_back(bar);
    }
    if (!sawText) {
        result.error = QStringLiteral("%1 is empty").arg(name);
        return result;
    }
    if (rows.empty()) {
        // With no bar to return, the reasons move into the error text and badRows is emptied, so
        // they are not reported twice.
        result.error = result.badRows.empty()
                           ? QStringLiteral("%1 holds a header but no bars").arg(name)
                           : QStringLiteral("%1: no row could be read.\n").arg(name) + badRowReport(result.badRows);
        result.badRows.clear();
        return result;
    }
    // Sorted by time; of equal times the row further down the file stays.
    const auto byTime = [](const Bar& a, const Bar& b) { return a.time < b.time; };
    // The sort must be stable: rows of equal time keep their file order, and the loop below
    // depends on the last of them being the latest in the file.
    if (!std::is_sorted(rows.begin(), rows.end(), byTime))
        std::stable_sort(rows.begin(), rows.end(), byTime);
    std::size_t kept = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Compacts in place. Times 10, 10, 20 skip the first row, move the second to index 0 and
        // the third to index 1, and count one duplicate; `kept` never passes `i`, so no unread row
        // is overwritten.
        if (i + 1 < rows.size() && rows[i + 1].time == rows[i].time) {
            ++result.duplicates;
            continue;
        }
        rows[kept++] = rows[i];
    }
    rows.resize(kept);
    rows.shrink_to_fit();
    result.history.symbol = symbol;
    return result;
}

LoadResult loadBarFile(const QString& path, const LoadOptions& options)
{
    const QFileInfo info(path);
    // A path ending in a slash has no file name, so messages then show the whole path.
    const QString name = info.fileName().isEmpty() ? path : info.fileName();
    LoadResult result;
    if (info.isDir()) {
        result.error = QStringLiteral("%1 is a folder, not a file").arg(name);
        return result;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.error = QStringLiteral("cannot read %1: %2").arg(name, file.errorString());
        return result;
    }
    result = loadBars(file, name, options);
    // Only the last suffix is removed: abc.daily.csv gives the symbol abc.daily.
    if (result.ok() && result.history.symbol.isEmpty())
        result.history.symbol = info.completeBaseName();
    return result;
}

QString badRowReport(const std::vector<BadRow>& rows, int maxListed)
{
    QString text = rows.size() == 1 ? QStringLiteral("1 row was skipped:")
                                    : QStringLiteral("%1 rows were skipped:").arg(rows.size());
    // With 25 rows and a limit of 20, twenty lines are listed and the text ends in "and 5 more";
    // the first line still gives the full count.
    const int listed = std::min<int>(int(rows.size()), maxListed);
    for (int i = 0; i < listed; ++i)
        text += QStringLiteral("\nline %1: %2").arg(rows[i].line).arg(rows[i].why);
    if (int(rows.size()) > listed)
        text += QStringLiteral("\nand %1 more").arg(int(rows.size()) - listed);
    return text;
}

} // namespace core::bars
