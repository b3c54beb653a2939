/*
 * Works out how the rows of a bar history are to be read, and reads the dates and times in them.
 * detectShape asks the recognisers in turn and takes the first answer; when none answers but some
 * row holds four numbers, unrecognised guesses a layout. The explicit date forms go through
 * readDateAs, and DateReader adds the ISO and locale forms on top of it. Dates from both end up as
 * seconds on one scale, the Julian day times 86400, so Unix times are shifted to it. The remaining
 * functions turn columns and date forms into words and back.
 */
#include "bars/BarLayout.h"

#include "bars/Recognisers.h"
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

// Reads exactly `count` digits at `from` as a number; a field too short, a count of 0 or another
// character gives false. The sum is an int, so callers must keep to nine digits. On failure `out`
// may hold the part read so far.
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

// An empty field is refused here, since all_of alone would say yes to it.
bool allDigits(QByteArrayView v)
{
    return !v.isEmpty() && std::all_of(v.begin(), v.end(), isDigit);
}

// The Julian day of 1970-01-01, where Unix times count from.
constexpr qint64 kUnixEpochDay = 2440588;
// The last second YYYY-MM-DD can write, 9999-12-31 23:59:59, in Unix seconds.
constexpr qint64 kLastUnixSecond = 253402300799;
// The first, 0001-01-01 00:00:00.
constexpr qint64 kFirstUnixSecond = -62135596800;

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
    // 093000 gives 9 * 3600 + 30 * 60 = 34200.
    seconds = h * 3600 + m * 60 + s;
    return true;
}

// The time after a date, after its blank or T: H:MM[:SS], or HHMMSS where compact ones belong.
bool readTrailingTime(QByteArrayView rest, bool compact, int& seconds, bool& withTime)
{
    withTime = false;
    seconds = 0;
    // Nothing after the date is a good reading too: midnight, with withTime left false.
    if (rest.isEmpty())
        return true;
    if (rest[0] != ' ' && rest[0] != 'T')
        return false;
    const QByteArrayView t = trimmed(rest.sliced(1));
    // The form with colons is tried first; bare digits such as 093000 have no colon, fail there
    // and are read only where `compact` allows them.
    if (!readTimeOfDay(t, seconds) && !(compact && readCompactTime(t, seconds)))
        return false;
    withTime = true;
    return true;
}

