/*
 * Paints a price history and turns wheel, mouse and key input into a new range of visible bars.
 * The range [first_, last_) is the central state: zooming, panning and showing all go through
 * showBars, which clamps it and asks for a repaint. Painting works out a Frame from that range,
 * and the drawing methods map bars to x with barX and prices to y with Frame::y. Hit testing uses
 * the same Frame and marker positions, so a click matches what is on the screen. The history and
 * points are borrowed, so setData must run again when either changes.
 */
#include "chart/ChartView.h"

#include "toolkit/Palette.h"

#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace chart {
namespace {

namespace colour = toolkit::colour;

// Pixels, like the sizes below. frame() takes the axis strips and the margin off the widget's
// size, and what is left is the plot.
constexpr double kPriceAxisWidth = 64;
constexpr double kDateAxisHeight = 22;
constexpr double kMargin = 10;
constexpr double kMarkerSize = 5;   // half the width of a swing marker
constexpr double kHitRadius = 9;    // how near a click must fall to a marker
constexpr std::size_t kLeastBars = 10; // zooming in stops here

// A step of 1, 2 or 5 times a power of ten giving about `count` ticks over `span`.
double niceStep(double span, int count)
{
    // Written as a negation so that a NaN span also ends here, before the logarithm.
    if (!(span > 0))
        return 1;
    // Worked through: a span of 23 with 5 ticks gives raw 4.6 and power 1, so 1 and 2 are too
    // small and the step is 5. A raw step of 7 is above 5 and falls through to 10.
    const double raw = span / count;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 5.0})
        if (m * power >= raw)
            return m * power;
    return 10 * power;
}

// The x of a bar's centre in the view, bars [first, last) spread evenly over the plot.
double barX(const QRectF& plot, std::size_t first, std::size_t last, double bar)
{
    // At least 1, so an empty range does not divide by zero. With bars 0 to 4 on a plot 400 wide,
    // bar 0 is centred 50 from the left edge. Bars outside the range get an x outside the plot,
    // which the zigzag relies on.
    const double span = double(std::max<std::size_t>(last - first, 1));
    return plot.left() + (bar - double(first) + 0.5) * plot.width() / span;
}

} // namespace

ChartView::ChartView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PriceChart"));
    setMinimumSize(320, 200);
    // Home, plus and minus reach keyPressEvent only while the view has the focus, which a click or
    // Tab gives it.
    setFocusPolicy(Qt::StrongFocus);
    // Tells Qt not to clear the background before a paint, so render() has to fill the whole
    // widget itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(false);
}

// The marks are indexes into the old points and mean nothing for new ones, so they are dropped.
// The view also goes back to showing the whole history.
void ChartView::setData(const core::bars::History* history, const std::vector<core::swings::Point>* points)
{
    history_ = history;
    points_ = points;
    markFirst_.reset();
    markSecond_.reset();
    showAll();
}

void ChartView::setStyle(Style style)
{
    style_ = style;
    update();
}

void ChartView::setMarked(std::optional<std::size_t> first, std::optional<std::size_t> second)
{
    markFirst_ = first;
    markSecond_ = second;
    update();
}

void ChartView::showBars(std::size_t first, std::size_t last)
{
    const std::size_t count = history_ ? history_->bars.size() : 0;
    // last is clamped before first, which keeps first_ <= last_ <= count. With 100 bars, a request
    // for 120 to 150 becomes the empty range 100 to 100.
    last = std::min(last, count);
    first = std::min(first, last);
    first_ = first;
    last_ = last;
    update();
}

void ChartView::showAll() { showBars(0, history_ ? history_->bars.size() : 0); }

void ChartView::zoom(double factor, int x)
{
    if (!history_ || history_->bars.empty())
        return;
    const Frame f = frame();
    const double span = double(last_ - first_);
    // The bar position under x, as a fraction. An x outside the plot counts as its nearer edge.
    const double at = first_ + std::clamp((x - f.plot.left()) / f.plot.width(), 0.0, 1.0) * span;
    const double count = double(history_->bars.size());
    // The lower limit is itself capped at the number of bars; with fewer than ten, the clamp's
    // bounds would otherwise be the wrong way round.
    double newSpan = std::clamp(span / factor, double(std::min<std::size_t>(kLeastBars, history_->bars.size())), count);
    // Scales the distance from the left edge to the held bar along with the span. With bars 0 to
    // 100, factor 1.25 and x in the middle, at is 50 and the new span 80, so first is 10 and the
    // view becomes 10 to 90. The next clamp gives up holding the bar where the view would run past
    // an end of the history.
    double first = at - (at - first_) * newSpan / span;
    first = std::clamp(first, 0.0, count - newSpan);
    showBars(std::size_t(std::llround(first)), std::size_t(std::llround(first + newSpan)));
}


