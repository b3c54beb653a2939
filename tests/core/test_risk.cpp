// The trade-planning arithmetic of the " Risk" page, independent of the window: risk/return
// plans, the five-day average with its STF value and print shading, and the STF ratio.
#include "cases/WorkedCases.h"
#include "core/CalcError.h"
#include "core/NumberFormat.h"
#include "core/Risk.h"
#include "support/Printers.h"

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

// Every worked plan: the four results in order, "-" for a plan without a risk amount (its
// label blank).
TEST(RiskPlan, WorkedValuesDeliverTheFourResultsInOrder)
{
    const auto examples = cases::plainExamples(core::sheets::riskPlan());
    EXPECT_FALSE(examples.empty());
    for (const cases::WorkedCase* c : examples) {
        SCOPED_TRACE(c->what);
        // The boxes stand Price, Stop, Target, Shares, Cost.
        const std::vector<double> v = cases::prices(*c);
        Plan p;
        p.price = v[0];
        p.stop = v[1];
        p.target = v[2];
        p.shares = v[3];
        p.cost = v[4];
        const Delivered d = runPlan(p);
        ASSERT_EQ(d.order, (std::vector<PlanResult>{PlanResult::Ratio, PlanResult::DollarTarget,
                                                     PlanResult::DollarRisk, PlanResult::DollarScalp}));
        for (const cases::Expect& e : c->results)
            EXPECT_EQ(d.texts[static_cast<std::size_t>(e.result)],
                      e.text.isEmpty() ? QStringLiteral("-") : e.text)
                << "result " << e.result;
    }
}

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
    const auto examples = cases::plainExamples(core::sheets::fiveDay());
    EXPECT_FALSE(examples.empty());
    for (const cases::WorkedCase* c : examples) {
        SCOPED_TRACE(c->what);
        const std::vector<double> v = cases::prices(*c);
        const FiveDayRun r = runFiveDay({v[0], v[1], v[2], v[3], v[4]});
        // The average's colour tells where the last price stands: lime above, red below.
        const Side side = !c->colour                                       ? Side::Level
                          : c->colour->second == core::sheets::Colour::Lime ? Side::Above
                                                                            : Side::Below;
        const QString& average = c->results.at(0).text;
        const QString& stf = c->results.at(1).text;
        EXPECT_TRUE(r.error.isEmpty()) << r.error.toStdString();
        ASSERT_EQ(r.averages.size(), 1u);
        EXPECT_EQ(r.averages[0], average);
        EXPECT_EQ(r.sides[0], side);
        ASSERT_EQ(r.stfs.size(), 2u);
        EXPECT_EQ(r.stfs[1].first, stf);
        EXPECT_EQ(r.stfs[1].second, StfWrite::Final);
        EXPECT_EQ(r.stfs[0].second, StfWrite::AfterBelow);
        // The first write already holds the value for a close below the average, and 0 otherwise.
        EXPECT_EQ(r.stfs[0].first, side == Side::Below ? stf : QStringLiteral("0.000"));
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
    const auto examples = cases::plainExamples(core::sheets::stfRatio());
    EXPECT_FALSE(examples.empty());
    for (const cases::WorkedCase* c : examples) {
        SCOPED_TRACE(c->what);
        const std::vector<double> v = cases::prices(*c); // High, Low
        for (const cases::Expect& e : c->results) {
            const QString shown = e.result == core::sheets::StfRatioRange ? money(stfRange(v[0], v[1]))
                                                                          : ratio(stfRatio(v[0], v[1]));
            EXPECT_EQ(shown, e.text) << "result " << e.result;
        }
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
