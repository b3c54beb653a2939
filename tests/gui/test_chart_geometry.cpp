// The chart's geometry without a window: where bars stand and which bar a pixel column holds,
// where a date falls between bars, prices to rows and back, the volume pane and the price
// axis's width, the swing markers' spacing, and caption boxes that never overlap.
#include "chart/ChartGeometry.h"

#include <QDate>
#include <gtest/gtest.h>

namespace {

using chart::ChartGeometry;
using chart::GeometryInput;

GeometryInput input(std::size_t first, std::size_t last, bool volumes = false)
{
    GeometryInput in;
    in.size = QSizeF(800, 500);
    in.lineHeight = 14;
    in.textWidth = [](const QString& s) { return 7.0 * double(s.size()); };
    in.first = first;
    in.last = last;
    in.low = 10;
    in.high = 20;
    in.volumes = volumes;
    return in;
}

// Daily bars from Monday 2 January 2023, weekdays only.
std::vector<bars::Bar> weekdays(int count)
{
    std::vector<bars::Bar> bars;
    for (QDate d(2023, 1, 2); int(bars.size()) < count; d = d.addDays(1))
        if (d.dayOfWeek() <= 5)
            bars.push_back({d.toJulianDay() * 86400, 10, 11, 9, 10, 0});
    return bars;
}

// Each bar in view has a column of its own: its centre maps back to it, the edges to the
// first and last bar in view.
TEST(ChartGeometry, BarsAndColumnsMapBothWays)
{
    const ChartGeometry g(input(100, 150));
    EXPECT_NEAR(g.bars.perBar * 50, g.plot.width(), 1e-9);
    for (std::size_t i = 100; i < 150; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(g.barAt(g.x(i)), i);
        EXPECT_EQ(g.barAt(g.x(i) + g.bars.perBar * 0.49), i);
    }
    EXPECT_EQ(g.barAt(g.plot.left() - 50), 100u);
    EXPECT_EQ(g.barAt(g.plot.right() + 50), 149u);
    EXPECT_FALSE(ChartGeometry(input(5, 5)).barAt(100));
}

// A bar's own time is its centre; a Saturday lies between Friday's and Monday's centres, a
// third of the way; before the first bar and after the last there is no place yet.
TEST(ChartGeometry, ADateFallsOnItsBarOrBetweenTwo)
{
    const std::vector<bars::Bar> bars = weekdays(20);
    const ChartGeometry g(input(0, 20));
    EXPECT_DOUBLE_EQ(*g.xOfTime(bars, bars[3].time), g.x(3));
    const qint64 saturday = QDate(2023, 1, 7).toJulianDay() * 86400; // bar 4 is Friday 6 January
    ASSERT_EQ(ChartGeometry::barOfTime(bars, saturday), 4u);
    EXPECT_NEAR(*g.xOfTime(bars, saturday), g.x(4) + g.bars.perBar / 3, 1e-9);
    EXPECT_FALSE(g.xOfTime(bars, bars.front().time - 86400));
    EXPECT_FALSE(g.xOfTime(bars, bars.back().time + 86400));
    EXPECT_FALSE(ChartGeometry::barOfTime(bars, bars.front().time - 1));
}

// Past the last bar, a date falls on the room's slots by the calendar's times: the first
// room slot right of the last bar, a Saturday between Friday's slot and Monday's, the bars'
// columns narrower for the room; beyond the room, nothing; a click there is the last bar.
TEST(ChartGeometry, DatesPastTheLastBarFallOnTheRoom)
{
    const std::vector<bars::Bar> bars = weekdays(20); // the last is Friday 27 January 2023
    GeometryInput in = input(0, 20);
    in.room = 5;
    for (QDate d(2023, 1, 30); d <= QDate(2023, 2, 3); d = d.addDays(1))
        in.roomTimes.push_back(d.toJulianDay() * 86400);
    const ChartGeometry g(in);
    EXPECT_NEAR(g.bars.perBar * 25, g.plot.width(), 1e-9);
    const qint64 monday = QDate(2023, 1, 30).toJulianDay() * 86400;
    EXPECT_DOUBLE_EQ(*g.xOfTime(bars, monday), g.x(20));
    EXPECT_DOUBLE_EQ(*g.xOfTime(bars, monday + 2 * 86400), g.x(22));
    EXPECT_NEAR(*g.xOfTime(bars, monday - 2 * 86400), g.x(19) + g.bars.perBar / 3, 1e-9);
    EXPECT_FALSE(g.xOfTime(bars, monday + 7 * 86400));
    EXPECT_FALSE(g.inView(20));
    EXPECT_EQ(g.barAt(g.x(23)), 19u);
}

// Prices map to rows and back, higher prices higher up, on both scales; the range has room
// above the High and below the Low for the markers.
TEST(ChartGeometry, PricesToRowsAndBack)
{
    for (bool logarithmic : {false, true}) {
        SCOPED_TRACE(logarithmic);
        GeometryInput in = input(0, 10);
        in.logarithmic = logarithmic;
        const ChartGeometry g(in);
        EXPECT_EQ(g.scale.logarithmic(), logarithmic);
        for (double price : {10.0, 12.5, 20.0})
            EXPECT_NEAR(g.price(g.y(price)), price, 1e-9);
        EXPECT_LT(g.y(20), g.y(10));
        EXPECT_GT(g.y(20), g.plot.top());
        EXPECT_LT(g.y(10), g.plot.bottom());
    }
}

// With volumes the pane lies under the prices, as wide; without, it is empty. A long caption
// on the axis narrows the plot.
TEST(ChartGeometry, VolumePaneAndAxisWidth)
{
    const ChartGeometry with(input(0, 10, true));
    EXPECT_FALSE(with.volume.isEmpty());
    EXPECT_GT(with.volume.top(), with.plot.bottom());
    EXPECT_EQ(with.volume.width(), with.plot.width());
    EXPECT_EQ(with.bottom(), with.volume.bottom());
    const ChartGeometry without(input(0, 10));
    EXPECT_TRUE(without.volume.isEmpty());
    GeometryInput wide = input(0, 10);
    wide.axisCaptions = {QStringLiteral("a caption far wider than any price on the axis")};
    EXPECT_LT(ChartGeometry(wide).plot.width(), without.plot.width() - 100);
}

// Markers: above a high, below a low; those shown at least the spacing apart, with a chosen
// point shown where they crowd.
TEST(ChartGeometry, MarkersStandApartAndOffTheirPrices)
{
    const ChartGeometry g(input(0, 400));
    std::vector<bars::swings::Point> points;
    for (std::size_t i = 0; i < 400; i += 3)
        points.push_back({i, 0, i % 2 ? bars::swings::Kind::High : bars::swings::Kind::Low, 15, true});
    EXPECT_LT(g.marker(points[1]).y(), g.y(15));
    EXPECT_GT(g.marker(points[0]).y(), g.y(15));
    const std::vector<std::size_t> shown = g.shownMarkers(points);
    ASSERT_GT(shown.size(), 2u);
    for (std::size_t k = 1; k < shown.size(); ++k)
        EXPECT_GE(g.x(points[shown[k]].bar) - g.x(points[shown[k - 1]].bar), ChartGeometry::kMarkerSpacing);
    const std::size_t crowded = shown[1] - 1;
    const auto chosen = g.shownMarkers(points, [crowded](std::size_t i) { return i == crowded; });
    EXPECT_NE(std::find(chosen.begin(), chosen.end(), crowded), chosen.end());
}

// Captions of close prices are pushed apart, keep their order, stay in the plot and never
// overlap; a price out of view has none; right-aligned boxes end where asked.
TEST(ChartGeometry, CaptionBoxesNeverOverlap)
{
    const ChartGeometry g(input(0, 10));
    const std::vector<double> prices{15, 15.01, 15.02, 14.99, 19.9, 10.1, 50};
    const std::vector<double> widths(prices.size(), 60);
    for (bool right : {false, true}) {
        SCOPED_TRACE(right);
        const auto boxes = right ? g.captionBoxesEndingAt(prices, widths, g.plot.right() - 2)
                                 : g.captionBoxes(prices, widths, g.plot.right() + 3);
        ASSERT_EQ(boxes.size(), prices.size());
        EXPECT_TRUE(boxes.back().isEmpty());
        for (std::size_t i = 0; i + 1 < prices.size(); ++i) {
            ASSERT_FALSE(boxes[i].isEmpty()) << i;
            EXPECT_GE(boxes[i].top(), g.plot.top());
            EXPECT_LE(boxes[i].bottom(), g.plot.bottom());
            if (right)
                EXPECT_DOUBLE_EQ(boxes[i].right(), g.plot.right() - 2);
            for (std::size_t j = 0; j < i; ++j)
                EXPECT_FALSE(boxes[i].intersects(boxes[j])) << i << " " << j;
        }
        EXPECT_LT(boxes[2].top(), boxes[1].top()); // a higher price above
        EXPECT_LT(boxes[0].top(), boxes[3].top());
    }
}

} // namespace