// Y-M-D with four digits of year and one or two of month and day, `sep` between them; `end`
// is where the date ends.
bool readYearFirst(QByteArrayView v, char sep, int& y, int& mo, int& d, qsizetype& end)
{
    // The shortest date of this form, 2014.1.2, has eight characters, which also makes v[4] exist.
    if (v.size() < 8 || !digits(v, 0, 4, y) || v[4] != sep)
        return false;
    qsizetype i = 5;
    auto part = [&](int& out) {
        const qsizetype from = i;
        // At most two digits are taken. A third one is left at `end`, where readTrailingTime
        // refuses it because it is neither a blank nor a T.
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
    // Returns how many digits were read, 0 for none, so that the year can be told apart by its
    // length.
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
    // One or three digits are no year. Of five, the fifth stays in the rest and fails as a
    // trailing time.
    const qsizetype yearDigits = part(y, 4);
    if (yearDigits != 4 && yearDigits != 2)
        return false;
    // The two-digit years cover 1950 to 2049: 49 becomes 2049 and 50 becomes 1950, the same window
    // as DateReader::localeDate.
    if (yearDigits == 2)
        y += y < 50 ? 2000 : 1900;
    end = i;
    return true;
}

// Gives the seconds from Julian day 0 to this day and time of day, or false for a day the calendar
// lacks. `time` is written only on success.
bool dayTime(int y, int mo, int d, int seconds, qint64& time)
{
    // The calendar's arithmetic for the years of four digits (as QDate counts them, the
    // Gregorian calendar backwards too), without building a date for every row.
    if (y >= 1 && y <= 9999 && mo >= 1 && mo <= 12 && d >= 1) {
        static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
        if (d > kDays[mo - 1] + (mo == 2 && leap ? 1 : 0))
            return false;
        // January and February count as months 10 and 11 of the year before, so that a leap day
        // falls at the end of the counted year. For 1970-01-01: a = 1, yy = 6769, mm = 10, and jd
        // = 1 + 306 + 2470685 + 1692 - 67 + 16 - 32045 = 2440588, which is kUnixEpochDay.
        const int a = (14 - mo) / 12;
        const qint64 yy = y + 4800 - a;
        const qint64 mm = mo + 12 * a - 3;
        const qint64 jd = d + (153 * mm + 2) / 5 + 365 * yy + yy / 4 - yy / 100 + yy / 400 - 32045;
        time = jd * 86400 + seconds;
        return true;
    }
    // From the readers above come years 0 to 9999, so what reaches this point has a year, month or
    // day of 0 or a month above 12, and QDate finds it invalid.
    const QDate date(y, mo, d);
    if (!date.isValid())
        return false;
    time = date.toJulianDay() * 86400 + seconds;
    return true;
}

// A field that may be a date: no number, or a date in one of the forms that are not the
// locale's (02.01.2014 is no number of a bar).
bool dateShaped(QByteArrayView f, const DateReader& reader)
{
    f = trimmed(f);
    if (f.isEmpty())
        return false;
    if (!shape::numberShaped(f, true))
        return true;
    // The first entry of dateForms() is Auto, which is skipped by its position.
    return std::any_of(dateForms().begin() + 1, dateForms().end(), [&](DateForm form) {
        qint64 time = 0;
        bool withTime = false;
        const bool unix = form == DateForm::UnixSeconds || form == DateForm::UnixMilliseconds;
        // Unix forms accept short numbers too, so a volume such as 150000 would pass for a date
        // without the least length of nine.
        return (!unix || f.size() >= 9) && reader.read(form, f, time, withTime);
    });
}

// The likeliest reading of a file that has rows of numbers but no shape that tells it: the
// first date-shaped field, a time after it, then numbers in the order open, high, low, close
// and volume.
Shape unrecognised(const shape::Sample& sample, const QString& why)
{
    using namespace shape;
    const std::vector<QByteArray>& rows = sample.rows();
    Shape shape;
    // The separator under which the rows hold the most numbers.
    const Split* best = nullptr;
    // Starting at -1 makes the first separator win even with no numbers at all, so `best` is set
    // after the loop. On a tie the earlier one stays: tab, then semicolon, then comma.
    int bestNumbers = -1;
    for (char sep : {'\t', ';', ','}) {
        const Split& s = sample.split(sep);
        int count = 0;
        for (const auto& r : s.rows)
            count += int(std::count_if(r.begin(), r.end(), [](const QByteArray& f) { return numberShaped(f, true); }));
        if (count > bestNumbers) {
            bestNumbers = count;
            best = &s;
        }
    }
    const auto& first = best->rows[0];
    // A single row is taken as data, and a first row holding even one number is no header.
    const bool header = rows.size() > 1
                        && std::none_of(first.begin(), first.end(), [](const QByteArray& f) { return numberShaped(f, true); });
    const std::size_t dataRow = header ? 1 : 0;
    const auto& data = best->rows[std::min(dataRow, best->rows.size() - 1)];
    // Header and data row may differ in length; the longer one counts, and columns the data row
    // does not reach stay Skip.
    const std::size_t n = std::max(first.size(), data.size());
    shape.kind = Shape::Unrecognised;
    Layout& layout = shape.layout;
    layout.separator = best->separator;
    layout.header = header ? HeaderRow::Yes : HeaderRow::No;
    layout.columns.assign(n, Role::Skip);
    shape.key = header ? QStringLiteral("header:") + QString::fromUtf8(trimmed(rows[0]))
                       : QStringLiteral("fields:%1 %2 %3").arg(n).arg(separatorName(best->separator), fieldPattern(first[0]));
    auto taken = [&](Role r) { return std::find(layout.columns.begin(), layout.columns.end(), r) != layout.columns.end(); };
    for (std::size_t i = 0; i < data.size(); ++i) {
        if (layout.columns[i] != Role::Skip)
            continue;
        const QByteArray& f = data[i];
        const bool haveDate = taken(Role::Date);
        // The first of Open, High, Low, Close and Volume not yet given out. This relies on those
        // roles standing next to each other in Role.
        int next = int(Role::Open);
        while (next <= int(Role::Volume) && taken(Role(next)))
            ++next;
        // The date must come first: until a column has it, times and numbers stay Skip. In
        // 7;20141231;10:00;1.5 the 7 is left out, then follow date, time and open.
        if (!haveDate && dateShaped(f, sample.reader())) {
            layout.columns[i] = Role::Date;
        } else if (haveDate && !taken(Role::Time) && timeShaped(f)) {
            layout.columns[i] = Role::Time;
        } else if (haveDate && next <= int(Role::Volume) && numberShaped(f, next == int(Role::Volume))) {
            layout.columns[i] = Role(next);
        }
    }
    const auto date = std::find(layout.columns.begin(), layout.columns.end(), Role::Date);
    if (date != layout.columns.end()) {
        const Dates dates = datesOf(column(*best, std::size_t(date - layout.columns.begin()), dataRow), sample.reader(), false);
        // One form decided on is used as it is. With several readings left the locale's order is
        // the guess, and with none Auto remains.
        layout.dates = dates.form ? *dates.form : !dates.readings.empty() ? sample.reader().localeOrder() : DateForm::Auto;
    }
    // Must come after the columns have their roles, as the mark is judged with them.
    layout.decimalMark = decimalMarkOf(*best, layout.columns, dataRow);
    shape.found = QStringLiteral("%1 columns separated by %2, %3")
                      .arg(n)
                      .arg(separatorName(best->separator),
                           header ? QStringLiteral("under a header that does not name Date, Open, High, Low and Close")
                                  : why);
    return shape;
}
} // namespace