ChartView::Frame ChartView::frame() const
{
    Frame f;
    f.plot = QRectF(kMargin, kMargin, width() - kMargin - kPriceAxisWidth, height() - kMargin - kDateAxisHeight);
    // With nothing in view the price range stays at its default 0 to 1, so y() still has a range
    // to divide by.
    if (!history_ || first_ >= last_)
        return f;
    double low = history_->bars[first_].low, high = history_->bars[first_].high;
    for (std::size_t i = first_; i < last_; ++i) {
        low = std::min(low, history_->bars[i].low);
        high = std::max(high, history_->bars[i].high);
    }
    // Prices that are all equal need an artificial range, or y() would divide by zero. A flat 50
    // gets a pad of 0.5 and becomes 49.5 to 50.5; the 4 % margin below then makes it 49.46 to
    // 50.54.
    if (!(high > low)) {
        const double pad = std::max(std::fabs(high) * 0.01, 0.01);
        low -= pad;
        high += pad;
    }
    const double pad = (high - low) * 0.04;
    f.low = low - pad;
    f.high = high + pad;
    return f;
}

double ChartView::Frame::y(double price) const
{
    // Screen y grows downwards, so a higher price gives a smaller y: low falls on the bottom edge
    // and high on the top.
    return plot.bottom() - (price - low) / (high - low) * plot.height();
}

QRectF ChartView::plotArea() const { return frame().plot; }

QPointF ChartView::pointPosition(std::size_t point) const
{
    // An index without a point gives (0, 0). A point outside the visible bars still gets a
    // position, which lies outside the plot.
    if (!points_ || point >= points_->size())
        return {};
    return markerAt(frame(), point);
}

QPointF ChartView::markerAt(const Frame& f, std::size_t point) const
{
    const core::swings::Point& p = (*points_)[point];
    // Moves the marker's centre 8 pixels away from the price, up for a high and down for a low.
    // The triangle reaches 5 pixels back towards it, leaving a gap of 3 between its tip and the
    // price.
    const double offset = p.kind == core::swings::Kind::High ? -kMarkerSize - 3 : kMarkerSize + 3;
    return {barX(f.plot, first_, last_, double(p.bar)), f.y(p.price) + offset};
}

std::optional<std::size_t> ChartView::pointAt(QPointF position) const
{
    if (!points_)
        return std::nullopt;
    const Frame f = frame();
    std::optional<std::size_t> best;
    double bestDistance = kHitRadius;
    // The binary search needs the points in ascending order of bar. It skips those left of the
    // view, and the loop stops at the first one right of it.
    const auto begin = std::lower_bound(points_->begin(), points_->end(), first_,
                                        [](const core::swings::Point& p, std::size_t bar) { return p.bar < bar; });
    for (auto it = begin; it != points_->end() && it->bar < last_; ++it) {
        const std::size_t index = std::size_t(it - points_->begin());
        const double d = QLineF(markerAt(f, index), position).length();
        // Being exactly kHitRadius away still counts as a hit, and of two markers equally near the
        // later point wins.
        if (d <= bestDistance) {
            bestDistance = d;
            best = index;
        }
    }
    return best;
}

void ChartView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    render(p);
}

