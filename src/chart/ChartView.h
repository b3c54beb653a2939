#pragma once

#include "bars/Bar.h"
#include "bars/Calendar.h"
#include "bars/Swings.h"
#include "chart/ChartGeometry.h"
#include "chart/DateAxis.h"
#include "chart/Drawings.h"
#include "chart/Snapping.h"
#include "chart/PriceScale.h"

#include <QColor>
#include <QWidget>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace chart {

// A horizontal line across the chart at a price, its caption (ratio and price) at the right
// edge.
struct Level {
    double price;
    QString caption;
    QColor colour;
};

// A band of prices shaded across the chart: a cluster of the Price Ladder, its rank beside it.
struct Band {
    double low, high;
    QString caption;
};

// A date marked on the chart by an upright dashed line where its bar stands, or will stand
// by the history's calendar past the last bar (a projected turning date); its caption (the
// ratio or day count that projected it) at the top of the plot.
struct TimeLine {
    QDate date;
    QString caption;
    QColor colour;
};

// An alert the trader asks for from the menu of a line on the chart: the close crossing a
// level above or below, or entering a zone; once, or every time. The chart knows nothing of
// alerts: the window's handler (ChartWindow::setAlertHandler) sets it.
struct AlertRequest {
    enum class Condition { CrossesAbove, CrossesBelow, EntersZone };
    Condition condition = Condition::CrossesAbove;
    double low = 0, high = 0; // the level (low == high), or the zone's edges
    bool everyTime = false;
    QString what;             // the line's caption ("61.8%  1.10500", "zone 2")
};

// What a right click falls on that an alert can be set on: a level line (the levels of the
// page's move, a drawing's price lines) within drawings::kLineRadius of it, the nearest
// first, else the zone (band) it falls in, the strongest first. A level line inside a zone is
// the finer aim, so it wins.
struct AlertTarget {
    bool zone = false;
    double low = 0, high = 0;
    QString caption;
};

// Colours for the black screen or for white paper.
enum class Scheme { Screen, Paper };

// The bars of a history between a date axis (bottom) and a price axis (right), a volume pane
// under them when the history has volumes, the zigzag joining the swing points, levels as
// horizontal lines and the Price Ladder's clusters as bands. A crosshair follows the mouse and
// reads out the bar under it. The wheel and + / − zoom, a drag pans, the arrow keys move the
// crosshair bar by bar, Home shows every bar again; a click on a swing point reports it.
//
// Room to the right: while the view reaches the last bar, the time axis goes on past it by
// the history's own calendar (bars/Calendar.h) for a tenth of the bars in view, or as far as
// the furthest time line and a little beyond where that is further, but never for more slots than there are bars
// in view, so that the bars keep at least half of the plot. The crosshair, zoom and panning
// stay on the bars.
//
// Drawing cost does not grow with the bars in view beyond one pass: where several bars share
// a pixel column they are drawn as one stroke from their lowest Low to their highest High,
// and the zigzag likewise.
class ChartView : public QWidget {
    Q_OBJECT
public:
    enum class Style { Candles, Bars, CloseLine };

    // Markers of swing points stand at least this far apart; where the zigzag's points are
    // closer, only the line shows them.
    static constexpr double kMarkerSpacing = ChartGeometry::kMarkerSpacing;

    explicit ChartView(QWidget* parent = nullptr);

    // The history and its points stay owned by the caller and must outlive their use here.
    void setData(const bars::History* history, const std::vector<bars::swings::Point>* points);
    void setStyle(Style style);
    Style style() const { return style_; }
    void setLogScale(bool on);
    bool logScale() const { return log_; }
    void setLevelsSource(std::function<std::vector<Level>()> source) { levels_ = std::move(source); }
    void setBandsSource(std::function<std::vector<Band>()> source) { bands_ = std::move(source); }
    std::vector<Band> bands() const { return bands_ ? bands_() : std::vector<Band>{}; }
    std::vector<Level> levels() const { return levels_ ? levels_() : std::vector<Level>{}; }
    // Swing points drawn highlighted: the one clicked first, and the chosen pair.
    void setMarked(std::optional<std::size_t> first, std::optional<std::size_t> second);
    // The legs from swing point `first` to swing point `last` drawn bold: those a watchlist row
    // was scanned on. Nothing: none.
    void setMarkedLegs(std::optional<std::pair<std::size_t, std::size_t>> points);
    std::optional<std::pair<std::size_t, std::size_t>> markedLegs() const { return markedLegs_; }
    // The dates drawn as time lines; a date before the first bar is left out, one between two
    // bars (a weekend, a holiday) stands at the bar after it.
    void setTimeLines(std::vector<TimeLine> lines);
    const std::vector<TimeLine>& timeLines() const { return timeLines_; }
    // The slot a date stands at: bar i of the history, or bars + k, the k-th slot the calendar
    // gives after the last bar, as far as the view goes on; nothing before the first bar or
    // past the room shown.
    std::optional<std::size_t> slotOf(const QDate& date) const;
    // The time of a slot (a bar's or the calendar's after the last bar).
    qint64 slotTime(std::size_t slot) const;
    // The slots shown past the last bar, none while the view ends before it.
    std::size_t roomAfter() const { return room_; }
    void setPointHandler(std::function<void(std::size_t)> handler) { onPoint_ = std::move(handler); }
    // A right click on a level line or in a zone pops up a menu of the alerts it can set (a
    // level: "Alert When the Close Crosses Above" and "… Below"; a zone: "Alert When It Enters
    // the Zone"; each also "…, Every Time"); the entry chosen is handed to this handler. No
    // handler: no menu.
    void setAlertHandler(std::function<void(const AlertRequest&)> handler) { onAlert_ = std::move(handler); }
    std::optional<AlertTarget> alertTargetAt(QPointF position) const;
    // The entries of the menu for a target, in its order, with their captions.
    static std::vector<std::pair<QString, AlertRequest>> alertEntries(const AlertTarget& target);

