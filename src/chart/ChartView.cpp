/*
 * Draws a price history with its volume, swing points, levels, bands, date lines and the trader's
 * drawings, and turns mouse and key input into panning, zooming, crosshair moves and edits of
 * drawings. The view is the bar range [first_, last_) of a history held by pointer; showBars sets
 * it and then derives the price range and the empty slots after the last bar. Places are not
 * stored: frame() builds them from the current state, and both painting and hit testing go through
 * it, so a click finds what was drawn. Setters store their value and ask for a repaint, and render
 * does the drawing. Changes to drawings go through the board and are reported by drawingsChanged.
 */
#include "chart/ChartView.h"

#include "chart/DrawingPlaces.h"
#include "core/PriceDecimals.h"
#include "toolkit/Palette.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QContextMenuEvent>
#include <QLineF>
#include <QKeyEvent>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QTime>
#include <QWheelEvent>
#include <algorithm>
#include <array>
#include <cmath>

namespace chart {
namespace {

namespace colour = toolkit::colour;
using bars::swings::Kind;

constexpr double kMarkerSize = ChartGeometry::kMarkerSize;
constexpr double kHitRadius = 9;       // how near a click must fall to a marker
constexpr std::size_t kLeastBars = 10; // zooming in stops here
constexpr double kBodyFrom = 3;        // pixels per bar from which each bar is drawn on its own

// A volume as the pane's axis writes it: 950, 12.5K, 3.2M, 1.1B.
QString shortVolume(double v, const QLocale& locale)
{
    // The units stand from largest to smallest because the first one that fits is taken; with K
    // first, 3 200 000 would come out in thousands. As it stands it passes 1e6 and gives 3.2M,
    // while 45 000 000 gives 45M, since a quotient of 10 or more gets no decimal.
    const struct { double size; const char* suffix; } units[] = {{1e9, "B"}, {1e6, "M"}, {1e3, "K"}};
    for (const auto& u : units)
        if (v >= u.size)
            return locale.toString(v / u.size, 'f', v / u.size < 10 ? 1 : 0) + QLatin1String(u.suffix);
    // Below 1000 no unit fits and the volume is written whole. Zero ends here too.
    return locale.toString(v, 'f', 0);
}

// The centre of a pixel column, so that one-pixel strokes stay sharp.
double pixelCentre(double x) { return std::floor(x) + 0.5; }

} // namespace

// The colours of one scheme. The lists in of() fill the fields by position, so a field added or
// moved here has to be added or moved in both lists; several neighbours are of the same type and
// the compiler would not notice a swap.
struct ChartView::Colours {
    QColor background, axis, grid, text, up, down, line, zigzag, crosshair, band;
    bool paper;

    static Colours of(Scheme scheme)
    {
        if (scheme == Scheme::Paper)
            return {Qt::white, Qt::black, QColor(225, 225, 225), Qt::black, QColor(0, 120, 0), QColor(176, 0, 0),
                    QColor(0, 110, 130), QColor(200, 110, 0), QColor(90, 90, 90), QColor(0, 0, 0, 36), true};
        return {colour::black, colour::silver, QColor(40, 40, 40), colour::silver, colour::lime, colour::red,
                colour::aqua, colour::yellow, QColor(170, 170, 170), QColor(0, 255, 255, 56), false};
    }
    // A level's screen colour as it shows on paper: lime and red darkened, white grey.
    QColor level(const QColor& c) const { return paper ? c.darker(250) : c; }
};

// The geometry at one size, with the levels it was made for.
struct ChartView::Frame : ChartGeometry {
    // Read once per frame, before the geometry is computed, because the captions widen the price
    // axis. levelPlaces and drawLevels use this same list, so that the boxes match the axis they
    // were measured for, index by index.
    std::vector<Level> levels;
};

ChartView::ChartView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PriceChart"));
    // Small enough that the prices window fits above or below a centred main window on a
    // screen 1000 pixels high with a panel.
    setMinimumSize(320, 150);
    setFocusPolicy(Qt::StrongFocus);
    // Qt then leaves out erasing the widget before a paint, which relies on render filling the
    // whole area with the background first, even when there are no bars to draw.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, move events come only while a button is held, and neither the crosshair
    // nor the snapped point of a tool would follow a free mouse.
    setMouseTracking(true);
}

// Shows another history from scratch. Everything that indexes the old bars or points is dropped,
// and so are the selection, a started drawing and a drag. The two pointers are kept as given, so
// the data must outlive its use here, and a change of its bars has to come back through setData or
// followData for the derived values to match.
void ChartView::setData(const bars::History* history, const std::vector<bars::swings::Point>* points)
{
    history_ = history;
    points_ = points;
    volumes_ = history_ && std::any_of(history_->bars.begin(), history_->bars.end(),
                                       [](const bars::Bar& b) { return b.volume > 0; });
    quoted_ = history_ ? bars::historyDecimals(history_->bars) : kPriceDecimals;
    calendar_ = history_ ? bars::calendar::calendarOf(history_->bars, history_->withTimes) : bars::calendar::Calendar{};
    // The slots after the last bar continue the old calendar. makeRoom refills the list only when
    // it is too short, so stale times would stay in use if it were not emptied here.
    after_.clear();
    // Has to come after the calendar is set and before showAll at the end, since makeRoom sizes
    // the room by linesReach_.
    reachTimeLines();
    markFirst_.reset();
    markSecond_.reset();
    markedLegs_.reset();
    crossBar_.reset();
    placing_.clear();
    snapped_.reset();
    selected_.reset();
    dragHandle_.reset();
    dragWhole_.reset();
    showAll();
}

// Takes over a history that has grown while the trader looks at it. It saves the view, crosshair,
// selection and started drawing, lets setData reset everything, and puts back what still fits.
// `shownBefore` is the number of bars there were before. The marked pair and marked legs stay
// cleared and have to be set again.
void ChartView::followData(const bars::History* history, const std::vector<bars::swings::Point>* points,
                           std::size_t shownBefore)
{
    const std::size_t first = first_, last = last_;
    // The view moves along with new bars only if it ended at the last bar before; someone looking
    // at older bars keeps the same range.
    const bool reachedEnd = last > first && last == shownBefore;
    const std::optional<std::size_t> crossBar = crossBar_;
    const std::optional<double> crossPrice = crossPrice_;
    const std::optional<std::size_t> selected = selected_;
    std::vector<drawings::Anchor> placing = placing_;
    setData(history, points);
    const std::size_t count = history_ ? history_->bars.size() : 0;
    if (last <= first || count == 0)
        return; // nothing was in view: all of it, as a new history shows
    // With 100 bars before and 103 now, a view of [40, 100) becomes [43, 103): the same span,
    // moved by the 3 appended bars. If the history has shrunk, nothing counts as appended and
    // showBars cuts the range to the bars there are.
    const std::size_t appended = count > shownBefore ? count - shownBefore : 0;
    if (reachedEnd)
        showBars(first + appended, last + appended);
    else
        showBars(first, last);
    if (crossBar && *crossBar < count) {
        crossBar_ = crossBar;
        crossPrice_ = crossPrice;
    }
    // The selection indexes the board, not the bars, so new bars leave it valid; the size is
    // checked all the same.
    if (selected && board_ && *selected < board_->size())
        selected_ = selected;
    // The anchors hold times and prices rather than bar indices, so the points placed so far keep
    // their meaning in the longer history.
    if (tool_)
        placing_ = std::move(placing);
    update();
}

// Finds what an alert at this position would be about. Lines come first, the levels' and the
// drawings', and the nearest one within kLineRadius wins; a band is tried only when no line is
// near, since a line inside a band could otherwise not be reached. Outside the prices there is no
// target.
std::optional<AlertTarget> ChartView::alertTargetAt(QPointF position) const
{
    if (!history_ || first_ >= last_)
        return std::nullopt;
    const Frame f = frame();
    if (!f.plot.contains(position))
        return std::nullopt;
    std::optional<AlertTarget> best;
    double nearest = drawings::kLineRadius;
    const auto consider = [&](double price, const QString& caption) {
        const double d = std::abs(f.y(price) - position.y());
        // With "less or equal", the line considered later wins a tie, so a drawing's line lying
        // exactly on a level takes the alert from it.
        if (d <= nearest) {
            nearest = d;
            best = AlertTarget{false, price, price, caption};
        }
    };
    for (const Level& level : f.levels)
        consider(level.price, level.caption);
    if (board_) {
        const QFontMetricsF metrics(chartFont());
        const auto places = drawings::places(board_->all(), f, history_->bars, drawingDecimals_,
                                             [&metrics](const QString& s) { return metrics.horizontalAdvance(s); });
        // places has one entry per drawing, in the board's order, which is why k indexes both.
        // Entries without price lines, such as those with date lines, offer no price to watch and
        // are passed over.
        for (std::size_t k = 0; k < places.size(); ++k) {
            if (!places[k].prices || places[k].lines.empty())
                continue;
            // The place's lines are the drawing's price lines, in their order.
            const std::vector<drawings::PriceLine> lines = drawings::priceLines((*board_)[k], drawingDecimals_);
            for (std::size_t i = 0; i < lines.size() && i < places[k].lines.size(); ++i) {
                const QLineF& line = places[k].lines[i];
                // A drawing's line may cover part of the plot only, so the position has to lie
                // beside it as well as near its price. The levels above run over the whole width
                // and need no such test.
                if (position.x() >= std::min(line.x1(), line.x2()) - drawings::kLineRadius
                    && position.x() <= std::max(line.x1(), line.x2()) + drawings::kLineRadius)
                    consider(lines[i].price, lines[i].caption);
            }
        }
    }
    if (best)
        return best;
    int rank = 0;
    for (const Band& band : bands()) {
        // Counted for each band, hit or not, so that a band without a caption is named by its
        // place in the list: the third one is "zone 3".
        ++rank;
        const double top = f.y(band.high), bottom = f.y(band.low);
        // The minimum and maximum make the test independent of which of the band's prices is the
        // larger. The extra pixel on either side lets a very thin band be hit.
        if (position.y() >= std::min(top, bottom) - 1 && position.y() <= std::max(top, bottom) + 1)
            return AlertTarget{true, band.low, band.high,
                               band.caption.isEmpty() ? QStringLiteral("zone %1").arg(rank)
                                                      : QStringLiteral("zone %1").arg(band.caption)};
    }
    return std::nullopt;
}