// Skip and Symbol are not offered here, though parseColumns accepts both.
const std::vector<Role>& pickableRoles()
{
    static const std::vector<Role> roles = {Role::Date, Role::Time, Role::Open, Role::High,
                                            Role::Low,  Role::Close, Role::Volume};
    return roles;
}

QString roleName(Role role)
{
    // Indexed by the value of Role, so the names must stay in the enum's order, and a new role
    // needs its name at the same place.
    static const char* const kNames[] = {"-", "date", "time", "open", "high", "low", "close", "volume", "symbol"};
    return QLatin1String(kNames[int(role)]);
}

// The text goes back through parseColumns. Skips between named columns are kept because the place
// in the list is what ties a role to its field.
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

// Case and blanks around a name do not matter, but an empty name is unknown, so a comma at the end
// makes the whole text fail. `why` may be null.
std::optional<std::vector<Role>> parseColumns(const QString& text, QString* why)
{
    std::vector<Role> roles;
    for (const QString& word : text.split(QLatin1Char(','))) {
        const QString name = word.trimmed().toLower();
        Role role = Role::Skip;
        bool known = name == QLatin1String("skip") || name == QLatin1String("-");
        // Walks the enum from Date to Symbol, so a role added after Symbol would not be found
        // until this bound moves.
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
        // Skip may repeat, as several columns can be left out.
        if (role != Role::Skip && std::find(roles.begin(), roles.end(), role) != roles.end()) {
            if (why)
                *why = QStringLiteral("%1 is named twice").arg(name);
            return std::nullopt;
        }
        roles.push_back(role);
    }
    // A layout with nothing but the columns set is enough for layoutFault, which looks at no other
    // field.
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

// Auto has to stay first: dateShaped starts from the second entry.
const std::vector<DateForm>& dateForms()
{
    static const std::vector<DateForm> forms = {
        DateForm::Auto,         DateForm::YearMonthDayDots, DateForm::YearMonthDayDigits, DateForm::MonthDayYear,
        DateForm::DayMonthYear, DateForm::UnixSeconds,      DateForm::UnixMilliseconds,
    };
    return forms;
}

// parseDateForm compares with these names ignoring case, so each must differ from the others by
// more than case. A value outside the enum gives an empty name.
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

// Two spellings stand for forms that go by another name, so they are checked before the list.
// YYYY-MM-DD yields Auto, which then accepts the locale's short form as well.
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

// Names only the first role missing. Time, Volume and Symbol are optional, and a role held by two
// columns is not looked for here; parseColumns checks that itself.
QString layoutFault(const Layout& layout)
{
    for (Role r : {Role::Date, Role::Open, Role::High, Role::Low, Role::Close})
        if (std::find(layout.columns.begin(), layout.columns.end(), r) == layout.columns.end())
            return QStringLiteral("no column is the %1").arg(roleName(r));
    return {};
}

// Writes `seconds` only on success, which lets callers try another reading after a failure.
bool readTimeOfDay(QByteArrayView v, int& seconds)
{
    // HH:MM and HH:MM:SS, as nearly every intraday row writes its time.
    if ((v.size() == 5 || v.size() == 8) && v[2] == ':' && (v.size() == 5 || v[5] == ':')) {
        int h = 0, m = 0, s = 0;
        if (digits(v, 0, 2, h) && digits(v, 3, 2, m) && (v.size() == 5 || digits(v, 6, 2, s))) {
            if (h > 23 || m > 59 || s > 59)
                return false;
            seconds = h * 3600 + m * 60 + s;
            return true;
        }
    }
    v = trimmed(v);
    // The zone a time is given in is dropped: the time stays as it is written.
    if (v.endsWith('Z'))
        v.chop(1);
    const qsizetype colon = v.indexOf(':');
    if (colon < 1 || colon > 2)
        return false;
    // The search for a sign starts after the first colon. In 09:30:00+02:00 the rest 02:00 is
    // shaped like a zone, so the field is cut to 09:30:00; a sign followed by anything else
    // refuses the field.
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
    // Points just past the two digits of the minutes, and moves on with each part read. The field
    // is good only if it finishes at the end of the text.
    qsizetype end = colon + 3;
    if (end < v.size() && v[end] == ':') {
        if (!digits(v, end + 1, 2, s))
            return false;
        end += 3;
        if (end < v.size() && (v[end] == '.' || v[end] == ',')) {
            int ignored = 0;
            // Nine digits are the most an int is sure to hold. The fraction is checked and
            // dropped, not rounded: 09:30:59.999 gives 34259.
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

// On false, `time` is untouched but `withTime` may already be true, as for 2014.13.01 10:00, whose
// time is read before its month is refused. Look at it only after true.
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
        // The && order matters: the third digits call proves there are eight characters, without
        // which sliced(8) would be out of range.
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
        // A time before 1970 is written with a minus.
        const bool before1970 = v.startsWith('-');
        const QByteArrayView count = before1970 ? v.sliced(1) : v;
        // Seventeen digits fit a qint64 with room for the 999 added below, so from_chars cannot
        // overflow. A lone minus leaves nothing to count and is refused.
        if (!allDigits(count) || count.size() > 17)
            return false;
        qint64 n = 0;
        std::from_chars(count.data(), count.data() + count.size(), n);
        // Before 1970 the count is rounded up ahead of the sign, so the result goes to the earlier
        // second: -1500 ms gives (1500 + 999) / 1000 = 2, hence -2, where plain division would
        // give -1.
        if (form == DateForm::UnixMilliseconds)
            n = before1970 ? (n + 999) / 1000 : n / 1000; // the second it falls in
        if (before1970)
            n = -n;
        if (n > kLastUnixSecond || n < kFirstUnixSecond)
            return false;
        // Moves the count to the scale of dayTime: Unix second 0 becomes 2440588 * 86400 =
        // 210866803200.
        time = kUnixEpochDay * 86400 + n;
        withTime = true;
        return true;
    }
    }
    return false;
}

// Prepares the formats localeDate tries, the one with a four-digit year first where the locale's
// format has a year of two or four digits.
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
    // One flag for each format, at the same index, so this must run once formats_ is complete.
    for (const QString& format : formats_)
        twoDigitYear_.push_back(!format.contains(QLatin1String("yyyy")));
    timeFormat_ = locale.timeFormat(QLocale::ShortFormat);
}

