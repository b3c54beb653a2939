// The zigzag rule on small histories: thresholds at the boundary, flat runs, a single bar,
// equal highs, a bar that reverses both ways; the rule run bar by bar keeping only its last
// points; the latest swing, thresholds as typed, and prices written as the boxes read them.
#include "bars/Swings.h"

#include "core/PriceText.h"

#include <gtest/gtest.h>
#include <array>
#include <cmath>
#include <optional>
#include <random>
#include <string>

using namespace bars::swings;
using bars::Bar;

namespace {

// Bars from (high, low) pairs; open and close in between.
std::vector<Bar> barsOf(std::initializer_list<std::pair<double, double>> hl)
{
    std::vector<Bar> bars;
    // Each bar's first value lies 86400 after the one before, so the bars come out in rising order
    // of time, one day apart.
    qint64 day = 2460000;
    for (const auto& [h, l] : hl)
        bars.push_back({day++ * 86400, l, h, l, h, 0});
    return bars;
}

// Points written as "H0 L2 h5": kind, bar index; lower case for the provisional last point.
std::string describe(const std::vector<Point>& points)
{
    std::string s;
    for (const Point& p : points) {
        if (!s.empty())
            s += ' ';
        const char k = p.kind == Kind::High ? 'H' : 'L';
        // The gap between 'a' and 'A' turns the capital into its small letter, so an unconfirmed
        // high at bar 6 is written "h6".
        s += p.confirmed ? k : char(k + ('a' - 'A'));
        s += std::to_string(p.bar);
    }
    return s;
}

struct Case {
    const char* name;
    std::vector<Bar> bars;
    double threshold;
    const char* points;
};

} // namespace

