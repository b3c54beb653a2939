#include "bars/BarLayout.h"

#include "core/CsvFields.h"

#include <QDate>
#include <QTime>
#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>

namespace bars {
namespace {

using core::csv::trimmed;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool digits(QByteArrayView v, qsizetype from, qsizetype count, int& out)
{
    if (count < 1 || from + count > v.size())
        return false;
    out = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        if (!isDigit(v[i]))
            return false;
        out = out * 10 + (v[i] - '0');
    }
    return true;
}

bool allDigits(QByteArrayView v)
{
    return !v.isEmpty() && std::all_of(v.begin(), v.end(), isDigit);
}

// The Julian day of 1970-01-01, where Unix times count from.
constexpr qint64 kUnixEpochDay = 2440588;
// The last second YYYY-MM-DD can write, 9999-12-31 23:59:59, in Unix seconds.
constexpr qint64 kLastUnixSecond = 253402300799;

// HHMMSS or HHMM, as futures platforms write the time after a compact date.
bool readCompactTime(QByteArrayView v, int& seconds)
{
    int h = 0, m = 0, s = 0;
    if (v.size() != 4 && v.size() != 6)
        return false;
    if (!digits(v, 0, 2, h) || !digits(v, 2, 2, m) || (v.size() == 6 && !digits(v, 4, 2, s)))
        return false;
    if (h > 23 || m > 59 || s > 59)
        return false;
    seconds = h * 3600 + m * 60 + s;
    return true;
}

// The time after a date, after its blank or T: H:MM[:SS], or HHMMSS where compact ones belong.
bool readTrailingTime(QByteArrayView rest, bool compact, int& seconds, bool& withTime)
{
    withTime = false;
    seconds = 0;
    if (rest.isEmpty())
        return true;
    if (rest[0] != ' ' && rest[0] != 'T')
        return false;
    const QByteArrayView t = trimmed(rest.sliced(1));
    if (!readTimeOfDay(t, seconds) && !(compact && readCompactTime(t, seconds)))
        return false;
    withTime = true;
    return true;
}

// Y-M-D with four digits of year and one or two of month and day, `sep` between them; `end`
// is where the date ends.
bool readYearFirst(QByteArrayView v, char sep, int& y, int& mo, int& d, qsizetype& end)
{
    if (v.size() < 8 || !digits(v, 0, 4, y) || v[4] != sep)
        return false;
    qsizetype i = 5;
    auto part = [&](int& out) {
        const qsizetype from = i;
        while (i < v.size() && i - from < 2 && isDigit(v[i]))
            ++i;
        return digits(v, from, i - from, out);
    };
    if (!part(mo) || i >= v.size() || v[i] != sep)
        return false;
    ++i;
    if (!part(d))
        return false;
    end = i;
    return true;
}

// A-B-YYYY (or YY) with one or two digits in A and B, one of / . - between them.
bool readYearLast(QByteArrayView v, int& a, int& b, int& y, qsizetype& end)
{
    qsizetype i = 0;
    auto part = [&](int& out, int most) {
        const qsizetype from = i;
        while (i < v.size() && i - from < most && isDigit(v[i]))
            ++i;
        return digits(v, from, i - from, out) ? i - from : 0;
    };
    if (!part(a, 2) || i >= v.size())
        return false;
    const char sep = v[i];
    if (sep != '/' && sep != '.' && sep != '-')
        return false;
    ++i;
    if (!part(b, 2) || i >= v.size() || v[i] != sep)
        return false;
    ++i;
    const qsizetype yearDigits = part(y, 4);
    if (yearDigits != 4 && yearDigits != 2)
        return false;
    if (yearDigits == 2)
        y += y < 50 ? 2000 : 1900;
    end = i;
    return true;
}

bool dayTime(int y, int mo, int d, int seconds, qint64& time)
{
    const QDate date(y, mo, d);
    if (!date.isValid())
        return false;
    time = date.toJulianDay() * 86400 + seconds;
    return true;
}

// ---------------------------------------------------------------------------------------------
// The words of a header row.

enum class Word { None, Date, Time, Open, High, Low, Close, Price, Volume, TickVolume, Symbol };

Word wordOf(QByteArrayView field)
{
    QString key = QString::fromUtf8(trimmed(field)).toLower().simplified();
    if (key.size() > 2 && key.startsWith(QLatin1Char('<')) && key.endsWith(QLatin1Char('>')))
        key = key.mid(1, key.size() - 2);
    static const std::pair<const char*, Word> kWords[] = {
        {"date", Word::Date},     {"datetime", Word::Date},       {"time", Word::Time},
        {"open", Word::Open},     {"high", Word::High},           {"low", Word::Low},
        {"close", Word::Close},   {"price", Word::Price},         {"volume", Word::Volume},
        {"vol", Word::Volume},    {"vol.", Word::Volume},         {"tickvol", Word::TickVolume},
        {"symbol", Word::Symbol}, {"ticker", Word::Symbol},
    };
    for (const auto& [name, word] : kWords)
        if (key == QLatin1String(name))
            return word;
    return Word::None;
}

QString separatorName(char sep)
{
    switch (sep) {
    case '\t':
        return QStringLiteral("tabs");
    case ';':
        return QStringLiteral("semicolons");
    default:
        return QStringLiteral("commas");
    }
}

// What a field's text is, for the shape: a number (the comma or the full stop as its mark,
// grouped thousands, a K, M or B after it), a time of day, or something else.
bool numberShaped(QByteArrayView v, bool volume)
{
    v = trimmed(v);
    if (volume && !v.isEmpty() && QByteArrayView("KkMmBb").contains(v.back()))
        v.chop(1);
    if (!v.isEmpty() && (v.front() == '-' || v.front() == '+'))
        v = v.sliced(1);
    if (v.isEmpty() || !isDigit(v.front()) || !isDigit(v.back()))
        return false;
    return std::all_of(v.begin(), v.end(), [](char c) { return isDigit(c) || c == '.' || c == ','; });
}

// A number as the shape reads it, for the order of open, high, low and close: the last of a
// comma or full stop is the decimal mark, the others group thousands.
double shapeValue(QByteArrayView v)
{
    v = trimmed(v);
    QByteArray text;
    const qsizetype mark = std::max(v.lastIndexOf('.'), v.lastIndexOf(','));
    for (qsizetype i = 0; i < v.size(); ++i) {
        if (v[i] == '.' || v[i] == ',') {
            if (i == mark)
                text += '.';
        } else {
            text += v[i];
        }
    }
    double value = 0;
    const char* b = text.constData();
    const char* e = b + text.size();
    if (*b == '+')
        ++b;
    std::from_chars(b, e, value);
    return value;
}

bool timeShaped(QByteArrayView v)
{
    int seconds = 0;
    return readTimeOfDay(trimmed(v), seconds);
}

// The form of a field for a file's key: digits as 9, letters as a, the rest as it stands.
QString fieldPattern(QByteArrayView v)
{
    QString p;
    for (char c : trimmed(v).first(std::min<qsizetype>(trimmed(v).size(), 24)))
        p += isDigit(c) ? QLatin1Char('9') : (std::isalpha(static_cast<unsigned char>(c)) ? QLatin1Char('a') : QLatin1Char(c));
    return p;
}

struct Split {
    char separator = ',';
    std::vector<std::vector<QByteArray>> rows;
};

Split splitRows(const std::vector<QByteArray>& rows, char sep, std::size_t from = 0)
{
    Split s;
    s.separator = sep;
    core::csv::ByteFields fields;
    for (std::size_t i = from; i < rows.size(); ++i) {
        fields.split(rows[i], sep);
        std::vector<QByteArray> row;
        for (QByteArrayView f : fields.fields())
            row.push_back(f.toByteArray());
        s.rows.push_back(std::move(row));
    }
    return s;
}

// The form the most of `dates` read in (the first of those that read as many), or nothing
// when none reads. `headerLess`: only a form that reads them all, and that tells day from
// month by the dates themselves.
std::optional<DateForm> dateFormOf(const std::vector<QByteArray>& dates, const DateReader& reader, bool headerLess,
                                   const QLocale& locale)
{
    if (dates.empty())
        return std::nullopt;
    auto readsOne = [&](DateForm form, const QByteArray& d) {
        const QByteArrayView v = trimmed(d);
        // Unix times by their count of digits, so that no other number passes for one.
        if (form == DateForm::UnixSeconds)
            return allDigits(v) && v.size() >= 9 && v.size() <= 11;
        if (form == DateForm::UnixMilliseconds)
            return allDigits(v) && v.size() >= 12 && v.size() <= 14;
        if (form == DateForm::YearMonthDayDigits && allDigits(v) && v.size() != 8)
            return false;
        qint64 time = 0;
        bool withTime = false;
        return reader.read(form, v, time, withTime);
    };
    auto reads = [&](DateForm form) {
        return std::size_t(std::count_if(dates.begin(), dates.end(), [&](const QByteArray& d) { return readsOne(form, d); }));
    };
    const bool iso = std::all_of(dates.begin(), dates.end(), [](const QByteArray& d) {
        const QByteArrayView v = trimmed(d);
        return v.size() >= 10 && v[4] == '-' && v[7] == '-';
    });
    DateForm best = DateForm::Auto;
    std::size_t most = iso || !headerLess ? reads(DateForm::Auto) : 0;
    for (DateForm form : {DateForm::YearMonthDayDots, DateForm::YearMonthDayDigits, DateForm::UnixSeconds,
                          DateForm::UnixMilliseconds}) {
        const std::size_t n = reads(form);
        if (n > most) {
            best = form;
            most = n;
        }
    }
    const std::size_t monthFirst = reads(DateForm::MonthDayYear);
    const std::size_t dayFirst = reads(DateForm::DayMonthYear);
    if (std::max(monthFirst, dayFirst) > most) {
        most = std::max(monthFirst, dayFirst);
        if (monthFirst != dayFirst) {
            best = monthFirst > dayFirst ? DateForm::MonthDayYear : DateForm::DayMonthYear;
        } else if (headerLess) {
            return std::nullopt;
        } else {
            // Bars follow each other by days: the reading whose dates lie closer together is
            // the file's (01/03, 01/04, 01/05 are three days in January, not three months).
            auto spread = [&](DateForm form) {
                qint64 sum = 0;
                std::optional<qint64> before;
                for (const QByteArray& d : dates) {
                    qint64 time = 0;
                    bool withTime = false;
                    if (!reader.read(form, trimmed(d), time, withTime))
                        continue;
                    if (before)
                        sum += std::abs(time - *before);
                    before = time;
                }
                return sum;
            };
            const qint64 monthFirstSpread = spread(DateForm::MonthDayYear);
            const qint64 dayFirstSpread = spread(DateForm::DayMonthYear);
            const QString f = locale.dateFormat(QLocale::ShortFormat);
            const bool localeDayFirst = f.indexOf(QLatin1Char('d')) < f.indexOf(QLatin1Char('M'));
            best = monthFirstSpread < dayFirstSpread   ? DateForm::MonthDayYear
                   : dayFirstSpread < monthFirstSpread ? DateForm::DayMonthYear
                   : localeDayFirst                    ? DateForm::DayMonthYear
                                                       : DateForm::MonthDayYear;
        }
    }
    if (most == 0 || (headerLess && most < dates.size()))
        return std::nullopt;
    return best;
}

// The numbers of a header-less row in the order open, high, low, close.
bool ohlcOrder(const std::vector<QByteArray>& row, std::size_t at)
{
    const double o = shapeValue(row[at]), h = shapeValue(row[at + 1]), l = shapeValue(row[at + 2]),
                 c = shapeValue(row[at + 3]);
    return h >= o && h >= l && h >= c && l <= o && l <= c;
}

std::vector<QByteArray> column(const Split& s, std::size_t at)
{
    std::vector<QByteArray> values;
    for (const auto& row : s.rows)
        if (at < row.size() && !trimmed(row[at]).isEmpty())
            values.push_back(row[at]);
    return values;
}

// A header naming the columns, under the first separator that names them all.
std::optional<Shape> fromHeader(const std::vector<QByteArray>& rows, const DateReader& reader, const QLocale& locale)
{
    core::csv::ByteFields split;
    for (char sep : {'\t', ';', ','}) {
        if (!split.split(rows[0], sep))
            continue;
        const auto& fields = split.fields();
        std::array<int, 11> first;
        first.fill(-1);
        for (int i = 0; i < int(fields.size()); ++i) {
            const auto w = std::size_t(wordOf(fields[std::size_t(i)]));
            if (w != std::size_t(Word::None) && first[w] < 0)
                first[w] = i;
        }
        auto at = [&](Word w) { return first[std::size_t(w)]; };
        const int date = at(Word::Date) >= 0 ? at(Word::Date) : at(Word::Time);
        const int close = at(Word::Close) >= 0 ? at(Word::Close) : at(Word::Price);
        if (date < 0 || close < 0 || at(Word::Open) < 0 || at(Word::High) < 0 || at(Word::Low) < 0)
            continue;
        Shape shape;
        shape.kind = Shape::Bars;
        shape.fromHeader = true;
        shape.key = QStringLiteral("header:") + QString::fromUtf8(trimmed(rows[0]));
        Layout& layout = shape.layout;
        layout.separator = sep;
        layout.header = HeaderRow::Yes;
        layout.columns.assign(fields.size(), Role::Skip);
        auto set = [&](int i, Role r) {
            if (i >= 0)
                layout.columns[std::size_t(i)] = r;
        };
        const Split data = splitRows(rows, sep, 1);
        int volume = at(Word::Volume);
        if (at(Word::TickVolume) >= 0) {
            const auto vols = column(data, std::size_t(std::max(volume, 0)));
            const bool noVolume = volume < 0 || std::all_of(vols.begin(), vols.end(), [](const QByteArray& v) {
                                      return numberShaped(v, true) && shapeValue(v) == 0;
                                  });
            if (noVolume)
                volume = at(Word::TickVolume);
        }
        set(date, Role::Date);
        if (date != at(Word::Time))
            set(at(Word::Time), Role::Time);
        set(at(Word::Open), Role::Open);
        set(at(Word::High), Role::High);
        set(at(Word::Low), Role::Low);
        set(close, Role::Close);
        set(volume, Role::Volume);
        set(at(Word::Symbol), Role::Symbol);
        layout.dates = dateFormOf(column(data, std::size_t(date)), reader, false, locale).value_or(DateForm::Auto);
        return shape;
    }
    return std::nullopt;
}

// A header-less file whose shape allows one reading; otherwise what kept it from one.
std::optional<Shape> withoutHeader(const std::vector<QByteArray>& rows, const DateReader& reader, QString& why)
{
    Split s;
    bool even = false;
    for (char sep : {'\t', ';', ','}) {
        s = splitRows(rows, sep);
        const std::size_t n = s.rows[0].size();
        even = n >= 5 && std::all_of(s.rows.begin(), s.rows.end(), [n](const auto& r) { return r.size() == n; });
        if (even)
            break;
    }
    if (!even) {
        why = QStringLiteral("no header, and its rows do not split into the same number of fields");
        return std::nullopt;
    }
    const std::size_t n = s.rows[0].size();
    Shape shape;
    shape.kind = Shape::Bars;
    Layout& layout = shape.layout;
    layout.separator = s.separator;
    layout.header = HeaderRow::No;
    layout.columns.assign(n, Role::Skip);
    shape.key = QStringLiteral("fields:%1 %2 %3").arg(n).arg(separatorName(s.separator), fieldPattern(s.rows[0][0]));

    const std::optional<DateForm> form = dateFormOf(column(s, 0), reader, true, QLocale::c());
    if (!form) {
        why = QStringLiteral("no header, and its first field is no date in a form that tells day from month");
        return std::nullopt;
    }
    layout.dates = *form;
    layout.columns[0] = Role::Date;
    auto numbers = [&](std::size_t at, bool volume) {
        return std::all_of(s.rows.begin(), s.rows.end(), [&](const auto& r) { return numberShaped(r[at], volume); });
    };
    // An exchange's klines: open time, four prices, volume, close time and six more.
    if (n == 12 && *form == DateForm::UnixMilliseconds && numbers(1, false) && numbers(2, false) && numbers(3, false)
        && numbers(4, false) && numbers(5, true)
        && dateFormOf(column(s, 6), reader, true, QLocale::c()) == DateForm::UnixMilliseconds) {
        for (std::size_t i = 1; i <= 5; ++i)
            layout.columns[i] = Role(int(Role::Open) + int(i) - 1);
    } else {
        std::size_t at = 1;
        if (std::all_of(s.rows.begin(), s.rows.end(), [](const auto& r) { return timeShaped(r[1]); })) {
            layout.columns[1] = Role::Time;
            at = 2;
        }
        const std::size_t count = n - at;
        bool allNumbers = count == 4 || count == 5;
        for (std::size_t i = at; allNumbers && i < n; ++i)
            allNumbers = numbers(i, i == at + 4);
        if (!allNumbers) {
            why = QStringLiteral("no header, and after its date come %1 fields, not four or five numbers").arg(count);
            return std::nullopt;
        }
        if (!std::all_of(s.rows.begin(), s.rows.end(), [at](const auto& r) { return ohlcOrder(r, at); })) {
            why = QStringLiteral("no header, and its numbers do not read as open, high, low and close in this order");
            return std::nullopt;
        }
        for (std::size_t i = 0; i < count; ++i)
            layout.columns[at + i] = Role(int(Role::Open) + int(i));
    }
    // Numbers written only with commas, where the comma does not separate the fields.
    if (s.separator != ',') {
        bool comma = false, stop = false;
        for (const auto& r : s.rows)
            for (std::size_t i = 1; i < n; ++i) {
                if (layout.columns[i] == Role::Skip)
                    continue;
                comma = comma || r[i].contains(',');
                stop = stop || r[i].contains('.');
            }
        if (comma && !stop)
            layout.decimalMark = ',';
    }
    return shape;
}

// A field that may be a date: no number, or a date in one of the forms that are not the
// locale's (02.01.2014 is no number of a bar).
bool dateShaped(QByteArrayView f, const DateReader& reader)
{
    f = trimmed(f);
    if (f.isEmpty())
        return false;
    if (!numberShaped(f, true))
        return true;
    return std::any_of(dateForms().begin() + 1, dateForms().end(), [&](DateForm form) {
        qint64 time = 0;
        bool withTime = false;
        const bool unix = form == DateForm::UnixSeconds || form == DateForm::UnixMilliseconds;
        return (!unix || f.size() >= 9) && reader.read(form, f, time, withTime);
    });
}

// The likeliest reading of a file that has rows of numbers but no shape that tells it.
Shape unrecognised(const std::vector<QByteArray>& rows, const DateReader& reader, const QLocale& locale,
                   const QString& why)
{
    Shape shape;
    // The separator under which the rows hold the most numbers.
    Split best;
    int bestNumbers = -1;
    for (char sep : {'\t', ';', ','}) {
        Split s = splitRows(rows, sep);
        int count = 0;
        for (const auto& r : s.rows)
            count += int(std::count_if(r.begin(), r.end(), [](const QByteArray& f) { return numberShaped(f, true); }));
        if (count > bestNumbers) {
            bestNumbers = count;
            best = std::move(s);
        }
    }
    const auto& first = best.rows[0];
    const bool header = rows.size() > 1
                        && std::none_of(first.begin(), first.end(), [](const QByteArray& f) { return numberShaped(f, true); });
    const std::size_t dataRow = header ? 1 : 0;
    const auto& sample = best.rows[std::min(dataRow, best.rows.size() - 1)];
    const std::size_t n = std::max(first.size(), sample.size());
    shape.kind = Shape::Unrecognised;
    Layout& layout = shape.layout;
    layout.separator = best.separator;
    layout.header = header ? HeaderRow::Yes : HeaderRow::No;
    layout.columns.assign(n, Role::Skip);
    shape.key = header ? QStringLiteral("header:") + QString::fromUtf8(trimmed(rows[0]))
                       : QStringLiteral("fields:%1 %2 %3").arg(n).arg(separatorName(best.separator), fieldPattern(first[0]));
    int next = int(Role::Open);
    bool haveDate = false, haveTime = false;
    for (std::size_t i = 0; i < sample.size(); ++i) {
        const QByteArray& f = sample[i];
        if (!haveDate && dateShaped(f, reader)) {
            layout.columns[i] = Role::Date;
            haveDate = true;
            Split data = best;
            data.rows.erase(data.rows.begin(), data.rows.begin() + qsizetype(dataRow));
            layout.dates = dateFormOf(column(data, i), reader, false, locale).value_or(DateForm::Auto);
        } else if (haveDate && !haveTime && timeShaped(f)) {
            layout.columns[i] = Role::Time;
            haveTime = true;
        } else if (haveDate && next <= int(Role::Volume) && numberShaped(f, next == int(Role::Volume))) {
            layout.columns[i] = Role(next++);
        }
    }
    shape.found = QStringLiteral("%1 columns separated by %2, %3")
                      .arg(n)
                      .arg(separatorName(best.separator),
                           header ? QStringLiteral("under a header that does not name Date, Open, High, Low and Close")
                                  : why);
    return shape;
}

} // namespace

