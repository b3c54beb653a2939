#include "core/DayNumber.h"

#include <cmath>

namespace core {
namespace {

constexpr qint64 kMsPerDay = 86400000;
// Far beyond any date a picker can hold and its projections, and well inside the range in
// which a count of milliseconds fits a 64-bit integer.
constexpr double kDayLimit = 1e11;

qint64 dayZeroJulian()
{
    static const qint64 julian = QDate(1899, 12, 30).toJulianDay();
    return julian;
}

bool inRange(double day) { return std::isfinite(day) && std::fabs(day) <= kDayLimit; }

// Whole days from day 0 of the calendar day a (range-checked) day number falls on.
qint64 calendarDay(double day)
{
    const qint64 ms = static_cast<qint64>(std::round(static_cast<long double>(day) * kMsPerDay));
    qint64 whole = ms / kMsPerDay;
    if (ms % kMsPerDay < 0)
        --whole; // toward the earlier day
    return whole;
}

// Reads one quoted literal of a date format starting at `from`, quotes included.
int quotedEnd(const QString& format, int from)
{
    int i = from + 1;
    while (i < format.size()) {
        if (format[i] == QLatin1Char('\'')) {
            if (i + 1 < format.size() && format[i + 1] == QLatin1Char('\'')) {
                i += 2; // an escaped quote inside the literal
                continue;
            }
            return i + 1;
        }
        ++i;
    }
    return i;
}

} // namespace

double dayNumber(const QDate& date)
{
    return static_cast<double>(date.toJulianDay() - dayZeroJulian());
}

double wholeDay(double day)
{
    if (!inRange(day))
        return std::floor(day);
    return static_cast<double>(calendarDay(day));
}

QDate dateOfDayNumber(double day)
{
    if (!inRange(day))
        return QDate();
    return QDate::fromJulianDay(dayZeroJulian() + calendarDay(day));
}

QString shortDateFormat(const QLocale& locale)
{
    return widenTwoDigitYear(locale.dateFormat(QLocale::ShortFormat));
}

QString widenTwoDigitYear(const QString& format)
{
    QString widened;
    widened.reserve(format.size() + 2);
    int i = 0;
    while (i < format.size()) {
        const QChar c = format[i];
        if (c == QLatin1Char('\'')) {
            const int end = quotedEnd(format, i);
            widened += format.mid(i, end - i);
            i = end;
            continue;
        }
        int run = 1;
        while (i + run < format.size() && format[i + run] == c)
            ++run;
        if (c == QLatin1Char('y') && run == 2)
            widened += QStringLiteral("yyyy");
        else
            widened += format.mid(i, run);
        i += run;
    }
    return widened;
}

QString dateText(double day, const QLocale& locale)
{
    return locale.toString(dateOfDayNumber(day), shortDateFormat(locale));
}

} // namespace core