// Builds the menu's entries: first each condition once, then the same conditions again with "Every
// Time". A level gives four entries and a zone two. contextMenuEvent relies on this order, because
// it puts its separator at the half.
std::vector<std::pair<QString, AlertRequest>> ChartView::alertEntries(const AlertTarget& target)
{
    using C = AlertRequest::Condition;
    struct Entry {
        const char* caption;
        C condition;
    };
    static const Entry level[] = {{"Alert When the Close Crosses Above", C::CrossesAbove},
                                  {"Alert When the Close Crosses Below", C::CrossesBelow}};
    static const Entry zone[] = {{"Alert When It Enters the Zone", C::EntersZone}};
    std::vector<std::pair<QString, AlertRequest>> out;
    for (bool every : {false, true})
        for (const Entry& e : target.zone ? std::vector<Entry>(std::begin(zone), std::end(zone))
                                          : std::vector<Entry>(std::begin(level), std::end(level)))
            out.emplace_back(QLatin1String(e.caption) + (every ? QStringLiteral(", Every Time") : QString()),
                             AlertRequest{e.condition, target.low, target.high, every, target.caption});
    return out;
}

void ChartView::contextMenuEvent(QContextMenuEvent* event)
{
    // Without a listener no target is looked for, and the event goes on to the base class as it
    // does where nothing is hit.
    const std::optional<AlertTarget> target = onAlert_ ? alertTargetAt(event->pos()) : std::nullopt;
    if (!target)
        return QWidget::contextMenuEvent(event);
    // Popped up, not run in a loop of its own: the window's loop goes on.
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("ChartAlertMenu"));
    // The menu deletes itself when it closes. It is popped up and this method returns at once, so
    // nobody else is left to free it.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction* title = menu->addAction(target->caption);
    title->setEnabled(false);
    menu->addSeparator();
    const auto entries = alertEntries(*target);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // Of four entries the separator goes before the one at index 2, of two before the one at
        // index 1.
        if (i == entries.size() / 2)
            menu->addSeparator(); // the "every time" entries under the "once" ones
        QAction* action = menu->addAction(entries[i].first);
        // The name is the caption without blanks and commas, such as
        // "AlertWhenItEnterstheZoneEveryTime", so rewording a caption also changes the name by
        // which the action is found.
        action->setObjectName(QString(entries[i].first).remove(QLatin1Char(' ')).remove(QLatin1Char(',')));
        // The request is copied into the lambda, because `entries` is gone by the time the trader
        // picks an action. The listener is tested again for the same reason: it may have been
        // taken away while the menu was open.
        connect(action, &QAction::triggered, this, [this, request = entries[i].second] {
            if (onAlert_)
                onAlert_(request);
        });
    }
    menu->popup(event->globalPos());
    event->accept();
}

// The selection and a drag under way refer to a drawing by its index in the board, so they are
// dropped with the old board. The listener is not told.
void ChartView::setDrawings(drawings::Board* board)
{
    board_ = board;
    selected_.reset();
    dragHandle_.reset();
    dragWhole_.reset();
    update();
}

// Chooses the tool that the next clicks place, or none. Points placed so far are discarded in any
// case, also when the same tool is set again.
void ChartView::setTool(std::optional<drawings::Tool> tool)
{
    // Worked out before the members are overwritten. Discarding a started drawing counts as a
    // change even if the tool stays the same, so that a listener showing the progress hears of it.
    const bool changed = tool != tool_ || !placing_.empty();
    tool_ = tool;
    placing_.clear();
    snapped_.reset();
    if (tool_)
        setCursor(Qt::CrossCursor);
    else
        unsetCursor();
    update();
    if (changed && onTool_)
        onTool_();
}

// An index past the board's end means no selection. The early return when nothing changes keeps a
// listener that sets the selection in reply from calling back and forth.
void ChartView::setSelected(std::optional<std::size_t> drawing)
{
    if (drawing && (!board_ || *drawing >= board_->size()))
        drawing.reset();
    if (drawing == selected_)
        return;
    selected_ = drawing;
    update();
    if (onDrawings_)
        onDrawings_(false);
}

void ChartView::setDrawingDecimals(int decimals)
{
    drawingDecimals_ = std::clamp(decimals, 0, core::decimals::kMost);
    update();
}

// The one place from which listeners hear about drawings. `step` is true for a finished change
// (added, removed, undone, redone, or a drag committed) and false for a new selection or a drag
// still moving. Undo and removal can leave the selection pointing past the end, so it is checked
// before anybody is told.
void ChartView::drawingsChanged(bool step)
{
    if (selected_ && (!board_ || *selected_ >= board_->size()))
        selected_.reset();
    update();
    if (onDrawings_)
        onDrawings_(step);
}

// The point of the bars that a position is drawn to, at the geometry now shown. The Ctrl key is
// handed on as a flag and is read anew at each press or move, so holding or releasing it takes
// effect with the next mouse event.
std::optional<snapping::Snapped> ChartView::snapAt(QPointF position, Qt::KeyboardModifiers modifiers) const
{
    if (!history_ || first_ >= last_)
        return std::nullopt;
    return snapping::snap(history_->bars, frame(), position, modifiers & Qt::ControlModifier);
}

// The text beside the snapped point: the letter of the price field if it has one, the price, and
// the bar's date with the time where the history has times. It is empty when nothing is snapped,
// and drawDrawings takes a non-empty text as proof that snapped_ is set.
QString ChartView::snapText() const
{
    if (!snapped_ || !history_ || snapped_->bar >= history_->bars.size())
        return {};
    const QLocale locale;
    // The smallest step at the chosen decimals: 2 decimals give 0.01.
    const double unit = std::pow(10.0, -decimals_);
    QString when = locale.toString(history_->bars[snapped_->bar].date(), QLocale::ShortFormat);
    if (history_->withTimes)
        when += QLatin1Char(' ')
                + locale.toString(QTime(0, 0).addSecs(history_->bars[snapped_->bar].secondsOfDay()), QStringLiteral("HH:mm"));
    const QString letter = snapping::fieldLetter(snapped_->field);
    return (letter.isEmpty() ? QString() : letter + QLatin1Char(' ')) + axisPrice(snapped_->anchor.price, unit, decimals_, locale)
           + QStringLiteral("  ") + when;
}

void ChartView::setPriceDecimals(int decimals)
{
    decimals_ = std::clamp(decimals, 0, core::decimals::kMost);
    update();
}

void ChartView::setStyle(Style style)
{
    style_ = style;
    update();
}

void ChartView::setLogScale(bool on)
{
    log_ = on;
    update();
}

// The values index the swing points and are stored unchecked. drawZigzag tests them against the
// number of points before it joins the pair.
void ChartView::setMarked(std::optional<std::size_t> first, std::optional<std::size_t> second)
{
    markFirst_ = first;
    markSecond_ = second;
    update();
}

// A first and a last point, with every leg between them marked: (3, 6) marks the legs 3-4, 4-5 and
// 5-6. A pair out of order or past the last point draws nothing.
void ChartView::setMarkedLegs(std::optional<std::pair<std::size_t, std::size_t>> points)
{
    markedLegs_ = points;
    update();
}

// Every change of the view ends here. The range is cut to the bars there are, `last` before
// `first`, which keeps first_ <= last_ <= count: asked for [90, 120) of 100 bars it shows [90,
// 100). The price range and the room both depend on the new range, so they are derived after it is
// stored.
void ChartView::showBars(std::size_t first, std::size_t last)
{
    const std::size_t count = history_ ? history_->bars.size() : 0;
    last = std::min(last, count);
    first = std::min(first, last);
    first_ = first;
    last_ = last;
    findRange();
    makeRoom();
    update();
}

// Decides how many empty slots follow the last bar. There are some only while the view ends at the
// last bar; a view further back is filled with bars to its right edge.
void ChartView::makeRoom()
{
    room_ = 0;
    const std::size_t count = history_ ? history_->bars.size() : 0;
    if (count == 0 || last_ != count || first_ >= last_)
        return;
    const std::size_t span = last_ - first_;
    // A tenth of the bars in view, rounded up, and at least one: 95 bars give (95 + 9) / 10 = 10.
    const std::size_t margin = std::max<std::size_t>(1, (span + 9) / 10);
    // Room for the furthest date line plus half a margin, but no more slots than there are bars in
    // view. With 100 bars, a margin of 10 and lines reaching 30 slots, it is 35; with lines
    // reaching 200 slots it stops at 100, so the bars keep at least about half the width.
    room_ = std::min(std::max(margin, linesReach_ + margin / 2), std::max(span, margin));
    // The list is extended when too short and never cut back, so it can hold more slots than
    // room_. Code that means the slots on show has to take the first room_ of them.
    if (after_.size() < room_)
        after_ = bars::calendar::continueAfter(calendar_, history_->bars.back().time, room_);
}

// The reach has to be measured before the room is made, as makeRoom reads it. The view itself
// stays where it is.
void ChartView::setTimeLines(std::vector<TimeLine> lines)
{
    timeLines_ = std::move(lines);
    reachTimeLines();
    makeRoom();
    update();
}

// Stores how many slots past the last bar the furthest date line lies. Lines at or before the last
// bar need no room, and invalid dates are passed over. It depends on the calendar, so setData
// calls it again for each history.
void ChartView::reachTimeLines()
{
    linesReach_ = 0;
    if (history_ && !history_->bars.empty()) {
        const qint64 last = history_->bars.back().time;
        for (const TimeLine& line : timeLines_) {
            // Bar times count seconds with the Julian day as their day number, so a date becomes
            // the midnight it begins with.
            const qint64 t = line.date.toJulianDay() * 86400;
            if (line.date.isValid() && t > last)
                linesReach_ = std::max(linesReach_, bars::calendar::continueUntil(calendar_, last, t, history_->bars.size()).size());
        }
    }
}

