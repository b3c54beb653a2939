/*
 * Computes gap projections: makeGap stores the center that target later treats like either edge,
 * and failedChecks reports order faults without stopping the calculation.
 */
#include "core/Gap.h"

#include "core/Checked.h"

#include <cmath>

namespace core::gap {

Gap makeGap(Direction direction, double reversal, double gapLow, double gapHigh)
{
    Gap g;
    g.reversal = reversal;
    g.gapLow = gapLow;
    g.gapHigh = gapHigh;
    // A gap from 10 to 12 has half span 1, so both branches give 11: 10 + 1 and |1 - 12|.
    const Extended halfSpan = (static_cast<Extended>(gapHigh) - gapLow) * 0.5L;
    if (direction == Direction::Up)
        g.center = store(gapLow + halfSpan);
    else
        g.center = store(std::fabs(halfSpan - gapHigh));
    return g;
}

std::array<bool, 2> failedChecks(Direction direction, const Gap& g)
{
    // Equal prices pass both checks on both pages.
    if (direction == Direction::Up)
        return {g.reversal > g.gapLow, g.gapLow > g.gapHigh};
    return {g.reversal < g.gapHigh, g.gapHigh < g.gapLow};
}

double target(Direction direction, double reversal, double level)
{
    if (direction == Direction::Up)
        return store((static_cast<Extended>(level) - reversal) + level);
    // From reversal 10 through level 6 the result is |10 - 12| = 2.
    return store(std::fabs(static_cast<Extended>(reversal) - level - level));
}

} // namespace core::gap
