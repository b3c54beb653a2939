#include "zones/Confluence.h"
#include "zones/ConfluenceLevels.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <limits>
#include <random>
#include <vector>

using zones::confluence::Cluster;
using zones::confluence::Level;
using zones::confluence::Tolerance;

namespace {

// A cluster as a test writes it: its members (indices into the case's levels, lowest price
// first) and its number of pages.
struct Expected {
    std::vector<int> members;
    int pages;
};

struct Case {
    const char* what;
    std::vector<Level> levels;
    Tolerance tolerance;
    std::vector<Expected> clusters; // strongest first
};

const Tolerance kCent = Tolerance::absolute(0.05);
const Tolerance kQuarterPercent = Tolerance::percent(0.25);

const Case kCases[] = {
    {"no levels", {}, kCent, {}},
    {"one level", {{20, 0}}, kCent, {}},
    {"just inside an absolute tolerance", {{20, 0}, {20.04, 1}}, kCent, {{{0, 1}, 2}}},
    {"exactly at an absolute tolerance", {{20, 0}, {20.05, 1}}, kCent, {{{0, 1}, 2}}},
    {"just outside an absolute tolerance", {{20, 0}, {20.06, 1}}, kCent, {}},
    // 0.25 % of 20.05 is 0.050125.
    {"just inside a percentage", {{20, 0}, {20.05, 0}}, kQuarterPercent, {{{0, 1}, 1}}},
    // 0.25 % of 100 is 0.25: the percentage is of the larger neighbour.
    {"exactly at a percentage", {{99.75, 0}, {100, 0}}, kQuarterPercent, {{{0, 1}, 1}}},
    {"just outside a percentage", {{99.74, 0}, {100, 0}}, kQuarterPercent, {}},
    {"a percentage of a large price is wide", {{10000, 0}, {10024, 1}}, kQuarterPercent, {{{0, 1}, 2}}},
    {"the same gap at a small price is not", {{10, 0}, {34, 1}}, kQuarterPercent, {}},
    {"equal prices keep their given order", {{20, 2}, {20, 0}, {20, 1}}, Tolerance::absolute(0), {{{0, 1, 2}, 3}}},
    {"unsorted input is sorted", {{30, 0}, {10, 0}, {30.01, 1}, {10.02, 0}}, kCent,
     {{{0, 2}, 2}, {{1, 3}, 1}}},
    {"single linkage chains beyond the tolerance", {{10, 0}, {10.05, 0}, {10.10, 0}, {10.15, 1}}, kCent,
     {{{0, 1, 2, 3}, 2}}},
    {"negative levels", {{-20, 0}, {-20.05, 1}, {-21, 0}}, kQuarterPercent, {{{1, 0}, 2}}},
    {"mirrored levels cluster alike", {{20, 0}, {20.05, 1}, {21, 0}}, kQuarterPercent, {{{0, 1}, 2}}},
    {"zero and a tiny level with a percentage", {{0, 0}, {0.001, 1}}, kQuarterPercent, {}},
    {"more levels rank first", {{10, 0}, {10.01, 0}, {20, 0}, {20.01, 1}, {20.02, 2}}, kCent,
     {{{2, 3, 4}, 3}, {{0, 1}, 1}}},
    {"then more pages", {{10, 0}, {10.01, 0}, {20, 0}, {20.04, 1}}, kCent, {{{2, 3}, 2}, {{0, 1}, 1}}},
    {"then the narrower", {{10, 0}, {10.04, 1}, {20, 0}, {20.01, 1}}, kCent, {{{2, 3}, 2}, {{0, 1}, 2}}},
    {"then the lower", {{20, 0}, {20.5, 1}, {10, 0}, {10.5, 1}}, Tolerance::absolute(1),
     {{{2, 3}, 2}, {{0, 1}, 2}}},
    {"prices that are not finite are left out",
     {{20, 0}, {std::numeric_limits<double>::quiet_NaN(), 1}, {std::numeric_limits<double>::infinity(), 1},
      {20.01, 1}},
     kCent, {{{0, 3}, 2}}},
};

TEST(Confluence, ClustersOfLevelSets)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        const std::vector<Cluster> found = zones::confluence::clusters(c.levels, c.tolerance);
        ASSERT_EQ(found.size(), c.clusters.size());
        for (std::size_t k = 0; k < found.size(); ++k) {
            EXPECT_EQ(found[k].members, c.clusters[k].members) << "cluster " << k;
            EXPECT_EQ(found[k].pages, c.clusters[k].pages) << "cluster " << k;
            const double low = c.levels[static_cast<std::size_t>(found[k].members.front())].price;
            const double high = c.levels[static_cast<std::size_t>(found[k].members.back())].price;
            EXPECT_EQ(found[k].low, low);
            EXPECT_EQ(found[k].high, high);
        }
    }
}

