/*
 * Computes what each drawing shows and keeps the list of drawings with its undo steps. Price and
 * date lines take the same path: the anchors become sheet entries, the sheet runs into a
 * collector, and its stored results become lines with captions. An extension goes one step further
 * and projects its targets from the third point. Moving a drawing works on a copy, which the
 * caller puts into the board. The board compares whole lists to decide whether a change is a step.
 */
#include "chart/Drawings.h"

#include "bars/Swings.h"
#include "core/CalcError.h"
#include "core/DayNumber.h"
#include "core/PriceText.h"
#include "core/Projection.h"
#include "core/SheetRunner.h"
#include "core/Sheets.h"
#include "toolkit/Palette.h"

#include <QDate>
#include <QLocale>
#include <algorithm>

namespace chart::drawings {
namespace {

using core::projection::Trend;
namespace sheets = core::sheets;

// What a sheet's run stores, by result.
class Collected final : public sheets::Delivery {
public:
    // Both lists are sized up front because results arrive by index; one that is not delivered
    // stays without a value.
    explicit Collected(int results) : values(std::size_t(results)), texts(std::size_t(results)) {}
    void result(int index, std::optional<double> value, const QString& text) override
    {
        values[std::size_t(index)] = value;
        texts[std::size_t(index)] = text;
    }
    void failed(const sheets::Check&) override { refused = true; }

