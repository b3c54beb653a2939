#pragma once

#include "bars/BarHistory.h"
#include "bars/Swings.h"
#include "core/Projection.h"
#include "zones/Confluence.h"
#include "zones/Scan.h"

#include <QString>
#include <QStringList>
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

// Evidence: did the levels and zones matter on this symbol, or no more than chance?
//
// The rule (no look-ahead anywhere). For one history, threshold T (5 %), legs L (3),
// tolerance (0.25 %), trials N (1,000), seed S (1):
//   1. Its swing points P0 … Pn at T; the open last point is left out. A point is known once
//      price has reversed T from it, which is never after the next point, so levels built
//      from the legs ending at Pk may be held against Pk+1.
//   2. Level test: for each k ≥ 1, the BOUNCE row of the last leg (Pk−1, Pk) on its page
//      (UpTrend for an upward leg, DownTrend for a downward one, as the scan takes a leg's
//      prices). The turn Pk+1 is a hit when it lies within the tolerance of one of those
//      levels.
//   3. Zone test: for each k ≥ L, the zones (zone rule, two legs or more) of the last L legs'
//      levels, as the scan builds them. The turn Pk+1 is a hit when it lies inside a zone or
//      within the tolerance of its nearer edge.
//   4. Chance: each of N trials replaces the ratio tables by as many ratios drawn uniformly
//      over the same range (.236 … 2.000, sorted; a seeded generator, so the same S gives the
//      same figures on every machine) and runs the same levels, zones and hit rule on the same
//      swing points. The figures: hits and hit % of the Fibonacci ratios, the trials' mean
//      hit % and their 2.5–97.5 % band, and p = (1 + trials with at least as many hits) /
//      (1 + N).
//   5. By ratio: for each ratio of the BOUNCE row, the share of turns within the tolerance of
//      its level, beside the trials' mean share for one random ratio. Depths: every turn's
//      retracement |Pk+1 − Pk| / |Pk − Pk−1|.
//   6. Several histories: their turns and hits are added, trial by trial (trial i of every
//      history uses the same seed stream), so the pooled p is that of the sum.
//
// What the words mean here, where the rule leaves a choice:
// - A leg's prices are those its page's input boxes would read (bars::swings::priceBoxText),
//   and every level is the price its label shows, at the decimals the scan writes the
//   history's levels with (zones::scan::levelDecimals: the history's quoting). That quoting
//   is a property of the instrument, not a move of its price; it is the one thing taken from
//   the whole history.
// - "Within the tolerance" is the zone rule's own test (confluence::Tolerance::joins): the
//   turn and the level (or the zone's nearer edge) lie within the tolerance of the larger of
//   their two magnitudes.
// - The ratio tables are the pages' two: the eleven retracement and extension ratios of the
//   BOUNCE row (.236 … .786, 1.236 … 2.000) and the twelve projection ratios of the targets
//   (.236 … 2.000). A random table draws eleven and twelve ratios uniformly over
//   [.236, 2.000) and sorts each. A random ratio below 1 is taken as a retracement (the
//   page's complement form), one of 1 or more as an extension, so that each level is computed
//   by the very arithmetic of the page's columns (core::projection::bounceAt, targetAt).
// - The random numbers: std::mt19937_64 seeded with S, whose output the C++ standard fixes
//   bit for bit; each uniform is the top 53 bits of one draw over 2^53. Trial i takes the
//   i-th 23 uniforms (eleven bounce ratios, then twelve projection ratios). The tables are
//   the same for every history, which is what lets their hits be added trial by trial.
// - The band: the 2.5 and 97.5 percentiles of the trials' hit %, between the two nearest
//   order statistics (linear interpolation). The random ratio's share (5): the mean, over the
//   trials and over the eleven ratios of each, of the share of turns within the tolerance of
//   that ratio's level.
// - A leg whose page would refuse it or whose arithmetic fails (a price beyond what a double
//   holds) tests no turn; a history with fewer than three known swing points (no turn to
//   test) says so.
//
// How it runs fast: the swing points and the legs' moves are taken once; a trial computes
// only levels and hits. For the zone test the zone rule runs only on the levels near the turn:
// the rule takes its zones within each group of levels that chain within the tolerance,
// independently of the other groups, so the groups that reach near the turn decide the
// turn's hit alone (the window is widened until no such group can reach beyond it).
namespace zones::evidence {

struct Settings {
    // Threshold, legs, tolerance, decimals and how the files are read: the scan's own. Of its
    // timeframes the first is taken: the swings are those of the history's bars in it
    // (bars/Timeframe.h), the quoting the file's.
    zones::scan::Settings scan;
    int trials = 1000;
    std::uint64_t seed = 1;
};

constexpr int kBounceRatios = core::projection::kColumns;    // 11
constexpr int kProjectionRatios = core::projection::kRows;  // 12
constexpr double kLowestRatio = 0.236;
constexpr double kHighestRatio = 2.0;

// A ratio table: the BOUNCE row's ratios and the targets' projection ratios, each with what
// its column multiplies by (core/Projection.h).
struct Ratios {
    std::array<double, kBounceRatios> bounce{};         // the ratio itself, as a depth
    std::array<long double, kBounceRatios> factor{};    // complement or the ratio
    std::array<bool, kBounceRatios> extension{};
    std::array<long double, kProjectionRatios> projection{};
};

// The pages' table.
const Ratios& fibonacci();
// The tables of trials 0 … count-1 from `seed` (see the header).
std::vector<Ratios> randomTables(std::uint64_t seed, int count);

// The price a label shows for a value at `decimals` decimals, read back as the zone rule is
// handed it (confluence::shownPrice of core::price's text), without writing the text where
// the value is plainly not on a rounding edge. Nothing for a value no label shows as a price.
std::optional<double> shownLevel(double value, int decimals);

// A history's swing points as the rule takes them (1): the known points only, each price as
// an input box reads it.
struct Prepared {
    QString symbol;
    int decimals = 2;
    std::vector<bars::swings::Point> points; // P0 … Pn, the open last point left out
    std::vector<double> prices;              // their prices as the boxes read them
    // Leg j runs from point j to point j+1: its page's move, and whether its page runs it.
    std::vector<core::projection::Move> moves;
    std::vector<bool> usable;
};
Prepared prepare(const bars::History& history, const Settings& settings);

// One ratio table's hits on a history: the level test (2), the zone test (3), and for each
// ratio of the BOUNCE row the turns within the tolerance of its level (5).
struct Hits {
    int levelTurns = 0, levelHits = 0;
    int zoneTurns = 0, zoneHits = 0;
    std::array<int, kBounceRatios> near{};
};
// The one function the Fibonacci figures and every trial go through.
Hits hits(const Prepared& prepared, const Ratios& ratios, const Settings& settings);

// What was held against one turn Pk+1 (k as in the rule): the bounce levels of the leg
// (Pk−1, Pk) as shown, and the zones of the last L legs (empty before k reaches L, or where
// they form none). For a look at the rule's inputs: the tests show that none of them moves
// when the turn or a later bar does.
struct HeldLevels {
    std::size_t turn = 0; // index of the turn's point, k + 1
    std::vector<double> bounce;
    std::vector<std::pair<double, double>> zones; // low, high
};
std::vector<HeldLevels> heldLevels(const Prepared& prepared, const Ratios& ratios, const Settings& settings);

// A test's figures: the Fibonacci hits and each trial's.
struct Test {
    int turns = 0;
    int hits = 0;
    std::vector<int> trialHits; // one per trial

