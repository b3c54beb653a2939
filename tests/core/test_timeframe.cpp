// Timeframes: a file's own told from its bars, the coarser ones it offers, their names as
// typed, and coarser bars built from hand-checked daily and minute bars (weeks across a year
// end, months that start on a holiday, minutes with gaps), whole and bar by bar.
#include "bars/Timeframe.h"

#include <gtest/gtest.h>
#include <string>

using bars::Bar;
using bars::History;
using bars::Timeframe;

namespace {

// Whole days counted by the Julian day number, then the seconds since midnight, with no time zone,
// so that every day is 86400 long. 9:58 gives 9 * 3600 + 58 * 60 = 35880 seconds into its day;
// with the hour and minute left out, the time is midnight.
qint64 at(int y, int m, int d, int hh = 0, int mm = 0)
{
    return QDate(y, m, d).toJulianDay() * 86400 + hh * 3600 + mm * 60;
}

// The rows below are brace lists without field names, so the order of these members is what gives
// each number its meaning.
struct Row {
    qint64 time;
    double open, high, low, close, volume;
};

// Rows are taken in the order written, neither sorted nor checked, so they must be listed by
// rising time. Whether the bars carry times is the caller's word, not worked out from the rows.
History historyOf(std::initializer_list<Row> rows, bool withTimes)
{
    History h;
    h.symbol = QStringLiteral("T");
    h.withTimes = withTimes;
    for (const Row& r : rows)
        h.bars.push_back({r.time, r.open, r.high, r.low, r.close, r.volume});
    return h;
}

// One line of text a bar, so that a mismatch prints both tables in readable form. Times show to
// the minute and prices to six decimals; a smaller difference would pass unseen. No bars give an
// empty string.
std::string describe(const std::vector<Bar>& bars)
{
    std::string s;
    for (const Bar& b : bars) {
        const QDateTime t(b.date(), QTime(0, 0).addSecs(b.secondsOfDay()));
        s += t.toString(QStringLiteral("yyyy-MM-dd HH:mm")).toStdString() + ' ' + std::to_string(b.open) + ' '
            + std::to_string(b.high) + ' ' + std::to_string(b.low) + ' ' + std::to_string(b.close) + ' '
            + std::to_string(b.volume) + '\n';
    }
    return s;
}

// Expected rows go through the same formatting as the results, so both sides round alike. The flag
// passed here has no effect, as only the bars are read.
std::string describe(std::initializer_list<Row> rows)
{
    return describe(historyOf(rows, false).bars);
}

// Daily bars from Thursday 24 December 2020 to Tuesday 5 January 2021: no bar on Christmas
// Day nor on New Year's Day.
const History kDaily = historyOf({{at(2020, 12, 24), 10, 11, 9, 10.5, 100},
                                  {at(2020, 12, 28), 10.5, 12, 10, 11.5, 200},
                                  {at(2020, 12, 29), 11.5, 13, 11, 12, 300},
                                  {at(2020, 12, 30), 12, 12.5, 10.5, 11, 100},
                                  {at(2020, 12, 31), 11, 11.5, 9.5, 10, 50},
                                  {at(2021, 1, 4), 10, 10.8, 9.8, 10.6, 70},
                                  {at(2021, 1, 5), 10.6, 11.2, 10.1, 11, 30}},
                                 false);

// Minute bars on Monday 4 March 2024, 10:02 to 10:06 and 10:09 to 10:14 missing, and one
// on the next day.
const History kMinutes = historyOf({{at(2024, 3, 4, 9, 58), 100, 101, 99, 100.5, 10},
                                    {at(2024, 3, 4, 9, 59), 100.5, 102, 100, 101, 20},
                                    {at(2024, 3, 4, 10, 0), 101, 101.5, 98, 99, 30},
                                    {at(2024, 3, 4, 10, 1), 99, 100, 98.5, 99.5, 40},
                                    {at(2024, 3, 4, 10, 7), 99.5, 103, 99.5, 102, 50},
                                    {at(2024, 3, 4, 10, 8), 102, 102.5, 101, 101.5, 60},
                                    {at(2024, 3, 4, 10, 15), 101.5, 101.5, 97, 97.5, 70},
                                    {at(2024, 3, 5, 9, 0), 98, 99, 96, 96.5, 80}},
                                   true);

} // namespace

