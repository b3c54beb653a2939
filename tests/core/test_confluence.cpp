#include "zones/Confluence.h"
#include "zones/ConfluenceLevels.h"
#include "core/PriceText.h"
#include "core/SheetRunner.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <limits>
#include <random>
#include <vector>

using zones::confluence::Cluster;
using zones::confluence::Level;
using zones::confluence::Tolerance;

namespace {

// A zone as a test writes it: its levels (indices into the case's levels, lowest price
// first) and its number of sources.
struct Expected {
    std::vector<int> members;
    int sources;
};

struct Case {
    const char* what;
    std::vector<Level> levels;
    Tolerance tolerance;
    std::vector<Expected> zones; // in the order they are taken
};

// In the unit of the prices. In doubles 20.05 - 20 comes out slightly above 0.05, so the case
// exactly at this tolerance passes only if the comparison allows for rounding.
const Tolerance kCent = Tolerance::absolute(0.05);
// The amount is in percent, not a fraction. It is taken of the neighbour with the larger
// magnitude, so -20 and -20.05 join just as 20 and 20.05 do.
const Tolerance kQuarterPercent = Tolerance::percent(0.25);

const Case kCases[] = {
    {"no levels", {}, kCent, {}},
    {"one level", {{20, 0}}, kCent, {}},
    {"just inside an absolute tolerance", {{20, 0}, {20.04, 1}}, kCent, {{{0, 1}, 2}}},
    {"exactly at an absolute tolerance", {{20, 0}, {20.05, 1}}, kCent, {{{0, 1}, 2}}},
    {"just outside an absolute tolerance", {{20, 0}, {20.06, 1}}, kCent, {}},
    // 0.25 % of 20.05 is 0.050125.
    {"just inside a percentage", {{20, 0}, {20.05, 1}}, kQuarterPercent, {{{0, 1}, 2}}},
    // 0.25 % of 100 is 0.25: the percentage is of the larger end.
    {"exactly at a percentage", {{99.75, 0}, {100, 1}}, kQuarterPercent, {{{0, 1}, 2}}},
    {"just outside a percentage", {{99.74, 0}, {100, 1}}, kQuarterPercent, {}},
    {"a percentage of a large price is wide", {{10000, 0}, {10024, 1}}, kQuarterPercent, {{{0, 1}, 2}}},
    {"the same gap at a small price is not", {{10, 0}, {34, 1}}, kQuarterPercent, {}},
    {"one source alone is no zone, however close its levels", {{20, 0}, {20.01, 0}, {20.02, 0}}, kCent, {}},
    // A grid's identities: one source showing one price for many results is one level, named
    // by the first of them; with a second source it makes a zone of two levels, not of twelve.
    {"a source's levels at one price are one level",
     {{20, 0}, {20, 0}, {20, 0}, {20, 1}, {20, 0}}, Tolerance::absolute(0), {{{0, 3}, 2}}},
    {"equal prices keep their given order", {{20, 2}, {20, 0}, {20, 1}}, Tolerance::absolute(0), {{{0, 1, 2}, 3}}},
    {"unsorted input is sorted", {{30, 0}, {10, 0}, {30.01, 1}, {10.02, 1}}, kCent,
     {{{0, 2}, 2}, {{1, 3}, 2}}},
    // Neighbours 0.05 apart over 0.15: single linkage would make one band; zones stay within
    // the tolerance and split it, the pair with more sources first.
    {"a chain splits into bounded zones", {{10, 0}, {10.05, 1}, {10.10, 0}, {10.15, 1}, {10.15, 2}}, kCent,
     {{{2, 3, 4}, 3}, {{0, 1}, 2}}},
    // Equal steps of a quarter at 0.25 %: every pair is as strong, and the lowest goes first.
    {"a long chain at a percentage", {{100, 0}, {100.25, 1}, {100.5, 2}, {100.75, 3}, {101, 0}, {101.25, 1}},
     kQuarterPercent, {{{0, 1}, 2}, {{2, 3}, 2}, {{4, 5}, 2}}},
    // Two pages meeting exactly: their common price is a zone of two levels, each page's
    // other levels at that price folded into its one.
    {"two pages exactly meeting", {{15, 0}, {20, 0}, {20, 0}, {20, 1}, {25, 1}, {20, 1}}, Tolerance::absolute(0),
     {{{1, 3}, 2}}},
    // From 9.97 the run reaches 10.01, from 10 it reaches 10.03: as many sources and levels,
    // the narrower is taken, and 9.97 is left alone.
    {"the narrower of two overlapping runs", {{9.97, 0}, {10, 1}, {10, 2}, {10.01, 3}, {10.03, 4}}, kCent,
     {{{1, 2, 3, 4}, 4}}},
    {"more sources rank first", {{10, 0}, {10.01, 1}, {10.02, 1}, {10.03, 1}, {20, 0}, {20.01, 1}, {20.02, 2}}, kCent,
     {{{4, 5, 6}, 3}, {{0, 1, 2, 3}, 2}}},
    {"then more levels", {{10, 0}, {10.01, 1}, {20, 0}, {20.01, 1}, {20.04, 1}}, kCent,
     {{{2, 3, 4}, 2}, {{0, 1}, 2}}},
    {"then the narrower", {{10, 0}, {10.04, 1}, {20, 0}, {20.01, 1}}, kCent, {{{2, 3}, 2}, {{0, 1}, 2}}},
    {"then the lower", {{20, 0}, {20.5, 1}, {10, 0}, {10.5, 1}}, Tolerance::absolute(1),
     {{{2, 3}, 2}, {{0, 1}, 2}}},
    {"negative levels", {{-20, 0}, {-20.05, 1}, {-21, 0}}, kQuarterPercent, {{{1, 0}, 2}}},
    {"mirrored levels give the mirrored zones", {{20, 0}, {20.05, 1}, {21, 0}}, kQuarterPercent, {{{0, 1}, 2}}},
    {"zero and a tiny level with a percentage", {{0, 0}, {0.001, 1}}, kQuarterPercent, {}},
    {"prices that are not finite are left out",
     {{20, 0}, {std::numeric_limits<double>::quiet_NaN(), 1}, {std::numeric_limits<double>::infinity(), 1},
      {20.01, 1}},
     kCent, {{{0, 3}, 2}}},
};

TEST(Confluence, ZonesOfLevelSets)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        const std::vector<Cluster> found = zones::confluence::clusters(c.levels, c.tolerance);
        ASSERT_EQ(found.size(), c.zones.size());
        for (std::size_t k = 0; k < found.size(); ++k) {
            EXPECT_EQ(found[k].members, c.zones[k].members) << "zone " << k;
            EXPECT_EQ(found[k].pages, c.zones[k].sources) << "zone " << k;
            const double low = c.levels[static_cast<std::size_t>(found[k].members.front())].price;
            const double high = c.levels[static_cast<std::size_t>(found[k].members.back())].price;
            EXPECT_EQ(found[k].low, low);
            EXPECT_EQ(found[k].high, high);
            EXPECT_TRUE(c.tolerance.joins(low, high));
        }
    }
}