TEST(Swings, ZigzagCases)
{
    // Worked at 0.2, "up, down, up": the high of 15 at bar 2 asks for a low of 15 * 0.8 = 12,
    // which bar 3 just reaches; bar 4 goes lower to 11 and takes the point over. From 11 a rise to
    // 13.2 is enough, bar 5 reaches 14, and bar 6 carries the still open high to 16. In the case
    // of the late first reversal, 100 asks for 80, so the 85 of bar 1 does nothing and the 79 of
    // bar 2 reverses.
    const Case cases[] = {
        {"no bars", {}, 0.05, ""},
        {"a single bar", barsOf({{10, 9}}), 0.05, ""},
        {"a flat run", barsOf({{10, 10}, {10, 10}, {10, 10}, {10, 10}}), 0.05, ""},
        {"a drift under the threshold", barsOf({{100, 99}, {101, 99}, {102, 100}, {103, 100}}), 0.05, ""},
        {"a fall of exactly 5 % reverses", barsOf({{100, 99}, {98, 95}}), 0.05, "H0 l1"},
        {"a fall just under 5 % does not", barsOf({{100, 99}, {98, 95.0001}}), 0.05, ""},
        {"a rise of exactly 5 % reverses", barsOf({{21, 20}, {21, 20.5}}), 0.05, "L0 h1"},
        {"at 10 %, the same rise does not", barsOf({{21, 20}, {21, 20.5}}), 0.10, ""},
        {"up, down, up", barsOf({{10, 9}, {12, 10}, {15, 13}, {14, 12}, {13, 11}, {14, 12}, {16, 13}}), 0.2,
         "L0 H2 L4 h6"},
        {"equal highs: the first keeps the point",
         barsOf({{10, 9}, {20, 18}, {19, 18}, {20, 18}, {15, 14}}), 0.2, "L0 H1 l4"},
        {"equal lows: the first keeps the point",
         barsOf({{20, 19}, {11, 10}, {11.5, 11}, {11, 10}, {15, 14}}), 0.2, "H0 L1 h4"},
        {"a bar that sets a new high does not also reverse from it",
         barsOf({{10, 9}, {13, 11}, {20, 10}, {19, 17}}), 0.2, "L0 h2"},
        {"the first reversal comes only when the fall reaches the threshold",
         barsOf({{100, 95}, {96, 85}, {99, 79}, {96, 90}}), 0.2, "H0 L2 h3"},
        {"a long flat run between two moves", barsOf({{10, 10}, {12, 12}, {12, 12}, {12, 12}, {12, 12}, {9, 9}}),
         0.1, "L0 H1 l5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The left side is a std::string, so the comparison is of the text and not of the pointer
        // in the case.
        EXPECT_EQ(describe(findSwings(c.bars, c.threshold)), c.points);
    }
}

TEST(Swings, PointsCarryTheirBarsPrices)
{
    // The bars of the case "up, down, up", whose points are L0 H2 L4 h6: a low point has to carry
    // its bar's low, a high point its bar's high.
    const auto bars = barsOf({{10, 9}, {12, 10}, {15, 13}, {14, 12}, {13, 11}, {14, 12}, {16, 13}});
    const auto points = findSwings(bars, 0.2);
    // An ASSERT, since the lines below index four points and must not run with fewer.
    ASSERT_EQ(points.size(), 4u);
    EXPECT_EQ(points[0].price, 9);
    EXPECT_EQ(points[1].price, 15);
    EXPECT_EQ(points[2].price, 11);
    EXPECT_EQ(points[3].price, 16);
}

// Bar by bar, keeping only the last few points, the zigzag gives after every bar the tail of
// what the whole rule gives on the bars so far, and counts every point: on seeded walks in
// cents (so that equal highs and lows come often), with wide bars that reach both ways, at
// thresholds that make a point every few bars, so that points are let go many times over.
TEST(Swings, ZigZagKeepsTheLastPointsAsTheBarsArrive)
{
    for (unsigned seed = 1; seed <= 3; ++seed) {
        std::mt19937 rng(seed);
        std::uniform_int_distribution<int> move(-60, 60), wick(0, 40);
        std::vector<Bar> bars;
        qint64 cents = 10000;
        for (int i = 0; i < 3000; ++i) {
            const qint64 open = cents;
            cents = std::max<qint64>(100, cents + move(rng));
            const double high = double(std::max(open, cents) + wick(rng)) / 100;
            const double low = double(std::min(open, cents) - wick(rng)) / 100;
            bars.push_back({(2460000 + qint64(i)) * 86400 + 3600 * (i % 7), open / 100.0, high, low, cents / 100.0, 0});
        }
        for (Threshold threshold : {Threshold(0.003), Threshold(0.006), Threshold(0.012), Threshold::atr(0.75),
                                    Threshold::atr(1.5)}) {
            std::vector<std::pair<std::size_t, ZigZag>> zigzags;
            for (std::size_t keep : {1, 3, 7})
                zigzags.emplace_back(keep, ZigZag(threshold, keep));
            std::size_t checked = 0;
            for (std::size_t n = 0; n < bars.size(); ++n) {
                for (auto& [keep, zigzag] : zigzags)
                    zigzag.add(bars[n]);
                if (n % 97 != 0 && n + 1 != bars.size())
                    continue;
                SCOPED_TRACE("seed " + std::to_string(seed) + ", " + thresholdText(threshold).toStdString()
                             + ", after bar " + std::to_string(n));
                const std::vector<Point> whole =
                    findSwings(std::vector<Bar>(bars.begin(), bars.begin() + std::ptrdiff_t(n) + 1), threshold);
                for (const auto& [keep, zigzag] : zigzags) {
                    SCOPED_TRACE("keeping " + std::to_string(keep));
                    const std::vector<Point> kept = zigzag.points();
                    ASSERT_EQ(zigzag.count(), whole.size());
                    ASSERT_EQ(kept.size(), std::min(keep, whole.size()));
                    ASSERT_EQ(describe(kept), describe(std::vector<Point>(whole.end() - std::ptrdiff_t(kept.size()),
                                                                          whole.end())));
                    ASSERT_EQ(zigzag.bars(), n + 1);
                }
                ++checked;
            }
            EXPECT_GT(checked, 30u);
            // Each point carries its bar's price, time and date: the legs are dated without the bars.
            const std::vector<Point> points = findSwings(bars, threshold);
            EXPECT_GT(points.size(), 300u) << "too few swings for the case";
            for (const Point& p : points) {
                const Bar& b = bars[p.bar];
                ASSERT_EQ(p.price, p.kind == Kind::High ? b.high : b.low);
                ASSERT_EQ(p.time, b.time);
                ASSERT_EQ(p.date(), b.date());
            }
        }
    }
}

// Bars by (high, low, close), a day apart.
std::vector<Bar> barsHlc(const std::vector<std::array<double, 3>>& hlc)
{
    std::vector<Bar> bars;
    qint64 day = 2460000;
    for (const auto& [h, l, c] : hlc)
        bars.push_back({day++ * 86400, c, h, l, c, 0});
    return bars;
}

// n bars of range 1 around `mid`, each `step` above the one before: every true range is 1
// while |step| ≤ 0.5, so that the ATR is 1 once it is known.
void addRun(std::vector<std::array<double, 3>>& hlc, double& mid, int n, double step)
{
    for (int i = 0; i < n; ++i) {
        mid += step;
        hlc.push_back({mid + 0.5, mid - 0.5, mid});
    }
}

// The ATR rule on series whose true ranges are worked by hand.
// 1. Fourteen flat bars (ATR 1), eight rising 0.5 a bar, eight falling: at 3 ATR (3.0) the
//    rise from the Low 99.5 is confirmed by bar 17 (High 102.5), the fall from the High 104.5
//    of bar 21 by bar 25 (Low 101.5); at 5 % the same fall (4.8 %) is no swing.
// 2. The ATR is not known before the fourteenth bar: a rise of 4.5 ATR in the first bars
//    reverses nothing until bar 13, which confirms the Low.
//    After fifteen flat bars (ATR 0, which reverses nothing) a bar of range 1 makes the ATR
//    1 / 14, and its rise of 1 is more than 3 ATR.
// 3. Wilder's smoothing: after fourteen bars of range 1, bar 14 (true range 15) makes the ATR
//    2; bar 15 (TR 5.8) makes it 31.8 / 14 = 2.2714 (3 ATR 6.81: the fall of 5.8 from 115
//    is none), bar 16 (TR 2) 2.2520 (3 ATR 6.76: its fall of 7 is). A mean of the last
//    fourteen true ranges would be 2.414 there (3 ATR 7.24) and find no swing.
TEST(Swings, AtrThresholds)
{
    std::vector<std::array<double, 3>> first;
    double mid = 100;
    addRun(first, mid, 14, 0);
    addRun(first, mid, 8, 0.5);
    addRun(first, mid, 8, -0.5);
    std::vector<std::array<double, 3>> early;
    mid = 99.5;
    addRun(early, mid, 1, 0.5); // bar 0 around 100
    addRun(early, mid, 7, 0.5);  // up to 103.5 at bar 7
    addRun(early, mid, 6, 0);    // flat to bar 13
    std::vector<std::array<double, 3>> wilder;
    mid = 100;
    addRun(wilder, mid, 14, 0);
    wilder.push_back({115, 100, 115});
    wilder.push_back({115, 109.2, 110});
    wilder.push_back({110, 108, 108.5});

    struct AtrCase {
        const char* name;
        std::vector<Bar> bars;
        Threshold threshold;
        const char* points;
    };
    const AtrCase cases[] = {
        {"3 ATR: a rise and a fall of at least 3", barsHlc(first), Threshold::atr(3), "L0 H21 l29"},
        {"5 %: the fall of 4.8 % is none", barsHlc(first), Threshold(0.05), "L0 h21"},
        {"3 ATR, 25 bars: the fall not yet 3", barsHlc({first.begin(), first.begin() + 25}), Threshold::atr(3),
         "L0 h21"},
        {"no ATR before the fourteenth bar", barsHlc({early.begin(), early.begin() + 13}), Threshold::atr(3), ""},
        {"the fourteenth bar confirms the Low", barsHlc(early), Threshold::atr(3), "L0 h7"},
        {"Wilder's ATR at bar 15: no swing", barsHlc({wilder.begin(), wilder.begin() + 16}), Threshold::atr(3),
         "L0 h14"},
        {"Wilder's ATR at bar 16: a swing", barsHlc(wilder), Threshold::atr(3), "L0 H14 l16"},
        {"after a flat run (ATR 0) a bar's own true range makes its ATR: 1 / 14", barsOf({{10, 10}, {10, 10}, {10, 10}, {10, 10}, {10, 10}, {10, 10},
                                                        {10, 10}, {10, 10}, {10, 10}, {10, 10}, {10, 10}, {10, 10},
                                                        {10, 10}, {10, 10}, {10, 10}, {11, 10}}),
         Threshold::atr(3), "L0 h15"},
        {"a flat run has no ATR to reverse by", barsOf({{10, 10}, {10, 10}, {10, 10}, {10, 10}, {10, 10}, {10, 10},
                                                        {10, 10}, {10, 10}, {10, 10}, {10, 10}, {10, 10}, {10, 10},
                                                        {10, 10}, {10, 10}, {10, 10}, {10, 10}}),
         Threshold::atr(0.1), ""},
    };
    for (const AtrCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(describe(findSwings(c.bars, c.threshold)), c.points);
    }
}

TEST(Swings, ThresholdsAsTyped)
{
    struct Typed {
        const char* text;
        std::optional<Threshold> threshold;
        const char* shown;
    };
    const Typed cases[] = {
        {"5%", Threshold(0.05), "5 %"},          {"5", Threshold(0.05), "5 %"},
        {"3atr", Threshold::atr(3), "3 ATR"},    {" 2.5 ATR ", Threshold::atr(2.5), "2.5 ATR"},
        {"1Atr", Threshold::atr(1), "1 ATR"},    {"0atr", std::nullopt, ""},
        {"-2atr", std::nullopt, ""},             {"atr", std::nullopt, ""},
        {"3 atr%", std::nullopt, ""},            {"100", std::nullopt, ""},
    };
    for (const Typed& c : cases) {
        SCOPED_TRACE(c.text);
        const auto t = parseSwingThreshold(QString::fromLatin1(c.text));
        ASSERT_EQ(t.has_value(), c.threshold.has_value());
        if (!t)
            continue;
        EXPECT_TRUE(*t == *c.threshold);
        EXPECT_EQ(thresholdText(*t), QString::fromLatin1(c.shown));
    }
}

TEST(Swings, LatestSwing)
{
    const auto points = findSwings(barsOf({{10, 9}, {12, 10}, {15, 13}, {14, 12}, {13, 11}, {14, 12}, {16, 13}}), 0.2);
    // Without a kind the provisional last point counts too, so the swing runs from L4 to h6.
    const auto latest = latestSwing(points);
    ASSERT_TRUE(latest);
    EXPECT_TRUE(latest->up());
    EXPECT_EQ(latest->from.bar, 4u);
    EXPECT_EQ(latest->to.bar, 6u);
    // Asked for a low, it passes over the open rise and gives the last swing that ends in one, H2
    // to L4.
    const auto down = latestSwing(points, Kind::Low);
    ASSERT_TRUE(down);
    EXPECT_FALSE(down->up());
    EXPECT_EQ(down->from.bar, 2u);
    EXPECT_EQ(down->to.bar, 4u);
    // These two bars give only the rise L0 h1, so no swing ends in a low.
    EXPECT_FALSE(latestSwing(findSwings(barsOf({{10, 9}, {20, 18}}), 0.05), Kind::Low));
    EXPECT_FALSE(latestSwing({}));
}

TEST(Swings, ThresholdAsTyped)
{
    EXPECT_DOUBLE_EQ(*parseThreshold(QStringLiteral("5%")), 0.05);
    EXPECT_DOUBLE_EQ(*parseThreshold(QStringLiteral(" 2.5 % ")), 0.025);
    EXPECT_DOUBLE_EQ(*parseThreshold(QStringLiteral("10")), 0.10);
    for (const char* bad : {"", "%", "0", "-5%", "100%", "abc", "nan"})
        EXPECT_FALSE(parseThreshold(QLatin1String(bad))) << bad;
}

TEST(Swings, PriceBoxTexts)
{
    const struct {
        double price;
        const char* text;
    } cases[] = {
        {123.45, "123.45"},       {10, "10"},           {0.1, "0.1"},
        {1.0 / 3, "0.33333333"},  {98765.4321, "98765.4321"}, {123456.789012, "123456.789"},
        {-2.5, "-2.5"},           {1234567890123.0, "1.2346E+12"},
        // Beyond ten characters of decimals: the exponent form that reads back, or else the
        // nearer of the two forms (decimals on a tie).
        {1.5e-9, "1.5E-09"},      {3.123e-9, "3.123E-09"},     {-2e-12, "-2E-12"},
        {0.000123456789, "0.00012346"}, {1e300, "1E+300"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(priceBoxText(c.price, u"."), QLatin1String(c.text)) << c.price;
        EXPECT_LE(priceBoxText(c.price, u".").size(), 10);
    }
    EXPECT_EQ(priceBoxText(12.5, u","), QStringLiteral("12,5"));
    // At a history's quoting: the file's float noise gone, a price of more decimals as it is.
    const struct {
        double price;
        int quoting;
        const char* text;
    } quoted[] = {
        {42.509998, 2, "42.51"},   {44.970001, 2, "44.97"},     {1.0811000001, 5, "1.0811"},
        {149.1240001, 3, "149.124"}, {12.345678, 2, "12.345678"}, {42.509998, 8, "42.51"},
        {1.5e-9, 8, "1.5E-09"},    {1e300, 2, "1E+300"},        {-3.999999, 2, "-4"},
    };
    for (const auto& c : quoted)
        EXPECT_EQ(priceBoxText(c.price, c.quoting, u"."), QLatin1String(c.text)) << c.price << " at " << c.quoting;
    EXPECT_EQ(priceBoxText(42.509998, 2, u","), QStringLiteral("42,51"));
    EXPECT_EQ(priceBoxText(3.123e-9, u","), QStringLiteral("3,123E-09"));
    // Whatever the text, it is what the box reads: back as the price wherever ten characters
    // can hold it.
    for (double price : {1.5e-9, 3.123e-9, 7.77e-7, 0.5, 1e-5, 12345.678, 5.9e307, -4.25e-300}) {
        const QString text = priceBoxText(price, u".");
        EXPECT_EQ(core::priceText(text, u"."), price) << text.toStdString();
    }
}

TEST(Swings, ChangeInPercent)
{
    const struct {
        double from, to;
        std::optional<double> percent;
    } cases[] = {
        {100, 95, -5},       {10, 20, 100},       {-10, 10, 200},
        {-1e308, 1e308, 200}, {1e308, -1e308, -200}, {1.5e-9, 3e-9, 100},
        {0, 5, std::nullopt}, {1e-300, 1e300, std::nullopt}, // none, and none a double holds
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
        const auto percent = changePercent(c.from, c.to);
        ASSERT_EQ(percent.has_value(), c.percent.has_value());
        if (percent) {
            EXPECT_DOUBLE_EQ(*percent, *c.percent);
        }
    }
}
