#pragma once

#include <QString>
#include <QStringView>
#include <limits>
#include <optional>
#include <vector>

// Confluence: where the levels of several sources lie close together.
//
// The zone rule:
//   1. Every level belongs to a source (Level::page): a swing typed on a page (the ladder,
//      helixor-calc confluence), a leg of a history (the scan, the ladder's legs), a pivot's
//      dates. A source is evidence of its own; a zone is where several of them agree.
//   2. Within one source, levels at the same price are one level: a projection grid shows its
//      High in every cell T(r, r), and that is one price the swing points at, not eleven.
//      Callers hand over the prices as their labels show them, so "the same price" is the
//      same shown price; "levels" are the distinct (source, price) pairs. The first of them
//      in the given order stands for the others (Cluster::members), the others are kept
//      beside it (Cluster::alike), so that a list can name them all.
//   3. A zone is a run of neighbouring levels whose span (its highest level less its lowest)
//      is within the tolerance: a percentage of the larger magnitude of the run's two ends,
//      or an absolute amount. A zone is never wider than the tolerance: levels do not chain.
//   4. Zones are taken strongest first: of all runs, the one with the most distinct sources,
//      then the most levels, then the narrowest, then the lowest. Its levels leave the pool,
//      and the search repeats on what is left until no run holds levels of two sources. A
//      run never reaches across a zone already taken (the levels either side of a zone are
//      no neighbours), so zones never overlap. A zone needs at least two sources: one page
//      alone has none, however many of its levels lie together.
//   5. The zones are listed in the order they were taken: that is their rank.
//
// A percentage tolerance is taken of the larger magnitude of the run's ends, so a set of
// levels and its mirror image (every price negated) give the same zones; a percentage above
// 100 counts as 100 (at 100 % any two levels of one sign lie within it already; only runs
// across zero would tell, and a zone across zero means nothing). Every comparison allows a
// rounding slack of one part in 10^9 of that magnitude, so that a span that is the tolerance
// on paper (20.05 - 20.00 against 0.25 % of 20.05) is within it although its binary
// difference is a hair larger. Prices that are not finite are left out.
//
// The search: sorting, then two pointers find each level's widest run to its right, whose
// strengths a priority queue keeps; taking a zone shortens only the runs that reach into it
// from the left, each in one sweep. n log n for n levels as levels lie in practice.
namespace zones::confluence {

struct Tolerance {
    enum class Kind { Percent, Absolute };
    Kind kind = Kind::Percent;
    double amount = 0.25; // percent of the price, or a price difference

    static Tolerance percent(double p) { return {Kind::Percent, p}; }
    static Tolerance absolute(double a) { return {Kind::Absolute, a}; }

    // Whether a run from price a to price b >= a lies within the tolerance (see above).
    bool joins(double a, double b) const;
};

// "0.25%" (a percentage) or "0.05" (an absolute amount), blanks around allowed, '.' as the
// decimal point. Nothing for a text that is no number, or is negative or not finite.
std::optional<Tolerance> parseTolerance(QStringView text);
// The tolerance as parseTolerance reads it back: "0.25%", "0.05".
QString toleranceText(const Tolerance& tolerance);

struct Level {
    double price = 0;
    int page = 0; // the source the level comes from: a page's swing, a leg, a pivot
};

// A zone (the type keeps the name the lists and the scan know it by).
struct Cluster {
    // Its levels, one index into the given levels for each distinct (source, price), lowest
    // price first (equal prices in the given order).
    std::vector<int> members;
    // The other given levels that the members stand for (the same source at the same price),
    // in the given order.
    std::vector<int> alike;
    double low = 0;
    double high = 0;
    int pages = 0;            // different sources among the members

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

// The zones of the levels, strongest first (see above).
std::vector<Cluster> clusters(const std::vector<Level>& levels, const Tolerance& tolerance);

// Time confluence, by the same rule with days: each level's price is a day number, of which
// only the calendar day (the whole part) counts, so that the dates of one source on one day
// are one date; a zone's dates lie within `days` calendar days of each other (its first and
// last date at most that far apart) and come from at least two sources.
std::vector<Cluster> dateClusters(const std::vector<Level>& dates, int days);

} // namespace zones::confluence
