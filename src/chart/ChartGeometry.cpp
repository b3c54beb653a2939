/*
 * Lays out a price chart and translates between bars, times, prices and pixels. The constructor
 * fixes everything in one pass: the heights first, then the price scale and its ticks, then the
 * axis width from the tick captions, and last the plot's width and the pixels per bar. The other
 * methods only read that result. Slots from bars.first up to barsEnd hold real bars, and those
 * from barsEnd up to bars.last are empty room on the right, dated by roomTimes.
 */
#include "chart/ChartGeometry.h"

#include <algorithm>
#include <cmath>

namespace chart {
namespace {

constexpr double kMargin = 6;
constexpr double kVolumeShare = 0.2; // of the height under the readout, when there are volumes

} // namespace

ChartGeometry::ChartGeometry(const GeometryInput& in)
{
    size = in.size;
    lineHeight = in.lineHeight;
    const double top = lineHeight + 8;
    const double bottomEdge = size.height() - (lineHeight + 8);
    readout = QRectF(kMargin, 2, size.width() - 2 * kMargin, top - 4);
    double priceBottom = bottomEdge;
    double volumeTop = bottomEdge;
    // With a line height of 16 and a height of 600, top is 24 and bottomEdge 576. The volumes get
    // 110 of the 552 pixels, from 466 down, and the prices end at 460. At 150 pixels or less the
    // volumes are dropped and the prices take the whole height.
    if (in.volumes && bottomEdge - top > 150) {
        volumeTop = bottomEdge - std::round((bottomEdge - top) * kVolumeShare);
        priceBottom = volumeTop - 6;
    }
    double low = in.low, high = in.high;
    // A flat range would leave the scale no height to divide by: a single price of 50 becomes 49.5
    // to 50.5, and 0 becomes −0.01 to 0.01.
    if (!(high > low)) {
        const double pad = std::max(std::fabs(high) * 0.01, 0.01);
        low -= pad;
        high += pad;
    }
    // Room for a swing marker above the highest High and below the lowest Low.
    const double share = std::max(0.04, (2 * kMarkerSize + 8) / std::max(1.0, priceBottom - top));
    // Tested after the padding above, which can push a tiny flat price to zero or below, where no
    // logarithm exists.
    const bool logarithmic = in.logarithmic && low > 0;
    if (logarithmic) {
        // The share is applied to the ratio, so the room is even in logarithms and low stays above
        // zero. From 50 to 200 with a share of 0.05 the factor is 4^0.05, about 1.072, giving
        // about 46.7 to 214.4; the linear branch would give 42.5 to 207.5.
        const double pad = std::pow(high / low, share);
        low /= pad;
        high *= pad;
    } else {
        const double pad = (high - low) * share;
        low -= pad;
        high += pad;
    }
    scale = PriceScale(low, high, top, priceBottom, logarithmic);
    ticks = scale.ticks(lineHeight * 2.5, std::max(in.decimals, in.quoted));
    // The price axis as wide as its widest caption, or a level's caption when levels are drawn:
    // those stand on the axis, beside the latest bars rather than over them.
    const auto width = [&in](const QString& s) { return in.textWidth ? in.textWidth(s) : 7.0 * double(s.size()); };
    // The least width, so that short captions do not make the axis narrower. Without a textWidth
    // function it is 7 × 7 = 49, and 63 with the 14 added below.
    double axisWidth = width(QStringLiteral("0000.00"));
    for (const PriceTick& t : ticks)
        axisWidth = std::max(axisWidth, width(axisPrice(t.price, t.step, in.decimals)));
    axisWidth += 14;
    for (const QString& caption : in.axisCaptions)
        axisWidth = std::max(axisWidth, width(caption) + 14);
    // The floor of 10 keeps the pixels per bar above zero in a window narrower than its axis, as
    // barAt() divides by them.
    plot = QRectF(kMargin, top, std::max(10.0, size.width() - kMargin - axisWidth), priceBottom - top);
    if (volumeTop < bottomEdge)
        volume = QRectF(plot.left(), volumeTop, plot.width(), bottomEdge - volumeTop);
    bars.first = in.first;
    bars.last = in.last + in.room;
    barsEnd = in.last;
    roomTimes = in.roomTimes;
    // Times beyond the room are cut off so that xOfTime() finds no slot outside it.
    roomTimes.resize(std::min(roomTimes.size(), in.room));
    bars.left = plot.left();
    // An empty view counts as one slot, which avoids a division by zero.
    bars.perBar = plot.width() / double(std::max<std::size_t>(bars.last - in.first, 1));
}

std::optional<std::size_t> ChartGeometry::barAt(double px) const
{
    // With no real bar in view the unsigned subtraction below would wrap around.
    if (barsEnd <= bars.first)
        return std::nullopt;
    const double at = std::floor((px - bars.left) / bars.perBar);
    // The clamp comes before the conversion, since a negative double has no unsigned value. With
    // first 100, barsEnd 150, left 6 and 10 pixels a bar, x = 37 gives bar 103, while any x over
    // the empty room gives bar 149.
    return bars.first + std::size_t(std::clamp(at, 0.0, double(barsEnd - bars.first - 1)));
}

std::optional<std::size_t> ChartGeometry::barOfTime(const std::vector<bars::Bar>& history, qint64 time)
{
    // The first bar later than the time is found, and the one before it holds the time; of bars
    // with equal times that is the last. The history must be in rising time.
    const auto after = std::upper_bound(history.begin(), history.end(), time,
                                        [](qint64 t, const bars::Bar& b) { return t < b.time; });
    if (after == history.begin())
        return std::nullopt;
    return std::size_t(after - history.begin()) - 1;
}

std::optional<double> ChartGeometry::xOfTime(const std::vector<bars::Bar>& history, qint64 time) const
{
    if (history.empty() || time < history.front().time)
        return std::nullopt;
    if (time > history.back().time) {
        // A time after the last bar falls in the room. The first slot not earlier than it is
        // found, and x steps back from there by the share still missing: halfway between two slot
        // times is half a bar to the left of the later one.
        const auto at = std::lower_bound(roomTimes.begin(), roomTimes.end(), time);
        if (at == roomTimes.end())
            return std::nullopt;
        const std::size_t slot = history.size() + std::size_t(at - roomTimes.begin());
        const qint64 before = at == roomTimes.begin() ? history.back().time : *(at - 1);
        const double share = *at > before ? double(*at - time) / double(*at - before) : 0.0;
        return x(slot) - share * bars.perBar;
    }
    const std::size_t at = *barOfTime(history, time);
    // An exact hit needs no interpolation, and the last bar has no successor to interpolate
    // towards.
    if (history[at].time == time || at + 1 >= history.size())
        return x(at);
    // The next bar is strictly later than the time, so the divisor is positive. Saturday between a
    // Friday and a Monday bar lies a third of the way.
    const double share = double(time - history[at].time) / double(history[at + 1].time - history[at].time);
    return x(at) + share * bars.perBar;
}

QPointF ChartGeometry::marker(const bars::swings::Point& p) const
{
    // Pixels grow downward, so the negative offset puts a High's marker above its price.
    const double offset = p.kind == bars::swings::Kind::High ? -kMarkerOffset : kMarkerOffset;
    return {x(p.bar), y(p.price) + offset};
}

std::vector<std::size_t> ChartGeometry::shownMarkers(const std::vector<bars::swings::Point>& points,
                                                     const std::function<bool(std::size_t)>& always) const
{
    std::vector<std::size_t> shown;
    double lastX = -1e300;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const bars::swings::Point& p = points[i];
        // The points come in rising bar order, so the rest lie to the right of the view as well.
        if (p.bar >= bars.last)
            break;
        const double px = x(p.bar);
        const bool visible = p.bar >= bars.first;
        // Points left of the view also move lastX, so the spacing does not start afresh at the
        // view's edge.
        if (px - lastX >= kMarkerSpacing) {
            lastX = px;
            if (visible)
                shown.push_back(i);
        } else if (visible && always && always(i)) {
            // lastX stays as it was, so a marker shown on request does not push out its
            // neighbours.
            shown.push_back(i);
        }
    }
    return shown;
}