void ChartView::render(QPainter& p) const
{
    p.fillRect(QRectF(0, 0, width(), height()), colour::black);
    if (!history_ || first_ >= last_)
        return;
    const Frame f = frame();
    drawAxes(p, f);
    p.save();
    // Keeps level lines and zigzag legs that run past the view off the axis labels. The extra
    // pixel on each side spares strokes lying on the border.
    p.setClipRect(f.plot.adjusted(-1, -1, 1, 1));
    drawBars(p, f);
    if (levels_) {
        // The source is asked again at each paint, so changed levels show up after a plain
        // update(). Levels are drawn over the bars and under the swing markers.
        std::vector<Level> levels = levels_();
        std::sort(levels.begin(), levels.end(), [](const Level& a, const Level& b) { return a.price > b.price; });
        // Each line is drawn; a caption only where it does not run into the one above it.
        const double captionHeight = QFontMetricsF(p.font()).height();
        // Starts one caption height above the plot, so the first visible line gets its caption
        // however near the top it is. Sorting by falling price makes the loop move down the
        // screen. With captions 14 high and one drawn at y 100, a line at 110 would need 96 to 110
        // and goes without; a line at 114 just fits.
        double freeFrom = f.plot.top() - captionHeight;
        for (const Level& level : levels) {
            if (level.price < f.low || level.price > f.high)
                continue;
            const double y = f.y(level.price);
            p.setPen(QPen(level.colour, 1, Qt::DashLine));
            p.drawLine(QPointF(f.plot.left(), y), QPointF(f.plot.right(), y));
            if (y - captionHeight < freeFrom)
                continue;
            p.drawText(QRectF(f.plot.left(), y - captionHeight, f.plot.width() - 4, captionHeight),
                       Qt::AlignRight | Qt::AlignBottom, level.caption);
            // Moves on only when a caption was drawn, so a line without one does not block the
            // next.
            freeFrom = y;
        }
    }
    drawPoints(p, f);
    p.restore();
}

void ChartView::drawAxes(QPainter& p, const Frame& f) const
{
    p.setPen(colour::silver);
    p.drawRect(f.plot);
    const QFontMetricsF metrics(p.font());
    // Prices on the right, at round steps.
    const double step = niceStep(f.high - f.low, std::max(2, int(f.plot.height() / 40)));
    // Just enough decimals to tell the steps apart: 0.05 gives 2, 0.5 gives 1, and 5 or 20 give 0.
    const int decimals = std::clamp(int(-std::floor(std::log10(step))), 0, 6);
    const QLocale locale;
    // Starts at the first multiple of the step inside the range: from a low of 9.3 with step 0.5,
    // at 9.5.
    for (double v = std::ceil(f.low / step) * step; v <= f.high; v += step) {
        const double y = f.y(v);
        p.drawLine(QPointF(f.plot.right(), y), QPointF(f.plot.right() + 4, y));
        p.drawText(QPointF(f.plot.right() + 7, y + metrics.ascent() / 2 - 1),
                   locale.toString(v, 'f', decimals));
    }
    // Dates along the bottom, as many as fit without touching.
    const std::vector<core::bars::Bar>& bars = history_->bars;
    // A date with two-digit day and month stands in for a wide label, and the 16 pixels keep
    // neighbours apart.
    const double labelWidth = metrics.horizontalAdvance(locale.toString(QDate(2000, 12, 28), QLocale::ShortFormat)) + 16;
    const std::size_t span = last_ - first_;
    // Bars from one label to the next: 200 bars with labels 80 wide on a plot of 400 give a label
    // every 40 bars.
    const std::size_t every = std::max<std::size_t>(1, std::size_t(std::ceil(span * labelWidth / f.plot.width())));
    // Rounds first_ up to a multiple of every, so 45 with 40 starts at 80. Labels therefore stay
    // on the same bars while the view is panned.
    for (std::size_t i = (first_ + every - 1) / every * every; i < last_; i += every) {
        const double x = barX(f.plot, first_, last_, double(i));
        p.drawLine(QPointF(x, f.plot.bottom()), QPointF(x, f.plot.bottom() + 4));
        const QString text = locale.toString(bars[i].date(), QLocale::ShortFormat);
        // Shifts labels near the edges inwards so they are not cut off. The inner max keeps the
        // clamp's bounds in order when the widget is narrower than a label.
        const double left = std::clamp(x - labelWidth / 2, 0.0, std::max(0.0, width() - labelWidth));
        p.drawText(QRectF(left, f.plot.bottom() + 4, labelWidth, kDateAxisHeight - 4),
                   Qt::AlignHCenter | Qt::AlignTop, text);
    }
}