// Slots are numbered through: the bars first, then the slots after them. With 100 bars, slot 102
// is after_[2]. A slot past both, or no history, gives 0.
qint64 ChartView::slotTime(std::size_t slot) const
{
    if (!history_)
        return 0;
    const std::size_t count = history_->bars.size();
    if (slot < count)
        return history_->bars[slot].time;
    return slot - count < after_.size() ? after_[slot - count] : 0;
}

// The slot a date line stands on: the first at or after the date's midnight. A date without a bar,
// such as a Saturday in a history of weekdays, thus falls on the next bar. Both searches are
// binary and need the times in ascending order.
std::optional<std::size_t> ChartView::slotOf(const QDate& date) const
{
    if (!history_ || history_->bars.empty() || !date.isValid())
        return std::nullopt;
    const std::vector<bars::Bar>& bars = history_->bars;
    const qint64 t = date.toJulianDay() * 86400;
    // The first bar's time is cut to its midnight, so that a history starting at 09:30 still
    // accepts the date of its first day.
    if (t < bars.front().time / 86400 * 86400)
        return std::nullopt;
    const auto it = std::lower_bound(bars.begin(), bars.end(), t, [](const bars::Bar& b, qint64 v) { return b.time < v; });
    if (it != bars.end())
        return std::size_t(it - bars.begin());
    // Only the slots on show are searched. after_ may be longer, and a date found beyond the room
    // would get a place outside the chart.
    const std::size_t shown = std::min(room_, after_.size());
    const auto past = std::lower_bound(after_.begin(), after_.begin() + std::ptrdiff_t(shown), t);
    if (past == after_.begin() + std::ptrdiff_t(shown))
        return std::nullopt;
    return bars.size() + std::size_t(past - after_.begin());
}


void ChartView::showAll() { showBars(0, history_ ? history_->bars.size() : 0); }

// Finds the lowest Low, the highest High and the largest volume among the bars in view, so the
// scale fits what is shown and not the whole history.
void ChartView::findRange()
{
    // With no bar in view the range stays 0 to 1, which still has a height for the scale to work
    // with.
    low_ = 0;
    high_ = 1;
    maxVolume_ = 0;
    if (!history_ || first_ >= last_)
        return;
    const std::vector<bars::Bar>& bars = history_->bars;
    // Started from the first bar and not from zero: a start at 0 would pull the low of any
    // positive prices down to 0.
    low_ = bars[first_].low;
    high_ = bars[first_].high;
    for (std::size_t i = first_; i < last_; ++i) {
        low_ = std::min(low_, bars[i].low);
        high_ = std::max(high_, bars[i].high);
        maxVolume_ = std::max(maxVolume_, bars[i].volume);
    }
}

// Widens or narrows the view around the pixel x; a factor above 1 shows fewer bars. With 400 bars,
// [100, 200) in view, x at the middle and a factor of 1.25, the slot under x is 150, the new span
// 80 and the new first 150 - 40 = 110, so [110, 190) is shown.
void ChartView::zoom(double factor, int x)
{
    if (!history_ || history_->bars.empty())
        return;
    const Frame f = frame();
    const double span = double(last_ - first_);
    // The slot under x, which stays under it; past the last bar the view ends at the last bar.
    const double fraction = std::clamp((x - f.plot.left()) / f.plot.width(), 0.0, 1.0);
    // The room counts here, since the plot's width is shared among the bars and the slots after
    // them.
    const double at = first_ + fraction * double(last_ + room_ - first_);
    const double count = double(history_->bars.size());
    // At least kLeastBars, or all bars of a shorter history, and at most the whole history. The
    // lower bound is itself limited by the number of bars, which keeps the bounds in the order
    // std::clamp requires.
    double newSpan = std::clamp(span / factor, double(std::min<std::size_t>(kLeastBars, history_->bars.size())), count);
    double first = at - fraction * newSpan;
    // Near either end the view gives up holding the slot under x and stays within the history. The
    // span is already at most `count`, so the upper bound is not negative.
    first = std::clamp(first, 0.0, count - newSpan);
    showBars(std::size_t(std::llround(first)), std::size_t(std::llround(first + newSpan)));
}

// Without a price the crosshair stands at the bar's close. That also tells a crosshair led by the
// mouse from one moved by the keys: wheelEvent moves only one that has a price. A bar outside the
// history leaves the crosshair as it was.
void ChartView::setCrosshair(std::size_t bar, std::optional<double> price)
{
    if (!history_ || bar >= history_->bars.size())
        return;
    crossBar_ = bar;
    crossPrice_ = price;
    update();
}

void ChartView::clearCrosshair()
{
    crossBar_.reset();
    crossPrice_.reset();
    update();
}

// The values of the bar under the crosshair or, without one, of the last bar in view. drawReadout
// picks its bar by the same rule for the text's colour, so the two have to change together.
QString ChartView::readout() const
{
    if (!history_ || first_ >= last_)
        return {};
    const std::size_t i = crossBar_ && *crossBar_ < history_->bars.size() ? *crossBar_ : last_ - 1;
    const bars::Bar& b = history_->bars[i];
    const QLocale locale;
    // Each price at exactly the decimals chosen: its last digit is the quote's.
    const double unit = std::pow(10.0, -decimals_);
    QString when = locale.toString(b.date(), QLocale::ShortFormat);
    if (history_->withTimes)
        when += QLatin1Char(' ') + locale.toString(QTime(0, 0).addSecs(b.secondsOfDay()), QStringLiteral("HH:mm"));
    QString text = QStringLiteral("%1   O %2   H %3   L %4   C %5")
                       .arg(when, axisPrice(b.open, unit, decimals_), axisPrice(b.high, unit, decimals_),
                            axisPrice(b.low, unit, decimals_), axisPrice(b.close, unit, decimals_));
    if (volumes_)
        text += QStringLiteral("   V %1").arg(locale.toString(qlonglong(std::llround(b.volume))));
    return text;
}

// The price at the crosshair: the mouse's own, or the bar's close where none is set. With axis
// steps of 0.5 it is written for a step of 0.05; with fewer than two ticks the chosen decimals
// give the step.
QString ChartView::crosshairPrice() const
{
    if (!crossBar_ || !history_)
        return {};
    const Frame f = frame();
    const double price = crossPrice_ ? *crossPrice_ : history_->bars[*crossBar_].close;
    // One decimal finer than the axis's step: the cursor falls between two captions.
    const double step = f.ticks.size() > 1 ? f.ticks[1].step / 10 : std::pow(10.0, -decimals_);
    return axisPrice(price, step, decimals_);
}

ChartView::Frame ChartView::frame() const { return frame(QSizeF(size()), chartFont()); }

// The widget's font with its size fixed in pixels. A size in points would grow with the resolution
// of another paint device, and texts drawn there would no longer fit the places computed from
// these metrics.
QFont ChartView::chartFont() const
{
    QFont f = font();
    f.setPixelSize(QFontInfo(font()).pixelSize());
    return f;
}

// Gathers the view's state into the geometry's input and computes the places for any size, so the
// same chart can be drawn larger or smaller than the widget without stretching. Most work needing
// places starts here; when several are needed at once, pass one Frame along rather than building
// it again.
ChartView::Frame ChartView::frame(const QSizeF& size, const QFont& font) const
{
    const QFontMetricsF metrics(font);
    GeometryInput in;
    in.size = size;
    in.lineHeight = metrics.height();
    // Holds the local metrics by reference, so the input must not be kept beyond this call.
    // ChartGeometry has no member that would keep the function.
    in.textWidth = [&metrics](const QString& s) { return metrics.horizontalAdvance(s); };
    in.first = first_;
    in.last = last_;
    in.low = low_;
    in.high = high_;
    in.logarithmic = log_;
    in.volumes = volumes_;
    in.decimals = decimals_;
    in.quoted = quoted_;
    Frame f;
    if (levels_)
        f.levels = levels_();
    for (const Level& level : f.levels)
        in.axisCaptions.push_back(level.caption);
    in.room = room_;
    // after_ can be longer than the room, so only its first room_ times are handed over.
    if (room_ > 0)
        in.roomTimes.assign(after_.begin(), after_.begin() + std::ptrdiff_t(std::min(room_, after_.size())));
    // Only the base part is assigned, which leaves the levels read above in place. A new Frame
    // made from the input would have lost them.
    static_cast<ChartGeometry&>(f) = ChartGeometry(in);
    return f;
}

ChartGeometry ChartView::chartGeometry() const { return frame(); }

// The date axis as it is drawn. The arguments have to stay equal to those in drawGridAndAxes, or
// the ticks told here would differ from those on the screen.
DateAxis ChartView::dateTicks() const
{
    if (!history_ || first_ >= last_)
        return {};
    const Frame f = frame();
    const QFontMetricsF metrics(chartFont());
    return dateAxis(history_->bars, f.bars, history_->withTimes, 0, f.size.width(),
                    [&metrics](const QString& s) { return metrics.horizontalAdvance(s); }, QLocale(), 14, after_);
}

QPointF ChartView::pointPosition(std::size_t point) const
{
    if (!points_ || point >= points_->size())
        return {};
    return markerAt(frame(), point);
}

// Unchecked: points_ must be set and `point` within it. pointPosition tests both, and the other
// callers take their indices from points_ itself.
QPointF ChartView::markerAt(const Frame& f, std::size_t point) const { return f.marker((*points_)[point]); }

// The geometry thins out crowded markers; the chosen pair is shown in spite of that. An unset mark
// equals no index, so the comparison needs no test of its own.
std::vector<std::size_t> ChartView::markers(const Frame& f) const
{
    if (!points_)
        return {};
    return f.shownMarkers(*points_, [this](std::size_t i) { return i == markFirst_ || i == markSecond_; });
}