std::vector<QRectF> ChartGeometry::captionBoxes(const std::vector<double>& prices, const std::vector<double>& widths,
                                                double left) const
{
    const double h = lineHeight + 2;
    // The results keep the order of the prices; a caption without a place keeps an empty
    // rectangle.
    std::vector<QRectF> places(prices.size());
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < prices.size(); ++i) {
        const double py = y(prices[i]);
        if (std::isfinite(py) && py >= plot.top() && py <= plot.bottom())
            order.push_back(i);
    }
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return prices[a] > prices[b]; });
    // Too many captions to stack: from the highest price down, one that would overlap the last
    // kept or cross the plot's edge is dropped.
    if (double(order.size()) * h > plot.height()) {
        std::vector<std::size_t> kept;
        double freeFrom = plot.top();
        for (std::size_t i : order) {
            const double top = y(prices[i]) - h / 2;
            if (top >= freeFrom && top + h <= plot.bottom()) {
                kept.push_back(i);
                freeFrom = top + h;
            }
        }
        order = std::move(kept);
    }
    std::vector<double> tops;
    for (std::size_t i : order)
        tops.push_back(y(prices[i]) - h / 2);
    // First each caption is pushed down off the one above it, then the loop from the bottom pushes
    // them back up inside the plot. In a plot from 0 to 100 with boxes 20 high, tops of 80 and 85
    // become 80 and 100, then 60 and 80. As the stack fits the plot's height, the first one never
    // rises above the top.
    for (std::size_t k = 0; k < tops.size(); ++k)
        tops[k] = std::max(k ? tops[k - 1] + h : plot.top(), tops[k]);
    for (std::size_t k = tops.size(); k-- > 0;)
        tops[k] = std::min(k + 1 < tops.size() ? tops[k + 1] - h : plot.bottom() - h, tops[k]);
    for (std::size_t k = 0; k < order.size(); ++k)
        places[order[k]] = QRectF(left, tops[k], widths[order[k]], h);
    return places;
}

std::vector<QRectF> ChartGeometry::captionBoxesEndingAt(const std::vector<double>& prices,
                                                        const std::vector<double>& widths, double right) const
{
    std::vector<QRectF> boxes = captionBoxes(prices, widths, 0);
    for (QRectF& box : boxes)
        if (!box.isEmpty())
            box.moveRight(right);
    return boxes;
}

} // namespace chart