void ChartView::drawBars(QPainter& p, const Frame& f) const
{
    const std::vector<core::bars::Bar>& bars = history_->bars;
    const double perBar = f.plot.width() / double(last_ - first_);
    // Below three pixels a bar the open and close ticks could not be told apart, so the column
    // drawing further down takes over.
    if (perBar >= 3) {
        // Every bar on its own: OHLC ticks, or the close line through each close.
        const double tick = std::min(perBar * 0.35, 6.0);
        if (style_ == Style::Bars) {
            std::vector<QLineF> up, down;
            for (std::size_t i = first_; i < last_; ++i) {
                const core::bars::Bar& b = bars[i];
                const double x = barX(f.plot, first_, last_, double(i));
                // A bar that closes where it opened counts as up. Sorting the strokes by colour
                // lets each colour be drawn in a single call.
                auto& lines = b.close >= b.open ? up : down;
                lines.emplace_back(x, f.y(b.high), x, f.y(b.low));
                lines.emplace_back(x - tick, f.y(b.open), x, f.y(b.open));
                lines.emplace_back(x, f.y(b.close), x + tick, f.y(b.close));
            }
            p.setPen(QPen(colour::lime, 1));
            p.drawLines(up.data(), int(up.size()));
            p.setPen(QPen(colour::red, 1));
            p.drawLines(down.data(), int(down.size()));
        } else {
            std::vector<QPointF> line;
            line.reserve(last_ - first_);
            for (std::size_t i = first_; i < last_; ++i)
                line.emplace_back(barX(f.plot, first_, last_, double(i)), f.y(bars[i].close));
            p.setPen(QPen(colour::aqua, 1.5));
            p.setRenderHint(QPainter::Antialiasing, true);
            p.drawPolyline(line.data(), int(line.size()));
            p.setRenderHint(QPainter::Antialiasing, false);
        }
        return;
    }
    // Several bars per pixel column: one stroke per column, from its lowest to its highest
    // price (High and Low for bars, closes for the line), joined for the line.
    const int columns = std::max(1, int(f.plot.width()));
    std::vector<QLineF> strokes;
    strokes.reserve(std::size_t(columns) * 2);
    std::size_t i = first_;
    double previousClose = 0;
    bool havePrevious = false;
    for (int c = 0; c < columns && i < last_; ++c) {
        // Bars up to the right edge of column c, counted from first_ so that rounding does not add
        // up. With 1000 bars on 400 pixels perBar is 0.4: column 0 takes bars 0 to 2 and column 1
        // bars 3 and 4.
        const std::size_t end = std::min(last_, first_ + std::size_t(std::ceil((c + 1) / perBar)));
        // From one to three pixels a bar, some columns have no new bar. At 2 pixels a bar only
        // columns 0, 2, 4 and so on get a stroke.
        if (end <= i)
            continue;
        double lo = 0, hi = 0;
        if (style_ == Style::Bars) {
            lo = bars[i].low;
            hi = bars[i].high;
            for (std::size_t k = i + 1; k < end; ++k) {
                lo = std::min(lo, bars[k].low);
                hi = std::max(hi, bars[k].high);
            }
        } else {
            lo = hi = bars[i].close;
            for (std::size_t k = i + 1; k < end; ++k) {
                lo = std::min(lo, bars[k].close);
                hi = std::max(hi, bars[k].close);
            }
            // Stretches the stroke to the last close of the previous stroke, or a jump would leave
            // a vertical gap: closes of 12 to 13 after a close of 10 are drawn from 10 to 13.
            if (havePrevious) { // join to the column before
                lo = std::min(lo, previousClose);
                hi = std::max(hi, previousClose);
            }
            previousClose = bars[end - 1].close;
            havePrevious = true;
        }
        const double x = f.plot.left() + c + 0.5;
        strokes.emplace_back(x, f.y(hi), x, f.y(lo));
        i = end;
    }
    // One colour for the bars, since a column can hold rising and falling ones together.
    p.setPen(QPen(style_ == Style::Bars ? colour::lime : colour::aqua, 1));
    p.drawLines(strokes.data(), int(strokes.size()));
}