const std::vector<Role>& pickableRoles()
{
    static const std::vector<Role> roles = {Role::Date, Role::Time, Role::Open, Role::High,
                                            Role::Low,  Role::Close, Role::Volume};
    return roles;
}

QString roleName(Role role)
{
    static const char* const kNames[] = {"-", "date", "time", "open", "high", "low", "close", "volume", "symbol"};
    return QLatin1String(kNames[int(role)]);
}

QString columnsText(const std::vector<Role>& columns)
{
    // Columns left out at the end need not be written.
    std::size_t n = columns.size();
    while (n > 0 && columns[n - 1] == Role::Skip)
        --n;
    QStringList names;
    for (std::size_t i = 0; i < n; ++i)
        names << roleName(columns[i]);
    return names.join(QLatin1Char(','));
}

std::optional<std::vector<Role>> parseColumns(const QString& text, QString* why)
{
    std::vector<Role> roles;
    for (const QString& word : text.split(QLatin1Char(','))) {
        const QString name = word.trimmed().toLower();
        Role role = Role::Skip;
        bool known = name == QLatin1String("skip") || name == QLatin1String("-");
        for (int r = int(Role::Date); !known && r <= int(Role::Symbol); ++r)
            if (name == roleName(Role(r))) {
                role = Role(r);
                known = true;
            }
        if (!known) {
            if (why)
                *why = QStringLiteral("'%1' is no column (date, time, open, high, low, close, volume, symbol, or - "
                                      "for a column left out)")
                           .arg(word.trimmed());
            return std::nullopt;
        }
        if (role != Role::Skip && std::find(roles.begin(), roles.end(), role) != roles.end()) {
            if (why)
                *why = QStringLiteral("%1 is named twice").arg(name);
            return std::nullopt;
        }
        roles.push_back(role);
    }
    Layout layout;
    layout.columns = roles;
    const QString fault = layoutFault(layout);
    if (!fault.isEmpty()) {
        if (why)
            *why = fault;
        return std::nullopt;
    }
    return roles;
}

