#pragma once

#include "bars/Bar.h"

#include <QColor>
#include <QString>
#include <optional>
#include <vector>

// The trader's drawings on a chart: what each tool makes of its points, computed through the
// calculator pages' sheets, and the list of a history's drawings with its undo and redo. No
// widget: the chart draws them and edits them, the drawings file keeps them.
namespace chart::drawings {

// Retracement (two points: the move's bounce levels with its LOW and HIGH), Extension (three:
// the move A → B projected from C by the projection ratios), Time ratios (two pivots: the
// dates by ratio of their span), Time sequence (one pivot: its Fibonacci day counts).
enum class Tool { Retracement, Extension, TimeRatios, TimeSequence };

struct ToolInfo {
    Tool tool;
    const char* caption;  // "Retracement"
    const char* name;     // how the drawings file spells it: "retracement"
    char key;             // the key that picks it while the chart has the focus
    int points;           // how many points the tool takes
    bool prices;          // horizontal price lines (else vertical date lines)
};
const std::vector<ToolInfo>& tools();
const ToolInfo& info(Tool tool);

// A point of a drawing: a bar's time (bars::Bar::time) and a price.
struct Anchor {
    qint64 time = 0;
    double price = 0;
};
inline bool operator==(const Anchor& a, const Anchor& b) { return a.time == b.time && a.price == b.price; }

struct Drawing {
    Tool tool = Tool::Retracement;
    std::vector<Anchor> anchors; // as many as the tool takes, in the order they were placed
    QColor colour;
    bool visible = true;
    bool extendLeft = false;     // the lines run from the left edge, not from the first point
};
inline bool operator==(const Drawing& a, const Drawing& b)
{
    return a.tool == b.tool && a.anchors == b.anchors && a.colour == b.colour && a.visible == b.visible
           && a.extendLeft == b.extendLeft;
}

// The colour a new drawing takes: the tools' own, one per tool.
QColor defaultColour(Tool tool);

// A price line of a drawing: its price, the ratio it stands for (".618", "LOW") and its caption,
// the ratio and the price as the page writes it.
struct PriceLine {
    double price;
    QString ratio;
    QString caption;
};

// A date line: the day it marks (a bar time at midnight) and its ratio or day count.
struct DateLine {
    qint64 time;
    QString ratio;
};

// The price lines of a retracement or an extension, at `decimals` (the trend page's): the
// bounce row of the move's UpTrend or DownTrend sheet with the LOW and the HIGH, or the
// targets the sheet's projection ratios make of A → B from C. Nothing for a time tool, for
// points not yet all placed, or for a move of no height.
std::vector<PriceLine> priceLines(const Drawing& drawing, int decimals);
// The date lines of a time tool through the Dates page's sheets; nothing for a price tool.
std::vector<DateLine> dateLines(const Drawing& drawing);

// Whether the move of a drawing goes up: its second point above its first.
bool rises(const Drawing& drawing);

// The drawing moved whole, as a drag by its line moves it: every point `bars` bars on (back
// when negative) and `price` higher, so that its shape stays what the trader drew. Its points
// stay on the history's bars: a shift past the first or the last bar goes only as far as the
// point nearest that end can. A price shift that would take a point to zero or below is not
// made (a price scale, and the log scale above all, has no room there); the bars still move.
Drawing movedBy(const Drawing& drawing, const std::vector<bars::Bar>& history, std::ptrdiff_t bars, double price);

// A history's drawings with the trader's undo and redo. Every change is one step: made with
// commit() after the list was edited through edit(), or by add()/remove(). A drag edits
// through edit() as it goes and commits once at its end, so that one Ctrl+Z undoes it.
class Board {
public:
    const std::vector<Drawing>& all() const { return items_; }
    std::size_t size() const { return items_.size(); }
    const Drawing& operator[](std::size_t i) const { return items_[i]; }

    // Replaces everything (a history opened) and forgets the steps.
    void reset(std::vector<Drawing> drawings);

    void add(Drawing drawing);
    void remove(std::size_t index);
    // The drawing to change in place; the change is a step once commit() is called.
    Drawing& edit(std::size_t index) { return items_[index]; }
    // Replaces every drawing; a step once commit() is called.
    void replace(std::vector<Drawing> drawings) { items_ = std::move(drawings); }
    // Ends a change made through edit() or replace(): a step when anything changed since the last one.
    bool commit();
    // Puts back what was there before the last step, or again after it. False when there is
    // none to undo or redo.
    bool undo();
    bool redo();
    bool canUndo() const { return !undo_.empty(); }
    bool canRedo() const { return !redo_.empty(); }

private:
    std::vector<Drawing> items_;
    std::vector<Drawing> committed_; // as after the last step
    std::vector<std::vector<Drawing>> undo_, redo_;
};

} // namespace chart::drawings
