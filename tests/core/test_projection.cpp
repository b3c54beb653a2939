// The projection formulas, independent of the window.
#include "cases/WorkedCases.h"
#include "core/NumberFormat.h"
#include "core/Projection.h"
#include "support/Printers.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using namespace core::projection;

// Runs one projection and returns its texts by result index. The sink stores by index, so the
// vector is sized to kResults first and the order of delivery does not matter here.
std::vector<QString> texts(Trend trend, double low, double high)
{
    std::vector<QString> out(kResults);
    project(trend, makeMove(trend, low, high),
            [&](int i, double v) { out[i] = core::money(v, u"."); });
    return out;
}

// Every worked example of the projection pages: the formula's results in the page's format.
TEST(Projection, WorkedExamples)
{
    for (Trend trend : {Trend::Up, Trend::Down}) {
        const auto examples = cases::plainExamples(core::sheets::trend(trend));
        EXPECT_FALSE(examples.empty());
        for (const cases::WorkedCase* c : examples) {
            SCOPED_TRACE(c->what);
            // Going up the Low is typed first, going down the High.
            const std::vector<double> typed = cases::prices(*c);
            // texts() takes the Low before the High whatever the trend, so the two typed prices
            // are swapped going down.
            const std::vector<QString> all = trend == Trend::Up ? texts(trend, typed[0], typed[1])
                                                                : texts(trend, typed[1], typed[0]);
            for (const cases::Expect& e : c->results)
                EXPECT_EQ(all[static_cast<std::size_t>(e.result)], e.text) << "result " << e.result;
        }
    }
}

TEST(Projection, TheCellOfAColumnsOwnRatioShowsTheHighGoingUpAndTheLowGoingDown)
{
    // The row in which each column meets its own ratio. Row 5, the 1.000 row, has no column of its
    // own, so it is skipped and columns 5 to 10 pair with rows 6 to 11.
    const int ownRow[kColumns] = {0, 1, 2, 3, 4, 6, 7, 8, 9, 10, 11};
    const auto up = texts(Trend::Up, 37.5, 41.25);   // no mirroring: 41.25 - 2 * 3.75 > 0
    const auto down = texts(Trend::Down, 37.5, 41.25);
    for (int c = 0; c < kColumns; ++c) {
        EXPECT_EQ(up[cellIndex(c, ownRow[c])], QStringLiteral("41.25")) << c;
        EXPECT_EQ(down[cellIndex(c, ownRow[c])], QStringLiteral("37.50")) << c;
    }
}

TEST(Projection, OrderCheckRefusesEqualAndReversedPrices)
{
    // Going up 10 to 20 passes. A Low equal to the High fails as well as a Low of 30 over a High
    // of 20.
    EXPECT_TRUE(inOrder(makeMove(Trend::Up, 10, 20)));
    EXPECT_FALSE(inOrder(makeMove(Trend::Up, 25, 25)));
    EXPECT_FALSE(inOrder(makeMove(Trend::Down, 30, 20)));
}

} // namespace