const std::vector<DateForm>& dateForms()
{
    static const std::vector<DateForm> forms = {
        DateForm::Auto,         DateForm::YearMonthDayDots, DateForm::YearMonthDayDigits, DateForm::MonthDayYear,
        DateForm::DayMonthYear, DateForm::UnixSeconds,      DateForm::UnixMilliseconds,
    };
    return forms;
}

QString dateFormName(DateForm form)
{
    switch (form) {
    case DateForm::Auto:
        return QStringLiteral("auto");
    case DateForm::YearMonthDayDots:
        return QStringLiteral("YYYY.MM.DD");
    case DateForm::YearMonthDayDigits:
        return QStringLiteral("YYYYMMDD");
    case DateForm::MonthDayYear:
        return QStringLiteral("MM/DD/YYYY");
    case DateForm::DayMonthYear:
        return QStringLiteral("DD/MM/YYYY");
    case DateForm::UnixSeconds:
        return QStringLiteral("unix");
    case DateForm::UnixMilliseconds:
        return QStringLiteral("unix-ms");
    }
    return {};
}

std::optional<DateForm> parseDateForm(const QString& text)
{
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("YYYY-MM-DD"), Qt::CaseInsensitive) == 0)
        return DateForm::Auto;
    if (t.compare(QLatin1String("DD.MM.YYYY"), Qt::CaseInsensitive) == 0)
        return DateForm::DayMonthYear;
    for (DateForm f : dateForms())
        if (t.compare(dateFormName(f), Qt::CaseInsensitive) == 0)
            return f;
    return std::nullopt;
}