// Shuffling levels of distinct prices changes nothing but the indices.
TEST(Confluence, TheSameLevelsInAnyOrderGiveTheSameClusters)
{
    std::mt19937 random(7);
    std::vector<Level> levels;
    for (int i = 0; i < 400; ++i)
        levels.push_back({10 + std::uniform_int_distribution<int>(0, 20000)(random) / 1000.0 + i * 1e-7,
                          i % 4});
    auto describe = [](const std::vector<Level>& set, const std::vector<Cluster>& cs) {
        std::vector<std::vector<double>> out;
        for (const Cluster& c : cs) {
            std::vector<double> prices;
            for (int m : c.members)
                prices.push_back(set[static_cast<std::size_t>(m)].price);
            out.push_back(prices);
        }
        return out;
    };
    const auto before = describe(levels, zones::confluence::clusters(levels, kQuarterPercent));
    ASSERT_FALSE(before.empty());
    std::shuffle(levels.begin(), levels.end(), random);
    EXPECT_EQ(describe(levels, zones::confluence::clusters(levels, kQuarterPercent)), before);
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

// Dates within ±N calendar days; a fractional day number counts as its calendar day.
TEST(Confluence, DatesWithinDays)
{
    // 1000.1 and 1001.9 lie 1.8 days apart but on neighbouring calendar days.
    const std::vector<Level> dates{{1000.1, 0}, {1001.9, 1}, {1010, 0}, {1012, 1}};
    const auto one = zones::confluence::dateClusters(dates, 1);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].members, (std::vector<int>{0, 1}));
    EXPECT_EQ(one[0].pages, 2);
    EXPECT_EQ(zones::confluence::dateClusters(dates, 0).size(), 0u);
    const auto two = zones::confluence::dateClusters(dates, 2);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[0].members, (std::vector<int>{0, 1})); // one day wide
    EXPECT_EQ(two[1].members, (std::vector<int>{2, 3})); // two days wide
    const auto ten = zones::confluence::dateClusters(dates, 10);
    ASSERT_EQ(ten.size(), 1u);
    EXPECT_EQ(ten[0].count(), 4);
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

// Levels near the ends of the double range: the gap between neighbours and a percentage
// tolerance of them overflow on paper, yet they cluster as the same levels scaled down, and
// a cluster's middle is finite where its true value is.
TEST(Confluence, LevelsNearTheEndsOfTheRangeClusterAsScaledDown)
{
    for (const double scale : {1e307, 1.0}) {
        SCOPED_TRACE(scale);
        const std::vector<Level> levels = {{-9 * scale, 0}, {-9 * scale, 0}, {9 * scale, 1}, {9 * scale, 1},
                                           {17 * scale, 1}};
        const auto found = zones::confluence::clusters(levels, Tolerance::percent(100));
        ASSERT_EQ(found.size(), 2u);
        EXPECT_EQ(found[0].members, (std::vector<int>{2, 3, 4}));
        EXPECT_EQ(found[1].members, (std::vector<int>{0, 1}));
        EXPECT_DOUBLE_EQ(found[0].middle(), 13 * scale);
    }
    EXPECT_FALSE(Tolerance::percent(100).joins(-9e307, 9e307));
    EXPECT_TRUE(Tolerance::percent(300).joins(-9e307, 9e307));
    EXPECT_TRUE(Tolerance::percent(1e308).joins(-1.7e308, 1.7e308));
    Cluster across;
    across.low = -1.7e308;
    across.high = 1.5e308;
    EXPECT_DOUBLE_EQ(across.middle(), -0.1e308);
}
