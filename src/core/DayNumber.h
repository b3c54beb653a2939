#pragma once

#include <QDate>
#include <QLocale>
#include <QString>

// Dates as day numbers: a double counting days from 30 December 1899 (day 0), whose whole
// part is the day and whose fraction the time of day.
namespace core {

double dayNumber(const QDate& date);

// The calendar day on which a day number falls, as a whole day number: rounded to the
// nearest millisecond, then the whole-day part taken toward the earlier day (also before
// day 0, so that a fraction always belongs to the day it lies in). A value within half a
// millisecond below a whole day counts as that day.
double wholeDay(double day);

// The same day as a calendar date. A value that is not finite or lies hundreds of millions of
// years away gives an invalid date.
QDate dateOfDayNumber(double day);

// The locale's short date format, with a two-digit year widened to four digits: a date
// projected years ahead must never read as a date a century earlier, and a date picker with
// a two-digit year would turn a typed 02 into 1902.
QString shortDateFormat(const QLocale& locale);
// The widening itself: every two-digit year field of a date format becomes a four-digit one;
// quoted literal text is left as it is.
QString widenTwoDigitYear(const QString& format);

// A day number written in the locale's short date format, without a time of day.
QString dateText(double day, const QLocale& locale);

} // namespace core
