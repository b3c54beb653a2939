#include "core/CalcError.h"
#include "core/Gap.h"

#include <gtest/gtest.h>
#include <utility>
#include <vector>

using core::gap::Direction;
using core::gap::Result;

namespace {

struct Case {
    Direction direction;
    double reversal, gapLow, gapHigh;
    double gapHighTarget, centerTarget, gapLowTarget;
    bool firstFails, secondFails;
};

// Prices as a trader types them, with the targets each page shows and which order checks
// fail. Equal prices pass; going down, targets under zero come out mirrored above it.
const Case kCases[] = {
    {Direction::Up, 10, 15, 17, 24, 22, 20, false, false},
    {Direction::Up, 10, 10, 10, 10, 10, 10, false, false},
    {Direction::Up, 20, 15, 17, 14, 12, 10, true, false},
    {Direction::Up, 20, 18, 15, 10, 13, 16, true, true},
    {Direction::Up, 10, 18, 15, 20, 23, 26, false, true},
    {Direction::Up, 10, 10, 12, 14, 12, 10, false, false},
    {Direction::Up, 12, 12, 12.5, 13, 12.5, 12, false, false},
    {Direction::Up, 40, 15, 17, -6, -8, -10, true, false}, // no mirror going up
    {Direction::Down, 30, 18, 20, 10, 8, 6, false, false},
    {Direction::Down, 100, 30, 40, 20, 30, 40, false, false},
    {Direction::Down, 15, 18, 20, 25, 23, 21, true, false},
    {Direction::Down, 15, 20, 17, 19, 22, 25, true, true},
    {Direction::Down, 30, 20, 18, 6, 8, 10, false, true},
    {Direction::Down, 20, 20, 20, 20, 20, 20, false, false},
    {Direction::Down, 20, 18, 20, 20, 18, 16, false, false},
};

} // namespace

TEST(GapProjection, TargetsCenterAndChecksOfEachCase)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << (c.direction == Direction::Up ? "up" : "down") << " R="
                                        << c.reversal << " GL=" << c.gapLow << " GH=" << c.gapHigh);
        const core::gap::Gap g = core::gap::makeGap(c.direction, c.reversal, c.gapLow, c.gapHigh);
        EXPECT_EQ(g.reversal, c.reversal);
        EXPECT_EQ(g.gapLow, c.gapLow);
        EXPECT_EQ(g.gapHigh, c.gapHigh);

        std::vector<std::pair<Result, double>> written;
        core::gap::project(c.direction, g,
                           [&](Result r, double v) { written.emplace_back(r, v); });
        ASSERT_EQ(written.size(), 3u);
        EXPECT_EQ(written[0].first, Result::GapHigh);
        EXPECT_EQ(written[1].first, Result::Center);
        EXPECT_EQ(written[2].first, Result::GapLow);
        EXPECT_DOUBLE_EQ(written[0].second, c.gapHighTarget);
        EXPECT_DOUBLE_EQ(written[1].second, c.centerTarget);
        EXPECT_DOUBLE_EQ(written[2].second, c.gapLowTarget);

        const std::array<bool, 2> failed = core::gap::failedChecks(c.direction, g);
        EXPECT_EQ(failed[0], c.firstFails);
        EXPECT_EQ(failed[1], c.secondFails);
    }
}

TEST(GapProjection, CenterIsTheGapMidpointUpAndItsAbsoluteValueDown)
{
    struct C { Direction d; double gapLow, gapHigh, center; };
    const C cases[] = {
        {Direction::Up, 15, 17, 16},
        {Direction::Up, 18, 15, 16.5},   // swapped edges still give the midpoint
        {Direction::Up, -10, -2, -6},    // no absolute value going up
        {Direction::Down, 18, 20, 19},
        {Direction::Down, 20, 17, 18.5},
        {Direction::Down, -10, -2, 6},   // negative prices: the midpoint's absolute value
        {Direction::Down, -4, 2, 1},
    };
    for (const C& c : cases) {
        SCOPED_TRACE(testing::Message() << "GL=" << c.gapLow << " GH=" << c.gapHigh);
        EXPECT_DOUBLE_EQ(core::gap::makeGap(c.d, 0, c.gapLow, c.gapHigh).center, c.center);
    }
}

// One formula is carried in extended precision and rounded once, when it is stored.
TEST(GapProjection, IntermediatesAreExtendedAndRoundedOnceWhenStored)
{
    // The span of a gap across the whole double range overflows a double but not the
    // extended intermediate, whose half brings the center back to zero.
    EXPECT_EQ(core::gap::makeGap(Direction::Up, 0, -1.5e308, 1.5e308).center, 0.0);
    EXPECT_EQ(core::gap::makeGap(Direction::Down, 0, -1.5e308, 1.5e308).center, 0.0);
    EXPECT_EQ(core::gap::makeGap(Direction::Down, 0, 1.5e308, -1.5e308).center, 0.0);

    // 2^54 + 5 rounds to 2^54 + 4 once; rounding after each step in double would give
    // 2^54 + 8 going up and 2^54 going down.
    const double level = 9007199254740994.0; // 2^53 + 2
    EXPECT_EQ(core::gap::target(Direction::Up, -1, level), 18014398509481988.0);
    EXPECT_EQ(core::gap::target(Direction::Down, -1, -level), 18014398509481988.0);
}

TEST(GapProjection, OverflowStopsAtTheFirstTargetTooLargeForADouble)
{
    struct C { Direction d; double reversal, gapLow, gapHigh; std::size_t delivered; };
    const C cases[] = {
        // Gap High and Center fit; Gap Low is (1e308 + 1e308) + 1e308.
        {Direction::Up, -1e308, 1e308, -1e308, 2},
        {Direction::Up, -1e308, 1e308, 1e308, 0},
        // Down: |R - GH - GH| with every price at the edge of the range.
        {Direction::Down, 1e308, -1e308, -1e308, 0},
        {Direction::Down, 1e308, -1e308, 1e308, 2},
        // Gap High is |-1e308 + 1e308| = 0; the center 0.6e308 puts its target at 2.2e308.
        {Direction::Down, -1e308, 1.7e308, -0.5e308, 1},
    };
    for (const C& c : cases) {
        SCOPED_TRACE(testing::Message() << "R=" << c.reversal << " GL=" << c.gapLow
                                        << " GH=" << c.gapHigh);
        const core::gap::Gap g = core::gap::makeGap(c.d, c.reversal, c.gapLow, c.gapHigh);
        std::vector<Result> delivered;
        try {
            core::gap::project(c.d, g, [&](Result r, double) { delivered.push_back(r); });
            ADD_FAILURE() << "no overflow";
        } catch (const core::CalcError& e) {
            EXPECT_EQ(e.message(), QString::fromLatin1(core::kOverflowMessage));
        }
        EXPECT_EQ(delivered.size(), c.delivered);
    }
}
