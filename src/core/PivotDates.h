#pragma once

#include <array>

// Turning dates projected from pivot dates, all as day numbers (see DayNumber.h).
//
// By ratio: from two pivots, the second pivot plus the span between them times each of 24
// Fibonacci ratios. By sequence: a pivot plus each of eight Fibonacci day counts. Calendar days
// are counted as they come; weekends and holidays are not skipped.
namespace core::pivotdates {

constexpr int kRatioRows = 24;
constexpr int kDayCounts = 8;

// .236 … .786, 1.000 … 1.786, 2.000 … 2.786, 3.000 … 3.786, 4.000, in the grid's order:
// rows 1-12 in the left column, rows 13-24 in the right.
extern const std::array<long double, kRatioRows> kRatio;
// 13, 21, 34, 55, 89, 144, 233, 377.
extern const std::array<int, kDayCounts> kDayCount;

struct Pivots {
    double first = 0;  // pivot 1, a whole day
    double second = 0; // pivot 2, a whole day
    double span = 0;   // second - first: zero on the same day, negative when pivot 2 is earlier
};

// Only whole days count: a time of day either pivot carries is dropped.
Pivots makePivots(double pivot1, double pivot2);

// Pivot 2 plus span × ratio of row r (0-based); in general fractional.
double ratioDate(const Pivots& p, int row);

// The pivot plus the day count of column c (0-based); the pivot's time of day is kept, the
// date text shows the calendar day.
double sequenceDate(double pivot, int column);

// The 24 ratio dates in grid order; sink(row, dayNumber) is called as each is computed.
template <typename Sink>
void projectByRatio(const Pivots& p, Sink&& sink)
{
    for (int r = 0; r < kRatioRows; ++r)
        sink(r, ratioDate(p, r));
}

// The eight sequence dates of one pivot, shortest day count first.
template <typename Sink>
void projectBySequence(double pivot, Sink&& sink)
{
    for (int c = 0; c < kDayCounts; ++c)
        sink(c, sequenceDate(pivot, c));
}

} // namespace core::pivotdates
