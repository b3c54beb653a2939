#pragma once

#include "bars/Bar.h"
#include "chart/ChartGeometry.h"
#include "chart/Drawings.h"

#include <QLineF>
#include <QPointF>
#include <QRectF>
#include <functional>
#include <optional>
#include <vector>

// Where the drawings stand on the chart at one geometry: their points, the legs joining them,
// their lines and captions; and which drawing a click hits. No widget: the view paints what
// these say and tests check them without a window.
namespace chart::drawings {

// How near a click must fall to a drawing's point, and to one of its lines, to hit it.
constexpr double kHandleRadius = 7;
constexpr double kLineRadius = 4;

struct Place {
    // The drawing's points on screen, in its order; nothing for a point whose date is off the
    // axis.
    std::vector<std::optional<QPointF>> handles;
    std::vector<QLineF> legs;      // A → B (→ C), dotted
    std::vector<QLineF> lines;     // the level lines, or the date lines top to bottom
    std::vector<QString> captions; // by line
    std::vector<QRectF> boxes;     // by line; empty where the caption is left out
    bool prices = true;            // horizontal price lines (else vertical date lines)
};

// The places of every drawing (hidden ones get an empty place) at the trend page's `decimals`.
// Price lines start at the move's first point (for an extension at C, where it projects from)
// or, with extendLeft, at the plot's left edge, and run to its right edge; their captions
// stand inside the plot at its right edge, all drawings' together pushed apart so that none
// covers another (nor the price axis, which lies outside the plot). Date lines run down the
// plot, their captions along its top on the first of a few rows where it covers no other
// caption (price captions included), left out where no row has room.
std::vector<Place> places(const std::vector<Drawing>& drawings, const ChartGeometry& geometry,
                          const std::vector<bars::Bar>& history, int decimals,
                          const std::function<double(const QString&)>& textWidth);

// The rows along the plot's top that date captions take.
constexpr int kDateCaptionRows = 3;
// Where a date line's caption `width` wide stands, beside its line at x: on the first row
// along the plot's top where it covers none of `taken` (then taken too), or nowhere (an empty
// box). The chart's own time lines place theirs by the same rule, clear of the drawings'.
QRectF dateCaptionBox(const ChartGeometry& geometry, double x, double width, std::vector<QRectF>& taken);

struct Hit {
    std::size_t drawing;
    std::optional<std::size_t> handle; // the point hit; nothing for a line
};

// The drawing under a position, the one drawn last (on top) first; a point before a line.
std::optional<Hit> hitTest(const std::vector<Drawing>& drawings, const std::vector<Place>& places, QPointF position);

} // namespace chart::drawings
