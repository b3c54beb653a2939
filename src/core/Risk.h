#pragma once

#include "core/Checked.h"

#include <array>
#include <optional>

// The trade-planning arithmetic of the " Risk" page: a risk/return plan of one trade, the
// five-day moving average with its STF distance, and the STF ratio of a high and a low.
namespace core::risk {

// ---------------------------------------------------------------------------------------------
// Risk / return plan of one trade.

struct Plan {
    double price = 0;  // entry
    double stop = 0;   // protective stop
    double target = 0; // price objective
    double shares = 0;
    double cost = 0;   // commission of one trade, paid on entry and on exit
};

// The four results of a plan, in the order they are written.
enum class PlanResult { Ratio, DollarTarget, DollarRisk, DollarScalp };
constexpr int kPlanResults = 4;

// Reward per share over risk per share: (Target - Price) / (Price - Stop). A stop at the price
// is a division by zero (0 / 0 when the target is at the price too).
double planRatio(const Plan& p);

// Net result at the target with both commissions: a long earns the move less two commissions,
// a short shows its move (negative when profitable) plus two commissions. With the target at
// the price there is no move to value and the working value before it stands.
double planDollarTarget(const Plan& p, double previous);

// The risk amount is only worked out for a stop above zero.
inline bool hasDollarRisk(const Plan& p) { return p.stop > 0; }

// Loss at the stop with both commissions; a short's amount comes out with its sign turned.
double planDollarRisk(const Plan& p);

// The move to the target per share, worked as (move × Shares) / Shares: no shares is 0 / 0.
double planDollarScalp(const Plan& p);

// Runs the plan in its fixed order through one working value. sink(result, value) is called as
// each result is stored, so a fault part-way leaves the earlier results delivered. A plan
// without a risk amount (stop at or below zero) delivers std::nullopt for it.
template <typename Sink>
void plan(const Plan& p, Sink&& sink)
{
    double scratch = 0;
    scratch = planRatio(p);
    sink(PlanResult::Ratio, std::optional<double>(scratch));
    scratch = planDollarTarget(p, scratch);
    sink(PlanResult::DollarTarget, std::optional<double>(scratch));
    if (hasDollarRisk(p)) {
        scratch = planDollarRisk(p);
        sink(PlanResult::DollarRisk, std::optional<double>(scratch));
    } else {
        sink(PlanResult::DollarRisk, std::optional<double>());
    }
    scratch = planDollarScalp(p);
    sink(PlanResult::DollarScalp, std::optional<double>(scratch));
}

// ---------------------------------------------------------------------------------------------
// Five-day moving average and its STF value.

constexpr int kDays = 5;
using Closes = std::array<double, kDays>; // oldest first; the last is compared with the average

// (c1 + c2 + c3 + c4 + c5) / 5, summed left to right.
double average(const Closes& c);

// Where the last price stands against the average: above shows the average in lime, below in
// red, level leaves its colour as it was.
enum class Side { Above, Below, Level };
Side side(double last, double average);

// The distance between the last price and the average as a fraction of the larger of the two.
double stfBelow(double last, double average); // last < average: 1 - last / average
double stfAbove(double last, double average); // last > average: 1 - average / last

// When the written STF value counts.
enum class StfWrite {
    AfterBelow, // written once the "below" case has been worked out (0 unless below)
    Final,      // written again once the "above" case has been worked out
};

// The five-day computation in its fixed order: onAverage(average, side) as soon as the average
// is stored, then onStf(value, StfWrite::AfterBelow) and onStf(value, StfWrite::Final). A zero
// divisor in the "above" case therefore leaves 0 written as the STF value.
template <typename OnAverage, typename OnStf>
void fiveDay(const Closes& c, OnAverage&& onAverage, OnStf&& onStf)
{
    const double last = c[kDays - 1];
    const double avg = average(c);
    onAverage(avg, side(last, avg));
    double stf = 0;
    if (last < avg)
        stf = stfBelow(last, avg);
    onStf(stf, StfWrite::AfterBelow);
    if (last > avg)
        stf = stfAbove(last, avg);
    onStf(stf, StfWrite::Final);
}

// How a printout's refresh shades the STF value: black (invisible on the black panel) when it
// is below 0.0001, yellow above; a value of exactly 0.0001 keeps the colour it has.
enum class StfShade { Black, Yellow, Keep };
constexpr double kStfVisible = 0.0001;
StfShade printShade(double stf);

// ---------------------------------------------------------------------------------------------
// STF ratio of a high and a low.

// Low < High: 1 - Low / High (the range as a fraction of the high). High < Low: High / Low.
// High = Low: the range is zero, and so is the ratio.
double stfRatio(double high, double low);
// High - Low.
double stfRange(double high, double low);

} // namespace core::risk