// The levels a zone's members stand for: every other level of the same source at the same
// price, and no other.
TEST(Confluence, AZoneKeepsTheLevelsItsMembersStandFor)
{
    const std::vector<Level> levels{{20, 0}, {20, 0}, {21, 0}, {20, 1}, {20, 0}, {20, 1}, {21, 1}};
    const auto found = zones::confluence::clusters(levels, Tolerance::absolute(0));
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].members, (std::vector<int>{0, 3}));
    EXPECT_EQ(found[0].alike, (std::vector<int>{1, 4, 5}));
    EXPECT_EQ(found[1].members, (std::vector<int>{2, 6}));
    EXPECT_TRUE(found[1].alike.empty());
}

// Mirroring every price mirrors every zone; shuffling levels of distinct prices changes
// nothing but the indices; and every zone, on many random levels, is within the tolerance
// and of two sources, the pools' zones never overlap.
TEST(Confluence, ZonesOfRandomLevelsAreBoundedDisjointAndMirrorAlike)
{
    std::mt19937 random(7);
    std::vector<Level> levels;
    for (int i = 0; i < 2000; ++i)
        levels.push_back({10 + std::uniform_int_distribution<int>(0, 20000)(random) / 1000.0 + i * 1e-7,
                          std::uniform_int_distribution<int>(0, 9)(random)});
    auto describe = [](const std::vector<Level>& set, const std::vector<Cluster>& cs, double sign) {
        std::vector<std::vector<double>> out;
        for (const Cluster& c : cs) {
            std::vector<double> prices;
            for (int m : c.members)
                prices.push_back(sign * set[static_cast<std::size_t>(m)].price);
            std::sort(prices.begin(), prices.end());
            out.push_back(prices);
        }
        return out;
    };
    const std::vector<Cluster> found = zones::confluence::clusters(levels, kQuarterPercent);
    ASSERT_GT(found.size(), 50u);
    std::vector<std::pair<double, double>> spans;
    for (const Cluster& c : found) {
        EXPECT_TRUE(kQuarterPercent.joins(c.low, c.high)) << c.low << " " << c.high;
        EXPECT_GE(c.pages, 2);
        std::vector<int> sources;
        for (int m : c.members)
            sources.push_back(levels[static_cast<std::size_t>(m)].page);
        std::sort(sources.begin(), sources.end());
        EXPECT_EQ(static_cast<int>(std::unique(sources.begin(), sources.end()) - sources.begin()), c.pages);
        spans.emplace_back(c.low, c.high);
    }
    std::sort(spans.begin(), spans.end());
    for (std::size_t k = 1; k < spans.size(); ++k)
        EXPECT_LT(spans[k - 1].second, spans[k].first);
    // The strongest first: no later zone holds more sources.
    for (std::size_t k = 1; k < found.size(); ++k)
        EXPECT_LE(found[k].pages, found[k - 1].pages);

    const auto before = describe(levels, found, 1);
    std::vector<Level> mirrored = levels;
    for (Level& l : mirrored)
        l.price = -l.price;
    EXPECT_EQ(describe(mirrored, zones::confluence::clusters(mirrored, kQuarterPercent), -1), before);
    std::shuffle(levels.begin(), levels.end(), random);
    EXPECT_EQ(describe(levels, zones::confluence::clusters(levels, kQuarterPercent), 1), before);
}