std::vector<std::size_t> ChartView::shownMarkers() const { return markers(frame()); }

// The swing point near a click. It looks at the markers drawn and then at each point in view at
// its own price, so a point whose marker was left out for want of space can still be clicked. The
// nearest within kHitRadius wins.
std::optional<std::size_t> ChartView::pointAt(QPointF position) const
{
    if (!points_)
        return std::nullopt;
    const Frame f = frame();
    std::optional<std::size_t> best;
    double bestDistance = kHitRadius;
    const auto consider = [&](std::size_t index, QPointF at) {
        const double d = QLineF(at, position).length();
        if (d <= bestDistance) {
            bestDistance = d;
            best = index;
        }
    };
    for (std::size_t index : markers(f))
        consider(index, markerAt(f, index));
    // Skips to the first point at or after the view's start; the points have to be sorted by bar
    // for this and for the end of the loop below.
    const auto begin = std::lower_bound(points_->begin(), points_->end(), first_,
                                        [](const bars::swings::Point& p, std::size_t bar) { return p.bar < bar; });
    for (auto it = begin; it != points_->end() && it->bar < last_; ++it)
        consider(std::size_t(it - points_->begin()), QPointF(f.x(it->bar), f.y(it->price)));
    return best;
}

void ChartView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    render(p);
}

void ChartView::render(QPainter& p) const { render(p, QSizeF(size()), Scheme::Screen, true); }

// Paints from back to front: bands, grid, bars and zigzag, volume, date lines, levels, drawings,
// crosshair, readout. Changing the order changes what covers what. The draw methods rely on the
// test made here that there is a history with bars in view and do not repeat it.
void ChartView::render(QPainter& p, const QSizeF& size, Scheme scheme, bool withCrosshair) const
{
    const Colours c = Colours::of(scheme);
    p.save();
    p.setFont(chartFont());
    p.fillRect(QRectF(QPointF(0, 0), size), c.background);
    if (history_ && first_ < last_) {
        const Frame f = frame(size, chartFont());
        drawBands(p, f, c);
        drawGridAndAxes(p, f, c);
        p.save();
        // Bars and zigzag may run past the prices, the zigzag by design, as it includes a point on
        // either side of the view. The clip cuts them at the plot's edge and is lifted again for
        // the volume pane and the axes.
        p.setClipRect(f.plot);
        drawBars(p, f, c);
        drawZigzag(p, f, c);
        p.restore();
        if (!f.volume.isEmpty())
            drawVolume(p, f, c);
        drawTimeLines(p, f, c);
        drawLevels(p, f, c);
        drawDrawings(p, f, c);
        if (withCrosshair && crossBar_ && *crossBar_ >= first_ && *crossBar_ < last_)
            drawCrosshair(p, f, c);
        drawReadout(p, f, c);
    }
    p.restore();
}

std::vector<QRectF> ChartView::bandPlaces(const Frame& f, const std::vector<Band>& bands, const QFont& font) const
{
    // A caption at the left edge, level with its band's middle; the strongest bands come first
    // and keep theirs, a weaker band whose caption would cover one already placed goes without.
    const QFontMetricsF metrics(font);
    // One box per band at the band's own index. An empty box means no caption, and drawBands
    // passes over it.
    std::vector<QRectF> places(bands.size());
    std::vector<QRectF> taken;
    for (std::size_t i = 0; i < bands.size(); ++i) {
        const double top = f.y(std::max(bands[i].low, bands[i].high));
        const double bottom = f.y(std::min(bands[i].low, bands[i].high));
        // Written as a negation so that a band whose y is not a number is skipped too; the plain
        // opposite comparisons would both be false and let it through.
        if (!(bottom >= f.plot.top() && top <= f.plot.bottom()))
            continue;
        // The middle of the part in view, not of the whole band. With the plot from 20 to 220 and
        // a band from -80 to 60 it is (20 + 60) / 2 = 40, so a band half out of view keeps its
        // caption beside the visible part.
        const double middle = (std::max(top, f.plot.top()) + std::min(bottom, f.plot.bottom())) / 2;
        const QRectF r(f.plot.left() + 3, middle - f.lineHeight / 2,
                       metrics.horizontalAdvance(bands[i].caption) + 2, f.lineHeight);
        if (r.top() < f.plot.top() || r.bottom() > f.plot.bottom()
            || std::any_of(taken.begin(), taken.end(), [&r](const QRectF& t) { return t.intersects(r); }))
            continue;
        places[i] = r;
        taken.push_back(r);
    }
    return places;
}

std::vector<QRectF> ChartView::bandCaptions() const
{
    if (!history_ || first_ >= last_)
        return {};
    return bandPlaces(frame(), bands(), chartFont());
}

void ChartView::drawBands(QPainter& p, const Frame& f, const Colours& c) const
{
    const std::vector<Band> all = bands();
    for (const Band& band : all) {
        const double top = f.y(std::max(band.low, band.high));
        const double bottom = f.y(std::min(band.low, band.high));
        if (bottom < f.plot.top() || top > f.plot.bottom())
            continue;
        // At least 2 pixels high, so that a band with nearly equal prices does not vanish, and cut
        // to the plot because the painter has no clip set here.
        QRectF r(f.plot.left(), top, f.plot.width(), std::max(2.0, bottom - top));
        p.fillRect(r.intersected(f.plot), c.band);
    }
    const std::vector<QRectF> places = bandPlaces(f, all, p.font());
    p.setPen(c.text);
    for (std::size_t i = 0; i < all.size(); ++i)
        if (!places[i].isEmpty())
            p.drawText(places[i], Qt::AlignLeft | Qt::AlignVCenter, all[i].caption);
}

