#include "core/DayNumber.h"

#include <QRegularExpression>
#include <cmath>

namespace core {
namespace {

constexpr qint64 kMsPerDay = 86400000;

qint64 dayZeroJulian()
{
    static const qint64 julian = QDate(1899, 12, 30).toJulianDay();
    return julian;
}

} // namespace

double dayNumber(const QDate& date)
{
    return static_cast<double>(date.toJulianDay() - dayZeroJulian());
}

QDate dateOfDayNumber(double day)
{
    const long double ms = std::round(static_cast<long double>(day) * kMsPerDay);
    const qint64 whole = static_cast<qint64>(std::floor(ms / kMsPerDay));
    return QDate::fromJulianDay(dayZeroJulian() + whole);
}

QString shortDateFormat(const QLocale& locale)
{
    static const QRegularExpression twoDigitYear(QStringLiteral("(?<!y)yy(?!y)"));
    QString format = locale.dateFormat(QLocale::ShortFormat);
    format.replace(twoDigitYear, QStringLiteral("yyyy"));
    return format;
}

QString dateText(double day, const QLocale& locale)
{
    return locale.toString(dateOfDayNumber(day), shortDateFormat(locale));
}

} // namespace core
