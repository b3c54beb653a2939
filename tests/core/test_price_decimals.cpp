// The decimals of price levels: the format at 0 … 8 decimals, the decimals typed into a box,
// the quoting rule of a bar history, the command line's count, and the price pages' worked
// examples through the sheets' runner at every count of the table.
#include "bars/Bar.h"
#include "cases/DecimalCases.h"
#include "core/NumberFormat.h"
#include "core/PriceDecimals.h"
#include "core/SheetRunner.h"
#include "zones/ConfluenceLevels.h"

#include <gtest/gtest.h>
#include <cmath>
#include <map>
#include <random>
#include <set>
#include <tuple>

namespace {

namespace decimals = core::decimals;
namespace sheets = core::sheets;

// At the standard two decimals a price is written exactly as money has always been, large,
// small, negative and scientific alike.
TEST(PriceFormat, AtTwoDecimalsItIsTheMoneyFormat)
{
    std::mt19937_64 random(20261216);
    std::uniform_real_distribution<double> mantissa(-10, 10);
    std::uniform_int_distribution<int> exponent(-6, 12);
    for (int i = 0; i < 20000; ++i) {
        const double v = mantissa(random) * std::pow(10.0, exponent(random));
        ASSERT_EQ(core::price(v, 2, u"."), core::money(v, u".")) << v;
    }
    for (double v : {0.125, 0.005, 9.995, 123456789.0, -0.004, 0.0, 1e300})
        EXPECT_EQ(core::price(v, 2, u","), core::money(v, u",")) << v;
}

struct PriceCase {
    double value;
    int decimals;
    const char* text;
};

class PriceFormat : public ::testing::TestWithParam<PriceCase> {};

TEST_P(PriceFormat, WritesTheLabelText)
{
    const PriceCase& c = GetParam();
    EXPECT_EQ(core::price(c.value, c.decimals, u"."), QLatin1String(c.text)) << c.value << " D" << c.decimals;
}

INSTANTIATE_TEST_SUITE_P(
    Decimals, PriceFormat,
    ::testing::Values(
        // Halves exact in binary round up, away from zero, at every count.
        PriceCase{2.5, 0, "3"}, PriceCase{-2.5, 0, "-3"}, PriceCase{0.4, 0, "0"}, PriceCase{-0.4, 0, "0"},
        PriceCase{0.0625, 3, "0.063"}, PriceCase{0.015625, 5, "0.01563"},
        PriceCase{0.001953125, 8, "0.00195313"}, PriceCase{-0.001953125, 8, "-0.00195313"},
        // The value is taken to 18 significant digits first, as in the two-decimal format: a
        // half that is a hair short in binary stays below.
        PriceCase{2.675, 2, "2.67"}, PriceCase{1.005, 2, "1.00"}, PriceCase{1.005, 3, "1.005"},
        // Six integer digits show all their decimals; more than the precision goes scientific.
        PriceCase{123456.12345678, 8, "123456.12345678"}, PriceCase{999999.99999999, 8, "999999.99999999"},
        PriceCase{123456789, 0, "1.2345679E8"}, PriceCase{123456789, 5, "123456789.00000"},
        PriceCase{12345678.9, 0, "12345679"}, PriceCase{0, 8, "0.00000000"}, PriceCase{-0.000000004, 8, "0.00000000"},
        PriceCase{1.0811, 5, "1.08110"}, PriceCase{151.2, 3, "151.200"}));

TEST(PriceDecimals, TypedDecimalsCountAsTyped)
{
    struct Case {
        const char* text;
        const char* separator;
        int decimals;
    };
    const Case cases[] = {
        {"1.08110", ".", 5}, {"10", ".", 0}, {"17.5", ".", 1}, {" 12.25 ", ".", 2},
        {"-.5", ".", 1}, {"1.5e-3", ".", 4}, {"1.5E-3", ".", 4}, {"1e3", ".", 0}, {"12.345e1", ".", 2},
        // Only the first ten characters count: 12345.6789 of 12345.67891.
        {"12345.67891", ".", 4}, {"0.00001234", ".", 8}, {"0.000000001", ".", 8},
        // The regional separator: a full stop under a comma is no separator.
        {"1,2345", ",", 4}, {"1.2345", ",", 0},
        // No number: none.
        {"", ".", 0}, {"abc", ".", 0}, {".", ".", 0}, {"1.5ex", ".", 1}};
    for (const Case& c : cases)
        EXPECT_EQ(decimals::typedDecimals(QString::fromLatin1(c.text), QString::fromLatin1(c.separator)), c.decimals)
            << c.text;
    EXPECT_EQ(decimals::mostTyped({"10", "1.08110", "1.1"}, u"."), 5);
    EXPECT_EQ(decimals::mostTyped({}, u"."), 0);
    // A written price is counted whole: its ten characters are no limit.
    EXPECT_EQ(decimals::shownDecimals(u"123456.12345678", u"."), 8);
    EXPECT_EQ(decimals::shownDecimals(u"1.2345679E8", u"."), 0);
}

TEST(PriceDecimals, QuotingOfPricesIsTheInstrumentsNotTheFilesNoise)
{
    struct Case {
        const char* what;
        std::vector<double> prices;
        int decimals;
    };
    const Case cases[] = {
        {"a stock as data sites write it", {44.970001, 45.119999, 44.5, 45.0, 43.209999}, 2},
        {"a currency pair", {1.0811, 1.08115, 1.0812, 1.1119}, 5},
        {"a yen pair", {151.234, 151.2, 150.905}, 3},
        {"a coin", {0.00001234, 0.00001301, 0.0000125}, 8},
        {"whole points", {4500, 4512, 4498}, 0},
        {"quarters", {101.25, 101.5, 101.75}, 2},
        {"more than eight decimals", {0.123456789}, 8},
        // More than a thousandth of the unit is no longer noise.
        {"noise above the limit", {44.970012}, 6},
        {"nothing finite", {std::nan(""), HUGE_VAL}, 2},
        {"nothing at all", {}, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(decimals::quotedDecimals(c.prices), c.decimals) << c.what;
}

// Only the last 250 bars decide: split-adjusted old bars carry long fractions.
TEST(PriceDecimals, OnlyTheRecentBarsOfAHistoryDecide)
{
    std::mt19937 random(7);
    std::uniform_int_distribution<int> cents(4000, 5000);
    std::vector<bars::Bar> history(600);
    for (bars::Bar& b : history) {
        const double low = cents(random) / 100.0;
        b = {0, low + 0.5, low + 1, low, low + 0.25, 1000};
    }
    // Old bars adjusted for a split of 3 for 1.
    for (std::size_t i = 0; i < history.size() - decimals::kRecentBars; ++i)
        history[i].close /= 3;
    EXPECT_EQ(bars::historyDecimals(history), 2);
    history[history.size() - decimals::kRecentBars].close = 12.345678912; // one of the recent bars
    EXPECT_EQ(bars::historyDecimals(history), 8);
    EXPECT_EQ(bars::historyDecimals({}), 2);
}

TEST(PriceDecimals, ChoiceResolvesToACount)
{
    const auto five = decimals::Choice::fixed(5);
    const auto asPrices = decimals::Choice::asPrices();
    EXPECT_EQ(decimals::Choice().count, 2);
    EXPECT_EQ(decimals::resolve(five, 3, 8), 5);
    EXPECT_EQ(decimals::resolve(five, std::nullopt, 0), 5);
    // As the prices: the opened history's quoting, else what was typed.
    EXPECT_EQ(decimals::resolve(asPrices, 3, 6), 3);
    EXPECT_EQ(decimals::resolve(asPrices, std::nullopt, 6), 6);
    EXPECT_EQ(decimals::resolve(asPrices, std::nullopt, 0), 0);

    for (int n = 0; n <= 8; ++n)
        EXPECT_EQ(decimals::parseChoice(QString::number(n)), decimals::Choice::fixed(n)) << n;
    EXPECT_EQ(decimals::parseChoice(u"auto"), asPrices);
    for (const char* bad : {"9", "-1", "", "2.0", "02", "10", "Auto", " 2", "two"})
        EXPECT_FALSE(decimals::parseChoice(QString::fromLatin1(bad))) << bad;
    EXPECT_EQ(decimals::choiceUsage(u"9"),
              QStringLiteral("--decimals takes a count of decimals from 0 to 8, or auto (as the prices), not '9'"));
}

// Only the price levels of the four price pages follow the decimals; money amounts keep
// their two.
TEST(PriceDecimals, OnlyThePricePagesWritePriceLevels)
{
    const std::set<const sheets::Sheet*> pricePages{
        &sheets::trend(core::projection::Trend::Up), &sheets::trend(core::projection::Trend::Down),
        &sheets::gap(core::gap::Direction::Up), &sheets::gap(core::gap::Direction::Down)};
    for (const sheets::Sheet* sheet : sheets::all())
        for (sheets::Format f : sheet->formats)
            EXPECT_EQ(f == sheets::Format::Price, pricePages.count(sheet) == 1) << sheet->title.toStdString();
    sheets::Formatting five{QLocale::c()};
    five.priceDecimals = 5;
    EXPECT_EQ(sheets::formatted(sheets::Format::Price, 17.64, five), QStringLiteral("17.64000"));
    EXPECT_EQ(sheets::formatted(sheets::Format::Money, 17.64, five), QStringLiteral("17.64"));
}

// What a run writes, by result.
struct Texts : sheets::Delivery {
    std::map<int, QString> texts;
    void result(int index, std::optional<double>, const QString& text) override { texts[index] = text; }
    void failed(const sheets::Check&) override {}
};

// Every row of the decimals table through the runner at each of its counts.
TEST(PriceDecimals, WorkedExamplesAtEveryCount)
{
    for (const cases::DecimalCase& c : cases::decimalCases()) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(decimals::mostTyped(c.inputs, u"."), c.typed);
        for (int n : cases::kDecimalCounts) {
            sheets::Formatting formatting{QLocale::c()};
            formatting.priceDecimals = n;
            std::vector<sheets::Entry> entries(c.inputs.begin(), c.inputs.end());
            Texts run;
            sheets::run(*c.sheet, entries, formatting, run);
            for (const auto& cell : c.cells)
                EXPECT_EQ(run.texts[cell.result], c.text(cell, n)) << "result " << cell.result << " at " << n;
        }
    }
}

} // namespace

namespace {

// A cluster's middle has as many decimals as its levels show: the standard two as ever, five
// beside a currency pair's levels.
TEST(PriceDecimals, ClusterMiddleShowsTheLevelsDecimals)
{
    namespace confluence = zones::confluence;
    const sheets::Formatting formatting{QLocale::c()};
    for (const auto& [low, high, middle] : {std::tuple{"17.64", "17.66", "17.65"},
                                           std::tuple{"1.10463", "1.10470", "1.10467"},
                                           std::tuple{"1.1046312", "1.10470", "1.1046656"},
                                           std::tuple{"18", "19", "19"}}) {
        const std::vector<confluence::NamedLevel> levels{
            {"a", low, *confluence::shownPrice(low, formatting), 0, {}},
            {"b", high, *confluence::shownPrice(high, formatting), 1, {}}};
        const auto clusters = confluence::priceClusters(levels, confluence::Tolerance::absolute(2));
        ASSERT_EQ(clusters.size(), 1u);
        const auto rows = confluence::priceRows(levels, clusters, formatting);
        EXPECT_EQ(rows[0][3], QLatin1String(middle)) << low << " " << high;
    }
}

} // namespace
