#pragma once

#include "bars/BarHistory.h"

#include <QString>
#include <QStringView>
#include <optional>
#include <vector>

// The swing points of a bar history by the zigzag rule.
//
// The rule, with X the threshold (0.05 for 5 %):
// - Until the first reversal the direction is open: the highest High and the lowest Low so
//   far are both candidates. The first bar whose Low lies at least X below the highest High
//   makes that High a swing High (the move is now down); the first bar whose High lies at
//   least X above the lowest Low makes that Low a swing Low (the move is now up). When one bar
//   does both, the extreme reached earlier is the first swing point, and the other extreme,
//   when it came after it, can be confirmed by the same bar.
// - Moving up, a bar with a High above the candidate High replaces it; otherwise a bar whose
//   Low lies at least X below the candidate High confirms it as a swing High and its own Low
//   is the new candidate Low. Moving down is the mirror image.
// - "At least X below H" means H − Low ≥ X × |H| (and Low is below H); "at least X above L"
//   means High − L ≥ X × |L| (and High is above L). A difference short of the limit by less
//   than a billionth of it counts as reaching it, so that 100 → 95 is a 5 % move although
//   0.05 is not exact in binary.
// - A bar that sets a new extreme does not also reverse from it: the order of High and Low
//   inside one bar is unknown.
// - Equal extremes: the earlier bar keeps the point (a later equal High does not replace it).
// - The last candidate, not yet confirmed by a reversal, ends the list as a provisional
//   point. It always lies at least X from the point before it.
// A history with no reversal of X (a single bar, a flat run, a drift under X) has no swings.
namespace bars::swings {

enum class Kind { Low, High };

struct Point {
    std::size_t bar; // index into the history's bars
    Kind kind;
    double price;
    bool confirmed; // false for the last point, which a later bar may still move
};

std::vector<Point> findSwings(const std::vector<bars::Bar>& bars, double threshold);

// Two swing points: from the earlier to the later one.
struct Swing {
    Point from, to;
    bool up() const { return to.kind == Kind::High; }
};

// The latest swing: the last two points. With `kind` set, the latest swing ending at a point
// of that kind (a High for an upward move, a Low for a downward one).
std::optional<Swing> latestSwing(const std::vector<Point>& points, std::optional<Kind> endingAt = {});

// A threshold as the trader writes it: "5%", "5" or "0.5 %" (percent), > 0 and < 100.
std::optional<double> parseThreshold(QString text);

// A price as an input box reads it: at most ten characters, the shortest that give the value
// back (with decimals where they do, else with an exponent, 3.123E-09), or else as many
// decimals as ten characters hold, or the exponent form when that comes nearer.
QString priceBoxText(double price, QStringView decimalSeparator);

// The change from one swing point's price to the next in percent of the first price's
// magnitude; nothing where there is none (from a price of zero) or where it is beyond what a
// double holds.
std::optional<double> changePercent(double from, double to);

} // namespace bars::swings
