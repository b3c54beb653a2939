#pragma once

#include "zones/Evidence.h"

#include <QColor>
#include <QRect>
#include <QWidget>
#include <optional>

namespace evidence {

// Colours for the black screen or for white paper.
enum class Scheme { Screen, Paper };

// What each mark of the pictures is drawn in.
struct Colours {
    QColor ground, ink, grid;
    QColor depths;    // the depths' histogram
    QColor ratio;     // a BOUNCE ratio's line
    QColor tolerance; // the shade of its tolerance
    QColor trials;    // the trials' histogram
    QColor band;      // the trials' 2.5–97.5 % band
    QColor observed;  // the Fibonacci ratios' figure
    QColor random;    // the trials' mean
};
Colours colours(Scheme scheme);

// The evidence's pictures, side by side in two rows:
//   - the depths: how deep each tested turn came back into the leg before it, with the
//     BOUNCE ratios as lines and, around each, the tolerance as a share of the leg of the
//     median turn (a turn's depth within it came within the tolerance of that ratio's level);
//   - by ratio: the share of turns near each ratio's level, and across each bar that ratio's
//     mean share on the same legs in random order;
//   - levels and zones: the Fibonacci hit % as a line over the histogram of the trials' hit %,
//     their 2.5–97.5 % band shaded behind and their mean dashed: a line inside the band is
//     what chance gives.
class EvidenceView : public QWidget {
    Q_OBJECT
public:
    explicit EvidenceView(QWidget* parent = nullptr);

    // The figures drawn, or a note where there are none ("Computing…", "too few swings").
    void setResult(const zones::evidence::Result& result, const zones::evidence::Settings& settings);
    void setNote(const QString& note);
    const std::optional<zones::evidence::Result>& result() const { return result_; }

    // A picture's frame and the values its horizontal axis spans.
    struct Plot {
        QRect frame;
        double low = 0, high = 1;
        int x(double value) const;
    };
    // Where the pictures lie when drawn into `area`; the trials' pictures are in hit %.
    struct Layout {
        Plot depths, ratios, levels, zones;
    };
    Layout layout(const QRect& area) const;
    // The depths' axis ends here; deeper turns are counted in its last bin.
    static constexpr double kDeepest = 2.5;
    static constexpr double kDepthBin = 0.05;
    // The tolerance shaded around each ratio: the median turn's, as a share of its leg.
    std::optional<double> shadedReach() const;

    void render(QPainter& painter, const QRect& area, Scheme scheme) const;

    QSize sizeHint() const override { return {760, 420}; }
    QSize minimumSizeHint() const override { return {480, 260}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void drawDepths(QPainter& painter, const Plot& plot, const Colours& c) const;
    void drawRatios(QPainter& painter, const Plot& plot, const Colours& c) const;
    void drawTrials(QPainter& painter, const Plot& plot, const zones::evidence::Test& test, const QString& title,
                    const Colours& c) const;
    void drawFrame(QPainter& painter, const Plot& plot, const QString& title, const Colours& c) const;

    std::optional<zones::evidence::Result> result_;
    zones::evidence::Settings settings_;
    QString note_ = QStringLiteral("No figures yet");
};

} // namespace evidence