void ChartView::drawGridAndAxes(QPainter& p, const Frame& f, const Colours& c) const
{
    const QFontMetricsF metrics(p.font());
    const DateAxis dates = dateAxis(history_->bars, f.bars, history_->withTimes, 0, f.size.width(),
                                    [&metrics](const QString& s) { return metrics.horizontalAdvance(s); },
                                    QLocale(), 14, after_);
    // The grid under everything: a line at every price caption and every date caption.
    p.setPen(QPen(c.grid, 1));
    // The ticks come with the frame, and both this loop and the one for the captions use the same
    // pixel centre, so that a grid line runs on into its tick.
    for (const PriceTick& t : f.ticks) {
        const double y = pixelCentre(f.y(t.price));
        p.drawLine(QPointF(f.plot.left(), y), QPointF(f.plot.right(), y));
    }
    for (const DateTick& t : dates.ticks) {
        const double x = pixelCentre(t.x);
        p.drawLine(QPointF(x, f.plot.top()), QPointF(x, f.bottom()));
    }
    p.setPen(QPen(c.axis, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(f.plot);
    if (!f.volume.isEmpty())
        p.drawRect(f.volume);
    const QLocale locale;
    for (const PriceTick& t : f.ticks) {
        const double y = pixelCentre(f.y(t.price));
        p.drawLine(QPointF(f.plot.right(), y), QPointF(f.plot.right() + 4, y));
        p.drawText(QRectF(f.plot.right() + 7, y - f.lineHeight / 2, f.size.width() - f.plot.right() - 7, f.lineHeight),
                   Qt::AlignLeft | Qt::AlignVCenter, axisPrice(t.price, t.step, decimals_, locale));
    }
    const double base = f.bottom();
    for (const DateTick& t : dates.ticks) {
        const double x = pixelCentre(t.x);
        p.drawLine(QPointF(x, base), QPointF(x, base + 4));
        // The caption is centred on the exact x, its box two pixels wider than the text measured,
        // so that rounding does not cut the last letter.
        p.drawText(QRectF(t.x - t.width / 2 - 1, base + 4, t.width + 2, f.lineHeight), Qt::AlignCenter, t.caption);
    }
}

// Draws the bars in one of three ways, by the pixels each has: a line from close to close, single
// bars or candles, or one stroke per pixel column when they are too dense. Shapes are collected
// first and drawn in one call per colour, which spares the painter a change of pen for each bar.
void ChartView::drawBars(QPainter& p, const Frame& f, const Colours& c) const
{
    const std::vector<bars::Bar>& bars = history_->bars;
    const double perBar = f.bars.perBar;
    // The close line from close to close while no pixel column holds two bars (no more
    // segments than columns); a column's stroke alone would leave gaps between its bars.
    if (style_ == Style::CloseLine && perBar >= 1) {
        std::vector<QLineF> line;
        line.reserve(last_ - first_);
        for (std::size_t i = first_ + 1; i < last_; ++i)
            line.emplace_back(f.x(i - 1), f.y(bars[i - 1].close), f.x(i), f.y(bars[i].close));
        p.setPen(QPen(c.line, 1.5, Qt::SolidLine, Qt::SquareCap));
        p.setRenderHint(QPainter::Antialiasing, true);
        p.drawLines(line.data(), int(line.size()));
        p.setRenderHint(QPainter::Antialiasing, false);
        return;
    }
    if (perBar >= kBodyFrom) {
        // Half a body's width: 35 percent of the bar's slot in whole pixels, between 1 and 8. A
        // slot of 10 pixels gives 3 and so a body 6 wide; from about 23 pixels on it stays at 8,
        // and bodies do not grow further.
        const double half = std::max(1.0, std::floor(std::min(perBar * 0.35, 8.0)));
        std::vector<QLineF> upLines, downLines;
        std::vector<QRectF> upBodies, downBodies;
        for (std::size_t i = first_; i < last_; ++i) {
            const bars::Bar& b = bars[i];
            const double x = pixelCentre(f.x(i));
            const bool up = b.close >= b.open;
            auto& lines = up ? upLines : downLines;
            const double yHigh = f.y(b.high), yLow = f.y(b.low), yOpen = f.y(b.open), yClose = f.y(b.close);
            if (style_ == Style::Bars) {
                lines.emplace_back(x, yHigh, x, yLow);
                lines.emplace_back(x - half, yOpen, x, yOpen);
                lines.emplace_back(x, yClose, x + half, yClose);
                continue;
            }
            // A candle: the body from the open to the close, hollow when the close is at or
            // above the open, filled when below; the wicks to the High and the Low.
            const double bodyTop = std::round(std::min(yOpen, yClose)) + 0.5;
            // y grows downwards, so the bottom has the larger value. When open and close fall on
            // the same pixel the body has no height and its outline draws the flat stroke of such
            // a candle.
            const double bodyBottom = std::max(bodyTop, std::round(std::max(yOpen, yClose)) + 0.5);
            lines.emplace_back(x, yHigh, x, bodyTop);
            lines.emplace_back(x, bodyBottom, x, yLow);
            (up ? upBodies : downBodies).emplace_back(x - half, bodyTop, 2 * half, bodyBottom - bodyTop);
        }
        p.setPen(QPen(c.up, 1));
        p.setBrush(c.background); // hollow: no grid line shows through
        p.drawLines(upLines.data(), int(upLines.size()));
        p.drawRects(upBodies.data(), int(upBodies.size()));
        p.setPen(QPen(c.down, 1));
        p.setBrush(c.down);
        p.drawLines(downLines.data(), int(downLines.size()));
        p.drawRects(downBodies.data(), int(downBodies.size()));
        p.setBrush(Qt::NoBrush);
        return;
    }
    // Several bars per pixel column: one stroke per column, from its lowest to its highest
    // price (High and Low for bars and candles, in the colour of the column's move from its
    // first open to its last close; closes for the line, joined to the column before).
    const int columns = std::max(1, int(f.plot.width()));
    std::vector<QLineF> up, down;
    up.reserve(std::size_t(columns));
    std::size_t i = first_;
    double previousClose = 0;
    bool havePrevious = false;
    for (int col = 0; col < columns && i < last_; ++col) {
        // One past the last bar of this column. At 0.4 pixels per bar the first column ends at
        // ceil(1 / 0.4) = 3 and the second at ceil(2 / 0.4) = 5, so they hold bars 0 to 2 and 3 to
        // 4. Each column starts where the one before ended, so no bar is skipped or counted twice.
        const std::size_t end = std::min(last_, first_ + std::size_t(std::ceil((col + 1) / perBar)));
        // Between 1 and 3 pixels per bar some columns get no new bar: at 2 pixels, columns 0 and 1
        // both end at bar 1, and the second draws nothing.
        if (end <= i)
            continue;
        double lo = 0, hi = 0;
        bool rising = true;
        if (style_ == Style::CloseLine) {
            lo = hi = bars[i].close;
            for (std::size_t k = i + 1; k < end; ++k) {
                lo = std::min(lo, bars[k].close);
                hi = std::max(hi, bars[k].close);
            }
            // The stroke is stretched to the close before it, so that neighbouring strokes meet.
            // After a close of 10, a column with closes from 12 to 14 is drawn from 10 to 14.
            if (havePrevious) {
                lo = std::min(lo, previousClose);
                hi = std::max(hi, previousClose);
            }
            previousClose = bars[end - 1].close;
            havePrevious = true;
        } else {
            lo = bars[i].low;
            hi = bars[i].high;
            for (std::size_t k = i + 1; k < end; ++k) {
                lo = std::min(lo, bars[k].low);
                hi = std::max(hi, bars[k].high);
            }
            rising = bars[end - 1].close >= bars[i].open;
        }
        const double x = f.plot.left() + col + 0.5;
        (rising ? up : down).emplace_back(x, f.y(hi), x, f.y(lo));
        i = end;
    }
    // For the close line `rising` stays true, so all its strokes are in `up` and take the line's
    // colour here; `down` is then empty.
    p.setPen(QPen(style_ == Style::CloseLine ? c.line : c.up, 1));
    p.drawLines(up.data(), int(up.size()));
    p.setPen(QPen(c.down, 1));
    p.drawLines(down.data(), int(down.size()));
}

void ChartView::drawVolume(QPainter& p, const Frame& f, const Colours& c) const
{
    // In the up and down colours toned towards the background, opaque: blending thousands of
    // thin bars costs the raster engine far more than filling them.
    const auto toned = [&c](const QColor& a) {
        // Three parts of the colour to two of the background. On paper, the green 0, 120, 0 over
        // white becomes 102, 174, 102.
        return QColor((a.red() * 3 + c.background.red() * 2) / 5, (a.green() * 3 + c.background.green() * 2) / 5,
                      (a.blue() * 3 + c.background.blue() * 2) / 5);
    };
    const std::vector<bars::Bar>& bars = history_->bars;
    const QRectF& pane = f.volume;
    // The largest volume in view ends 2 pixels below the pane's top, exactly where its tick is
    // drawn further down. When all volumes are 0 the scale is 0, which avoids a division by zero.
    const double scale = maxVolume_ > 0 ? (pane.height() - 2) / maxVolume_ : 0;
    std::vector<QRectF> upBars, downBars;
    std::vector<QLineF> upLines, downLines;
    const double perBar = f.bars.perBar;
    if (perBar >= kBodyFrom) {
        // The same width as in drawBars, so that a volume bar stands exactly under its candle;
        // change both together.
        const double half = std::max(1.0, std::floor(std::min(perBar * 0.35, 8.0)));
        for (std::size_t i = first_; i < last_; ++i) {
            const double h = bars[i].volume * scale;
            (bars[i].close >= bars[i].open ? upBars : downBars)
                .emplace_back(pixelCentre(f.x(i)) - half, pane.bottom() - h, 2 * half, h);
        }
    } else {
        // A column's largest volume, so that the pane's scale is that of single bars.
        const int columns = std::max(1, int(pane.width()));
        std::size_t i = first_;
        for (int col = 0; col < columns && i < last_; ++col) {
            // Bars are shared out among the columns as in drawBars, so that a column's volume
            // belongs to the price stroke above it.
            const std::size_t end = std::min(last_, first_ + std::size_t(std::ceil((col + 1) / perBar)));
            if (end <= i)
                continue;
            double most = 0;
            for (std::size_t k = i; k < end; ++k)
                most = std::max(most, bars[k].volume);
            const double x = pane.left() + col + 0.5;
            (bars[end - 1].close >= bars[i].open ? upLines : downLines)
                .emplace_back(x, pane.bottom(), x, pane.bottom() - most * scale);
            i = end;
        }
    }
    // Depending on the density either the rectangles or the lines are empty, and drawing an empty
    // list does nothing, so both are passed without a test.
    for (bool up : {true, false}) {
        const QColor colour = toned(up ? c.up : c.down);
        p.setPen(colour);
        p.setBrush(colour);
        const auto& rects = up ? upBars : downBars;
        const auto& lines = up ? upLines : downLines;
        p.drawRects(rects.data(), int(rects.size()));
        p.drawLines(lines.data(), int(lines.size()));
    }
    p.setBrush(Qt::NoBrush);
    p.setPen(c.text);
    const QLocale locale;
    p.drawText(QRectF(pane.left() + 4, pane.top() + 2, pane.width(), f.lineHeight), Qt::AlignLeft | Qt::AlignTop,
               QStringLiteral("Volume"));
    p.drawLine(QPointF(pane.right(), pane.top() + 2), QPointF(pane.right() + 4, pane.top() + 2));
    p.drawText(QRectF(pane.right() + 7, pane.top() - 2, f.size.width() - pane.right() - 7, f.lineHeight),
               Qt::AlignLeft | Qt::AlignTop, shortVolume(maxVolume_, locale));
}

// The boxes come back in the order of the levels, and an empty one marks a level that gets none.
// Each is 8 pixels wider than its text to leave space inside the frame.
std::vector<QRectF> ChartView::levelPlaces(const Frame& f, const QFont& font) const
{
    // Each caption a box on the price axis beside its line, pushed apart where boxes would
    // overlap (ChartGeometry::captionBoxes).
    const QFontMetricsF metrics(font);
    std::vector<double> prices, widths;
    for (const Level& level : f.levels) {
        prices.push_back(level.price);
        widths.push_back(metrics.horizontalAdvance(level.caption) + 8);
    }
    return f.captionBoxes(prices, widths, f.plot.right() + 3);
}

std::vector<QRectF> ChartView::levelCaptions() const
{
    if (!history_ || first_ >= last_)
        return {};
    return levelPlaces(frame(), chartFont());
}

void ChartView::drawLevels(QPainter& p, const Frame& f, const Colours& c) const
{
    const std::vector<QRectF> places = levelPlaces(f, p.font());
    for (std::size_t i = 0; i < f.levels.size(); ++i) {
        // No box means the price is out of view or the axis has no space left for it; the level is
        // then passed over, line and caption alike.
        if (places[i].isEmpty())
            continue;
        const QColor colour = c.level(f.levels[i].colour);
        const double y = pixelCentre(f.y(f.levels[i].price));
        p.setPen(QPen(colour, 1, Qt::DashLine));
        p.drawLine(QPointF(f.plot.left(), y), QPointF(f.plot.right(), y));
        // A box pushed off its line points back to it.
        p.setPen(QPen(colour, 1));
        p.drawLine(QPointF(f.plot.right(), y), QPointF(places[i].left(), places[i].center().y()));
        // Filled before its frame and text, since the box lies over the axis and its price
        // captions would show through.
        p.fillRect(places[i], c.background);
        p.drawRect(places[i]);
        p.drawText(places[i], Qt::AlignCenter, f.levels[i].caption);
    }
}

void ChartView::drawTimeLines(QPainter& p, const Frame& f, const Colours& c) const
{
    // Dashed from the top of the plot to the bottom of the volume pane; each caption beside
    // its line on the first row along the top where it covers no other caption, left out
    // where none has room (drawings::dateCaptionBox). Dates that fall
    // within a few pixels of a line already drawn add nothing the eye can tell apart: the
    // first of them stands for the rest, so that a short swing's two dozen dates do not fill
    // the plot with one solid band.
    const QFontMetricsF metrics(p.font());
    constexpr double apart = 6;
    // Far left of any pixel, so that the first line passes the test for distance.
    double lastLine = -1e300;
    // Captions go on the rows along the top clear of the drawings' captions, which name
    // the trader's own lines.
    std::vector<QRectF> taken;
    if (board_)
        for (const drawings::Place& place :
             drawings::places(board_->all(), f, history_->bars, drawingDecimals_,
                              [&metrics](const QString& s) { return metrics.horizontalAdvance(s); }))
            for (const QRectF& box : place.boxes)
                if (!box.isEmpty())
                    taken.push_back(box);
    // A date a drawing shown already marks with the same ratio or day count (the selected
    // drawing's, handed to the Dates page) is drawn once, in the drawing's colour.
    std::vector<std::pair<QDate, QString>> drawn;
    // Both the date and the caption must agree. A drawing that marks the same day with another
    // ratio leaves the line in place.
    if (board_)
        for (const drawings::Drawing& d : board_->all())
            if (d.visible)
                for (const drawings::DateLine& line : drawings::dateLines(d))
                    drawn.emplace_back(QDate::fromJulianDay(line.time / 86400), line.ratio);
    std::vector<std::pair<double, std::size_t>> shown;
    for (std::size_t i = 0; i < timeLines_.size(); ++i)
        if (const auto slot = slotOf(timeLines_[i].date); slot && *slot >= first_ && *slot < last_ + room_
            && std::find(drawn.begin(), drawn.end(), std::pair(timeLines_[i].date, timeLines_[i].caption)) == drawn.end())
            shown.emplace_back(f.x(*slot), i);
    // From left to right, because each line is compared only with the last one drawn. Where two
    // share an x, the one earlier in timeLines_ comes first and stands for both.
    std::sort(shown.begin(), shown.end());
    for (const auto& [x, i] : shown) {
        const TimeLine& line = timeLines_[i];
        const QColor colour = c.level(line.colour);
        QPen dashed(colour, 1, Qt::CustomDashLine, Qt::FlatCap);
        dashed.setDashPattern({5, 4});
        p.setPen(dashed);
        const double at = pixelCentre(x);
        if (at - lastLine < apart)
            continue;
        // Set for lines drawn, not for those passed over. Of lines at 100, 104 and 107 the second
        // is left out, and the third is drawn as it lies 7 from the first; measuring from the
        // second would thin out a long row to a single line.
        lastLine = at;
        p.drawLine(QPointF(at, f.plot.top() + 1), QPointF(at, f.bottom() - 1));
        if (line.caption.isEmpty())
            continue;
        const QRectF box = drawings::dateCaptionBox(f, at, metrics.horizontalAdvance(line.caption) + 4, taken);
        if (!box.isEmpty()) {
            p.setPen(colour);
            p.drawText(box.adjusted(1, 1, 0, 0), Qt::AlignLeft | Qt::AlignTop, line.caption);
        }
    }
}

// Draws the line through the swing points, then the marked legs, the chosen pair and the markers
// over it. The line is thinned to at most four vertices per pixel column, so a long history costs
// no more than the plot's width demands. Relies on the clip set by render and on points sorted by
// bar.
void ChartView::drawZigzag(QPainter& p, const Frame& f, const Colours& c) const
{
    if (!points_ || points_->empty())
        return;
    const std::vector<bars::swings::Point>& points = *points_;
    // The points in view with one on either side, so that the line runs in from the edges.
    auto begin = std::lower_bound(points.begin(), points.end(), first_,
                                  [](const bars::swings::Point& pt, std::size_t bar) { return pt.bar < bar; });
    if (begin != points.begin())
        --begin;
    auto end = std::lower_bound(begin, points.end(), last_,
                                [](const bars::swings::Point& pt, std::size_t bar) { return pt.bar < bar; });
    if (end != points.end())
        ++end;
    // Where several points share a pixel column, the first, the lowest, the highest and the
    // last of them in their order keep the line's shape.
    std::vector<QPointF> line;
    line.reserve(std::size_t(end - begin));
    for (auto it = begin; it != end;) {
        const double column = std::floor(f.x(it->bar));
        auto stop = it;
        auto lowest = it, highest = it;
        while (stop != end && std::floor(f.x(stop->bar)) == column) {
            if (stop->price < lowest->price)
                lowest = stop;
            if (stop->price > highest->price)
                highest = stop;
            ++stop;
        }
        // Sorting the iterators puts them back in time order, and unique drops repeats: a column
        // with one point yields four equal iterators and one vertex. Of the prices 5, 9, 7, 2, 6
        // in a column, 5, 9, 2 and 6 remain.
        std::array<decltype(it), 4> kept{it, lowest, highest, stop - 1};
        std::sort(kept.begin(), kept.end());
        const auto keptEnd = std::unique(kept.begin(), kept.end());
        for (auto k = kept.begin(); k != keptEnd; ++k)
            line.emplace_back(f.x((*k)->bar), f.y((*k)->price));
        it = stop;
    }
    // The last leg is open while its end is not confirmed: a later bar may still move it.
    const bool open = end == points.end() && !points.back().confirmed && line.size() >= 2;
    // Where the points crowd, a thin line that lets the bars under it show.
    const bool sparse = double(line.size()) * 6 < f.plot.width();
    QColor zigzag = c.zigzag;
    if (!sparse)
        zigzag.setAlpha(150);
    // With more vertices than pixels, smoothing costs much and shows little, so it is switched
    // off.
    p.setRenderHint(QPainter::Antialiasing, double(line.size()) < f.plot.width());
    p.setBrush(Qt::NoBrush);
    // Segment by segment: a wide antialiased polyline is stroked as one path over the whole
    // plot, many times slower.
    std::vector<QLineF> legs;
    legs.reserve(line.size());
    // An open last leg is left to the dashed pen below. With five vertices this makes legs up to k
    // = 3 when it is open and up to k = 4 otherwise.
    for (std::size_t k = 1; k + (open ? 1 : 0) < line.size(); ++k)
        legs.emplace_back(line[k - 1], line[k]);
    p.setPen(QPen(zigzag, sparse ? 1.5 : 1, Qt::SolidLine, Qt::SquareCap)); // round caps would cost many times more
    p.drawLines(legs.data(), int(legs.size()));
    if (open) {
        QPen dashed(zigzag, sparse ? 1.5 : 1, Qt::CustomDashLine, Qt::FlatCap);
        dashed.setDashPattern({4, 4});
        p.setPen(dashed);
        p.drawLine(line[line.size() - 2], line.back());
    }
    // The scanned legs bold, over the line.
    if (markedLegs_ && markedLegs_->first < markedLegs_->second && markedLegs_->second < points.size()) {
        std::vector<QLineF> marked;
        // Takes the points themselves and not the thinned line, so a marked leg ends exactly at
        // its swings. Legs out of view are cut by the clip.
        for (std::size_t k = markedLegs_->first; k < markedLegs_->second; ++k)
            marked.emplace_back(QPointF(f.x(points[k].bar), f.y(points[k].price)),
                                QPointF(f.x(points[k + 1].bar), f.y(points[k + 1].price)));
        p.setPen(QPen(c.zigzag, 3.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLines(marked.data(), int(marked.size()));
    }
    // The chosen pair joined, over the line.
    if (markFirst_ && markSecond_ && *markFirst_ < points.size() && *markSecond_ < points.size()) {
        const auto& a = points[*markFirst_];
        const auto& b = points[*markSecond_];
        p.setPen(QPen(c.paper ? Qt::black : colour::white, 2));
        p.drawLine(QPointF(f.x(a.bar), f.y(a.price)), QPointF(f.x(b.bar), f.y(b.price)));
    }
    p.setRenderHint(QPainter::Antialiasing, true);
    for (std::size_t index : markers(f)) {
        const bars::swings::Point& pt = points[index];
        const QPointF m = markerAt(f, index);
        const bool high = pt.kind == Kind::High;
        const double s = kMarkerSize;
        QPolygonF marker;
        // A triangle with its tip towards the price: down from above a high, and up from below a
        // low in the other branch. y grows downwards, so y - s is the upper side.
        if (high)
            marker << QPointF(m.x() - s, m.y() - s) << QPointF(m.x() + s, m.y() - s) << QPointF(m.x(), m.y() + s);
        else
            marker << QPointF(m.x() - s, m.y() + s) << QPointF(m.x() + s, m.y() + s) << QPointF(m.x(), m.y() - s);
        const bool marked = index == markFirst_ || index == markSecond_;
        // Highs take the down colour and lows the up colour, after the move that follows them.
        const QColor fill = marked ? c.zigzag : (high ? c.down : c.up);
        p.setPen(QPen(marked ? (c.paper ? Qt::black : colour::white) : fill, marked ? 2 : 1));
        p.setBrush(fill);
        p.drawPolygon(marker);
    }
    p.setBrush(Qt::NoBrush);
    p.setRenderHint(QPainter::Antialiasing, false);
}

// Draws the trader's drawings in layers and the one being placed over them. Only `visible` ones
// are drawn, but places has an entry for each drawing, so k stays the index into both.
void ChartView::drawDrawings(QPainter& p, const Frame& f, const Colours& c) const
{
    if (!board_)
        return;
    const QFontMetricsF metrics(p.font());
    const auto width = [&metrics](const QString& s) { return metrics.horizontalAdvance(s); };
    const std::vector<drawings::Drawing>& all = board_->all();
    const std::vector<drawings::Place> places = drawings::places(all, f, history_->bars, drawingDecimals_, width);
    p.save();
    p.setClipRect(f.plot.united(f.volume));
    p.setRenderHint(QPainter::Antialiasing, true);
    // Every drawing's lines first, then the captions over them, then the points on top.
    for (std::size_t k = 0; k < all.size(); ++k) {
        if (!all[k].visible)
            continue;
        const drawings::Place& place = places[k];
        const QColor colour = c.level(all[k].colour);
        p.setPen(QPen(colour, 1, Qt::DotLine));
        for (const QLineF& l : place.legs)
            p.drawLine(l);
        // Price lines within the prices, date lines down through the volume pane as well.
        p.setClipRect(place.prices ? f.plot : f.plot.united(f.volume));
        p.setPen(QPen(colour, selected_ == k ? 2 : 1, place.prices ? Qt::SolidLine : Qt::DashLine));
        p.drawLines(place.lines.data(), int(place.lines.size()));
    }
    p.setClipRect(f.plot.united(f.volume));
    // The captions on a veil of the background: the latest bars still show through them.
    QColor veil = c.background;
    veil.setAlpha(190);
    for (std::size_t k = 0; k < all.size(); ++k) {
        if (!all[k].visible)
            continue;
        const drawings::Place& place = places[k];
        p.setPen(c.level(all[k].colour));
        // Lines and boxes are paired by index up to the shorter list, as a drawing need not have a
        // box for each line.
        for (std::size_t i = 0; i < place.lines.size() && i < place.boxes.size(); ++i) {
            if (place.boxes[i].isEmpty())
                continue;
            p.fillRect(place.boxes[i], veil);
            p.drawText(place.boxes[i], Qt::AlignRight | Qt::AlignVCenter, place.captions[i]);
        }
    }
    for (std::size_t k = 0; k < all.size(); ++k) {
        if (!all[k].visible)
            continue;
        const bool selected = selected_ == k;
        const QColor colour = c.level(all[k].colour);
        const double s = selected ? 4 : 2.5;
        p.setPen(QPen(selected ? (c.paper ? Qt::black : colour::white) : colour, 1));
        p.setBrush(colour);
        // A handle without a place, for instance one whose date is out of view, is empty and left
        // out.
        for (const std::optional<QPointF>& h : places[k].handles)
            if (h)
                p.drawRect(QRectF(h->x() - s, h->y() - s, 2 * s, 2 * s));
        p.setBrush(Qt::NoBrush);
    }
    // The drawing in progress: its points so far, joined to the point under the mouse.
    if (tool_) {
        const QColor colour = c.level(drawings::defaultColour(*tool_));
        std::vector<QPointF> points;
        // The anchors are turned into positions at each paint, so the points placed stay on their
        // dates and prices when the view is moved or zoomed between two clicks. One whose date is
        // off the axis is left out and its neighbours are joined.
        for (const drawings::Anchor& a : placing_)
            if (const auto x = f.xOfTime(history_->bars, a.time))
                points.emplace_back(*x, f.y(a.price));
        if (snapped_)
            points.emplace_back(f.x(snapped_->bar), f.y(snapped_->anchor.price));
        p.setPen(QPen(colour, 1, Qt::DotLine));
        for (std::size_t i = 1; i < points.size(); ++i)
            p.drawLine(points[i - 1], points[i]);
        p.setPen(QPen(colour, 1));
        p.setBrush(colour);
        for (const QPointF& pt : points)
            p.drawEllipse(pt, 3, 3);
        p.setBrush(Qt::NoBrush);
    }
    p.restore();
    // Where the point snapped, beside it.
    if (const QString text = snapText(); !text.isEmpty()) {
        const QPointF at(f.x(snapped_->bar), f.y(snapped_->anchor.price));
        const double w = metrics.horizontalAdvance(text) + 10;
        // Above and to the right of the point at first. At the plot's right edge it changes to the
        // left side and at the top it goes below, each on its own, so in the upper right corner it
        // ends up below and to the left.
        QRectF tag(at.x() + 10, at.y() - f.lineHeight - 10, w, f.lineHeight + 2);
        if (tag.right() > f.plot.right())
            tag.moveRight(at.x() - 10);
        if (tag.top() < f.plot.top())
            tag.moveTop(at.y() + 10);
        p.fillRect(tag, c.crosshair);
        p.setPen(c.background);
        p.drawText(tag, Qt::AlignCenter, text);
    }
}

// render calls this only with a crosshair on a bar in view, so crossBar_ is read without a test.
// The vertical line and the date are drawn in any case, the horizontal line and the price only
// when the price lies within the plot.
void ChartView::drawCrosshair(QPainter& p, const Frame& f, const Colours& c) const
{
    const bars::Bar& bar = history_->bars[*crossBar_];
    const double x = pixelCentre(f.x(*crossBar_));
    const double price = crossPrice_ ? *crossPrice_ : bar.close;
    const double y = pixelCentre(f.y(price));
    p.setPen(QPen(c.crosshair, 1, Qt::DashLine));
    p.drawLine(QPointF(x, f.plot.top()), QPointF(x, f.bottom()));
    const QFontMetricsF metrics(p.font());
    if (y >= f.plot.top() && y <= f.plot.bottom()) {
        p.drawLine(QPointF(f.plot.left(), y), QPointF(f.plot.right(), y));
        // The price at the cursor, on the axis.
        const QString text = crosshairPrice();
        const QRectF tag(f.plot.right() + 1, y - f.lineHeight / 2 - 1, metrics.horizontalAdvance(text) + 10,
                         f.lineHeight + 2);
        p.fillRect(tag, c.crosshair);
        p.setPen(c.background);
        p.drawText(tag, Qt::AlignCenter, text);
    }
    // The bar's date, on the date axis.
    const QLocale locale;
    QString date = locale.toString(bar.date(), QLocale::ShortFormat);
    if (history_->withTimes)
        date += QLatin1Char(' ') + locale.toString(QTime(0, 0).addSecs(bar.secondsOfDay()), QStringLiteral("HH:mm"));
    const double w = metrics.horizontalAdvance(date) + 10;
    // Centred on the line but kept within the width: at x = 790 in a width of 800, a tag 90 wide
    // starts at 710 instead of 745. The inner maximum keeps the upper bound from falling below 0
    // when the tag is wider than the chart.
    const QRectF tag(std::clamp(x - w / 2, 0.0, std::max(0.0, f.size.width() - w)), f.bottom() + 2, w,
                     f.lineHeight + 2);
    p.fillRect(tag, c.crosshair);
    p.setPen(c.background);
    p.drawText(tag, Qt::AlignCenter, date);
}

void ChartView::drawReadout(QPainter& p, const Frame& f, const Colours& c) const
{
    const std::size_t i = crossBar_ && *crossBar_ < history_->bars.size() ? *crossBar_ : last_ - 1;
    const bars::Bar& b = history_->bars[i];
    QString text = readout();
    if (!history_->symbol.isEmpty())
        text = history_->symbol + QStringLiteral("   ") + text;
    p.setPen(b.close >= b.open ? c.up : c.down);
    // Shortened with an ellipsis at the end when it is too wide, so the symbol and the date stay
    // readable longest.
    p.drawText(f.readout, Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetricsF(p.font()).elidedText(text, Qt::ElideRight, f.readout.width()));
}

void ChartView::wheelEvent(QWheelEvent* event)
{
    // Qt counts eighths of a degree, and a usual notch is 120. Fine wheels and touchpads send
    // parts of it, which give parts of a zoom step: two notches make 1.25 * 1.25 = 1.5625, half a
    // notch about 1.12.
    const double notches = event->angleDelta().y() / 120.0;
    if (notches != 0) {
        zoom(std::pow(1.25, notches), int(event->position().x()));
        // The scale has changed under the mouse: a crosshair that follows the mouse goes to
        // the bar and the price it points at now (one moved by the keys stays on its bar).
        if (crossBar_ && crossPrice_)
            crosshairAt(event->position());
    }
    event->accept();
}

// A press goes to the first taker: a chosen tool places a point, a drawing under the mouse is
// selected and held for dragging, and anything else starts a pan or a click on a swing point, told
// apart at the release.
void ChartView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    if (board_ && history_ && first_ < last_) {
        if (tool_) {
            if (const auto snapped = snapAt(event->position(), event->modifiers())) {
                placing_.push_back(snapped->anchor);
                snapped_ = snapped;
                // Each tool says how many points it needs; with the last one the drawing goes to
                // the board.
                if (int(placing_.size()) >= drawings::info(*tool_).points) {
                    drawings::Drawing d;
                    d.tool = *tool_;
                    d.anchors = std::move(placing_);
                    d.colour = drawings::defaultColour(d.tool);
                    board_->add(std::move(d));
                    selected_ = board_->size() - 1;
                    // The selection is set before the tool is put away, so a listener told of
                    // either change already sees the new drawing selected. setTool also empties
                    // placing_, which has been moved from, and clears the snapped point.
                    setTool(std::nullopt);
                    drawingsChanged(true);
                }
                update();
            }
            // With a tool chosen the press ends here even where nothing snapped, so the chart does
            // not pan while a drawing is being placed.
            return;
        }
        const QFontMetricsF metrics(chartFont());
        const Frame f = frame();
        const auto places = drawings::places(board_->all(), f, history_->bars, drawingDecimals_,
                                             [&metrics](const QString& s) { return metrics.horizontalAdvance(s); });
        if (const auto hit = drawings::hitTest(board_->all(), places, event->position())) {
            // A handle moves one anchor; without one the whole drawing is held. For that a copy of
            // the drawing is kept along with the bar and price where it was taken, and the mouse's
            // way is measured from there.
            dragHandle_ = hit->handle;
            if (dragHandle_)
                snapped_ = snapAt(event->position(), event->modifiers());
            else if (const auto bar = f.barAt(event->position().x()); bar && hit->drawing < board_->size())
                dragWhole_ = WholeDrag{board_->all()[hit->drawing], *bar, f.price(event->position().y()),
                                       event->position(), false};
            if (selected_ != hit->drawing) {
                selected_ = hit->drawing;
                drawingsChanged(false);
            }
            update();
            return;
        }
    }
    // Remembers where the pan began, both the mouse and the first bar. A press that went to a tool
    // or a drawing does not get here, so its release is not taken for a click on a swing point.
    dragFrom_ = event->position();
    dragFirst_ = first_;
    dragged_ = false;
}

// Carries on what the press began, in the same order of precedence: a held handle, a held drawing,
// a tool, a pan. The crosshair follows the mouse in each case, after the change, so that it is
// placed by the new view.
void ChartView::mouseMoveEvent(QMouseEvent* event)
{
    if (!history_ || last_ <= first_)
        return;
    if (dragHandle_ && selected_ && board_ && *selected_ < board_->size()) {
        if (const auto snapped = snapAt(event->position(), event->modifiers())) {
            drawings::Drawing& d = board_->edit(*selected_);
            // Snapping leaves the anchor unchanged over many mouse moves, and listeners are told
            // only when it really jumps to another point.
            if (*dragHandle_ < d.anchors.size() && !(d.anchors[*dragHandle_] == snapped->anchor)) {
                d.anchors[*dragHandle_] = snapped->anchor;
                drawingsChanged(false);
            }
            snapped_ = snapped;
        }
        crosshairAt(event->position());
        return;
    }
    if (dragWhole_ && selected_ && board_ && *selected_ < board_->size()) {
        WholeDrag& drag = *dragWhole_;
        // A shift of less than 3 pixels counts as a click that selects. Once passed, the flag
        // stays set, so the drawing can also be brought back to its starting place.
        drag.moving = drag.moving || QLineF(drag.from, event->position()).length() >= 3;
        const Frame f = frame();
        if (const auto bar = f.barAt(event->position().x()); bar && drag.moving) {
            // The whole distance since the press is applied to the copy made then, not the last
            // step to the current state. Rounding to bars therefore does not add up, and moving
            // the mouse back brings the drawing back.
            const drawings::Drawing moved =
                drawings::movedBy(drag.start, history_->bars, std::ptrdiff_t(*bar) - std::ptrdiff_t(drag.bar),
                                  f.price(event->position().y()) - drag.price);
            if (!(board_->edit(*selected_) == moved)) {
                board_->edit(*selected_) = moved;
                drawingsChanged(false);
            }
        }
        crosshairAt(event->position());
        return;
    }
    if (tool_) {
        snapped_ = snapAt(event->position(), event->modifiers());
        crosshairAt(event->position());
        return;
    }
    if (dragFrom_) {
        const double dx = event->position().x() - dragFrom_->x();
        if (std::fabs(dx) >= 3 || dragged_) {
            dragged_ = true;
            const std::size_t span = last_ - first_;
            // Pixels turned into bars. At 8 pixels per bar, 40 pixels to the right show the chart
            // 5 bars earlier: a pan that began at bar 100 now begins at 95.
            const double bars = dx / frame().bars.perBar;
            const double first = std::clamp(double(dragFirst_) - bars, 0.0, double(history_->bars.size() - span));
            // Only the first bar is rounded and the span added to it. Rounding both ends could
            // change the number of bars in view from one mouse move to the next.
            showBars(std::size_t(std::llround(first)), std::size_t(std::llround(first)) + span);
        }
    }
    crosshairAt(event->position());
}

// With bars 8 pixels wide, 43 pixels from the plot's left edge is 5.375 bars, so the sixth bar in
// view is taken.
void ChartView::crosshairAt(QPointF position)
{
    if (!history_ || last_ <= first_)
        return;
    // The crosshair on the bar under the mouse, its line at the mouse's price.
    const Frame f = frame();
    const double at = (position.x() - f.plot.left()) / f.bars.perBar;
    // Held within the bars in view, so the room after the last bar gives the last bar and not a
    // slot without data.
    const std::size_t bar = first_ + std::size_t(std::clamp(std::floor(at), 0.0, double(last_ - first_ - 1)));
    const double y = position.y();
    // Over the volume pane or the axes the mouse points at no price, and the crosshair goes to the
    // bar's close.
    if (y >= f.plot.top() && y <= f.plot.bottom())
        setCrosshair(bar, f.scale.price(y));
    else
        setCrosshair(bar);
}

// Ends what the press began. For a drag of a drawing the edits made on the way are committed
// together, so the trader takes them back with one undo.
void ChartView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && dragHandle_) {
        dragHandle_.reset();
        snapped_.reset();
        // Reported as a step only if commit says so; otherwise the release just ends the drag.
        if (board_ && board_->commit())
            drawingsChanged(true);
        update();
        return;
    }
    if (event->button() == Qt::LeftButton && dragWhole_) {
        dragWhole_.reset();
        if (board_ && board_->commit())
            drawingsChanged(true);
        update();
        return;
    }
    if (event->button() != Qt::LeftButton || !dragFrom_)
        return QWidget::mouseReleaseEvent(event);
    // The press did not turn into a pan, so it was meant for what lies under it. The state is
    // cleared before the listener is called, which may change the view or the data.
    const bool click = !dragged_;
    dragFrom_.reset();
    if (click && onPoint_)
        if (const auto point = pointAt(event->position()))
            onPoint_(*point);
}

void ChartView::leaveEvent(QEvent* event)
{
    clearCrosshair();
    QWidget::leaveEvent(event);
}

// Moves the crosshair by bars and takes the view along. The target stays within the history, so a
// step past either end remains on the outermost bar.
void ChartView::moveCrosshair(std::ptrdiff_t by)
{
    if (!history_ || history_->bars.empty())
        return;
    const std::ptrdiff_t count = std::ptrdiff_t(history_->bars.size());
    const std::ptrdiff_t from = crossBar_ ? std::ptrdiff_t(*crossBar_) : std::ptrdiff_t(last_) - 1;
    // Without a crosshair the first key press only shows it at the last bar in view; the next one
    // moves it.
    const std::size_t bar = std::size_t(std::clamp<std::ptrdiff_t>(crossBar_ ? from + by : from, 0, count - 1));
    // The view follows the crosshair past its edges.
    const std::size_t span = last_ - first_;
    // The view moves just as far as needed and keeps its span: from [50, 100) a step to bar 100
    // shows [51, 101), and a step to bar 49 shows [49, 99).
    if (bar < first_)
        showBars(bar, bar + span);
    else if (bar >= last_)
        showBars(bar + 1 - span, bar + 1);
    setCrosshair(bar);
}

bool ChartView::event(QEvent* event)
{
    // Qt asks with this event whether the focused widget wants a key before it runs a shortcut of
    // the window. Accepting it makes the key arrive in keyPressEvent; otherwise a menu entry with
    // the same key would take it.
    if (event->type() == QEvent::ShortcutOverride && board_) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Qt marks keys of the numeric pad with a modifier of their own, which would spoil the
        // comparison with no modifier.
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        bool ours = key->key() == Qt::Key_Delete || key->key() == Qt::Key_Escape
                    || ((mods & Qt::ControlModifier) && (key->key() == Qt::Key_Z || key->key() == Qt::Key_Y));
        for (const drawings::ToolInfo& t : drawings::tools())
            ours = ours || (mods == Qt::NoModifier && key->key() == Qt::Key_A + (t.key - 'A'));
        if (ours) {
            event->accept();
            return true;
        }
    }
    return QWidget::event(event);
}

