#pragma once

#include "bars/Bar.h"

#include <QtGlobal>
#include <vector>

// The calendar a history's bars keep, read from the bars themselves, and the bars it would
// have next: where a chart's time axis goes on past the last bar, so that a projected date
// stands where its bar will be.
//
// The rule, from the history's last bars (kRecentBars of them at most):
// - a history of fewer than two bars goes on day by day, every day;
// - bars with times of day (History::withTimes) go on in their most frequent step within a
//   day (a minute, thirty minutes, an hour), from the earliest to the latest time of day the
//   days show (the file's own session: 09:30 to 15:30 for half-hour bars of a 09:30–16:00
//   session stamped at their start); past the latest, the next bar is the next trading day's
//   earliest;
// - daily bars whose most frequent gap is a week or more go on weekly (seven days at a time),
//   a month or more monthly (on the last bar's day of the month, or the month's last day where
//   it has fewer; a last bar on a month's last day goes on on each month's last day);
// - trading days (of daily and intraday steps) are every day where at least one bar in kWeekendShare falls on a Saturday or
//   a Sunday (a coin, a currency quoted through the weekend), else Monday to Friday (a
//   stock: a Friday's next bar is Monday's). Holidays are not known and not skipped.
// Times are bars::Bar::time seconds (Julian day × 86 400 + seconds of the day).
namespace bars::calendar {

inline constexpr std::size_t kRecentBars = 500;
// One bar in this many (or more) on a weekend: the history trades every day.
inline constexpr int kWeekendShare = 20;

enum class Step { Days, Weeks, Months, Intraday };

struct Calendar {
    Step step = Step::Days;
    bool weekends = true;      // Saturdays and Sundays are trading days
    qint64 barSeconds = 86400; // Intraday: the step within a day
    int sessionFirst = 0;      // Intraday: the earliest time of day a bar has, in seconds
    int sessionLast = 0;       // Intraday: the latest

    bool tradingDay(qint64 julianDay) const;
    // The time of the bar after the one at `time`.
    qint64 next(qint64 time) const;
};

// The calendar of a history's bars (in time order).
Calendar calendarOf(const std::vector<Bar>& bars, bool withTimes);

// The times of the `count` bars after the one at `last`, in order.
std::vector<qint64> continueAfter(const Calendar& calendar, qint64 last, std::size_t count);

// The times after `last` up to and including the first at or after `until`, at most `most` of
// them: as far as a chart must go on to show a time line at `until`.
std::vector<qint64> continueUntil(const Calendar& calendar, qint64 last, qint64 until, std::size_t most);

} // namespace bars::calendar