QString dateFormNames()
{
    QStringList names{dateFormName(DateForm::Auto), QStringLiteral("YYYY-MM-DD")};
    for (DateForm f : dateForms())
        if (f != DateForm::Auto)
            names << dateFormName(f);
    names << QStringLiteral("DD.MM.YYYY");
    return names.join(QStringLiteral(", "));
}

QString layoutNote(const Layout& layout)
{
    QStringList names;
    for (Role r : layout.columns)
        names << (r == Role::Skip ? QStringLiteral("-") : roleName(r));
    while (!names.isEmpty() && names.last() == QLatin1String("-"))
        names.removeLast();
    QString dates;
    switch (layout.dates) {
    case DateForm::Auto:
        dates = QStringLiteral("YYYY-MM-DD or as the locale writes them");
        break;
    case DateForm::UnixSeconds:
        dates = QStringLiteral("Unix seconds (UTC)");
        break;
    case DateForm::UnixMilliseconds:
        dates = QStringLiteral("Unix milliseconds (UTC)");
        break;
    default:
        dates = dateFormName(layout.dates);
        break;
    }
    QString note = QStringLiteral("read as: %1; dates as %2").arg(names.join(QStringLiteral(", ")), dates);
    if (layout.decimalMark == ',')
        note += QStringLiteral("; the comma as the decimal mark");
    return note;
}