// The rule as it reads, on few levels: every run of the pool tried each time. The search must
// take the same zones, also where prices repeat and strengths tie.
std::vector<std::vector<int>> zonesByTryingEveryRun(const std::vector<Level>& levels, const Tolerance& tolerance)
{
    std::vector<int> pool; // one index per distinct (source, price), by price, then given order
    for (std::size_t i = 0; i < levels.size(); ++i) {
        bool repeat = false;
        for (int k : pool)
            repeat = repeat || (levels[static_cast<std::size_t>(k)].page == levels[i].page
                                && levels[static_cast<std::size_t>(k)].price == levels[i].price);
        if (!repeat)
            pool.push_back(static_cast<int>(i));
    }
    std::stable_sort(pool.begin(), pool.end(), [&](int a, int b) {
        return levels[static_cast<std::size_t>(a)].price < levels[static_cast<std::size_t>(b)].price;
    });
    std::vector<std::vector<int>> taken;
    for (;;) {
        std::size_t bestFrom = 0, bestTo = 0;
        int bestSources = 1;
        double bestWidth = 0;
        for (std::size_t i = 0; i < pool.size(); ++i)
            for (std::size_t j = i + 1; j < pool.size(); ++j) {
                const double low = levels[static_cast<std::size_t>(pool[i])].price;
                const double high = levels[static_cast<std::size_t>(pool[j])].price;
                if (!tolerance.joins(low, high))
                    break;
                std::vector<int> sources;
                for (std::size_t k = i; k <= j; ++k)
                    sources.push_back(levels[static_cast<std::size_t>(pool[k])].page);
                std::sort(sources.begin(), sources.end());
                const int count = static_cast<int>(std::unique(sources.begin(), sources.end()) - sources.begin());
                const auto size = j - i, bestSize = bestTo - bestFrom;
                if (count > bestSources || (count == bestSources && count >= 2
                                            && (size > bestSize || (size == bestSize && high - low < bestWidth)))) {
                    bestFrom = i, bestTo = j, bestSources = count, bestWidth = high - low;
                }
            }
        if (bestSources < 2)
            return taken;
        taken.emplace_back(pool.begin() + static_cast<std::ptrdiff_t>(bestFrom),
                           pool.begin() + static_cast<std::ptrdiff_t>(bestTo) + 1);
        pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(bestFrom), pool.begin() + static_cast<std::ptrdiff_t>(bestTo) + 1);
    }
}

