/*
 * Computes bounce levels from a Low and a High, then targets from each bounce. makeMove must come
 * first and with the same trend, because the signed range decides which way the formulas run.
 * Results pass through store before further use.
 */
#include "core/Projection.h"

#include "core/Checked.h"

#include <cmath>

namespace core::projection {

// The first five entries are complements, a split that must match isExtension.
const std::array<long double, kColumns> kBounceFactor = {
    0.764L, 0.618L, 0.5L, 0.382L, 0.214L,          // complements of .236 … .786
    1.236L, 1.382L, 1.5L, 1.618L, 1.786L, 2.0L};   // extensions 1.236 … 2.000
const std::array<long double, kRows> kProjectionRatio = {
    0.236L, 0.382L, 0.5L, 0.618L, 0.786L, 1.0L, 1.236L, 1.382L, 1.5L, 1.618L, 1.786L, 2.0L};

Move makeMove(Trend trend, double low, double high)
{
    Move m;
    m.low = low;
    m.high = high;
    if (trend == Trend::Up) {
        m.range = store(static_cast<Extended>(high) - low);
    } else {
        // Negative for a falling move, so adding a share of it goes down; spread keeps the
        // positive size for the extensions.
        m.range = store(static_cast<Extended>(low) - high);
        m.spread = store(static_cast<Extended>(high) - low);
    }
    return m;
}

double bounce(Trend trend, const Move& m, int column)
{
    return bounceAt(trend, m, kBounceFactor[column], isExtension(column));
}

double bounceAt(Trend trend, const Move& m, long double ratioFactor, bool extension)
{
    const Extended factor = ratioFactor;
    if (trend == Trend::Up) {
        if (!extension)
            return store(m.low + m.range * factor);
        // Below the Low: a level under zero is shown mirrored above zero.
        return store(std::fabs(m.range * factor - m.high));
    }
    // With Low 100 and High 110, factor 0.764 gives 110 - 7.64 = 102.36, and extension 1.236 gives
    // 112.36.
    if (!extension)
        return store(m.high + m.range * factor);
    return store(m.spread * factor + m.low);
}

double target(const Move& m, double bounceValue, int row)
{
    return targetAt(m, bounceValue, kProjectionRatio[row]);
}

double targetAt(const Move& m, double bounceValue, long double ratio)
{
    return store(bounceValue + ratio * m.range);
}

} // namespace core::projection
