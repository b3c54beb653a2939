// The calendar a history keeps past its last bar: a stock's weekdays, a coin's every day, an
// intraday session's hours, weekly and monthly steps; each case a history as a file gives it,
// the bars that follow its last one, and the calendar read from it.
#include "bars/Calendar.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <gtest/gtest.h>
#include <optional>
#include <random>
#include <vector>

namespace {

using bars::Bar;
using bars::calendar::Step;

constexpr qint64 kDay = 86400;

qint64 at(const QDate& d, QTime t = QTime(0, 0)) { return d.toJulianDay() * kDay + t.msecsSinceStartOfDay() / 1000; }

QString named(qint64 time)
{
    const QDate d = QDate::fromJulianDay(time / kDay);
    return d.toString(QStringLiteral("ddd yyyy-MM-dd ")) + QTime(0, 0).addSecs(int(time % kDay)).toString(QStringLiteral("HH:mm"));
}

// `count` bars from `start`, `step` days apart, on weekdays only unless `weekends`.
std::vector<Bar> daily(QDate start, int count, bool weekends, int step = 1)
{
    std::vector<Bar> bars;
    for (QDate d = start; int(bars.size()) < count; d = d.addDays(step))
        if (weekends || d.dayOfWeek() <= 5)
            bars.push_back({at(d), 10, 11, 9, 10, 0});
    return bars;
}

// Bars of a session from `first` to `last` (times of day) every `minutes`, on weekdays.
std::vector<Bar> intraday(QDate start, int days, QTime first, QTime last, int minutes)
{
    std::vector<Bar> bars;
    for (QDate d = start; days > 0; d = d.addDays(1)) {
        if (d.dayOfWeek() > 5)
            continue;
        --days;
        for (QTime t = first; t <= last && t >= first; t = t.addSecs(minutes * 60))
            bars.push_back({at(d, t), 10, 11, 9, 10, 0});
    }
    return bars;
}

std::vector<Bar> monthly(QDate start, int count)
{
    std::vector<Bar> bars;
    for (int i = 0; i < count; ++i) {
        const QDate m = start.addMonths(i);
        bars.push_back({at(QDate(m.year(), m.month(), m.daysInMonth())), 10, 11, 9, 10, 0});
    }
    return bars;
}

struct Case {
    const char* what;
    std::vector<Bar> bars;
    bool withTimes;
    Step step;
    std::optional<bool> weekends; // nothing: no matter (weekly and monthly steps)
    std::vector<qint64> next; // the bars after the last, in order
};

std::vector<Case> cases()
{
    // 2024-03-01 is a Friday.
    const QDate friday(2024, 3, 1);
    std::vector<Case> all;
    {
        // 200 weekdays up to Friday 1 March 2024: from Monday 29 May 2023.
        std::vector<Bar> stock = daily(QDate(2023, 5, 29), 200, false);
        EXPECT_EQ(QDate::fromJulianDay(stock.back().time / kDay), friday);
        all.push_back({"a stock's daily bars: a Friday's next is Monday", stock, false, Step::Days, false,
                       {at(QDate(2024, 3, 4)), at(QDate(2024, 3, 5)), at(QDate(2024, 3, 6)), at(QDate(2024, 3, 7)),
                        at(QDate(2024, 3, 8)), at(QDate(2024, 3, 11))}});
    }
    {
        std::vector<Bar> coin = daily(friday.addDays(-299), 300, true);
        all.push_back({"a coin's seven-day bars: Friday, Saturday, Sunday, Monday", coin, false, Step::Days, true,
                       {at(QDate(2024, 3, 2)), at(QDate(2024, 3, 3)), at(QDate(2024, 3, 4))}});
    }
    {
        // A daily chart that wrote the session's close on every bar keeps that time of day.
        std::vector<Bar> stamped = daily(QDate(2024, 2, 5), 20, false);
        for (Bar& b : stamped)
            b.time += 16 * 3600;
        all.push_back({"daily bars stamped 16:00 keep their time", stamped, false, Step::Days, false,
                       {at(QDate(2024, 3, 4), QTime(16, 0)), at(QDate(2024, 3, 5), QTime(16, 0))}});
    }
    {
        // Half-hour bars stamped at their start, 09:30 to 15:30, of a 09:30–16:00 session;
        // the last day is Friday 1 March.
        std::vector<Bar> bars = intraday(QDate(2024, 2, 26), 5, QTime(9, 30), QTime(15, 30), 30);
        all.push_back({"intraday 09:30-16:00 in half hours: Friday's close goes on on Monday at 09:30", bars, true,
                       Step::Intraday, false,
                       {at(QDate(2024, 3, 4), QTime(9, 30)), at(QDate(2024, 3, 4), QTime(10, 0)),
                        at(QDate(2024, 3, 4), QTime(10, 30))}});
        // The same history cut in the afternoon goes on within the day first.
        std::vector<Bar> cut(bars.begin(), bars.end() - 2);
        all.push_back({"intraday cut at 14:30 goes on at 15:00, 15:30, then the next day", cut, true,
                       Step::Intraday, false,
                       {at(friday, QTime(15, 0)), at(friday, QTime(15, 30)), at(QDate(2024, 3, 4), QTime(9, 30))}});
    }
    {
        // Minute bars with a few missing: the step is the most frequent one, a minute.
        std::vector<Bar> bars = intraday(QDate(2024, 2, 29), 2, QTime(9, 30), QTime(15, 59), 1);
        std::mt19937 rng(7);
        for (int i = 0; i < 20; ++i)
            bars.erase(bars.begin() + std::ptrdiff_t(1 + rng() % (bars.size() - 3)));
        all.push_back({"minute bars with gaps step a minute", bars, true, Step::Intraday, false,
                       {at(QDate(2024, 3, 4), QTime(9, 30)), at(QDate(2024, 3, 4), QTime(9, 31))}});
    }
    {
        // Weekly bars on Mondays, the last on 26 February 2024.
        std::vector<Bar> weekly = daily(QDate(2023, 3, 6), 52, false, 7);
        all.push_back({"weekly bars go on a week at a time", weekly, false, Step::Weeks, std::nullopt,
                       {at(QDate(2024, 3, 4)), at(QDate(2024, 3, 11)), at(QDate(2024, 3, 18))}});
    }
    {
        // Month-end bars, the last 31 January 2024: the next month's end each time, not the 29th
        // of every month after February's.
        std::vector<Bar> months = monthly(QDate(2021, 2, 1), 36);
        all.push_back({"monthly bars keep the month's end", months, false, Step::Months, std::nullopt,
                       {at(QDate(2024, 2, 29)), at(QDate(2024, 3, 31)), at(QDate(2024, 4, 30))}});
    }
    {
        all.push_back({"a single bar goes on every day", {{at(friday), 1, 1, 1, 1, 0}}, false, Step::Days, true,
                       {at(QDate(2024, 3, 2)), at(QDate(2024, 3, 3))}});
    }
    {
        // One stray Saturday among 200 weekday bars is no weekend trading.
        std::vector<Bar> stray = daily(QDate(2023, 5, 15), 200, false);
        stray.insert(stray.begin() + 50, Bar{stray[49].time + kDay * (6 - QDate::fromJulianDay(stray[49].time / kDay).dayOfWeek()), 1, 1, 1, 1, 0});
        std::sort(stray.begin(), stray.end(), [](const Bar& a, const Bar& b) { return a.time < b.time; });
        const qint64 last = stray.back().time;
        std::vector<qint64> next;
        for (qint64 d = last / kDay + 1; next.size() < 3; ++d)
            if (QDate::fromJulianDay(d).dayOfWeek() <= 5)
                next.push_back(d * kDay);
        all.push_back({"one stray Saturday keeps the weekdays", stray, false, Step::Days, false, next});
    }
    return all;
}

TEST(Calendar, GoesOnPastTheLastBarByTheHistorysOwnCalendar)
{
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.what);
        const bars::calendar::Calendar calendar = bars::calendar::calendarOf(c.bars, c.withTimes);
        EXPECT_EQ(calendar.step, c.step);
        if (c.weekends) {
            EXPECT_EQ(calendar.weekends, *c.weekends);
        }
        const std::vector<qint64> next = bars::calendar::continueAfter(calendar, c.bars.back().time, c.next.size());
        ASSERT_EQ(next.size(), c.next.size());
        for (std::size_t i = 0; i < next.size(); ++i)
            EXPECT_EQ(named(next[i]), named(c.next[i])) << "bar " << i + 1 << " after the last";
    }
}

