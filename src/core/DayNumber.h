#pragma once

#include <QDate>
#include <QLocale>
#include <QString>

// Dates as day numbers: a double counting days from 30 December 1899 (day 0), whose whole
// part is the day and whose fraction the time of day.
namespace core {

double dayNumber(const QDate& date);

// The calendar day on which a day number falls: rounded to the nearest millisecond, then the
// whole-day part taken (toward the earlier day, also before day 0).
QDate dateOfDayNumber(double day);

// The locale's short date format, with a two-digit year widened to four digits: a date
// projected years ahead must never read as a date a century earlier.
QString shortDateFormat(const QLocale& locale);

// A day number written in the locale's short date format, without a time of day.
QString dateText(double day, const QLocale& locale);

} // namespace core