QString layoutFault(const Layout& layout)
{
    for (Role r : {Role::Date, Role::Open, Role::High, Role::Low, Role::Close})
        if (std::find(layout.columns.begin(), layout.columns.end(), r) == layout.columns.end())
            return QStringLiteral("no column is the %1").arg(roleName(r));
    return {};
}

bool readTimeOfDay(QByteArrayView v, int& seconds)
{
    v = trimmed(v);
    // The zone a time is given in is dropped: the time stays as it is written.
    if (v.endsWith('Z'))
        v.chop(1);
    const qsizetype colon = v.indexOf(':');
    if (colon < 1 || colon > 2)
        return false;
    for (qsizetype i = colon + 1; i < v.size(); ++i) {
        if (v[i] == '+' || v[i] == '-') {
            const QByteArrayView zone = v.sliced(i + 1);
            int zh = 0, zm = 0;
            const bool zoneShaped = (zone.size() == 2 && digits(zone, 0, 2, zh))
                                    || (zone.size() == 4 && digits(zone, 0, 4, zh))
                                    || (zone.size() == 5 && zone[2] == ':' && digits(zone, 0, 2, zh) && digits(zone, 3, 2, zm));
            if (!zoneShaped)
                return false;
            v = v.first(i);
            break;
        }
    }
    int h = 0, m = 0, s = 0;
    if (!digits(v, 0, colon, h) || !digits(v, colon + 1, 2, m))
        return false;
    qsizetype end = colon + 3;
    if (end < v.size() && v[end] == ':') {
        if (!digits(v, end + 1, 2, s))
            return false;
        end += 3;
        if (end < v.size() && (v[end] == '.' || v[end] == ',')) {
            int ignored = 0;
            if (v.size() - end - 1 > 9 || !digits(v, end + 1, v.size() - end - 1, ignored))
                return false;
            end = v.size();
        }
    }
    if (end != v.size() || h > 23 || m > 59 || s > 59)
        return false;
    seconds = h * 3600 + m * 60 + s;
    return true;
}