TEST(Calendar, TheSessionIsTheTimesTheDaysShow)
{
    const auto bars = intraday(QDate(2024, 2, 26), 5, QTime(9, 30), QTime(15, 30), 30);
    const auto calendar = bars::calendar::calendarOf(bars, true);
    EXPECT_EQ(calendar.barSeconds, 1800);
    EXPECT_EQ(calendar.sessionFirst, 9 * 3600 + 1800);
    EXPECT_EQ(calendar.sessionLast, 15 * 3600 + 1800);
}

TEST(Calendar, ContinuesUntilATimeAndNoFurther)
{
    // A stock's last bar on Friday 1 March 2024; a line on Saturday 9 March is reached by the
    // bar of Monday 11 March, the sixth weekday after; a limit stops it sooner.
    const auto stock = daily(QDate(2023, 12, 1), 66, false);
    const auto calendar = bars::calendar::calendarOf(stock, false);
    const qint64 last = at(QDate(2024, 3, 1));
    const auto times = bars::calendar::continueUntil(calendar, last, at(QDate(2024, 3, 9)), 1000);
    ASSERT_EQ(times.size(), 6u);
    EXPECT_EQ(named(times.back()), named(at(QDate(2024, 3, 11))));
    EXPECT_EQ(bars::calendar::continueUntil(calendar, last, at(QDate(2024, 3, 9)), 4).size(), 4u);
    EXPECT_TRUE(bars::calendar::continueUntil(calendar, last, last, 1000).empty());
}

} // namespace
