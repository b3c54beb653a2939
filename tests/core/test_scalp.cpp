// The Scalp page's formulas: the net profit of a price move over round trips, and the share
// count of a margin account.
#include "cases/WorkedCases.h"
#include "core/CalcError.h"
#include "core/NumberFormat.h"
#include "core/Scalp.h"
#include "support/Printers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using core::scalp::kPriceStep;
using core::scalp::kSteps;

const QString kSep = QStringLiteral(".");

// The sixty cells as the page writes them.
std::vector<QString> wholeTable(double shares, double roundTrips, double cost)
{
    std::vector<QString> cells;
    core::scalp::table(shares, roundTrips, cost, [&](int step, double value) {
        EXPECT_EQ(step, static_cast<int>(cells.size()));
        cells.push_back(core::whole(value, kSep));
    });
    return cells;
}

TEST(ScalpSteps, AreTheDecimalValuesNotMultiplesOfAComputedNickel)
{
    // Every step is the extended value nearest its decimal text, as a literal would give.
    for (int k = 0; k < kSteps; ++k) {
        const int cents = core::scalp::stepCents(k);
        const std::string text = std::to_string(cents / 100) + "." + (cents % 100 < 10 ? "0" : "")
                                 + std::to_string(cents % 100);
        EXPECT_EQ(kPriceStep[k], std::strtold(text.c_str(), nullptr)) << text;
        EXPECT_EQ(cents, 5 * (k + 1));
    }
}

TEST(ScalpTable, WorkedValues)
{
    const auto examples = cases::plainExamples(core::sheets::scalpTable());
    EXPECT_FALSE(examples.empty());
    for (const cases::WorkedCase* c : examples) {
        SCOPED_TRACE(c->what);
        // The boxes are typed Shares, Cost, round trips.
        const std::vector<double> v = cases::prices(*c);
        const std::vector<QString> cells = wholeTable(v[0], v[2], v[1]);
        ASSERT_EQ(cells.size(), static_cast<size_t>(kSteps));
        for (const cases::Expect& e : c->results)
            EXPECT_EQ(cells[static_cast<std::size_t>(e.result)], e.text)
                << "step " << core::scalp::stepCents(e.result);
    }
}

TEST(ScalpTable, EveryCellAlikeWhenTheMoveCountsForNothing)
{
    struct Case {
        double shares, cost, roundTrips;
        const char* every;
    };
    const Case cases[] = {
        {1000, 10, 0, "0"},   // no round trips: no profit, no commission
        {0, 5, 2, "-20"},     // no shares: only the commission, twice per round trip
        {0, 0, 7, "0"},
    };
    for (const Case& c : cases) {
        const std::vector<QString> cells = wholeTable(c.shares, c.roundTrips, c.cost);
        ASSERT_EQ(cells.size(), static_cast<size_t>(kSteps));
        for (int k = 0; k < kSteps; ++k)
            EXPECT_EQ(cells[k], QLatin1String(c.every)) << "step " << k << " shares " << c.shares;
    }
}

TEST(ScalpTable, OverflowStopsAtTheFirstValueBeyondADoubleAndKeepsTheEarlierOnes)
{
    struct Case {
        double shares, roundTrips, cost;
        int delivered; // values stored before the overflow
    };
    const Case cases[] = {
        {1E300, 1E9, 0, 3},   // .05 .. .15 fit (1.5E308), .20 gives 2E308
        {1, 2, 1E308, 0},     // the commission alone is -4E308
        {1E308, 1, 0, 35},    // 1.75E308 still fits, 1.80E308 does not
    };
    for (const Case& c : cases) {
        std::vector<double> seen;
        try {
            core::scalp::table(c.shares, c.roundTrips, c.cost,
                               [&](int, double value) { seen.push_back(value); });
            ADD_FAILURE() << "no overflow for shares " << c.shares;
        } catch (const core::CalcError& e) {
            EXPECT_EQ(e.message(), QLatin1String(core::kOverflowMessage));
        }
        EXPECT_EQ(static_cast<int>(seen.size()), c.delivered) << "shares " << c.shares;
    }
}

TEST(ScalpTable, ProductsAreCarriedInExtendedPrecisionBeforeTheStore)
{
    // The move earns 5E308 and the commission costs 4E308, neither of which a double holds;
    // their difference does, and only the stored value is checked.
    const double value = core::scalp::scalpValue(kPriceStep[0], 1E300, 1E10, 2E298);
    EXPECT_NEAR(value / 1E308, 1.0, 1E-12);
}

TEST(ShareCount, WorkedValuesInTheMoneyFormat)
{
    // Both sets: shares for a price, and the price for a number of shares.
    const auto examples = cases::plainExamples(core::sheets::shareCount());
    EXPECT_FALSE(examples.empty());
    for (const cases::WorkedCase* c : examples) {
        const std::vector<double> v = cases::prices(*c);
        EXPECT_EQ(core::money(core::scalp::shareCount(v[0], v[1], v[2]), kSep), c->results.at(0).text)
            << c->what;
    }
}

TEST(ShareCount, ZeroDivisorFaults)
{
    struct Case {
        double capital, margin;
        const char* message;
    };
    const Case cases[] = {
        {10000, 2, core::kDivisionByZeroMessage},
        {-5, 2, core::kDivisionByZeroMessage},
        {0, 2, core::kInvalidOperationMessage},
        {10000, 0, core::kInvalidOperationMessage},
    };
    for (const Case& c : cases) {
        try {
            core::scalp::shareCount(c.capital, c.margin, 0);
            ADD_FAILURE() << "no fault for " << c.capital << " x " << c.margin << " / 0";
        } catch (const core::CalcError& e) {
            EXPECT_EQ(e.message(), QLatin1String(c.message)) << c.capital << " x " << c.margin;
        }
    }
}

TEST(ShareCount, ResultBeyondADoubleIsAnOverflow)
{
    try {
        core::scalp::shareCount(1E300, 1E10, 1E-10);
        ADD_FAILURE() << "no overflow";
    } catch (const core::CalcError& e) {
        EXPECT_EQ(e.message(), QLatin1String(core::kOverflowMessage));
    }
    // The product alone would overflow a double; the quotient fits.
    EXPECT_DOUBLE_EQ(core::scalp::shareCount(1E300, 1E10, 1E10), 1E300);
}

} // namespace