TEST(Confluence, TheSearchTakesTheZonesTheRuleNames)
{
    std::mt19937 random(11);
    for (int round = 0; round < 400; ++round) {
        SCOPED_TRACE(round);
        const int count = std::uniform_int_distribution<int>(2, 30)(random);
        const int sources = std::uniform_int_distribution<int>(1, 5)(random);
        const int cents = std::uniform_int_distribution<int>(5, 200)(random); // few prices: repeats, ties
        std::vector<Level> levels;
        for (int i = 0; i < count; ++i)
            levels.push_back({10 + std::uniform_int_distribution<int>(0, cents)(random) / 100.0,
                              std::uniform_int_distribution<int>(0, sources - 1)(random)});
        const Tolerance tolerance = round % 2 ? Tolerance::absolute(0.05) : Tolerance::percent(0.5);
        std::vector<std::vector<int>> found;
        for (const Cluster& c : zones::confluence::clusters(levels, tolerance))
            found.push_back(c.members);
        EXPECT_EQ(found, zonesByTryingEveryRun(levels, tolerance));
    }
}

TEST(Confluence, ToleranceTexts)
{
    struct T {
        const char* text;
        bool valid;
        Tolerance::Kind kind;
        double amount;
    };
    const T cases[] = {
        {"0.25%", true, Tolerance::Kind::Percent, 0.25}, {" 1 % ", true, Tolerance::Kind::Percent, 1},
        {"0.05", true, Tolerance::Kind::Absolute, 0.05}, {"0", true, Tolerance::Kind::Absolute, 0},
        {"-0.1", false, {}, 0},  {"%", false, {}, 0},  {"abc", false, {}, 0},
        {"inf", false, {}, 0},   {"", false, {}, 0},   {"0.25%%", false, {}, 0},
    };
    for (const T& t : cases) {
        SCOPED_TRACE(t.text);
        const auto parsed = zones::confluence::parseTolerance(QString::fromLatin1(t.text));
        ASSERT_EQ(parsed.has_value(), t.valid);
        if (!t.valid)
            continue;
        EXPECT_EQ(parsed->kind, t.kind);
        EXPECT_EQ(parsed->amount, t.amount);
        const auto again = zones::confluence::parseTolerance(zones::confluence::toleranceText(*parsed));
        ASSERT_TRUE(again);
        EXPECT_EQ(again->amount, t.amount);
    }
}

// Dates within N calendar days of each other, of two sources; a fractional day number counts
// as its calendar day, and a source's dates on one day are one date.
TEST(Confluence, DatesWithinDays)
{
    // 1000.1 and 1001.9 lie 1.8 days apart but on neighbouring calendar days.
    const std::vector<Level> dates{{1000.1, 0}, {1001.9, 1}, {1010, 0}, {1012, 1}, {1012.5, 1}, {1011, 0}};
    const auto one = zones::confluence::dateClusters(dates, 1);
    ASSERT_EQ(one.size(), 2u);
    EXPECT_EQ(one[0].members, (std::vector<int>{0, 1}));
    EXPECT_EQ(one[0].pages, 2);
    EXPECT_EQ(one[1].members, (std::vector<int>{5, 3})); // 1011 and 1012, its second date folded in
    EXPECT_EQ(one[1].alike, (std::vector<int>{4}));
    EXPECT_EQ(zones::confluence::dateClusters(dates, 0).size(), 0u);
    const auto two = zones::confluence::dateClusters(dates, 2);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[0].members, (std::vector<int>{2, 5, 3})); // three days of two sources
    EXPECT_EQ(two[1].members, (std::vector<int>{0, 1}));
    // Twelve days would hold them all, but a zone is never wider than its days.
    const auto eleven = zones::confluence::dateClusters(dates, 11);
    ASSERT_EQ(eleven.size(), 1u);
    EXPECT_EQ(eleven[0].members, (std::vector<int>{0, 1, 2, 5}));
}

