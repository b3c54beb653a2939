// The trade-planning arithmetic of the " Risk" page, independent of the window: risk/return
// plans, the five-day average with its STF value and print shading, and the STF ratio.
#include "core/CalcError.h"
#include "core/NumberFormat.h"
#include "core/Risk.h"

#include <gtest/gtest.h>
#include <cmath>
#include <optional>
#include <vector>

namespace {

using namespace core::risk;

QString money(double v) { return core::money(v, u"."); }
QString ratio(double v) { return core::ratio(v, u"."); }

// What a plan delivers, result by result: the money text, or "-" for a result without amount.
struct Delivered {
    std::vector<PlanResult> order;
    std::vector<QString> texts;
};

Delivered runPlan(const Plan& p, QString* error = nullptr)
{
    Delivered d;
    try {
        plan(p, [&](PlanResult which, std::optional<double> value) {
            d.order.push_back(which);
            d.texts.push_back(value ? money(*value) : QStringLiteral("-"));
        });
    } catch (const core::CalcError& e) {
        if (error)
            *error = e.message();
        else
            ADD_FAILURE() << e.what();
    }
    return d;
}

struct PlanCase {
    const char* what;
    Plan plan; // price, stop, target, shares, cost
    std::vector<const char*> expected; // Ratio, $Target, $Risk, $Scalp
};

class PlanWorkedValues : public ::testing::TestWithParam<PlanCase> {};

TEST_P(PlanWorkedValues, DeliverTheFourResultsInOrder)
{
    const PlanCase& c = GetParam();
    const Delivered d = runPlan(c.plan);
    ASSERT_EQ(d.order, (std::vector<PlanResult>{PlanResult::Ratio, PlanResult::DollarTarget,
                                                 PlanResult::DollarRisk, PlanResult::DollarScalp}));
    for (int i = 0; i < kPlanResults; ++i)
        EXPECT_EQ(d.texts[i], QLatin1String(c.expected[i])) << c.what << ", result " << i;
}

INSTANTIATE_TEST_SUITE_P(
    Risk, PlanWorkedValues,
    ::testing::Values(
        PlanCase{"long", {10, 9, 13, 100, 5}, {"3.00", "290.00", "110.00", "3.00"}},
        PlanCase{"long, cents", {25.40, 24.90, 26.65, 300, 9.99}, {"2.50", "355.02", "169.98", "1.25"}},
        PlanCase{"no commission", {12, 11.5, 12.75, 400, 0}, {"1.50", "300.00", "200.00", "0.75"}},
        PlanCase{"short", {50, 52, 44, 200, 10}, {"3.00", "-1180.00", "-420.00", "-6.00"}},
        // No move: the $Target amount is the working value the ratio left, 0.
        PlanCase{"target at the price", {20, 19, 20, 100, 5}, {"0.00", "0.00", "110.00", "0.00"}},
        // Target at the price with the stop above it: the ratio is -0, still written 0.00,
        // and the long risk formula applies.
        PlanCase{"target at the price, stop above", {20, 21, 20, 100, 5}, {"0.00", "0.00", "-90.00", "0.00"}},
        // A stop on the wrong side is computed as it comes: negative ratio and loss term.
        PlanCase{"long, stop above", {10, 11, 13, 100, 5}, {"-3.00", "290.00", "-90.00", "3.00"}},
        // No stop above zero: no risk amount; the ratio divides by the price itself.
        PlanCase{"stop at zero", {10, 0, 13, 100, 5}, {"0.30", "290.00", "-", "3.00"}},
        PlanCase{"negative stop", {10, -2, 13, 100, 5}, {"0.25", "290.00", "-", "3.00"}},
        PlanCase{"short, stop at zero", {50, 0, 44, 200, 10}, {"-0.12", "-1180.00", "-", "-6.00"}}),
    [](const auto& info) { return std::to_string(info.index); });

TEST(RiskPlan, FaultsStopThePlanWhereTheyOccur)
{
    struct Case {
        Plan plan;
        const char* message;
        std::vector<const char*> delivered;
    };
    const Case cases[] = {
        // Stop at the price: the very first division fails, nothing is delivered.
        {{10, 10, 13, 100, 5}, core::kDivisionByZeroMessage, {}},
        {{10, 10, 10, 100, 5}, core::kInvalidOperationMessage, {}},
        // No shares: the per-share move is 0 / 0 after three results.
        {{10, 9, 13, 0, 5}, core::kInvalidOperationMessage, {"3.00", "-10.00", "10.00"}},
        {{50, 52, 44, 0, 10}, core::kInvalidOperationMessage, {"3.00", "20.00", "-20.00"}},
        // An amount too large for a double stops the plan after the ratio.
        {{1e300, 0.5e300, 1.5e300, 1e300, 0}, core::kOverflowMessage, {"1.00"}},
    };
    for (const Case& c : cases) {
        QString error;
        const Delivered d = runPlan(c.plan, &error);
        EXPECT_EQ(error, QLatin1String(c.message));
        ASSERT_EQ(d.texts.size(), c.delivered.size()) << c.message;
        for (std::size_t i = 0; i < d.texts.size(); ++i)
            EXPECT_EQ(d.texts[i], QLatin1String(c.delivered[i]));
    }
}

// ---------------------------------------------------------------------------------------------

struct FiveDayRun {
    std::vector<QString> averages; // money texts
    std::vector<Side> sides;
    std::vector<std::pair<QString, StfWrite>> stfs; // ratio texts with when they were written
    QString error;
};

FiveDayRun runFiveDay(const Closes& c)
{
    FiveDayRun r;
    try {
        fiveDay(
            c,
            [&](double avg, Side s) {
                r.averages.push_back(money(avg));
                r.sides.push_back(s);
            },
            [&](double stf, StfWrite when) { r.stfs.emplace_back(ratio(stf), when); });
    } catch (const core::CalcError& e) {
        r.error = e.message();
    }
    return r;
}

TEST(FiveDay, WorkedValues)
{
    struct Case {
        Closes closes;
        const char* average;
        Side side;
        const char* stf;
    };
    const Case cases[] = {
        {{10, 11, 12, 13, 14}, "12.00", Side::Above, "0.143"},
        {{14, 13, 12, 11, 10}, "12.00", Side::Below, "0.167"},
        {{25.1, 25.3, 24.9, 25.6, 26.2}, "25.42", Side::Above, "0.030"},
        {{31.5, 30.75, 30.2, 29.9, 29.4}, "30.35", Side::Below, "0.031"},
        {{20, 20, 20, 20, 20}, "20.00", Side::Level, "0.000"},
        {{0, 0, 0, 0, 0}, "0.00", Side::Level, "0.000"},
    };
    for (const Case& c : cases) {
        const FiveDayRun r = runFiveDay(c.closes);
        EXPECT_TRUE(r.error.isEmpty()) << r.error.toStdString();
        ASSERT_EQ(r.averages.size(), 1u);
        EXPECT_EQ(r.averages[0], QLatin1String(c.average));
        EXPECT_EQ(r.sides[0], c.side) << c.average;
        ASSERT_EQ(r.stfs.size(), 2u);
        EXPECT_EQ(r.stfs[1].first, QLatin1String(c.stf)) << c.average;
        EXPECT_EQ(r.stfs[1].second, StfWrite::Final);
        EXPECT_EQ(r.stfs[0].second, StfWrite::AfterBelow);
        // The first write already holds the value for a close below the average, and 0 otherwise.
        EXPECT_EQ(r.stfs[0].first, c.side == Side::Below ? QLatin1String(c.stf) : QLatin1String("0.000"));
    }
}

TEST(FiveDay, ZeroDivisorsStopAtTheirOwnStep)
{
    // Average 0 with the last close below it: no STF value is written at all.
    FiveDayRun r = runFiveDay({1, 1, 1, 1, -4});
    EXPECT_EQ(r.error, QLatin1String(core::kDivisionByZeroMessage));
    EXPECT_EQ(r.averages, std::vector<QString>{"0.00"});
    EXPECT_EQ(r.sides, std::vector<Side>{Side::Below});
    EXPECT_TRUE(r.stfs.empty());

    // Last close 0 above a negative average: 0 has been written before the fault.
    r = runFiveDay({-5, -5, -5, -5, 0});
    EXPECT_EQ(r.error, QLatin1String(core::kDivisionByZeroMessage));
    EXPECT_EQ(r.averages, std::vector<QString>{"-4.00"});
    EXPECT_EQ(r.sides, std::vector<Side>{Side::Above});
    ASSERT_EQ(r.stfs.size(), 1u);
    EXPECT_EQ(r.stfs[0], std::make_pair(QStringLiteral("0.000"), StfWrite::AfterBelow));
}

TEST(FiveDay, StfOfPositivePricesIsAFractionOfTheLargerOfCloseAndAverage)
{
    // A spread of price patterns, rising, falling and mixed, over several magnitudes.
    unsigned seed = 12345;
    const auto next = [&] {
        seed = seed * 1103515245u + 12345u;
        return static_cast<double>((seed >> 8) % 100000) / 100.0 + 0.01;
    };
    for (int i = 0; i < 2000; ++i) {
        const Closes c{next(), next(), next(), next(), next()};
        const double avg = average(c);
        double stf = 0;
        if (c[4] < avg)
            stf = stfBelow(c[4], avg);
        else if (c[4] > avg)
            stf = stfAbove(c[4], avg);
        EXPECT_GE(stf, 0.0);
        EXPECT_LT(stf, 1.0);
        const double larger = std::max(c[4], avg);
        EXPECT_NEAR(stf, std::fabs(c[4] - avg) / larger, 1e-12);
    }
}

TEST(FiveDay, PrintShadeOfTheStfValue)
{
    const std::pair<double, StfShade> cases[] = {
        {0.0, StfShade::Black},       {-0.5, StfShade::Black},
        {0.00009, StfShade::Black},   {0.0001, StfShade::Keep},
        {std::nextafter(0.0001, 0.0), StfShade::Black},
        {std::nextafter(0.0001, 1.0), StfShade::Yellow},
        {0.143, StfShade::Yellow},    {0.99, StfShade::Yellow},
    };
    for (const auto& [stf, shade] : cases)
        EXPECT_EQ(printShade(stf), shade) << stf;
}

// ---------------------------------------------------------------------------------------------

TEST(StfRatio, WorkedValuesAndEqualPrices)
{
    struct Case {
        double high, low;
        const char* range;
        const char* ratio;
    };
    const Case cases[] = {
        {50, 40, "10.00", "0.200"},
        {12.5, 11.75, "0.75", "0.060"},
        {26.4, 24.9, "1.50", "0.057"},
        // High below Low: the plain quotient, not its complement.
        {40, 50, "-10.00", "0.800"},
        // No range, no ratio.
        {30, 30, "0.00", "0.000"},
        {0, 0, "0.00", "0.000"},
        {-3, -1, "-2.00", "3.000"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(money(stfRange(c.high, c.low)), QLatin1String(c.range)) << c.high << " " << c.low;
        EXPECT_EQ(ratio(stfRatio(c.high, c.low)), QLatin1String(c.ratio)) << c.high << " " << c.low;
    }
}

TEST(StfRatio, ZeroDivisorIsADivisionByZero)
{
    for (auto [high, low] : {std::pair{0.0, -5.0}, std::pair{-5.0, 0.0}}) {
        try {
            stfRatio(high, low);
            ADD_FAILURE() << "no fault for " << high << ", " << low;
        } catch (const core::CalcError& e) {
            EXPECT_EQ(e.message(), QLatin1String(core::kDivisionByZeroMessage));
        }
    }
}

} // namespace
