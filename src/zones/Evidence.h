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
//   4. Chance: each of N trials reorders the history's own legs. It keeps P0 and the
//      alternation of directions, permutes the legs' sizes as log ratios |ln(Pj+1 / Pj)|, the
//      up legs' among the up positions and the down legs' among the down positions (so the
//      drift is kept), rebuilds the swing prices from them (positive by construction) and runs
//      the same levels, zones and hit rule on the rebuilt points. The figures: hits and hit %
//      of the history as it ran, the trials' mean hit % and their 2.5–97.5 % band, and
//      p = (1 + trials with at least as many hits) / (1 + N).
//   5. By ratio: for each ratio of the BOUNCE row, the share of turns within the tolerance of
//      its level, beside that ratio's mean share on the reordered legs. Depths: every turn's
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
// - Why reordering the legs is chance: on a random walk the zigzag's legs are independent, and
//   alike within a direction. A swing point is confirmed at the first bar that reverses T from
//   the extreme, a stopping time, so by the strong Markov property what comes after it owes
//   nothing to the legs before. Under "a turn does not depend on the leg before it" the order
//   the legs came in is then one of equally many, equally likely orders, and p above is a
//   valid p-value: it comes to 0.05 or below on at most 5 % of such histories. It errs, if at
//   all, on the side of chance: a trial with exactly as many hits counts against the history,
//   which weighs where hits are few (the tests find 2 to 5 % at 0.05 or below on seeded walks
//   with and without drift, and 35 to 46 % at 0.5 or below; ties split evenly would bring the
//   latter to 43 to 49 %). A history that turns on the levels of
//   the leg before loses that when its legs are reordered. Chance so asks the one question
//   the levels answer: did the turns depend on the legs before them, at the levels' ratios?
// - The rebuilt points: Q0 = P0, Qj+1 = Qj × (Pi+1 / Pi) for the leg i put at position j (the
//   log ratio added), each Qj then quoted as the history is (bars::historyDecimals, never
//   below its smallest step) and taken as its box reads it: a reordered history is as coarse
//   as the one it came from, so that its turns meet its levels' rounding as often. A history
//   with a swing price at or below zero has no log ratios: it says so instead of figures.
// - Levels on the rebuilt points are those of the history itself: the pages' arithmetic at
//   the decimals the scan writes the history's levels with.
// - The random numbers: trial i draws from its own std::mt19937_64 seeded with
//   splitmix64(S + (i + 1) × 0x9E3779B97F4A7C15), whose output the C++ standard fixes bit for
//   bit; it shuffles the up legs' sizes, then the down legs', by Fisher–Yates from the top
//   position down, each position's pick a whole number below its count from the raw 64-bit
//   draws (the high half of draw × count, a draw refused where its low half would bias it).
//   No standard distribution or shuffle is used: they differ between standard libraries.
//   Trial i of every history draws from that same stream, which is what lets their hits be
//   added trial by trial, and lets a trial be run on any worker in any order.
// - The band: the 2.5 and 97.5 percentiles of the trials' hit %, between the two nearest
//   order statistics (linear interpolation). A ratio's chance share (5): the mean, over the
//   trials, of the share of turns within the tolerance of that ratio's level.
// - A leg whose page would refuse it or whose arithmetic fails (a price beyond what a double
//   holds) tests no turn; a history with fewer than three known swing points (no turn to
//   test) says so.
//
// How it runs fast: the swing points are taken once; a trial only rebuilds their prices and
// computes levels and hits. For the zone test the zone rule runs only on the levels near the turn:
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

// The price a label shows for a value at `decimals` decimals, read back as the zone rule is
// handed it (confluence::shownPrice of core::price's text), without writing the text where
// the value is plainly not on a rounding edge. Nothing for a value no label shows as a price.
std::optional<double> shownLevel(double value, int decimals);

// A history's swing points as the rule takes them (1): the known points only, each price as
// an input box reads it.
struct Prepared {
    QString symbol;
    int decimals = 2; // the levels'
    int quoted = 2;   // the history's prices'
    std::vector<bars::swings::Point> points; // P0 … Pn, the open last point left out
    std::vector<double> prices;              // their prices as the boxes read them
    // Leg j runs from point j to point j+1: its page's move, and whether its page runs it.
    std::vector<core::projection::Move> moves;
    std::vector<bool> usable;
};
Prepared prepare(const bars::History& history, const Settings& settings);

// Whether the legs can be reordered (4): every known swing price read and above zero.
bool reorderable(const Prepared& prepared);
// Trial `trial`'s history from `seed` (4): the same points with rebuilt prices, moves and
// usable legs. The prepared history itself where it is not reorderable.
Prepared reordered(const Prepared& prepared, std::uint64_t seed, int trial);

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
    // Summed over the trials: each ratio's turns near its level on the reordered legs.
    std::array<long long, kBounceRatios> randomNear{};
    int trials = 0;
    std::vector<double> depths; // every tested turn's retracement
    // Beside each depth, the tolerance as a share of the same leg: how far from a ratio that
    // turn's depth may lie and still come within the tolerance of the ratio's level.
    std::vector<double> reach;
    QString fault;

    // The share (%) of the level test's turns near the c-th Fibonacci ratio's level, and its
    // trials' mean share on the reordered legs; nothing without turns.
    std::optional<double> nearPercent(int c) const;
    std::optional<double> randomNearPercent(int c) const;
    // What the row says instead of figures: "too few swings: 2 at 5 %"; empty when done.
    QString note(const Settings& settings) const;
    // Another history's figures added (6): the pooled row.
    void add(const Result& other);
};

// The rule on a history held whole, its settings' trials from its seed. `stop`, when set, ends
// it between trials (Status::Stopped); `progress` hears now and then how many trials are done.
Result evaluate(const bars::History& history, const Settings& settings, const std::atomic<bool>* stop = nullptr,
                const std::function<void(int done)>& progress = {});

// Many files on `threads` workers (0: one per core); as zones::scan::scanFiles: `done` hears
// each file's result with its index, one call at a time, in the order they end; `stop` ends
// the work, a file being tested included. The work is balanced: a history read and its
// swings taken, its trials are cut into parts that any worker runs, the largest first, and a
// worker reads the next file while the others still test, so the last history does not keep
// one worker busy while the rest wait.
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
// "Random" is chance as the rule has it (4, 5): the figures of the same legs in random order.
QStringList header();
QStringList ratioHeader();
// A result's cells (percentages with one decimal, p with three); the note in the first
// figure's place where it has none.
QStringList cells(const Result& result, const Settings& settings, const QString& decimalPoint);
// The by-ratio rows: ".236", turns near, %, random %.
std::vector<QStringList> ratioRows(const Result& result, const QString& decimalPoint);
// The ratio as the pages' header writes it: ".236", "1.618".
QString ratioText(double ratio);

// The plain sentence: what the figures allow and no more. "On AAPL, 38 of 160 turns (23.8 %)
// came within 0.25% of the last leg's bounce levels; the same legs in random order give 21.0 %
// (17.5–24.4 %); p = 0.12: no better than chance here, on this history at these settings (…)."
// One for levels, one for zones.
QString sentence(const Result& result, const Settings& settings, bool zones);

} // namespace zones::evidence