bool readDateAs(DateForm form, QByteArrayView v, qint64& time, bool& withTime)
{
    v = trimmed(v);
    withTime = false;
    int y = 0, mo = 0, d = 0, seconds = 0;
    qsizetype end = 0;
    switch (form) {
    case DateForm::Auto:
        return false; // the locale's: DateReader
    case DateForm::YearMonthDayDots:
        return readYearFirst(v, '.', y, mo, d, end) && readTrailingTime(v.sliced(end), false, seconds, withTime)
               && dayTime(y, mo, d, seconds, time);
    case DateForm::YearMonthDayDigits:
        return digits(v, 0, 4, y) && digits(v, 4, 2, mo) && digits(v, 6, 2, d)
               && readTrailingTime(v.sliced(8), true, seconds, withTime) && dayTime(y, mo, d, seconds, time);
    case DateForm::MonthDayYear:
        return readYearLast(v, mo, d, y, end) && readTrailingTime(v.sliced(end), false, seconds, withTime)
               && dayTime(y, mo, d, seconds, time);
    case DateForm::DayMonthYear:
        return readYearLast(v, d, mo, y, end) && readTrailingTime(v.sliced(end), false, seconds, withTime)
               && dayTime(y, mo, d, seconds, time);
    case DateForm::UnixSeconds:
    case DateForm::UnixMilliseconds: {
        if (!allDigits(v) || v.size() > 17)
            return false;
        qint64 n = 0;
        std::from_chars(v.data(), v.data() + v.size(), n);
        if (form == DateForm::UnixMilliseconds)
            n /= 1000;
        if (n > kLastUnixSecond)
            return false;
        time = kUnixEpochDay * 86400 + n;
        withTime = true;
        return true;
    }
    }
    return false;
}

