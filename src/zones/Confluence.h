#pragma once

#include <QString>
#include <QStringView>
#include <limits>
#include <optional>
#include <vector>

// Confluence: where levels from different ratios, swings and pages lie close together.
//
// The cluster rule:
//   1. The levels are sorted by price; equal prices keep the order they were given in.
//   2. Walking up the sorted prices, each level joins the cluster of the level below it when
//      the gap between the two is within the tolerance (gap <= tolerance, so a gap exactly at
//      the tolerance joins); otherwise it starts a new cluster. This is single linkage: a
//      cluster may be wider than the tolerance as long as no gap inside it is.
//   3. A cluster needs at least two levels; a lone level is no cluster.
//   4. Clusters are ranked by their number of levels (more first), then by the number of
//      different pages they draw from (more first), then by width (narrower first), then by
//      their lowest price (lower first). The order is fully determined by the input.
//
// A percentage tolerance is taken of the larger magnitude of the two neighbours, so a set of
// levels and its mirror image (every price negated) cluster alike. Every comparison allows a
// rounding slack of one part in 10^9 of that magnitude, so that a gap that is the tolerance on
// paper (20.05 - 20.00 against 0.25 % of 20.05) joins although its binary difference is a hair
// larger. Prices that are not finite are left out.
//
// Sorting and one sweep: n log n for n levels.
namespace zones::confluence {

struct Tolerance {
    enum class Kind { Percent, Absolute };
    Kind kind = Kind::Percent;
    double amount = 0.25; // percent of the price, or a price difference

    static Tolerance percent(double p) { return {Kind::Percent, p}; }
    static Tolerance absolute(double a) { return {Kind::Absolute, a}; }

    // Whether neighbours at prices a <= b lie within the tolerance of each other.
    bool joins(double a, double b) const;
};

// "0.25%" (a percentage) or "0.05" (an absolute amount), blanks around allowed, '.' as the
// decimal point. Nothing for a text that is no number, or is negative or not finite.
std::optional<Tolerance> parseTolerance(QStringView text);
// The tolerance as parseTolerance reads it back: "0.25%", "0.05".
QString toleranceText(const Tolerance& tolerance);

struct Level {
    double price = 0;
    int page = 0; // which page (or other source group) the level comes from
};

struct Cluster {
    std::vector<int> members; // indices into the levels, lowest price first
    double low = 0;
    double high = 0;
    int pages = 0;            // different pages among the members

    int count() const { return static_cast<int>(members.size()); }
    double width() const { return high - low; }
    // Half-way between the lowest and the highest level (also where their distance is beyond
    // what a double holds).
    double middle() const
    {
        const double half = (high - low) / 2;
        return half <= std::numeric_limits<double>::max() ? low + half : low / 2 + high / 2;
    }
};

// The clusters of the levels, strongest first (see above).
std::vector<Cluster> clusters(const std::vector<Level>& levels, const Tolerance& tolerance);

// Dates that fall within ±days calendar days of each other, by the same rule: each level's
// price is a day number, of which only the calendar day (the whole part) counts.
std::vector<Cluster> dateClusters(const std::vector<Level>& dates, int days);

} // namespace zones::confluence
