#pragma once

#include "bars/Bar.h"
#include "bars/Swings.h"
#include "chart/DateAxis.h"
#include "chart/PriceScale.h"

#include <QRectF>
#include <QSizeF>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace chart {

// What the chart's places follow from: the size drawn at, the font's line height and caption
// widths, the bars in view and their price range, the scale, whether there is a volume pane,
// the decimals of the axis, and the captions that stand on the price axis.
struct GeometryInput {
    QSizeF size;
    double lineHeight = 12;
    std::function<double(const QString&)> textWidth;
    std::size_t first = 0, last = 0; // the bars in view, [first, last)
    std::size_t room = 0;            // slots of the calendar after `last`, drawn past the bars
    std::vector<qint64> roomTimes;   // their times (the history's calendar continued)
    double low = 0, high = 1;        // their lowest Low and highest High
    bool logarithmic = false;
    bool volumes = false;            // some bar has a volume
    int decimals = kPriceDecimals;   // the trader's choice
    int quoted = kPriceDecimals;     // the history's own quoting
    std::vector<QString> axisCaptions; // the levels' captions, which widen the price axis
};

// Where everything of the chart stands at one size: the readout strip, the prices, the volume
// pane and the axes; the bars' columns; the mapping between dates and x and between prices
// and y; the swing markers and where captions go. It holds no widget: ChartView draws by it,
// the drawings place their lines and find what a click hits by it, and tests compute it
// without a window.
class ChartGeometry {
public:
    // Swing markers: half their width, and how far a marker stands off its price.
    static constexpr double kMarkerSize = 4;
    static constexpr double kMarkerOffset = kMarkerSize + 3;
    // Markers of swing points stand at least this far apart; where the zigzag's points are
    // closer, only the line shows them.
    static constexpr double kMarkerSpacing = 14;

    ChartGeometry() = default;
    explicit ChartGeometry(const GeometryInput& input);

    QSizeF size;
    QRectF readout; // the strip above the plot
    QRectF plot;    // the prices
    QRectF volume;  // the volume pane; empty without volumes
    double lineHeight = 12;
    BarPlacement bars;      // the columns: the bars in view, then the room after them
    std::size_t barsEnd = 0; // one past the last bar in view (before the room)
    std::vector<qint64> roomTimes; // the times of the room's slots
    PriceScale scale;
    std::vector<PriceTick> ticks;

    double x(std::size_t bar) const { return bars.x(bar); }
    double y(double price) const { return scale.y(price); }
    double price(double y) const { return scale.price(y); }
    double bottom() const { return volume.isEmpty() ? plot.bottom() : volume.bottom(); }
    bool inView(std::size_t bar) const { return bar >= bars.first && bar < barsEnd; }

    // The bar in view whose column holds x; x left or right of the bars (the room after them
    // included) gives the first or the last. Nothing while no bar is in view.
    std::optional<std::size_t> barAt(double x) const;

    // Where a moment falls on the time axis: the centre of its bar, or, between two bars (a
    // date the file has no bar for), where it lies between their centres. After the last bar,
    // the same among the room's slots, as far as they go. Before the first bar or past the
    // room: nothing, since the axis does not reach there.
    std::optional<double> xOfTime(const std::vector<bars::Bar>& history, qint64 time) const;
    // The bar of the history a moment falls on: the last at or before it.
    static std::optional<std::size_t> barOfTime(const std::vector<bars::Bar>& history, qint64 time);

    // Where a swing point's marker is drawn: above a high, below a low.
    QPointF marker(const bars::swings::Point& point) const;
    // The points whose markers show, from the first point of the history (so that panning
    // does not change which show), at least kMarkerSpacing apart; `always` shows even where
    // markers crowd (the trader's own choice).
    std::vector<std::size_t> shownMarkers(const std::vector<bars::swings::Point>& points,
                                          const std::function<bool(std::size_t)>& always = {}) const;

    // Boxes for captions beside lines at the prices `prices`, `widths` wide, left edge at
    // `left`: in price order, each at its line where there is room, pushed apart where two
    // would overlap (down first, then up from the bottom), never above the plot's top or below
    // its bottom. When there are more than the plot's height holds, a caption that would cover
    // the one above it is left out (an empty box). A price out of view has an empty box.
    std::vector<QRectF> captionBoxes(const std::vector<double>& prices, const std::vector<double>& widths,
                                     double left) const;
    // The same with each box ending at `right` (captions at the plot's right edge).
    std::vector<QRectF> captionBoxesEndingAt(const std::vector<double>& prices, const std::vector<double>& widths,
                                             double right) const;
};

} // namespace chart