TEST(Confluence, LevelNamesFollowTheGrids)
{
    using zones::confluence::PricePage;
    using zones::confluence::levelName;
    EXPECT_EQ(levelName(PricePage::UpTrend, 0, 1), QStringLiteral("UpTrend .382"));
    // Column .382, row 1.618: the bounce row's eleven, then twelve a column.
    EXPECT_EQ(levelName(PricePage::UpTrend, 0, 11 + 1 * 12 + 9), QStringLiteral("UpTrend .382 × 1.618"));
    EXPECT_EQ(levelName(PricePage::DownTrend, 0, 11 + 10 * 12 + 11), QStringLiteral("DownTrend 2.000 × 2.000"));
    EXPECT_EQ(levelName(PricePage::GapUp, 0, 0), QStringLiteral("50%Up Gap High"));
    EXPECT_EQ(levelName(PricePage::GapDown, 1, 2), QStringLiteral("50%Down #2 Gap Low"));
    EXPECT_EQ(zones::confluence::sequenceDateName(2, 3), QStringLiteral("Pivot 2 +55"));
}

} // namespace

// Levels near the ends of the double range: the span of a run and a percentage tolerance of
// it overflow on paper, yet they make the zones of the same levels scaled down, and a zone's
// middle is finite where its true value is.
TEST(Confluence, LevelsNearTheEndsOfTheRangeMakeZonesAsScaledDown)
{
    for (const double scale : {1e307, 1.0}) {
        SCOPED_TRACE(scale);
        const std::vector<Level> levels = {{-9 * scale, 0}, {-9 * scale, 1}, {9 * scale, 1}, {9 * scale, 2},
                                           {17 * scale, 0}};
        const auto found = zones::confluence::clusters(levels, Tolerance::percent(100));
        ASSERT_EQ(found.size(), 2u);
        EXPECT_EQ(found[0].members, (std::vector<int>{2, 3, 4}));
        EXPECT_EQ(found[1].members, (std::vector<int>{0, 1}));
        EXPECT_DOUBLE_EQ(found[0].middle(), 13 * scale);
    }
    // A span across zero is never within a percentage, which counts as 100 % at most.
    EXPECT_FALSE(Tolerance::percent(100).joins(-9e307, 9e307));
    EXPECT_FALSE(Tolerance::percent(300).joins(-9e307, 9e307));
    EXPECT_TRUE(Tolerance::percent(1e308).joins(1e-300, 1.7e308));
    EXPECT_TRUE(Tolerance::absolute(1.7e308).joins(-0.8e308, 0.8e308));
    EXPECT_FALSE(Tolerance::absolute(1.7e308).joins(-1.7e308, 1.7e308));
    Cluster across;
    across.low = -1.7e308;
    across.high = 1.5e308;
    EXPECT_DOUBLE_EQ(across.middle(), -0.1e308);
}

// A label's text is read as the general reader reads it, the plain forms quickly: the same
// double for every text a page writes.
TEST(Confluence, ShownPricesReadAsTheGeneralReaderReads)
{
    std::mt19937 random(5);
    for (const QString& point : {QStringLiteral("."), QStringLiteral(",")}) {
        core::sheets::Formatting formatting;
        formatting.decimalPoint = point;
        for (int i = 0; i < 20000; ++i) {
            const int decimals = std::uniform_int_distribution<int>(0, 8)(random);
            const long long whole = std::uniform_int_distribution<long long>(-999999999, 999999999)(random);
            const long long fraction = std::uniform_int_distribution<long long>(0, 99999999)(random);
            QString text = QString::number(whole);
            if (decimals > 0)
                text += point + QString::number(fraction).rightJustified(8, QLatin1Char('0')).left(decimals);
            const auto full = core::parseExtended(text, point);
            ASSERT_TRUE(full) << text.toStdString();
            EXPECT_EQ(zones::confluence::shownPrice(text, formatting), static_cast<double>(*full)) << text.toStdString();
        }
        for (const char* other : {"", "  ", "1e5", "1.2.3", "--1", "1,000.5", "12345678901234567890.5", "-"}) {
            const QString text = QString::fromLatin1(other);
            const auto full = core::parseExtended(text, point);
            const auto shown = zones::confluence::shownPrice(text, formatting);
            if (text.trimmed().isEmpty() || !full || !std::isfinite(static_cast<double>(*full)))
                EXPECT_FALSE(shown) << other;
            else
                EXPECT_EQ(shown, static_cast<double>(*full)) << other;
        }
    }
}