    void add(const Test& other); // turns and hits added, trial by trial
};

struct Figures {
    double percent = 0;     // hits in % of turns
    double randomPercent = 0;
    double randomLow = 0;   // 2.5 %
    double randomHigh = 0;  // 97.5 %
    double p = 1;
};
// Nothing for a test without turns.
std::optional<Figures> figures(const Test& test);

enum class Status {
    Done,
    NoBars,
    TooFewSwings, // no turn to test: fewer than three known swing points
    Stopped,      // cancelled before it ended
    Fault
};

struct Result {
    QString symbol;
    QString path;
    Status status = Status::NoBars;
    int swings = 0;   // known swing points
    int decimals = 2;
    Test level, zone;
    std::array<int, kBounceRatios> near{};   // the Fibonacci ratios' turns near their levels
    double randomNear = 0; // summed over the trials, of the mean turns near one random ratio
    int trials = 0;
    std::vector<double> depths; // every tested turn's retracement
    // Beside each depth, the tolerance as a share of the same leg: how far from a ratio that
    // turn's depth may lie and still come within the tolerance of the ratio's level.
    std::vector<double> reach;
    QString fault;

    // The share (%) of the level test's turns near the c-th Fibonacci ratio, and the trials'
    // mean share for one random ratio; nothing without turns.
    std::optional<double> nearPercent(int c) const;
    std::optional<double> randomNearPercent() const;
    // What the row says instead of figures: "too few swings: 2 at 5 %"; empty when done.
    QString note(const Settings& settings) const;
    // Another history's figures added (6): the pooled row.
    void add(const Result& other);
};

// The rule on a history held whole. `stop`, when set, ends it between trials (Status::Stopped);
// `progress` hears now and then how many trials are done.
Result evaluate(const bars::History& history, const Settings& settings, const std::vector<Ratios>& tables,
                const std::atomic<bool>* stop = nullptr, const std::function<void(int done)>& progress = {});

// Many files on `threads` workers (0: one per core), each reading and testing one file at a
// time; as zones::scan::scanFiles: `done` hears each file's result with its index, one call at
// a time; `stop` ends the work, a file being tested included. The tables are drawn once.
struct FileResult {
    QString path;
    std::optional<Result> result;
    QString error; // the file could not be read
    bars::BadRows badRows;
};
void evaluateFiles(const QStringList& paths, const Settings& settings, const QLocale& locale,
                   const std::function<void(int index, FileResult result)>& done, int threads = 0,
                   const std::atomic<bool>* stop = nullptr);

// The pooled row of several results (6), named "All".
Result pooled(const std::vector<const Result*>& results);

// The table's headers: Symbol, Turns, Level Hits, Level %, Random Level %, Random Level Low %,
// Random Level High %, Level p, Zone Turns, Zone Hits, Zone %, Random Zone %, Random Zone Low
// %, Random Zone High %, Zone p; and the by-ratio table's: Ratio, Turns Near, %, Random %.
QStringList header();
QStringList ratioHeader();
// A result's cells (percentages with one decimal, p with three); the note in the first
// figure's place where it has none.
QStringList cells(const Result& result, const Settings& settings, const QString& decimalPoint);
// The by-ratio rows: ".236", turns near, %, random %.
std::vector<QStringList> ratioRows(const Result& result, const QString& decimalPoint);
// The ratio as the pages' header writes it: ".236", "1.618".
QString ratioText(double ratio);

// The plain sentence: what the figures allow and no more. "38 of 160 turns (23.8 %) came
// within 0.25% of a bounce level; random ratios give 21.0 % (17.5–24.4 %); p = 0.12: no better
// than chance here, on this history and these settings." One for levels, one for zones.
QString sentence(const Result& result, const Settings& settings, bool zones);

} // namespace zones::evidence