// Compares where the day and the month first appear in the format: dd.MM.yyyy is day first, M/d/yy
// month first. A format with the year in front, yyyy-MM-dd, counts as month first.
DateForm DateReader::localeOrder() const
{
    const QString f = locale_.dateFormat(QLocale::ShortFormat);
    return f.indexOf(QLatin1Char('d')) < f.indexOf(QLatin1Char('M')) ? DateForm::DayMonthYear : DateForm::MonthDayYear;
}

QDate DateReader::localeDate(const QString& text) const
{
    for (int i = 0; i < formats_.size(); ++i) {
        QDate date = locale_.toDate(text, formats_[i]);
        if (!date.isValid())
            continue;
        // Qt reads a two-digit year as 19xx, so 14 arrives as 1914 and is moved to 2014, while 50
        // stays 1950. Years written with four digits are left alone.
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
    // Once a field starts like an ISO date the answer is final: 2014-13-01 is refused without
    // trying the locale's formats. One-digit months and days, as in 2014-1-5, do not match here
    // and go on to the locale.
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
    // The whole text is tried first because a locale's short date may itself hold blanks; only
    // then is it cut at the first one.
    QDate date = localeDate(text);
    if (!date.isValid() && blank > 0) {
        date = localeDate(text.left(blank));
        if (!date.isValid())
            return false;
        const QString timePart = text.mid(blank + 1).trimmed();
        // A time with colons is preferred; the locale's own short time form, which may carry AM or
        // PM, is the fallback.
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

// The order of the steps decides the answer: no rows, then the recognisers, then the count of
// numbers, then the guess. The result is NotBars only where no recogniser answered or there were
// no rows.
Shape detectShape(const std::vector<QByteArray>& rows, const QLocale& locale)
{
    Shape none;
    if (rows.empty()) {
        none.found = QStringLiteral("no rows");
        return none;
    }
    const DateReader reader(locale);
    const shape::Sample sample(rows, reader);
    // Passed to each recogniser asked and then to unrecognised, which puts it in its message when
    // the rows have no header.
    QString why;
    for (const shape::Recogniser& r : shape::recognisers()) {
        std::optional<Shape> told = r.recognise(sample, why);
        if (!told)
            continue;
        told->recogniser = QLatin1String(r.name);
        // A recogniser that answers Unrecognised still ends the search. Its columns are kept, and
        // the locale's order is filled in as a guess while the kind stays Unrecognised.
        if (told->kind == Shape::Unrecognised) {
            // Its columns are told, its dates are not.
            told->layout.dates = reader.localeOrder();
            told->found = QStringLiteral("%1 columns separated by %2%3: its dates read both day-first and "
                                         "month-first (%4 and %5), neither more regularly than the other")
                              .arg(told->layout.columns.size())
                              .arg(shape::separatorName(told->layout.separator),
                                   told->fromHeader ? QString() : QStringLiteral(", no header"),
                                   dateFormName(DateForm::DayMonthYear), dateFormName(DateForm::MonthDayYear));
        }
        return *told;
    }
    // Rows of bars hold four numbers at least: the open, high, low and close.
    const bool numbers = std::any_of(rows.begin(), rows.end(), [](const QByteArray& row) {
        static const char kSeparators[] = {'\t', ';', ','};
        return std::any_of(std::begin(kSeparators), std::end(kSeparators), [&](char sep) {
            core::csv::ByteFields f;
            f.split(row, sep);
            return std::count_if(f.fields().begin(), f.fields().end(),
                                 [](QByteArrayView v) { return shape::numberShaped(v, true); })
                   >= 4;
        });
    });
    if (!numbers) {
        none.found = QStringLiteral("none of its first rows holds the four numbers of a bar");
        return none;
    }
    return unrecognised(sample, why);
}

} // namespace bars
