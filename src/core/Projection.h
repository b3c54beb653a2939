#pragma once

#include <array>

// The UpTrend and DownTrend projections: eleven bounce levels, one per retracement ratio, and
// from each of them twelve targets, one per projection ratio.
namespace core::projection {

enum class Trend { Up, Down };

constexpr int kColumns = 11;
constexpr int kRows = 12;
constexpr int kResults = kColumns + kColumns * kRows; // 143 labels per page

// Ratio constants are extended-precision literals, as the formulas carry them.
// Columns 1-5 use the complement 1 - ratio, columns 6-11 the ratio itself.
extern const std::array<long double, kColumns> kBounceFactor;
extern const std::array<long double, kRows> kProjectionRatio;

struct Move {
    double low = 0;
    double high = 0;
    double range = 0;  // Up: High - Low. Down: Low - High (negative once the order is right).
    double spread = 0; // Down only: High - Low.
};

// Stores the range (and the spread going down); may overflow.
Move makeMove(Trend trend, double low, double high);

// Both pages refuse a Low that is not below the High.
inline bool inOrder(const Move& m) { return m.low < m.high; }

// Bounce level of column c (0-based). Going up, the levels below the Low are mirrored above
// zero; going down no absolute value is taken.
double bounce(Trend trend, const Move& m, int column);

// Target of row r (0-based) built on a column's stored bounce value.
double target(const Move& m, double bounceValue, int row);

// The same two formulas on any ratio, for a table of ratios other than the pages' (the
// evidence's random tables): `factor` is what the column multiplies by — the complement
// 1 - ratio for a retracement (a column of the first kind), the ratio itself for an
// extension — and `extension` says which kind of column it is. bounce() and target() are
// these on the pages' own factors and ratios.
double bounceAt(Trend trend, const Move& m, long double factor, bool extension);
double targetAt(const Move& m, double bounceValue, long double ratio);
// Whether column c is an extension (its factor the ratio itself).
constexpr bool isExtension(int column) { return column >= 5; }

// Index of a result in writing order: the 11 bounce values, then the cells column by column.
constexpr int bounceIndex(int column) { return column; }
constexpr int cellIndex(int column, int row) { return kColumns + column * kRows + row; }

// All 143 values in the order the page writes them; sink(index, value) is called as soon as a
// value is stored, so a fault part-way leaves the earlier values delivered.
template <typename Sink>
void project(Trend trend, const Move& m, Sink&& sink)
{
    std::array<double, kColumns> levels{};
    for (int c = 0; c < kColumns; ++c) {
        levels[c] = bounce(trend, m, c);
        sink(bounceIndex(c), levels[c]);
    }
    for (int c = 0; c < kColumns; ++c)
        for (int r = 0; r < kRows; ++r)
            sink(cellIndex(c, r), target(m, levels[c], r));
}

} // namespace core::projection