DateReader::DateReader(const QLocale& locale) : locale_(locale)
{
    QString f = locale.dateFormat(QLocale::ShortFormat);
    // A file may write the year with four digits where the locale shows two, or the other way
    // round.
    if (f.contains(QLatin1String("yyyy"))) {
        formats_ << f << QString(f).replace(QLatin1String("yyyy"), QLatin1String("yy"));
    } else if (f.contains(QLatin1String("yy"))) {
        formats_ << QString(f).replace(QLatin1String("yy"), QLatin1String("yyyy")) << f;
    } else {
        formats_ << f;
    }
    for (const QString& format : formats_)
        twoDigitYear_.push_back(!format.contains(QLatin1String("yyyy")));
    timeFormat_ = locale.timeFormat(QLocale::ShortFormat);
}

QDate DateReader::localeDate(const QString& text) const
{
    for (int i = 0; i < formats_.size(); ++i) {
        QDate date = locale_.toDate(text, formats_[i]);
        if (!date.isValid())
            continue;
        if (twoDigitYear_[std::size_t(i)] && date.year() < 1950)
            date = date.addYears(100);
        return date;
    }
    return {};
}

bool DateReader::read(DateForm form, QByteArrayView v, qint64& time, bool& withTime) const
{
    if (form != DateForm::Auto)
        return readDateAs(form, v, time, withTime);
    v = trimmed(v);
    int y = 0, mo = 0, d = 0;
    int seconds = 0;
    withTime = false;
    if (v.size() >= 10 && v[4] == '-' && v[7] == '-' && digits(v, 0, 4, y) && digits(v, 5, 2, mo)
        && digits(v, 8, 2, d)) {
        if (v.size() > 10) {
            if (v[10] != 'T' && v[10] != ' ')
                return false;
            if (!readTimeOfDay(v.sliced(11), seconds))
                return false;
            withTime = true;
        }
        return dayTime(y, mo, d, seconds, time);
    }
    // The locale's short form, then an optional time after the first blank.
    const QString text = QString::fromUtf8(v);
    const qsizetype blank = text.indexOf(QLatin1Char(' '));
    QDate date = localeDate(text);
    if (!date.isValid() && blank > 0) {
        date = localeDate(text.left(blank));
        if (!date.isValid())
            return false;
        const QString timePart = text.mid(blank + 1).trimmed();
        if (!readTimeOfDay(timePart.toUtf8(), seconds)) {
            const QTime lt = locale_.toTime(timePart, timeFormat_);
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

Shape detectShape(const std::vector<QByteArray>& rows, const QLocale& locale)
{
    Shape shape;
    if (rows.empty()) {
        shape.found = QStringLiteral("no rows");
        return shape;
    }
    const DateReader reader(locale);
    if (std::optional<Shape> named = fromHeader(rows, reader, locale))
        return *named;
    QString why;
    if (std::optional<Shape> plain = withoutHeader(rows, reader, why))
        return *plain;
    // Rows of bars hold four numbers at least: the open, high, low and close.
    const bool numbers = std::any_of(rows.begin(), rows.end(), [](const QByteArray& row) {
        static const char kSeparators[] = {'\t', ';', ','};
        return std::any_of(std::begin(kSeparators), std::end(kSeparators), [&](char sep) {
            core::csv::ByteFields f;
            f.split(row, sep);
            return std::count_if(f.fields().begin(), f.fields().end(),
                                 [](QByteArrayView v) { return numberShaped(v, true); })
                   >= 4;
        });
    });
    if (!numbers) {
        shape.found = QStringLiteral("none of its first rows holds the four numbers of a bar");
        return shape;
    }
    return unrecognised(rows, reader, locale, why);
}

} // namespace bars