TEST(Timeframe, ResampledBarsAgainstTheHandTable)
{
    struct Case {
        const char* name;
        // A reference is enough: the histories are constants of the whole file and outlive the
        // table.
        const History& history;
        Timeframe timeframe;
        std::string bars;
    };
    // A coarser bar takes the first open, the highest high, the lowest low, the last close and the
    // sum of the volumes. The five minutes from 10:05 hold the bars of 10:07 and 10:08: open 99.5,
    // high 103, low 99.5, close 101.5, volume 50 + 60 = 110. The bar is dated by the start of its
    // bucket, not by its first bar.
    const Case cases[] = {
        // Weeks from Monday: 21 December (the Thursday alone), 28 December to the 31st, and 4
        // January in the new year; each dated by its Monday.
        {"weeks across a year end", kDaily, Timeframe::week(),
         describe({{at(2020, 12, 21), 10, 11, 9, 10.5, 100},
                   {at(2020, 12, 28), 10.5, 13, 9.5, 10, 650},
                   {at(2021, 1, 4), 10, 11.2, 9.8, 11, 100}})},
        // January's bar is dated the 1st, a holiday without a bar of its own.
        {"months, the second starting on a holiday", kDaily, Timeframe::month(),
         describe({{at(2020, 12, 1), 10, 13, 9, 10, 750}, {at(2021, 1, 1), 10, 11.2, 9.8, 11, 100}})},
        {"five minutes with a gap", kMinutes, Timeframe::minutes(5),
         describe({{at(2024, 3, 4, 9, 55), 100, 102, 99, 101, 30},
                   {at(2024, 3, 4, 10, 0), 101, 101.5, 98, 99.5, 70},
                   {at(2024, 3, 4, 10, 5), 99.5, 103, 99.5, 101.5, 110},
                   {at(2024, 3, 4, 10, 15), 101.5, 101.5, 97, 97.5, 70},
                   {at(2024, 3, 5, 9, 0), 98, 99, 96, 96.5, 80}})},
        {"fifteen minutes: the empty quarter has no bar", kMinutes, Timeframe::minutes(15),
         describe({{at(2024, 3, 4, 9, 45), 100, 102, 99, 101, 30},
                   {at(2024, 3, 4, 10, 0), 101, 103, 98, 101.5, 180},
                   {at(2024, 3, 4, 10, 15), 101.5, 101.5, 97, 97.5, 70},
                   {at(2024, 3, 5, 9, 0), 98, 99, 96, 96.5, 80}})},
        {"an hour", kMinutes, Timeframe::minutes(60),
         describe({{at(2024, 3, 4, 9, 0), 100, 102, 99, 101, 30},
                   {at(2024, 3, 4, 10, 0), 101, 103, 97, 97.5, 250},
                   {at(2024, 3, 5, 9, 0), 98, 99, 96, 96.5, 80}})},
        {"four hours from midnight", kMinutes, Timeframe::minutes(240),
         describe({{at(2024, 3, 4, 8, 0), 100, 103, 97, 97.5, 280}, {at(2024, 3, 5, 8, 0), 98, 99, 96, 96.5, 80}})},
        {"days of minutes", kMinutes, Timeframe::day(),
         describe({{at(2024, 3, 4), 100, 103, 97, 97.5, 280}, {at(2024, 3, 5), 98, 99, 96, 96.5, 80}})},
        {"the file's own: as it is", kDaily, Timeframe::day(), describe(kDaily.bars)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const History out = bars::resample(c.history, c.timeframe);
        EXPECT_EQ(describe(out.bars), c.bars);
        // Checked against the timeframe asked for rather than the source's own flag, since minute
        // bars are also made into whole days here.
        EXPECT_EQ(out.withTimes, c.timeframe.intraday());
        EXPECT_EQ(out.symbol, c.history.symbol);
        // Bar by bar, each coarser bar handed on once a later bucket begins.
        std::vector<Bar> streamed;
        // The callback writes into streamed by reference, so that vector is declared first and
        // outlives the resampler.
        bars::Resampler resampler(c.timeframe, [&streamed](const Bar& b) { streamed.push_back(b); });
        std::size_t handed = 0;
        for (const Bar& b : c.history.bars) {
            resampler.add(b);
            ASSERT_GE(streamed.size(), handed);
            handed = streamed.size();
        }
        // No later bar comes to close the last bucket, so it is handed on only here; without this
        // call the week of 4 January would be missing from the streamed bars.
        resampler.finish();
        // At the history's own timeframe the whole result is the bars as they are, with no buckets
        // to compare, so the streamed bars are left out of the check.
        if (c.timeframe != bars::ownTimeframe(c.history))
            EXPECT_EQ(describe(streamed), c.bars);
    }
}

TEST(Timeframe, OwnAndOffered)
{
    // Evenly spaced bars with the same price throughout and no volume, so that only the spacing
    // and the flag can decide the answer. Thirty bars 600 seconds apart run from 9:00 to 13:50.
    auto spaced = [](int bars, qint64 step, bool withTimes) {
        History h;
        h.withTimes = withTimes;
        for (int i = 0; i < bars; ++i)
            h.bars.push_back({at(2024, 1, 1, 9, 0) + i * step, 1, 1, 1, 1, 0});
        return h;
    };
    // Joined in list order, so the comparison also fixes the order: the history's own timeframe
    // first, then the coarser ones.
    auto names = [](const std::vector<Timeframe>& list) {
        QStringList out;
        for (const Timeframe& t : list)
            out << t.name();
        return out.join(QLatin1Char(' ')).toStdString();
    };
    struct Case {
        const char* name;
        // Held by value, because spaced() builds its histories on the spot.
        History history;
        std::string offered;
    };
    // Gaps must not hide the spacing: four of the seven steps in the minute bars are one minute,
    // and four of the six in the daily bars one day. From ten minutes, 5m would be finer and 15m
    // is no multiple, while 60 and 240 are. A single bar has no step to measure and, without
    // times, counts as daily.
    const Case cases[] = {
        {"minutes, a few missing", kMinutes, "1m 5m 15m 1h 4h D"},
        {"ten minutes: no 5m or 15m", spaced(30, 600, true), "10m 1h 4h D"},
        {"hours", spaced(20, 3600, true), "1h 4h D"},
        {"daily with weekends", kDaily, "D W M"},
        {"weekly", spaced(30, 7 * 86400, false), "W M"},
        {"monthly", spaced(30, 30 * 86400, false), "M"},
        {"a single bar", spaced(1, 0, false), "D W M"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(names(bars::offeredTimeframes(c.history)), c.offered);
    }
    // The first argument is what the history has, the second what is wanted. Finer is refused, and
    // so is a week from minutes, whose offers end at the day.
    EXPECT_TRUE(bars::offers(Timeframe::day(), Timeframe::week()));
    EXPECT_FALSE(bars::offers(Timeframe::day(), Timeframe::minutes(60)));
    EXPECT_FALSE(bars::offers(Timeframe::minutes(1), Timeframe::week()));
}

TEST(Timeframe, NamesAsTyped)
{
    // An empty second text means refused. Capitals matter only for the letter M, a month alone but
    // minutes after a number: "5M" and "m" are refused while "1H" and "d" pass. "1m" is refused
    // too, although it is a name a history's own timeframe can have.
    const std::pair<const char*, const char*> cases[] = {
        {"D", "D"}, {"d", "D"}, {"W", "W"}, {"w", "W"}, {"M", "M"}, {"5m", "5m"}, {"15m", "15m"}, {"1h", "1h"},
        {"1H", "1h"}, {" 4h ", "4h"}, {"m", ""}, {"5M", ""}, {"2h", ""}, {"1m", ""}, {"", ""}, {"week", ""},
    };
    for (const auto& [text, name] : cases) {
        SCOPED_TRACE(text);
        const auto t = bars::parseTimeframe(QString::fromLatin1(text));
        EXPECT_EQ(t ? t->name().toStdString() : std::string(), name);
    }
    // The list keeps the order typed. Both assertions stop the test before an absent list or a
    // missing second entry is read.
    const auto list = bars::parseTimeframes(u"D,W");
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 2u);
    EXPECT_EQ((*list)[1], Timeframe::week());
    // One bad entry refuses the whole list: nothing typed, a timeframe given twice, a gap between
    // commas, an unknown name.
    for (const char* bad : {"", "D,D", "D,,W", "D,X"})
        EXPECT_FALSE(bars::parseTimeframes(QString::fromLatin1(bad))) << bad;
}