void ChartView::drawPoints(QPainter& p, const Frame& f) const
{
    if (!points_)
        return;
    using core::swings::Kind;
    const auto begin = std::lower_bound(points_->begin(), points_->end(), first_,
                                        [](const core::swings::Point& pt, std::size_t bar) { return pt.bar < bar; });
    p.setRenderHint(QPainter::Antialiasing, true);
    // The zigzag itself, thin, then the markers on top.
    QPainterPath path;
    bool started = false;
    // Begins one point before the view, and the loop below ends with the first point past it, so
    // the legs that cross the plot's edges are drawn too; the clip set in render() cuts them off.
    const auto from = begin == points_->begin() ? begin : begin - 1;
    for (auto it = from; it != points_->end(); ++it) {
        const QPointF at(barX(f.plot, first_, last_, double(it->bar)), f.y(it->price));
        started ? path.lineTo(at) : path.moveTo(at);
        started = true;
        if (it->bar >= last_)
            break;
    }
    p.setPen(QPen(colour::yellow, 1, Qt::DotLine));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    for (auto it = begin; it != points_->end() && it->bar < last_; ++it) {
        const std::size_t index = std::size_t(it - points_->begin());
        const QPointF c = markerAt(f, index);
        const bool high = it->kind == Kind::High;
        QPolygonF marker;
        if (high)
            marker << QPointF(c.x() - kMarkerSize, c.y() - kMarkerSize) << QPointF(c.x() + kMarkerSize, c.y() - kMarkerSize)
                   << QPointF(c.x(), c.y() + kMarkerSize);
        else
            marker << QPointF(c.x() - kMarkerSize, c.y() + kMarkerSize) << QPointF(c.x() + kMarkerSize, c.y() + kMarkerSize)
                   << QPointF(c.x(), c.y() - kMarkerSize);
        // An unset mark equals no index, so nothing is highlighted until setMarked names a point.
        const bool marked = index == markFirst_ || index == markSecond_;
        p.setPen(QPen(marked ? colour::white : (high ? colour::red : colour::lime), marked ? 2 : 1));
        p.setBrush(marked ? colour::yellow : (high ? colour::red : colour::lime));
        p.drawPolygon(marker);
    }
    // setMarked takes indexes unchecked, so they are checked here. The line is drawn even if an
    // end lies outside the view, and is clipped.
    if (markFirst_ && markSecond_ && *markFirst_ < points_->size() && *markSecond_ < points_->size()) {
        const auto& a = (*points_)[*markFirst_];
        const auto& b = (*points_)[*markSecond_];
        p.setPen(QPen(colour::white, 2));
        p.drawLine(QPointF(barX(f.plot, first_, last_, double(a.bar)), f.y(a.price)),
                   QPointF(barX(f.plot, first_, last_, double(b.bar)), f.y(b.price)));
    }
    p.setRenderHint(QPainter::Antialiasing, false);
}

void ChartView::wheelEvent(QWheelEvent* event)
{
    // Qt reports 120 units for one notch of a usual wheel; finer devices send fractions of that.
    // One notch forward zooms by 1.25 and one back by 0.8, the same steps as the plus and minus
    // keys.
    const double notches = event->angleDelta().y() / 120.0;
    if (notches != 0)
        zoom(std::pow(1.25, notches), int(event->position().x()));
    event->accept();
}

void ChartView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    // A drag is measured from the press and the range at that moment, not from the last move, so
    // rounding to whole bars does not build up.
    dragFrom_ = event->position();
    dragFirst_ = first_;
    dragged_ = false;
}

void ChartView::mouseMoveEvent(QMouseEvent* event)
{
    if (!dragFrom_ || !history_ || last_ <= first_)
        return;
    const double dx = event->position().x() - dragFrom_->x();
    // Less than 3 pixels is still a click. Once past that, dragged_ stays set, so going back to
    // the start does not turn the drag into a click.
    if (std::fabs(dx) < 3 && !dragged_)
        return;
    dragged_ = true;
    const std::size_t span = last_ - first_;
    // Dragging right brings in earlier bars: 50 pixels on a plot of 500 showing 100 bars is 10
    // bars, so a first bar of 40 becomes 30. The clamp stops the pan at either end with the span
    // unchanged.
    const double bars = dx * double(span) / frame().plot.width();
    const double first = std::clamp(double(dragFirst_) - bars, 0.0, double(history_->bars.size() - span));
    showBars(std::size_t(std::llround(first)), std::size_t(std::llround(first)) + span);
}

void ChartView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !dragFrom_)
        return QWidget::mouseReleaseEvent(event);
    const bool click = !dragged_;
    // The press is ended before the handler is called, so the handler finds no drag in progress.
    dragFrom_.reset();
    if (click && onPoint_)
        if (const auto point = pointAt(event->position()))
            onPoint_(*point);
}

void ChartView::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Home:
        showAll();
        break;
    case Qt::Key_Plus:
    // The equals key is there because plus shares it on many keyboards and would otherwise need
    // Shift.
    case Qt::Key_Equal:
        zoom(1.25, int(frame().plot.center().x()));
        break;
    case Qt::Key_Minus:
        zoom(0.8, int(frame().plot.center().x()));
        break;
    default:
        QWidget::keyPressEvent(event);
    }
}

} // namespace chart
