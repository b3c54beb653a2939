/*
 * Works out trade-plan results, a five-close average with its distance from the last price, and a
 * high/low ratio. Operands are widened to Extended before the arithmetic starts. The functions
 * keep no state, so the order of calls and the choice between stfBelow and stfAbove rest with the
 * caller.
 */
#include "core/Risk.h"

namespace core::risk {

double planRatio(const Plan& p)
{
    return store(divide(static_cast<Extended>(p.target) - p.price,
                        static_cast<Extended>(p.price) - p.stop));
}

// Price 50, 100 shares, cost 10: target 55 gives 500 - 20 = 480, target 45 gives -500 + 20 = -480.
double planDollarTarget(const Plan& p, double previous)
{
    const Extended move = static_cast<Extended>(p.target) - p.price;
    if (p.price > p.target)
        return store(move * p.shares + p.cost * 2.0L);
    if (p.price < p.target)
        return store(move * p.shares - p.cost * 2.0L);
    return previous;
}

// The target, not the stop, marks a short: price 50, target 45, stop 52, 100 shares, cost 10 give
// -200 - 20 = -220.
double planDollarRisk(const Plan& p)
{
    const Extended loss = static_cast<Extended>(p.price) - p.stop;
    if (p.price > p.target)
        return store(loss * p.shares - p.cost * 2.0L);
    return store(loss * p.shares + p.cost * 2.0L);
}

double planDollarScalp(const Plan& p)
{
    const Extended total = (static_cast<Extended>(p.target) - p.price) * p.shares;
    return store(divide(total, p.shares));
}

double average(const Closes& c)
{
    const Extended sum = static_cast<Extended>(c[0]) + c[1] + c[2] + c[3] + c[4];
    return store(divide(sum, 5.0L));
}

Side side(double last, double average)
{
    if (last > average)
        return Side::Above;
    if (last < average)
        return Side::Below;
    return Side::Level;
}

double stfBelow(double last, double average)
{
    return store(1.0L - divide(last, average));
}

double stfAbove(double last, double average)
{
    return store(1.0L - divide(average, last));
}

StfShade printShade(double stf)
{
    if (stf < kStfVisible)
        return StfShade::Black;
    if (stf > kStfVisible)
        return StfShade::Yellow;
    return StfShade::Keep;
}

double stfRatio(double high, double low)
{
    if (high < low)
        return store(divide(high, low));
    if (low < high)
        return store(1.0L - divide(low, high));
    // Equal inputs skip the division, so two zeros give 0 and not a fault.
    return 0;
}

double stfRange(double high, double low)
{
    return store(static_cast<Extended>(high) - low);
}

} // namespace core::risk