// Handles the keys for drawings and tells whether the key is used up. A key refused here goes on
// in keyPressEvent, which is how Escape first drops the tool and, pressed again, clears the
// crosshair.
bool ChartView::drawingKey(QKeyEvent* event)
{
    if (!board_)
        return false;
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if (mods == Qt::NoModifier)
        for (const drawings::ToolInfo& t : drawings::tools())
            if (event->key() == Qt::Key_A + (t.key - 'A')) {
                // The letter of the tool in use puts it away again, so one key switches it on and
                // off. The sum above takes t.key as a capital letter: 'H' lies 7 after 'A', and
                // Qt's key codes for letters run in the same order.
                setTool(tool_ == t.tool ? std::nullopt : std::optional(t.tool));
                return true;
            }
    if (event->key() == Qt::Key_Escape && (tool_ || !placing_.empty())) {
        setTool(std::nullopt);
        return true;
    }
    // Not while the mouse holds the drawing, since the moves that follow would edit whichever
    // drawing took over its index.
    if ((event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) && mods == Qt::NoModifier && selected_
        && !dragHandle_ && !dragWhole_) {
        board_->remove(*selected_);
        selected_.reset();
        drawingsChanged(true);
        return true;
    }
    const bool ctrl = mods & Qt::ControlModifier;
    const bool shift = mods & Qt::ShiftModifier;
    const bool undo = ctrl && !shift && event->key() == Qt::Key_Z;
    const bool redo = ctrl && ((shift && event->key() == Qt::Key_Z) || (!shift && event->key() == Qt::Key_Y));
    if (undo || redo) {
        // During a drag the key is used up without effect, for undoing would change the board
        // under the edits of the drag.
        if (dragHandle_ || dragWhole_)
            return true;
        if (undo ? board_->undo() : board_->redo())
            drawingsChanged(true);
        // Used up even when there was nothing to undo or redo, so the key does not fall through to
        // another meaning.
        return true;
    }
    return false;
}

void ChartView::keyPressEvent(QKeyEvent* event)
{
    if (drawingKey(event))
        return;
    // The keys zoom around the crosshair or, without one, around the middle of the plot. A
    // crosshair out of view gives an x beyond the plot, which zoom holds to the nearer edge.
    const double centre = crossBar_ ? frame().x(*crossBar_) : frame().plot.center().x();
    switch (event->key()) {
    case Qt::Key_Home:
        showAll();
        break;
    case Qt::Key_Left:
        moveCrosshair(-1);
        break;
    case Qt::Key_Right:
        moveCrosshair(1);
        break;
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        zoom(1.25, int(centre));
        break;
    case Qt::Key_Minus:
        // 0.8 is the inverse of 1.25, so one step out undoes one step in, apart from rounding and
        // the limits on the span.
        zoom(0.8, int(centre));
        break;
    case Qt::Key_Escape:
        clearCrosshair();
        break;
    default:
        QWidget::keyPressEvent(event);
    }
}

} // namespace chart