    // setData for a history that goes on from the one shown: its first `kept` bars are the
    // same (the last shown may have been written again, bars appended after it). The trader's
    // view stays: a view that reached the last bar follows the new bars (shifted by as many as
    // were appended, its span kept), any other stays on its bars; the crosshair, the selected
    // drawing and a drawing in progress stay. The marks are the window's to set again.
    void followData(const bars::History* history, const std::vector<bars::swings::Point>* points,
                    std::size_t shownBefore);

    // The bars in view, [first, last).
    std::size_t firstBar() const { return first_; }
    std::size_t lastBar() const { return last_; }
    void showBars(std::size_t first, std::size_t last);
    void showAll();
    // Zooms by factor (> 1 narrows the view) keeping the bar under x in place.
    void zoom(double factor, int x);

    // The decimals prices are written with on the axis, in the readout and at the crosshair:
    // the trader's choice of Mode › Decimals, two until the window says otherwise. The axis
    // writes more where its step needs them.
    void setPriceDecimals(int decimals);
    int priceDecimals() const { return decimals_; }

    // The crosshair: on a bar, at a price (the bar's close when none is given).
    void setCrosshair(std::size_t bar, std::optional<double> price = {});
    void clearCrosshair();
    std::optional<std::size_t> crosshairBar() const { return crossBar_; }
    // What the readout above the chart says: the crosshair's bar, else the last bar in view.
    QString readout() const;
    // The price the crosshair's horizontal line stands at, as its caption on the axis.
    QString crosshairPrice() const;

    // Where everything is drawn at the view's size: the prices, the volume pane (empty when
    // the history has no volumes), the bars, the price axis.
    ChartGeometry chartGeometry() const;
    DateAxis dateTicks() const;
    // Where a swing point's marker is drawn, and the point whose marker or vertex is at a
    // position; the points whose markers are shown.
    QPointF pointPosition(std::size_t point) const;
    std::vector<std::size_t> shownMarkers() const;
    // Where the level captions stand on the price axis, by level (empty for a level out of view).
    std::vector<QRectF> levelCaptions() const;
    // Where each band's caption stands, in the order of bands(); empty for a band out of view
    // or one whose caption would cover a stronger band's (the bands come strongest first).
    std::vector<QRectF> bandCaptions() const;

    // The trader's drawings, owned by the window, drawn over the bars and edited here: with a
    // tool picked (F Retracement, X Extension, T Time ratios, S Time sequence while the chart
    // has the focus, or the window's tool bar) each click places a point, snapped
    // (snapping::snap; Ctrl to any price), and the last point makes the drawing; Escape
    // cancels one in progress. Without a tool a click on a drawing's line or point selects
    // it, its points drag, Delete removes it, Ctrl+Z and Ctrl+Shift+Z undo and redo. Dragged
    // by a line (not a point), the whole drawing moves by the bars and the price the mouse
    // moved (drawings::movedBy), unsnapped, so that its shape stays as drawn; one step to undo.
    void setDrawings(drawings::Board* board);
    void setTool(std::optional<drawings::Tool> tool);
    std::optional<drawings::Tool> tool() const { return tool_; }
    void setSelected(std::optional<std::size_t> drawing);
    std::optional<std::size_t> selected() const { return selected_; }
    // The drawing in progress: the points placed so far.
    const std::vector<drawings::Anchor>& placing() const { return placing_; }
    // Told when the drawings changed: `step` once a change is made (placed, dragged, removed,
    // undone), not while a point is being dragged, when the selected drawing moves as the mouse
    // does; and when the selection changed.
    void setDrawingsHandler(std::function<void(bool step)> handler) { onDrawings_ = std::move(handler); }
    void setToolHandler(std::function<void()> handler) { onTool_ = std::move(handler); }
    // The decimals the drawings' price captions are written with (the trend page's).
    void setDrawingDecimals(int decimals);
    // While a point is placed or dragged: where it snapped, as the tag beside it says
    // ("H 12.34  3 Jun 2002"); empty otherwise.
    QString snapText() const;

