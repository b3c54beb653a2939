#pragma once

#include "zones/ConfluenceLevels.h"

#include <QColor>
#include <QWidget>
#include <vector>

namespace ladder {

// Colours for the black screen or for white paper.
enum class Scheme { Screen, Paper };

// A page's tick colour: lime, light red, aqua and yellow on black; dark green, dark red, teal
// and brown on paper. The history's legs (page kLegLane and on): pink on black, purple on
// paper.
QColor pageColour(int page, Scheme scheme);

// The price ladder: a vertical price axis over every level, each level a tick in its page's
// colour (one lane per page, and one for the history's legs while the ladder takes them), the
// zones shaded behind them with their rank beside. Hovering a tick names its levels.
class LadderView : public QWidget {
    Q_OBJECT
public:
    explicit LadderView(QWidget* parent = nullptr);

    void setLevels(std::vector<zones::confluence::NamedLevel> levels,
                   std::vector<zones::confluence::Cluster> clusters);
    const std::vector<zones::confluence::NamedLevel>& levels() const { return levels_; }
    const std::vector<zones::confluence::Cluster>& clusters() const { return clusters_; }

    // Draws the ladder into a rectangle, on screen or on paper.
    void render(QPainter& painter, const QRect& area, Scheme scheme) const;

    // The levels whose ticks lie within a few pixels of a point of the widget, as the tooltip
    // names them.
    QString levelsAt(const QPoint& point) const;

    QSize sizeHint() const override { return {260, 420}; }
    // At its smallest the four lanes are a dozen pixels wide, and a few captions high: small
    // enough that the ladder with its full list fits beside a main window centred on a
    // 1600 x 1000 screen, and below one centred on a 1280 x 1024 screen.
    QSize minimumSizeHint() const override { return {150, 140}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    struct Axis {
        // The prices at the top and the bottom of the drawing, each a quarter of itself: a
        // scale over levels near both ends of the double range, with its margins, is wider
        // than a double, its quarter is not (and a quarter is exact, so the picture is the
        // same as at full size).
        static constexpr double kScale = 0.25;
        double top = kScale, bottom = 0;
        QRect plot;
        double y(double price) const;
    };
    Axis axisFor(const QRect& area) const;

    std::vector<zones::confluence::NamedLevel> levels_;
    std::vector<zones::confluence::Cluster> clusters_;
    int lanes_ = 4;
};

} // namespace ladder
