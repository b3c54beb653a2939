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
//
// The threshold by volatility, X = k ATR (Threshold::atr, "3 ATR"): the same rule with the
// reach measured in price instead of percent: "at least X below H" means H − Low ≥ k × ATRᵢ,
// "at least X above L" means High − L ≥ k × ATRᵢ (the same billionth of slack), where i is
// the bar being tested. ATRᵢ is the average true range of kAtrBars (14) bars as it stands at
// the close of bar i, Wilder's: a bar's true range is the largest of High − Low, |High − the
// Close before| and |Low − the Close before| (the first bar's is High − Low); ATR₁₃ is the
// mean of the first fourteen true ranges and ATRᵢ = (13 × ATRᵢ₋₁ + TRᵢ) / 14 after it. So the
// test at bar i uses bars 0 … i and none after it, and the zigzag still runs as the bars
// arrive. Before the fourteenth bar no ATR is known: the extremes are followed, nothing
// reverses. Where the ATR is 0 (a run of flat bars with equal closes) nothing reverses either.
//
// The rule needs only the bars up to the one it looks at, so it runs as the bars arrive
// (ZigZag): a bar read from a file moves it on and can be let go. findSwings is that same rule
// run over a whole history; no other code decides a swing.
namespace bars::swings {

enum class Kind { Low, High };

constexpr int kAtrBars = 14;

// How far price must turn to make a swing point: a fraction of the extreme's price (0.05 for
// 5 %, the default), or a multiple of the average true range (3 for 3 ATR).
struct Threshold {
    enum class Unit { Percent, Atr };

    Unit unit = Unit::Percent;
    double value = 0.05;

    Threshold() = default;
    // A percent threshold as a fraction, as every caller wrote it before there were two units.
    Threshold(double fraction) : value(fraction) {}
    static Threshold percent(double fraction) { return Threshold(fraction); }
    static Threshold atr(double multiple)
    {
        Threshold t(multiple);
        t.unit = Unit::Atr;
        return t;
    }
    bool byAtr() const { return unit == Unit::Atr; }

    friend bool operator==(const Threshold& a, const Threshold& b) { return a.unit == b.unit && a.value == b.value; }
    friend bool operator!=(const Threshold& a, const Threshold& b) { return !(a == b); }
};

// A threshold as the trader writes it: a percentage as parseThreshold reads it, or a multiple
// of the ATR followed by "ATR" in any case, with or without a blank: "3atr", "2.5 ATR"
// (above 0 and at most 1000).
std::optional<Threshold> parseSwingThreshold(QString text);
// "5 %", "0.5 %", "3 ATR": as the window's box and the scan's notes write it.
QString thresholdText(const Threshold& threshold);

// A swing point carries what its users show of it without the bars: the bar it lies on and
// that bar's date and time, so that a caller that kept no bars still dates its legs.
struct Point {
    std::size_t bar; // index of its bar in the history, counting from the first bar given
    qint64 time;     // its bar's time (bars::Bar::time)
    Kind kind;
    double price;
    bool confirmed; // false for the last point, which a later bar may still move

    QDate date() const { return QDate::fromJulianDay(time / 86400); }
};

// The zigzag rule run bar by bar, the bars in rising time as a history holds them. After each
// bar, points() is what findSwings gives on the bars so far. It holds no bar: only the two
// candidate extremes and the points. With `keep` set it holds only the last `keep` points
// (the provisional one counted), all that a caller wanting the last few legs needs, so that
// a history of any length is followed in the same little memory; count() still counts every
// point found.
class ZigZag {
public:
    static constexpr std::size_t kAll = 0;

    explicit ZigZag(Threshold threshold, std::size_t keep = kAll);

    void add(const bars::Bar& bar);

    // The points so far (the last `keep` of them), the provisional one last.
    std::vector<Point> points() const;
    // Every point found so far, those let go and the provisional one included.
    std::size_t count() const;
    // The bars given so far.
    std::size_t bars() const { return bars_; }

private:
    enum class Move { Open, Up, Down };
    struct Extreme {
        std::size_t bar = 0;
        qint64 time = 0;
        double price = 0;
    };

    void confirm(const Extreme& at, Kind kind);
    // The reach of a reversal from an extreme at `price`, in price, at the bar being tested;
    // infinite where the ATR is not known yet.
    double reach(double price) const;
    bool fellFrom(double from, double to) const;
    bool roseFrom(double from, double to) const;

    Threshold threshold_;
    double atr_ = 0;       // ATRᵢ of the bar being tested (known from the 14th bar)
    double lastClose_ = 0;
    std::size_t keep_;
    std::size_t bars_ = 0;
    std::size_t dropped_ = 0; // confirmed points let go
    Move move_ = Move::Open;
    Extreme hi_, lo_; // the candidate High and Low
    std::vector<Point> confirmed_;
};

std::vector<Point> findSwings(const std::vector<bars::Bar>& bars, Threshold threshold);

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
// A history's price as its boxes get it: at the history's quoting (core/PriceDecimals.h), so
// that 42.509998, as data sites write 42.51, is "42.51" in a history quoted to two decimals.
// A price the quoting would change by more than the file's noise (an old, split-adjusted bar
// with long fractions) is written as above.
QString priceBoxText(double price, int quotedDecimals, QStringView decimalSeparator);

// The change from one swing point's price to the next in percent of the first price's
// magnitude; nothing where there is none (from a price of zero) or where it is beyond what a
// double holds.
std::optional<double> changePercent(double from, double to);

} // namespace bars::swings
