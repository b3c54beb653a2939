/*
 * Values a price step after commission, and divides capital times margin by a third number.
 * Intermediates stay in extended precision and are rounded to a double once, in store.
 */
#include "core/Scalp.h"

#include "core/Checked.h"

namespace core::scalp {

const std::array<long double, kSteps> kPriceStep = {
    .05L, .10L, .15L, .20L, .25L, .30L, .35L, .40L, .45L, .50L,
    .55L, .60L, .65L, .70L, .75L, .80L, .85L, .90L, .95L, 1.00L,
    1.05L, 1.10L, 1.15L, 1.20L, 1.25L, 1.30L, 1.35L, 1.40L, 1.45L, 1.50L,
    1.55L, 1.60L, 1.65L, 1.70L, 1.75L, 1.80L, 1.85L, 1.90L, 1.95L, 2.00L,
    2.05L, 2.10L, 2.15L, 2.20L, 2.25L, 2.30L, 2.35L, 2.40L, 2.45L, 2.50L,
    2.55L, 2.60L, 2.65L, 2.70L, 2.75L, 2.80L, 2.85L, 2.90L, 2.95L, 3.00L,
};

double scalpValue(long double priceStep, double shares, double roundTrips, double cost)
{
    // Left to right, every product in extended precision; only the difference is stored.
    const Extended earned = priceStep * shares * roundTrips;
    // Step .05, 1000 shares, 10 round trips and cost 10 give 500 - 10 × 2 × 10 = 300.
    const Extended commission = static_cast<Extended>(cost) * 2 * roundTrips;
    return store(earned - commission);
}

// Capital 10000, margin 2 and divisor 50 give 400.
double shareCount(double capital, double margin, double divisor)
{
    // Multiplied first, then divided.
    return store(divide(static_cast<Extended>(capital) * margin, divisor));
}

} // namespace core::scalp
