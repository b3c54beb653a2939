#pragma once

#include "core/BarHistory.h"
#include "core/Swings.h"

#include <QColor>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

namespace chart {

// A horizontal line across the chart at a price, with its caption at the right end.
struct Level {
    double price;
    QString caption;
    QColor colour;
};

// The bars of a history between a date axis (bottom) and a price axis (right), the swing
// points marked on them, levels as horizontal lines. The wheel zooms around the mouse, a drag
// pans, a click on a swing point reports it; Home shows every bar again.
//
// Drawing cost does not grow with the bars in view beyond one pass: where several bars share
// a pixel column they are drawn as one stroke from their lowest Low to their highest High.
class ChartView : public QWidget {
    Q_OBJECT
public:
    enum class Style { Bars, CloseLine };

    explicit ChartView(QWidget* parent = nullptr);

    // The history and its points stay owned by the caller and must outlive their use here.
    void setData(const core::bars::History* history, const std::vector<core::swings::Point>* points);
    void setStyle(Style style);
    Style style() const { return style_; }
    void setLevelsSource(std::function<std::vector<Level>()> source) { levels_ = std::move(source); }
    // Swing points drawn highlighted: the one clicked first, and the chosen pair.
    void setMarked(std::optional<std::size_t> first, std::optional<std::size_t> second);
    void setPointHandler(std::function<void(std::size_t)> handler) { onPoint_ = std::move(handler); }

    // The bars in view, [first, last).
    std::size_t firstBar() const { return first_; }
    std::size_t lastBar() const { return last_; }
    void showBars(std::size_t first, std::size_t last);
    void showAll();
    // Zooms by factor (> 1 narrows the view) keeping the bar under x in place.
    void zoom(double factor, int x);

    // The rectangle the bars are drawn in, axes outside it.
    QRectF plotArea() const;
    // Where a swing point's marker is drawn, and the point whose marker is at a position.
    QPointF pointPosition(std::size_t point) const;
    std::optional<std::size_t> pointAt(QPointF position) const;

    // Draws the whole view on a painter of the view's size (the benchmark draws on an image).
    void render(QPainter& painter) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct Frame {
        QRectF plot;
        double low = 0, high = 1; // prices at the bottom and top of the plot
        double y(double price) const;
    };
    Frame frame() const;
    QPointF markerAt(const Frame& f, std::size_t point) const;
    void drawAxes(QPainter& p, const Frame& f) const;
    void drawBars(QPainter& p, const Frame& f) const;
    void drawPoints(QPainter& p, const Frame& f) const;

    const core::bars::History* history_ = nullptr;
    const std::vector<core::swings::Point>* points_ = nullptr;
    Style style_ = Style::Bars;
    std::function<std::vector<Level>()> levels_;
    std::function<void(std::size_t)> onPoint_;
    std::optional<std::size_t> markFirst_, markSecond_;
    std::size_t first_ = 0, last_ = 0;
    std::optional<QPointF> dragFrom_;
    std::size_t dragFirst_ = 0;
    bool dragged_ = false;
};

} // namespace chart