    // Draws the whole view on a painter of the view's size (the benchmark draws on an image),
    // or at another size in screen or paper colours (a saved picture, a printed page).
    void render(QPainter& painter) const;
    void render(QPainter& painter, const QSizeF& size, Scheme scheme, bool withCrosshair) const;
    // The widget's font sized in pixels: on a painter scaled for a printer it scales with the
    // drawing instead of being set again in the printer's points.
    QFont chartFont() const;

protected:
    // The drawing keys (tools, Escape, Delete, undo and redo) are the chart's while it has the
    // focus, before any shortcut of a window.
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    struct Frame;
    struct Colours;
    Frame frame(const QSizeF& size, const QFont& font) const;
    Frame frame() const;
    std::optional<std::size_t> pointAt(QPointF position) const;
    QPointF markerAt(const Frame& f, std::size_t point) const;
    std::vector<std::size_t> markers(const Frame& f) const;
    std::vector<QRectF> levelPlaces(const Frame& f, const QFont& font) const;
    std::vector<QRectF> bandPlaces(const Frame& f, const std::vector<Band>& bands, const QFont& font) const;
    void drawGridAndAxes(QPainter& p, const Frame& f, const Colours& c) const;
    void drawBands(QPainter& p, const Frame& f, const Colours& c) const;
    void drawBars(QPainter& p, const Frame& f, const Colours& c) const;
    void drawVolume(QPainter& p, const Frame& f, const Colours& c) const;
    void drawZigzag(QPainter& p, const Frame& f, const Colours& c) const;
    void drawLevels(QPainter& p, const Frame& f, const Colours& c) const;
    void drawCrosshair(QPainter& p, const Frame& f, const Colours& c) const;
    void drawReadout(QPainter& p, const Frame& f, const Colours& c) const;
    void drawDrawings(QPainter& p, const Frame& f, const Colours& c) const;
    std::optional<snapping::Snapped> snapAt(QPointF position, Qt::KeyboardModifiers modifiers) const;
    void drawingsChanged(bool step);
    bool drawingKey(QKeyEvent* event);
    void findRange();
    void drawTimeLines(QPainter& p, const Frame& f, const Colours& c) const;
    // The room past the last bar for the view now, and the calendar's times for it.
    void makeRoom();
    // How far past the last bar the furthest time line stands, in the calendar's slots (no
    // further than the history has bars).
    void reachTimeLines();
    void moveCrosshair(std::ptrdiff_t bars);
    void crosshairAt(QPointF position);

    const bars::History* history_ = nullptr;
    const std::vector<bars::swings::Point>* points_ = nullptr;
    bool volumes_ = false; // some bar has a volume
    Style style_ = Style::Candles;
    bool log_ = false;
    int decimals_ = kPriceDecimals;
    // How the history is quoted: the axis's round prices are never finer than its last
    // decimal, nor than the decimals chosen, whichever is finer.
    int quoted_ = kPriceDecimals;
    std::function<std::vector<Level>()> levels_;
    std::function<std::vector<Band>()> bands_;
    std::function<void(std::size_t)> onPoint_;
    std::function<void(const AlertRequest&)> onAlert_;
    std::optional<std::size_t> markFirst_, markSecond_;
    std::optional<std::pair<std::size_t, std::size_t>> markedLegs_;
    std::size_t first_ = 0, last_ = 0;
    std::vector<TimeLine> timeLines_;
    bars::calendar::Calendar calendar_;
    std::vector<qint64> after_;      // the calendar's times after the last bar, as far as needed
    std::size_t room_ = 0;           // slots shown past the last bar
    std::size_t linesReach_ = 0;     // slots past the last bar to the furthest time line
    // Lowest Low, highest High and largest volume of the bars in view.
    double low_ = 0, high_ = 1, maxVolume_ = 0;
    std::optional<std::size_t> crossBar_;
    std::optional<double> crossPrice_;
    drawings::Board* board_ = nullptr;
    std::optional<drawings::Tool> tool_;
    std::vector<drawings::Anchor> placing_;
    std::optional<snapping::Snapped> snapped_; // the point being placed or dragged, at the mouse
    std::optional<std::size_t> selected_;
    std::optional<std::size_t> dragHandle_;    // the selected drawing's point being dragged
    // The selected drawing taken by its line: as it was, and the bar and price under the
    // mouse then. It moves once the mouse has gone a few pixels (a click only selects).
    struct WholeDrag {
        drawings::Drawing start;
        std::size_t bar = 0;
        double price = 0;
        QPointF from;
        bool moving = false;
    };
    std::optional<WholeDrag> dragWhole_;
    int drawingDecimals_ = kPriceDecimals;
    std::function<void(bool)> onDrawings_;
    std::function<void()> onTool_;
    std::optional<QPointF> dragFrom_;
    std::size_t dragFirst_ = 0;
    bool dragged_ = false;
};

} // namespace chart
