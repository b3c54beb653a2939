#pragma once

#include "bars/Bar.h"
#include "chart/ChartGeometry.h"
#include "chart/Drawings.h"

#include <QPointF>
#include <optional>

// Where a drawing's point lands when placed or dragged at a position on the chart.
namespace chart::snapping {

// How near, in pixels, a bar's price must be for a point to snap to it.
constexpr double kSnapRadius = 12;

// Which price of its bar a point took: the High, the Low, the Open, the Close, or none (the
// price under the mouse).
enum class Field { None, Open, High, Low, Close };

struct Snapped {
    drawings::Anchor anchor;
    std::size_t bar = 0;
    Field field = Field::None;
};

// The point for a mouse at `position`: the High or the Low of a bar in view within
// kSnapRadius of it (the nearest), or with `anyPrice` (Ctrl held) its Open, High, Low or
// Close; where none is that near, the price under the mouse on the bar under it. Nothing
// while no bar is in view.
std::optional<Snapped> snap(const std::vector<bars::Bar>& history, const ChartGeometry& geometry, QPointF position,
                            bool anyPrice);

// "H", "L", "O", "C", or empty.
QString fieldLetter(Field field);

} // namespace chart::snapping
