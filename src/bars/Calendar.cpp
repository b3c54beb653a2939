/*
 * Infers from a history's own bars how they are spaced and carries that spacing on past the last
 * one. calendarOf studies the latest bars for weekend trading, session bounds and the commonest
 * step, and returns a Calendar that is plain data. Its next turns one time into the following one,
 * and continueAfter and continueUntil feed each result back in to build a list.
 */
#include "bars/Calendar.h"

#include <QDate>
#include <algorithm>
#include <map>

namespace bars::calendar {
namespace {

constexpr qint64 kDay = 86400;

// The value met most often; the smaller of equally frequent ones.
qint64 mostFrequent(const std::map<qint64, int>& counts, qint64 otherwise)
{
    qint64 best = otherwise;
    int most = 0;
    // The map runs upwards and only a greater count wins, so {60: 5, 300: 5} gives 60.
    for (const auto& [value, count] : counts)
        if (count > most) {
            most = count;
            best = value;
        }
    return best;
}

bool weekend(qint64 julianDay) { return QDate::fromJulianDay(julianDay).dayOfWeek() > 5; }

} // namespace

bool Calendar::tradingDay(qint64 julianDay) const { return weekends || !weekend(julianDay); }

qint64 Calendar::next(qint64 time) const
{
    const qint64 day = time / kDay;
    const auto nextTradingDay = [this](qint64 d) {
        do
            ++d;
        while (!tradingDay(d));
        return d;
    };
    switch (step) {
    case Step::Days:
        return nextTradingDay(day) * kDay + time % kDay;
    case Step::Weeks:
        return time + 7 * kDay;
    case Step::Months: {
        // On the day of the month the history's bars fall on: the last bar's, kept through the
        // short months instead of drifting to the 28th.
        const QDate d = QDate::fromJulianDay(day);
        const QDate first = QDate(d.year(), d.month(), 1).addMonths(1);
        // A month's last day counts as 31 and is then cut to the next month's length: in a common
        // year January 31 gives February 28, which gives March 31.
        const int dayOfMonth = std::min(d.day() == d.daysInMonth() ? 31 : d.day(), first.daysInMonth());
        return QDate(first.year(), first.month(), dayOfMonth).toJulianDay() * kDay + time % kDay;
    }
    case Step::Intraday: {
        const qint64 t = time + barSeconds;
        // The day test catches a step past midnight, whose small time of day would pass the second
        // test. With 1800-second bars and sessionLast 55800 (15:30), 15:00 goes to 15:30, and
        // 15:30 to the next trading day's sessionFirst.
        if (t / kDay == day && t % kDay <= sessionLast)
            return t;
        return nextTradingDay(day) * kDay + sessionFirst;
    }
    }
    return time + kDay;
}

Calendar calendarOf(const std::vector<Bar>& bars, bool withTimes)
{
    Calendar c;
    if (bars.size() < 2)
        return c;
    const std::size_t from = bars.size() > kRecentBars ? bars.size() - kRecentBars : 0;
    std::size_t onWeekends = 0;
    for (std::size_t i = from; i < bars.size(); ++i)
        if (weekend(bars[i].time / kDay))
            ++onWeekends;
    // Of 500 bars, 25 on weekends are enough, as 25 × 20 = 500.
    c.weekends = onWeekends * kWeekendShare >= bars.size() - from;

    std::map<qint64, int> steps;
    if (withTimes) {
        c.step = Step::Intraday;
        c.sessionFirst = int(kDay);
        c.sessionLast = 0;
        for (std::size_t i = from; i < bars.size(); ++i) {
            c.sessionFirst = std::min(c.sessionFirst, bars[i].secondsOfDay());
            c.sessionLast = std::max(c.sessionLast, bars[i].secondsOfDay());
            // Overnight gaps and repeated times are left out, since neither is a step within a
            // day.
            if (i > from && bars[i].time / kDay == bars[i - 1].time / kDay && bars[i].time > bars[i - 1].time)
                ++steps[bars[i].time - bars[i - 1].time];
        }
        // An hour stands in when no day shows two bars.
        c.barSeconds = std::max<qint64>(1, mostFrequent(steps, 3600));
        return c;
    }
    for (std::size_t i = from + 1; i < bars.size(); ++i)
        ++steps[bars[i].time / kDay - bars[i - 1].time / kDay];
    const qint64 gap = mostFrequent(steps, 1);
    // Months start 28 to 31 days apart, hence the 28. A stock's 3-day weekend gaps are outnumbered
    // by its gaps of 1.
    c.step = gap >= 28 ? Step::Months : gap >= 7 ? Step::Weeks : Step::Days;
    return c;
}

std::vector<qint64> continueAfter(const Calendar& calendar, qint64 last, std::size_t count)
{
    std::vector<qint64> times;
    times.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        times.push_back(last = calendar.next(last));
    return times;
}

std::vector<qint64> continueUntil(const Calendar& calendar, qint64 last, qint64 until, std::size_t most)
{
    std::vector<qint64> times;
    while (times.size() < most && last < until)
        times.push_back(last = calendar.next(last));
    return times;
}

} // namespace bars::calendar
