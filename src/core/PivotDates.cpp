/*
 * Projects dates as day numbers: makePivots reduces two pivots to whole days and their span,
 * ratioDate scales that span, and sequenceDate adds a fixed count to one pivot.
 */
#include "core/PivotDates.h"

#include "core/Checked.h"
#include "core/DayNumber.h"

namespace core::pivotdates {

const std::array<long double, kRatioRows> kRatio = {
    0.236L, 0.382L, 0.5L, 0.618L, 0.786L, 1.0L,
    1.236L, 1.382L, 1.5L, 1.618L, 1.786L, 2.0L,
    2.236L, 2.382L, 2.5L, 2.618L, 2.786L, 3.0L,
    3.236L, 3.382L, 3.5L, 3.618L, 3.786L, 4.0L};

const std::array<int, kDayCounts> kDayCount = {13, 21, 34, 55, 89, 144, 233, 377};

Pivots makePivots(double pivot1, double pivot2)
{
    Pivots p;
    p.first = wholeDay(pivot1);
    p.second = wholeDay(pivot2);
    p.span = store(static_cast<Extended>(p.second) - p.first);
    return p;
}

double ratioDate(const Pivots& p, int row)
{
    // Pivots 100 and 110 with row 3 give 110 + 10 × 0.618 = 116.18; a negative span projects
    // backward from the second pivot.
    return store(p.second + p.span * kRatio[row]);
}

double sequenceDate(double pivot, int column)
{
    return store(static_cast<Extended>(pivot) + kDayCount[column]);
}

} // namespace core::pivotdates
