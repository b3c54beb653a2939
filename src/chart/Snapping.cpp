/*
 * Finds the point a mouse position stands for. It starts from the price under the mouse on the bar
 * under it, then tries the prices of the bars in view around it and keeps the one closest on
 * screen, if any lies within kSnapRadius.
 */
#include "chart/Snapping.h"

#include <QLineF>
#include <cmath>

namespace chart::snapping {

std::optional<Snapped> snap(const std::vector<bars::Bar>& history, const ChartGeometry& g, QPointF position,
                            bool anyPrice)
{
    const std::optional<std::size_t> under = g.barAt(position.x());
    if (!under || *under >= history.size())
        return std::nullopt;
    Snapped best{{history[*under].time, g.price(position.y())}, *under, Field::None};
    // The radius is the first distance to beat, and a tie passes, so the price tried later wins:
    // with anyPrice, a bar that closes on its high gives Close.
    double nearest = kSnapRadius;
    // Bars narrower than the radius: every bar whose centre lies within it is a candidate.
    const std::size_t reach = std::size_t(std::ceil(kSnapRadius / std::max(g.bars.perBar, 1e-9)));
    // Compared by adding, because the unsigned *under - reach would wrap near the start. At 5
    // pixels per bar the reach is 3 (12 / 5 = 2.4, rounded up).
    const std::size_t from = *under > g.bars.first + reach ? *under - reach : g.bars.first;
    const std::size_t to = std::min(g.barsEnd, history.size());
    for (std::size_t i = from; i < to && i <= *under + reach; ++i) {
        const bars::Bar& b = history[i];
        const struct { Field field; double price; bool always; } prices[] = {
            {Field::High, b.high, true}, {Field::Low, b.low, true}, {Field::Open, b.open, false}, {Field::Close, b.close, false}};
        for (const auto& p : prices) {
            if (!p.always && !anyPrice)
                continue;
            const double d = QLineF(QPointF(g.x(i), g.y(p.price)), position).length();
            if (d <= nearest) {
                nearest = d;
                best = {{b.time, p.price}, i, p.field};
            }
        }
    }
    return best;
}

QString fieldLetter(Field field)
{
    switch (field) {
    case Field::Open: return QStringLiteral("O");
    case Field::High: return QStringLiteral("H");
    case Field::Low: return QStringLiteral("L");
    case Field::Close: return QStringLiteral("C");
    case Field::None: break;
    }
    return {};
}

} // namespace chart::snapping
