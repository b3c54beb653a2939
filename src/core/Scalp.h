#pragma once

#include <array>

// The Scalp page's two calculators: what a small price move is worth over a number of round
// trips once the commission is paid, and how a margin account's buying power sizes a position.
namespace core::scalp {

constexpr int kSteps = 60;

// The price moves the table prices, per share: .05, .10 … 3.00. They are written out as
// decimal extended-precision constants; a step computed as k × .05 can land one bit away from
// the decimal value, and that bit can tip a cell that sits on a half.
extern const std::array<long double, kSteps> kPriceStep;

// A step in hundredths of a dollar, as the table's names spell it: 5, 10 … 300 (step 0-based).
constexpr int stepCents(int step) { return 5 * (step + 1); }

// Net profit of one price move over the round trips: the move earned on every share of every
// round trip, less the commission paid twice (buy and sell) per round trip. One formula,
// stored as a double; a result beyond a double's range is an overflow.
double scalpValue(long double priceStep, double shares, double roundTrips, double cost);

// The sixty values in order of increasing step. sink(step, value) runs as soon as a value is
// stored, so an overflow part-way leaves the earlier values delivered.
template <typename Sink>
void table(double shares, double roundTrips, double cost, Sink&& sink)
{
    for (int k = 0; k < kSteps; ++k)
        sink(k, scalpValue(kPriceStep[k], shares, roundTrips, cost));
}

// Capital × margin ÷ a third value: shares for a price, or the price for a number of shares.
// A zero third value is a division fault (division by zero, or an invalid operation when
// capital × margin is zero as well).
double shareCount(double capital, double margin, double divisor);

} // namespace core::scalp