    std::vector<std::optional<double>> values;
    std::vector<QString> texts;
    bool refused = false;
};

// Runs a sheet's first set on these entries; nothing when a check refuses them or a fault ends
// the run (a drawing with no lines, never an error box over the chart).
std::optional<Collected> runSheet(const sheets::Sheet& sheet, const std::vector<sheets::Entry>& entries,
                                  int decimals)
{
    Collected out(sheet.resultCount());
    sheets::Formatting formatting{QLocale()};
    formatting.priceDecimals = decimals;
    try {
        // A run can complete and still have had a check fail, so both are looked at.
        if (sheets::run(sheet, entries, formatting, out) != sheets::Outcome::Completed || out.refused)
            return std::nullopt;
    } catch (const core::CalcError&) {
        return std::nullopt;
    }
    return out;
}

// A price as the page's box reads it, so that the drawing's lines and the page's labels come
// from the same numbers.
QString boxText(double price) { return bars::swings::priceBoxText(price, QLocale().decimalPoint()); }
// Writes the price as the box text and reads it back, which gives the number the sheet itself
// works from.
double asTyped(double price) { return core::priceText(boxText(price), QLocale().decimalPoint()); }

// Bar times count seconds in days of 86400 from Julian day 0; the whole division drops the time of
// day. A time of 176400, two days and an hour, is Julian day 2, and converting back gives that
// day's midnight.
double dayOf(qint64 time) { return core::dayNumber(QDate::fromJulianDay(time / 86400)); }
qint64 timeOfDayNumber(double day)
{
    const QDate date = core::dateOfDayNumber(day);
    return date.isValid() ? date.toJulianDay() * 86400 : 0;
}

// The points and prices columns steer the code below: how many anchors a tool needs before it
// yields lines, and whether those are price or date lines.
const std::vector<ToolInfo> kTools = {
    {Tool::Retracement, "Retracement", "retracement", 'F', 2, true},
    {Tool::Extension, "Extension", "extension", 'X', 3, true},
    {Tool::TimeRatios, "Time ratios", "time-ratios", 'T', 2, false},
    {Tool::TimeSequence, "Time sequence", "time-sequence", 'S', 1, false},
};

} // namespace

const std::vector<ToolInfo>& tools() { return kTools; }

const ToolInfo& info(Tool tool)
{
    // The search result is dereferenced as it is, so a new Tool value needs its row in kTools.
    return *std::find_if(kTools.begin(), kTools.end(), [tool](const ToolInfo& t) { return t.tool == tool; });
}

QColor defaultColour(Tool tool)
{
    switch (tool) {
    case Tool::Retracement: return toolkit::colour::aqua;
    case Tool::Extension: return QColor(255, 90, 255);
    case Tool::TimeRatios: return toolkit::colour::yellow;
    case Tool::TimeSequence: return QColor(255, 160, 60);
    }
    return toolkit::colour::white;
}

// Equal prices count as not rising, so a flat move is treated as a down trend.
bool rises(const Drawing& d) { return d.anchors.size() >= 2 && d.anchors[1].price > d.anchors[0].price; }

Drawing movedBy(const Drawing& drawing, const std::vector<bars::Bar>& history, std::ptrdiff_t bars, double price)
{
    Drawing moved = drawing;
    if (history.empty() || drawing.anchors.empty())
        return moved;
    // The bar of each point (the last at or before its time, the first bar for one before it).
    std::vector<std::ptrdiff_t> at;
    // The search needs the history sorted by time. With bars at 10, 20 and 30, a point at 25 finds
    // the bar at 30 as the first later one and so stands on bar 1, the one at 20.
    for (const Anchor& a : drawing.anchors) {
        const auto after = std::upper_bound(history.begin(), history.end(), a.time,
                                            [](qint64 t, const bars::Bar& b) { return t < b.time; });
        at.push_back(after == history.begin() ? 0 : std::ptrdiff_t(after - history.begin()) - 1);
    }
    const auto [lowest, highest] = std::minmax_element(at.begin(), at.end());
    // One shift for all points, limited by the outermost ones: with points on bars 2 and 5 of 10,
    // it stays between -2 and 4.
    bars = std::clamp(bars, -*lowest, std::ptrdiff_t(history.size()) - 1 - *highest);
    double least = drawing.anchors.front().price;
    for (const Anchor& a : drawing.anchors)
        least = std::min(least, a.price);
    // The lowest point decides for all, since moving only some would change the shape. Written as
    // a negation so that a sum that is not a number drops the price shift too.
    if (!(least + price > 0))
        price = 0;
    for (std::size_t i = 0; i < moved.anchors.size(); ++i) {
        // To the bar so many on; a point not moved sideways keeps its time as it was.
        if (bars != 0)
            moved.anchors[i].time = history[std::size_t(at[i] + bars)].time;
        // Adds to the original's price, not to the copy's, with the same shift for every point.
        moved.anchors[i].price = drawing.anchors[i].price + price;
    }
    return moved;
}

std::vector<PriceLine> priceLines(const Drawing& d, int decimals)
{
    std::vector<PriceLine> lines;
    const ToolInfo& tool = info(d.tool);
    if (!tool.prices || int(d.anchors.size()) < tool.points)
        return lines;
    // The trend picks the sheet, and the sheet says which of its two entries is the low and which
    // the high. The anchors' order matters only for the trend.
    const Trend trend = rises(d) ? Trend::Up : Trend::Down;
    const double low = std::min(d.anchors[0].price, d.anchors[1].price);
    const double high = std::max(d.anchors[0].price, d.anchors[1].price);
    const sheets::Sheet& sheet = sheets::trend(trend);
    std::vector<sheets::Entry> entries(2, sheets::Entry(QString()));
    entries[std::size_t(sheets::trendLowInput(trend))] = boxText(low);
    entries[std::size_t(sheets::trendHighInput(trend))] = boxText(high);
    const std::optional<Collected> run = runSheet(sheet, entries, decimals);
    if (!run)
        return lines;
    const sheets::Layout& layout = sheet.sets[0].layout;
    sheets::Formatting formatting{QLocale()};
    formatting.priceDecimals = decimals;
    const auto line = [&](double price, const QString& ratio, const QString& text) {
        lines.push_back({price, ratio, ratio + QStringLiteral("  ") + text});
    };
    if (d.tool == Tool::Retracement) {
        for (int c = 0; c < core::projection::kColumns; ++c) {
            const int index = core::projection::bounceIndex(c);
            // A level the sheet gave no value for is left out, and the others still stand.
            if (run->values[std::size_t(index)])
                line(*run->values[std::size_t(index)], layout.header[1 + c], run->texts[std::size_t(index)]);
        }
        // LOW and HIGH are drawn at the price as typed, so that they agree with the levels
        // computed from it.
        line(asTyped(low), QStringLiteral("LOW"), sheets::formatted(sheets::Format::Price, asTyped(low), formatting));
        line(asTyped(high), QStringLiteral("HIGH"), sheets::formatted(sheets::Format::Price, asTyped(high), formatting));
        return lines;
    }
    // The targets grid projects the move from each bounce level; the extension projects it the
    // same way from its third point.
    const core::projection::Move move = core::projection::makeMove(trend, asTyped(low), asTyped(high));
    // From C as it stands: the grid projects from the bounce value as stored, not as shown.
    const double from = d.anchors[2].price;
    // All targets or none: a fault on a later row also drops the lines already made.
    try {
        for (int r = 0; r < core::projection::kRows; ++r) {
            const double target = core::projection::target(move, from, r);
            line(target, layout.rows[std::size_t(1 + r)].caption, sheets::formatted(sheets::Format::Price, target, formatting));
        }
    } catch (const core::CalcError&) {
        lines.clear();
    }
    return lines;
}

// Dates go through the sheet as day numbers, so the lines mark whole days even when the points
// stand on bars within a day.
std::vector<DateLine> dateLines(const Drawing& d)
{
    std::vector<DateLine> lines;
    const ToolInfo& tool = info(d.tool);
    if (tool.prices || int(d.anchors.size()) < tool.points)
        return lines;
    const bool ratios = d.tool == Tool::TimeRatios;
    const sheets::Sheet& sheet = ratios ? sheets::datesByRatio() : sheets::datesBySequence();
    std::vector<sheets::Entry> entries;
    // Takes just the tool's own number of points; further anchors would be entries the sheet has
    // no place for.
    for (int i = 0; i < tool.points; ++i)
        entries.emplace_back(dayOf(d.anchors[std::size_t(i)].time));
    const std::optional<Collected> run = runSheet(sheet, entries, 2);
    if (!run)
        return lines;
    const sheets::Set& set = sheet.sets[0];
    for (int i = 0; i < sheet.resultCount(); ++i)
        if (run->values[std::size_t(i)])
            lines.push_back({timeOfDayNumber(*run->values[std::size_t(i)]), set.results[std::size_t(i)].caption});
    return lines;
}

// committed_ must start equal to the new list, or the next commit() would record the opening
// itself as a step.
void Board::reset(std::vector<Drawing> drawings)
{
    items_ = std::move(drawings);
    committed_ = items_;
    undo_.clear();
    redo_.clear();
}

// Edits still waiting for a commit() end up in the same step as the added drawing.
void Board::add(Drawing drawing)
{
    items_.push_back(std::move(drawing));
    commit();
}

void Board::remove(std::size_t index)
{
    if (index >= items_.size())
        return;
    items_.erase(items_.begin() + std::ptrdiff_t(index));
    commit();
}

// Each step stores the whole list as it was before. With A committed and B in items_, A goes onto
// undo_ and B becomes committed_. An unchanged list makes no step and leaves redo_ alone; a real
// change clears it, as the undone states no longer follow from the new one.
bool Board::commit()
{
    if (items_ == committed_)
        return false;
    undo_.push_back(std::move(committed_));
    committed_ = items_;
    redo_.clear();
    return true;
}

// Moves the committed list onto redo_ and takes the last one from undo_. items_ is overwritten, so
// edits not yet committed are dropped and cannot be redone.
bool Board::undo()
{
    if (undo_.empty())
        return false;
    redo_.push_back(std::move(committed_));
    committed_ = std::move(undo_.back());
    undo_.pop_back();
    items_ = committed_;
    return true;
}

// The mirror of undo(): the two stacks swap roles, so a step undone and redone leaves both as they
// were.
bool Board::redo()
{
    if (redo_.empty())
        return false;
    undo_.push_back(std::move(committed_));
    committed_ = std::move(redo_.back());
    redo_.pop_back();
    items_ = committed_;
    return true;
}

} // namespace chart::drawings
