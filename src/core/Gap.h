#pragma once

#include <array>

// The 50% gap projection: a move that left a price gap behind tends to run as far beyond
// each edge of the gap (and beyond its center) as that level lies from the reversal where
// the move began, so each level is the midpoint between the reversal and its target.
namespace core::gap {

// "50%Up" projects upward from a low reversal, "50%Down" downward from a high one.
enum class Direction { Up, Down };

// The three targets in the order a page writes them.
enum class Result { GapHigh = 0, Center = 1, GapLow = 2 };
constexpr int kResults = 3;

struct Gap {
    double reversal = 0;
    double gapLow = 0;
    double gapHigh = 0;
    double center = 0; // the stored midpoint of the gap
};

// Stores the gap's center. Going up it is GL + (GH - GL) * 0.5; going down it is
// |(GH - GL) * 0.5 - GH|, the same midpoint for prices that are not negative.
Gap makeGap(Direction direction, double reversal, double gapLow, double gapHigh);

// The two order checks in the order a page makes them; true where a check fails.
// Up expects R <= GL <= GH: first R > GL fails, then GL > GH.
// Down expects R >= GH >= GL: first R < GH fails, then GH < GL.
std::array<bool, 2> failedChecks(Direction direction, const Gap& gap);

// The target beyond a level. Up: (level - R) + level. Down: |R - level - level|, so a target
// that would fall below zero is shown mirrored above zero.
double target(Direction direction, double reversal, double level);

// The three targets in writing order; sink(result, value) is called as soon as a value is
// stored, so a fault part-way leaves the earlier values delivered.
template <typename Sink>
void project(Direction direction, const Gap& gap, Sink&& sink)
{
    sink(Result::GapHigh, target(direction, gap.reversal, gap.gapHigh));
    sink(Result::Center, target(direction, gap.reversal, gap.center));
    sink(Result::GapLow, target(direction, gap.reversal, gap.gapLow));
}

} // namespace core::gap
