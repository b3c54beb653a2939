/*
 * Turns the drawings' times and prices into screen geometry and finds which drawing lies under a
 * position. Placing takes two passes: the first walks the drawings, fills their points, legs and
 * lines, and queues the captions by drawing and line index; the second places the price captions
 * of all drawings together, then fits the date captions around them. Hit testing reads the result
 * beside the same list of drawings, so both must keep the same order.
 */
#include "chart/DrawingPlaces.h"

#include <algorithm>
#include <cmath>

namespace chart::drawings {
namespace {

// Projects p onto the segment and clamps the foot to its ends, so beyond an end the distance is to
// that end point. From (0, 0) to (10, 0) with p at (13, 4), t is 1.3, clamped to 1, and the
// distance is 5.
double distanceToSegment(const QLineF& s, QPointF p)
{
    const QPointF d = s.p2() - s.p1();
    const double length2 = d.x() * d.x() + d.y() * d.y();
    // A segment of no length would divide by zero; t = 0 measures to its one point.
    double t = length2 > 0 ? ((p.x() - s.x1()) * d.x() + (p.y() - s.y1()) * d.y()) / length2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return QLineF(s.p1() + t * d, p).length();
}

} // namespace

QRectF dateCaptionBox(const ChartGeometry& g, double x, double width, std::vector<QRectF>& taken)
{
    for (int row = 0; row < kDateCaptionRows; ++row) {
        // Rows are a line height and one pixel apart: with a line height of 12 they start 1, 14
        // and 27 below the plot's top.
        const QRectF r(x + 2, g.plot.top() + 1 + row * (g.lineHeight + 1), width, g.lineHeight);
        // x is the same on every row, so a caption too wide for the plot's right edge gets no row
        // at all.
        if (r.right() <= g.plot.right()
            && std::none_of(taken.begin(), taken.end(), [&r](const QRectF& t) { return t.intersects(r); })) {
            taken.push_back(r);
            return r;
        }
    }
    return {};
}

std::vector<Place> places(const std::vector<Drawing>& drawings, const ChartGeometry& g,
                          const std::vector<bars::Bar>& history, int decimals,
                          const std::function<double(const QString&)>& textWidth)
{
    // One place per drawing, hidden ones included, so that an index means the same drawing in both
    // lists.
    std::vector<Place> all(drawings.size());
    // Every price caption of every drawing, placed together.
    std::vector<double> prices, widths;
    std::vector<std::pair<std::size_t, std::size_t>> owners; // (drawing, line)
    // Date captions, placed once the price captions stand: a price caption names its level
    // and keeps its place by it; a date caption finds a row clear of it.
    struct DateCaption {
        std::size_t drawing, line;
        double x, width;
    };
    std::vector<DateCaption> dates;
    for (std::size_t k = 0; k < drawings.size(); ++k) {
        const Drawing& d = drawings[k];
        Place& place = all[k];
        place.prices = info(d.tool).prices;
        if (!d.visible)
            continue;
        for (const Anchor& a : d.anchors) {
            const std::optional<double> x = g.xOfTime(history, a.time);
            // A point off the axis still takes its slot: a handle's index must stay that of its
            // anchor, since a hit reports it.
            place.handles.push_back(x ? std::optional<QPointF>(QPointF(*x, g.y(a.price))) : std::nullopt);
        }
        for (std::size_t i = 1; i < place.handles.size(); ++i)
            if (place.handles[i - 1] && place.handles[i])
                place.legs.emplace_back(*place.handles[i - 1], *place.handles[i]);
        if (place.prices) {
            const std::size_t fromPoint = d.tool == Tool::Extension ? 2 : 0;
            double left = g.plot.left();
            // A first point left of the plot starts the line at the left edge; one off the axis
            // leaves `left` at that edge too.
            if (!d.extendLeft && fromPoint < place.handles.size() && place.handles[fromPoint])
                left = std::clamp(place.handles[fromPoint]->x(), g.plot.left(), g.plot.right());
            for (const PriceLine& line : priceLines(d, decimals)) {
                const double y = g.y(line.price);
                place.lines.emplace_back(left, y, g.plot.right(), y);
                place.captions.push_back(line.caption);
                // owners, prices and widths grow in step, so that box i can be handed back to its
                // line below.
                owners.emplace_back(k, place.lines.size() - 1);
                prices.push_back(line.price);
                widths.push_back(textWidth(line.caption) + 6);
            }
        } else {
            for (const DateLine& line : dateLines(d)) {
                const std::optional<double> x = g.xOfTime(history, line.time);
                if (!x || *x < g.plot.left() || *x > g.plot.right())
                    continue; // off the axis: not drawn until the axis reaches it
                place.lines.emplace_back(*x, g.plot.top(), *x, g.bottom());
                place.captions.push_back(line.ratio);
                // An empty box keeps boxes in step with lines until the caption is placed.
                place.boxes.emplace_back();
                dates.push_back({k, place.lines.size() - 1, *x, textWidth(line.ratio) + 4});
            }
        }
    }
    const std::vector<QRectF> boxes = g.captionBoxesEndingAt(prices, widths, g.plot.right() - 2);
    for (std::size_t i = 0; i < owners.size(); ++i) {
        Place& place = all[owners[i].first];
        place.boxes.resize(place.lines.size());
        place.boxes[owners[i].second] = boxes[i];
    }
    std::vector<QRectF> taken;
    for (const QRectF& box : boxes)
        if (!box.isEmpty())
            taken.push_back(box);
    // Drawings earlier in the list choose their rows first, as each placed caption is added to
    // taken.
    for (const DateCaption& c : dates)
        all[c.drawing].boxes[c.line] = dateCaptionBox(g, c.x, c.width, taken);
    return all;
}

// Two passes, each from the last drawing down: a point of a lower drawing wins over a line of one
// above it. Hidden drawings are passed over, and captions do not count as hits.
std::optional<Hit> hitTest(const std::vector<Drawing>& drawings, const std::vector<Place>& places, QPointF position)
{
    for (std::size_t k = std::min(drawings.size(), places.size()); k-- > 0;) {
        if (!drawings[k].visible)
            continue;
        const Place& place = places[k];
        std::optional<std::size_t> nearest;
        double best = kHandleRadius;
        for (std::size_t h = 0; h < place.handles.size(); ++h) {
            if (!place.handles[h])
                continue;
            const double d = QLineF(*place.handles[h], position).length();
            // best starts at the radius, so the test both limits the reach and keeps the nearest;
            // of two points equally near, the later one wins.
            if (d <= best) {
                best = d;
                nearest = h;
            }
        }
        if (nearest)
            return Hit{k, nearest};
    }
    for (std::size_t k = std::min(drawings.size(), places.size()); k-- > 0;) {
        if (!drawings[k].visible)
            continue;
        const Place& place = places[k];
        for (const std::vector<QLineF>* set : {&place.lines, &place.legs})
            for (const QLineF& line : *set)
                if (distanceToSegment(line, position) <= kLineRadius)
                    return Hit{k, std::nullopt};
    }
    return std::nullopt;
}

} // namespace chart::drawings
