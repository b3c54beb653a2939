// The prices chart drawn offscreen and read back: candles hollow or filled by their move, the
// zigzag as a line from point to point with its open leg dashed, markers that do not crowd,
// date captions by the calendar that never overlap, a logarithmic price scale with round
// ticks, the crosshair's readout, the volume pane, level captions at the right edge, and the
// chart saved as a picture and a document and printed from its File menu; the close line unbroken.
#include "chart/ChartView.h"
#include "chart/ChartWindow.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <random>

namespace {

using chart::ChartView;
using bars::Bar;
using bars::History;

constexpr qint64 kDay = 86400;

Bar bar(const QDate& date, double open, double high, double low, double close, double volume = 0)
{
    return {date.toJulianDay() * kDay, open, high, low, close, volume};
}

// Weekday bars of a seeded random walk from `start`; minute bars from 9:30 when intraday.
History walk(int count, unsigned seed, bool volumes = true, QDate start = QDate(1995, 1, 3), bool intraday = false)
{
    History h;
    h.symbol = QStringLiteral("WALK");
    h.withTimes = intraday;
    std::mt19937 rng(seed);
    std::normal_distribution<double> move(0.0003, 0.018), wick(0, 0.006);
    std::lognormal_distribution<double> size(13, 0.4);
    QDate day = start;
    double close = 20;
    for (int i = 0; i < count; ++i) {
        if (!intraday || (i > 0 && i % 390 == 0)) {
            if (i > 0)
                day = day.addDays(1);
            while (day.dayOfWeek() > 5)
                day = day.addDays(1);
        }
        const double open = close;
        close = std::max(0.5, open * (1 + move(rng) / (intraday ? 10 : 1)));
        Bar b = bar(day, open, std::max(open, close) * (1 + std::fabs(wick(rng))),
                    std::min(open, close) * (1 - std::fabs(wick(rng))), close, volumes ? std::floor(size(rng)) : 0);
        if (intraday)
            b.time += 9 * 3600 + 30 * 60 + (i % 390) * 60;
        h.bars.push_back(b);
    }
    return h;
}

QImage rendered(const ChartView& view)
{
    QImage image(view.size(), QImage::Format_RGB32);
    QPainter p(&image);
    view.render(p);
    return image;
}

bool yellowish(QRgb c) { return qRed(c) > 170 && qGreen(c) > 170 && qBlue(c) < 100; }

// Whether a pixel within one of (x, y) is of the zigzag's colour.
bool zigzagNear(const QImage& image, QPointF at)
{
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy) {
            const QPoint p(int(std::floor(at.x())) + dx, int(std::floor(at.y())) + dy);
            if (image.rect().contains(p) && yellowish(image.pixel(p)))
                return true;
        }
    return false;
}

// Whether a bar begins a period of the date axis's unit, against the bar before it.
bool beginsPeriod(const QString& unit, const Bar& b, const Bar& before)
{
    if (unit.endsWith(QLatin1String("years")))
        return b.date().year() != before.date().year();
    if (unit == QLatin1String("months") || unit == QLatin1String("quarters"))
        return b.date().month() != before.date().month();
    if (unit == QLatin1String("weeks"))
        return b.date().weekNumber() != before.date().weekNumber();
    if (unit == QLatin1String("days"))
        return b.date() != before.date();
    return b.date() != before.date() || b.secondsOfDay() / 3600 != before.secondsOfDay() / 3600; // hours
}

class Chart : public ::testing::Test {
protected:
    void show(const History& h, QSize size = {760, 420})
    {
        history = h;
        points = bars::swings::findSwings(history.bars, 0.05);
        view.resize(size);
        view.setData(&history, &points);
    }
    History history;
    std::vector<bars::swings::Point> points;
    ChartView view;
};

TEST_F(Chart, CandlesAreHollowWhenTheCloseIsAtOrAboveTheOpenAndFilledBelow)
{
    // Three wide candles: up, down, up. Inside an up candle's body is the background, its edge
    // is lime; a down candle's body is red through and through.
    const QDate d(2024, 3, 4);
    History h;
    h.bars = {bar(d, 10, 12, 9, 11.5), bar(d.addDays(1), 11.5, 12, 8.5, 9), bar(d.addDays(2), 9, 11, 8.8, 10)};
    show(h, {420, 320});
    points.clear();
    ASSERT_EQ(view.style(), ChartView::Style::Candles);
    const QImage image = rendered(view);
    const chart::PriceScale scale = view.chartGeometry().scale;
    for (std::size_t i = 0; i < h.bars.size(); ++i) {
        const Bar& b = h.bars[i];
        const int x = int(std::floor(view.chartGeometry().x(i)));
        const int y = int((scale.y(b.open) + scale.y(b.close)) / 2);
        const bool up = b.close >= b.open;
        SCOPED_TRACE(i);
        EXPECT_EQ(QColor(image.pixel(x, y)), up ? QColor(Qt::black) : QColor(Qt::red));
        EXPECT_EQ(QColor(image.pixel(x - 4, y)), up ? QColor(Qt::black) : QColor(Qt::red));
        // The body reaches a few pixels left of the wick, to an edge of the candle's colour.
        const QColor inside = up ? QColor(Qt::black) : QColor(Qt::red);
        int edge = x;
        while (edge > x - 30 && QColor(image.pixel(edge, y)) == inside)
            --edge;
        EXPECT_GT(x - edge, 3);
        if (up) {
            EXPECT_EQ(QColor(image.pixel(edge, y)), QColor(Qt::green));
        }
        // The wick above the body.
        EXPECT_EQ(QColor(image.pixel(x, int((scale.y(b.high) + scale.y(std::max(b.open, b.close))) / 2))),
                  up ? QColor(Qt::green) : QColor(Qt::red));
    }
}

TEST_F(Chart, OhlcBarsTickTheOpenLeftAndTheCloseRightInTheirMovesColour)
{
    const QDate d(2024, 3, 4);
    History h;
    h.bars = {bar(d, 10, 12, 9, 11.5), bar(d.addDays(1), 11.5, 12, 8.5, 9), bar(d.addDays(2), 9, 11, 8.8, 10)};
    show(h, {420, 320});
    points.clear();
    view.setStyle(ChartView::Style::Bars);
    const QImage image = rendered(view);
    const chart::PriceScale scale = view.chartGeometry().scale;
    for (std::size_t i = 0; i < h.bars.size(); ++i) {
        SCOPED_TRACE(i);
        const Bar& b = h.bars[i];
        const int x = int(std::floor(view.chartGeometry().x(i)));
        const QColor side = b.close >= b.open ? QColor(Qt::green) : QColor(Qt::red);
        const int yOpen = int(scale.y(b.open)), yClose = int(scale.y(b.close));
        EXPECT_EQ(QColor(image.pixel(x - 3, yOpen)), side);
        EXPECT_NE(QColor(image.pixel(x + 3, yOpen)), side); // background, or a grid line
        EXPECT_EQ(QColor(image.pixel(x + 3, yClose)), side);
        EXPECT_NE(QColor(image.pixel(x - 3, yClose)), side);
        EXPECT_EQ(QColor(image.pixel(x, int((scale.y(b.high) + scale.y(b.low)) / 2))), side); // the High–Low stroke
    }
}

TEST_F(Chart, TheCloseLineRunsUnbrokenAtEveryZoom)
{
    // From a few bars per pixel to many pixels per bar, every pixel column between the first
    // and the last close has some of the line's colour: the line has no gaps.
    for (int bars : {2000, 600, 300, 200, 40}) {
        SCOPED_TRACE(bars);
        show(walk(bars, 13, false), {760, 420});
        points.clear();
        view.setStyle(ChartView::Style::CloseLine);
        const QImage image = rendered(view);
        const QRectF plot = view.chartGeometry().plot;
        int gaps = 0;
        for (int x = int(std::ceil(view.chartGeometry().x(0))) + 1; x < int(view.chartGeometry().x(std::size_t(bars - 1))) - 1; ++x) {
            bool seen = false;
            for (int y = int(plot.top()) + 1; y < int(plot.bottom()) && !seen; ++y) {
                const QRgb c = image.pixel(x, y);
                seen = qRed(c) < 100 && qGreen(c) > 120 && qBlue(c) > 120; // aqua, or antialiased aqua
            }
            gaps += !seen;
        }
        EXPECT_EQ(gaps, 0) << "pixels per bar " << plot.width() / bars;
    }
}

TEST_F(Chart, TheZigzagJoinsItsPointsAndItsOpenLastLegIsDashed)
{
    // Up from 10 to 20, down to 12, up to 18: four points (10, 20, 12, 18), the last one not
    // yet confirmed.
    History h;
    QDate d(2024, 1, 1);
    const double closes[] = {10, 12, 14, 16, 18, 20, 18, 16, 14, 12, 13, 14, 15, 16, 17, 18};
    for (double c : closes) {
        h.bars.push_back(bar(d, c, c + 0.05, c - 0.05, c));
        d = d.addDays(1);
    }
    show(h, {700, 420});
    ASSERT_EQ(points.size(), 4u);
    ASSERT_FALSE(points.back().confirmed);
    const QImage image = rendered(view);
    const chart::PriceScale scale = view.chartGeometry().scale;
    auto at = [&](const bars::swings::Point& p) { return QPointF(view.chartGeometry().x(p.bar), scale.y(p.price)); };
    auto share = [&](QPointF a, QPointF b) {
        const int steps = int(QLineF(a, b).length());
        int seen = 0, counted = 0;
        for (int k = steps / 8; k <= steps - steps / 8; ++k, ++counted)
            seen += zigzagNear(image, a + (b - a) * (double(k) / steps));
        return double(seen) / counted;
    };
    EXPECT_GT(share(at(points[0]), at(points[1])), 0.97);
    EXPECT_GT(share(at(points[1]), at(points[2])), 0.97);
    const double open = share(at(points[2]), at(points[3]));
    EXPECT_GT(open, 0.3);
    EXPECT_LT(open, 0.9);
    // Away from the line there is none of its colour.
    EXPECT_FALSE(zigzagNear(image, QPointF(view.chartGeometry().x(2), scale.y(18))));
}

TEST_F(Chart, MarkersKeepTheirDistanceZoomedOutAndAllShowZoomedIn)
{
    show(walk(5036, 7));
    std::vector<std::size_t> shown = view.shownMarkers();
    ASSERT_GT(points.size(), 400u);
    EXPECT_LT(shown.size(), points.size() / 2);
    EXPECT_GT(shown.size(), 20u);
    for (std::size_t k = 1; k < shown.size(); ++k)
        EXPECT_GE(view.chartGeometry().x(points[shown[k]].bar) - view.chartGeometry().x(points[shown[k - 1]].bar), ChartView::kMarkerSpacing);
    // Thirty bars in view: every point among them has its marker.
    view.showBars(2000, 2030);
    std::vector<std::size_t> inView;
    for (std::size_t i = 0; i < points.size(); ++i)
        if (points[i].bar >= 2000 && points[i].bar < 2030)
            inView.push_back(i);
    ASSERT_FALSE(inView.empty());
    EXPECT_EQ(view.shownMarkers(), inView);
}

TEST_F(Chart, DateCaptionsFollowTheCalendarAndNeverOverlap)
{
    // A bar or a slot the calendar gives past the last one, by its time.
    const auto slot = [this](std::size_t i) { return Bar{view.slotTime(i)}; };
    struct Range {
        const char* name;
        int bars;
        bool intraday;
    };
    const Range ranges[] = {{"one day of minutes", 390, true}, {"two days of minutes", 780, true},
                            {"one day", 1, false},            {"a week", 5, false},
                            {"a month", 21, false},           {"a quarter", 63, false},
                            {"a year", 252, false},           {"five years", 1260, false},
                            {"twenty years", 5036, false},    {"thirty years", 7560, false}};
    for (const Range& r : ranges) {
        for (int width : {330, 760, 1400}) {
            SCOPED_TRACE(std::string(r.name) + " at " + std::to_string(width));
            show(walk(r.bars, 3, false, QDate(1995, 1, 3), r.intraday), {width, 300});
            const chart::DateAxis axis = view.dateTicks();
            double freeFrom = 0;
            for (const chart::DateTick& t : axis.ticks) {
                EXPECT_GE(t.x - t.width / 2, freeFrom) << t.caption.toStdString();
                freeFrom = t.x + t.width / 2 + 1;
                EXPECT_LE(t.x + t.width / 2, width) << t.caption.toStdString();
                ASSERT_GT(t.bar, 0u);
                // Under the first bar of a period of the unit.
                // Past the last bar, under the first slot of a period the calendar goes on with.
                EXPECT_TRUE(beginsPeriod(axis.unit, slot(t.bar), slot(t.bar - 1)))
                    << axis.unit.toStdString() << " " << t.caption.toStdString();
            }
            if (r.bars >= 21) {
                EXPECT_GE(axis.ticks.size(), 2u) << axis.unit.toStdString();
            }
            // However far in, some caption says which year the bars are of.
            if (!axis.ticks.empty()) {
                const bool year = std::any_of(axis.ticks.begin(), axis.ticks.end(), [&](const chart::DateTick& t) {
                    return t.caption.contains(QString::number(slot(t.bar).date().year()));
                });
                EXPECT_TRUE(year) << axis.unit.toStdString() << " " << axis.ticks.front().caption.toStdString();
            }
        }
    }
    // Zoomed into three weeks of June: the first caption names the year too ("4 Jun 2002").
    show(walk(400, 3, false, QDate(2002, 1, 2)), {760, 300});
    std::size_t june = 0;
    while (history.bars[june].date() < QDate(2002, 6, 3))
        ++june;
    view.showBars(june + 1, june + 16); // from the second of its days: day numbers only
    const chart::DateAxis days = view.dateTicks();
    ASSERT_GE(days.ticks.size(), 3u) << days.unit.toStdString();
    const QString month = QLocale().monthName(6, QLocale::ShortFormat);
    const QDate first = history.bars[days.ticks[0].bar].date();
    EXPECT_EQ(days.ticks[0].caption, QStringLiteral("%1 %2 2002").arg(first.day()).arg(month));
    for (std::size_t k = 1; k < days.ticks.size(); ++k)
        EXPECT_FALSE(days.ticks[k].caption.contains(QStringLiteral("2002"))) << days.ticks[k].caption.toStdString();

    // Twenty years of days on a window's width: years, the first two clear of each other.
    show(walk(5036, 3, false), {760, 420});
    const chart::DateAxis axis = view.dateTicks();
    EXPECT_TRUE(axis.unit.endsWith(QLatin1String("years"))) << axis.unit.toStdString();
    ASSERT_GE(axis.ticks.size(), 2u);
    EXPECT_EQ(axis.ticks[0].caption.size(), 4);
}

TEST_F(Chart, LogScaleTicksAreRoundAndEvenlySpacedByRatio)
{
    struct Case {
        double low, high, height;
    };
    const Case cases[] = {{1, 1000, 600}, {2, 46, 600}, {2, 46, 200}, {0.05, 3, 400}, {95, 105, 400}, {1200, 98000, 500}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.low) + " to " + std::to_string(c.high));
        const chart::PriceScale log(c.low, c.high, 0, c.height, true);
        // Equal ratios take equal heights.
        const double mid = std::sqrt(c.low * c.high);
        EXPECT_NEAR(log.y(mid), c.height / 2, 1e-9);
        EXPECT_NEAR(log.y(c.low) - log.y(mid), log.y(mid) - log.y(c.high), 1e-9);
        EXPECT_NEAR(log.price(log.y(mid * 1.1)), mid * 1.1, 1e-9);
        const std::vector<chart::PriceTick> ticks = log.ticks(30);
        ASSERT_GE(ticks.size(), 3u);
        for (std::size_t k = 0; k < ticks.size(); ++k) {
            const chart::PriceTick& t = ticks[k];
            EXPECT_GE(t.price, c.low);
            EXPECT_LE(t.price, c.high);
            EXPECT_NEAR(t.price / t.step, std::round(t.price / t.step), 1e-6) << t.price;
            const double mantissa = t.step / std::pow(10.0, std::floor(std::log10(t.step) + 1e-9));
            EXPECT_TRUE(std::fabs(mantissa - 1) < 1e-9 || std::fabs(mantissa - 2) < 1e-9 || std::fabs(mantissa - 5) < 1e-9)
                << t.step;
            EXPECT_GE(t.step, 0.01 - 1e-12);
            if (k > 0) {
                EXPECT_GE(log.y(ticks[k - 1].price) - log.y(t.price), 30 - 1e-9);
            }
        }
    }
    // 1 to 1000 on a tall axis: the powers of ten among the ticks, a third of the height apart.
    const chart::PriceScale decades(1, 1000, 0, 900, true);
    std::vector<double> prices;
    for (const chart::PriceTick& t : decades.ticks(40))
        prices.push_back(t.price);
    for (double p : {10.0, 100.0})
        EXPECT_NE(std::find(prices.begin(), prices.end(), p), prices.end()) << p;
    EXPECT_NEAR(decades.y(10), 600, 1e-9);
    EXPECT_NEAR(decades.y(100), 300, 1e-9);
    // A linear scale steps evenly.
    const std::vector<chart::PriceTick> linear = chart::PriceScale(2, 46, 0, 600, false).ticks(40);
    for (std::size_t k = 1; k < linear.size(); ++k)
        EXPECT_NEAR(linear[k].price - linear[k - 1].price, linear[0].step, 1e-9);
    // A range reaching zero has no logarithm.
    EXPECT_FALSE(chart::PriceScale(-1, 5, 0, 100, true).logarithmic());
}

TEST_F(Chart, AxisPricesCarryTheDecimalsTheirStepNeeds)
{
    struct Case {
        double price, step;
        int decimals;
        const char* text;
    };
    const Case cases[] = {{12.5, 0.5, 2, "12.50"}, {40, 10, 2, "40.00"},      {0.125, 0.005, 2, "0.125"},
                          {1.2, 0.1, 2, "1.20"},   {0.0004, 0.0001, 2, "0.0004"}, {3, 1, 4, "3.0000"},
                          {12345678901.25, 0.01, 2, "12345678901.25"},
                          // Beyond the room, the short form to the step's digit.
                          {1e300, 5e299, 2, "1E300"}, {1.5e300, 5e299, 2, "1.5E300"}, {1.25e300, 0.01, 2, "1.25E300"},
                          {-2.5e20, 1e19, 2, "-2.5E20"}, {9.96e20, 1e20, 2, "1E21"}, {123456789012345.0, 0.01, 2, "1.23456789E14"}};
    for (const Case& c : cases) {
        const QString text = chart::axisPrice(c.price, c.step, c.decimals, QLocale::c());
        EXPECT_EQ(text, QLatin1String(c.text)) << c.text;
        EXPECT_LE(text.size(), chart::kAxisPriceRoom) << c.text;
    }
    EXPECT_EQ(chart::axisPrice(1.5e300, 5e299, 2, QLocale(QLocale::German)), QStringLiteral("1,5E300"));
    // On a chart of cents no tick is finer than a cent, even where a tick every tenth of a
    // cent would fit.
    for (bool log : {false, true}) {
        const std::vector<chart::PriceTick> ticks = chart::PriceScale(1.00, 1.04, 0, 800, log).ticks(20);
        EXPECT_GE(ticks.size(), 4u);
        for (const chart::PriceTick& t : ticks)
            EXPECT_GE(t.step, 0.01 - 1e-12);
    }
}

TEST_F(Chart, AStockFromTwoToFortySixFillsTheLogScale)
{
    // Twenty years of steady growth: on a linear scale the middle price (the geometric mean)
    // lies low in the plot; on the log scale at half height.
    History h;
    QDate d(2000, 1, 3);
    for (int i = 0; i < 5036; ++i, d = d.addDays(1)) {
        const double c = 2 * std::pow(23.0, i / 5035.0);
        h.bars.push_back(bar(d, c, c * 1.001, c / 1.001, c));
    }
    show(h, {760, 500});
    const double mid = std::sqrt(2.0 * 46.0);
    const QRectF plot = view.chartGeometry().plot;
    EXPECT_GT(view.chartGeometry().scale.y(mid), plot.top() + plot.height() * 0.7);
    view.setLogScale(true);
    EXPECT_TRUE(view.chartGeometry().scale.logarithmic());
    EXPECT_NEAR(view.chartGeometry().scale.y(mid), plot.center().y(), plot.height() * 0.02);
}

// A wheel zoom rescales the prices under a still mouse: the crosshair's line and its price are
// where the mouse points on the new scale, on the bar under it.
TEST_F(Chart, AfterAWheelZoomTheCrosshairIsWhereTheMousePoints)
{
    // A steady rise: a narrower view holds a narrower range of prices.
    History h = walk(400, 5);
    for (std::size_t i = 0; i < h.bars.size(); ++i) {
        const double p = 10 + 0.1 * double(i);
        h.bars[i] = bar(h.bars[i].date(), p, p + 0.3, p - 0.3, p + 0.1, 1000);
    }
    show(h, {760, 420});
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    const QRectF plot = view.chartGeometry().plot;
    const QPoint mouse(int(plot.left() + plot.width() * 0.8), int(plot.top() + plot.height() * 0.75));
    QTest::mouseMove(&view, mouse);
    ASSERT_TRUE(view.crosshairBar());
    double before = view.chartGeometry().scale.price(mouse.y());
    for (int notches : {4, -2}) {
        QWheelEvent e(mouse, view.mapToGlobal(mouse), {}, {0, 120 * notches}, Qt::NoButton, {}, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&view, &e);
        const double now = view.chartGeometry().scale.price(mouse.y());
        ASSERT_GT(std::fabs(now - before), 1) << "the zoom changed no prices";
        before = now;
        bool ok = false;
        EXPECT_NEAR(view.crosshairPrice().toDouble(&ok), now, 0.01) << notches;
        EXPECT_TRUE(ok);
        const double at = (mouse.x() - view.chartGeometry().plot.left()) / view.chartGeometry().plot.width();
        // The slots in view run on past the last bar while the view reaches it.
        EXPECT_NEAR(double(*view.crosshairBar()),
                    view.firstBar() + at * double(view.lastBar() + view.roomAfter() - view.firstBar()), 1.5)
            << notches;
    }
}

TEST_F(Chart, TheCrosshairReadsOutTheBarUnderTheMouseAndTheArrowsMoveIt)
{
    // A known bar among plain ones.
    History h = walk(40, 11);
    h.bars[20] = bar(QDate::fromJulianDay(h.bars[20].time / kDay), 10.5, 11.25, 10.12, 11, 123456);
    show(h, {760, 420});
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    const QRectF plot = view.chartGeometry().plot;
    const double y = plot.top() + plot.height() / 3;
    QTest::mouseMove(&view, QPoint(int(view.chartGeometry().x(20)), int(y)));
    ASSERT_EQ(view.crosshairBar(), std::optional<std::size_t>(20));
    const QString date = QLocale().toString(h.bars[20].date(), QLocale::ShortFormat);
    EXPECT_EQ(view.readout(), date + QStringLiteral("   O 10.50   H 11.25   L 10.12   C 11.00   V 123456"));
    // The price at the mouse on the axis.
    bool ok = false;
    EXPECT_NEAR(view.crosshairPrice().toDouble(&ok), view.chartGeometry().scale.price(int(y)), 0.01);
    EXPECT_TRUE(ok);
    // The arrows move it bar by bar; past the view's edge the view follows.
    QTest::keyClick(&view, Qt::Key_Right);
    EXPECT_EQ(view.crosshairBar(), std::optional<std::size_t>(21));
    QTest::keyClick(&view, Qt::Key_Left);
    QTest::keyClick(&view, Qt::Key_Left);
    EXPECT_EQ(view.crosshairBar(), std::optional<std::size_t>(19));
    view.showBars(10, 20);
    view.setCrosshair(19);
    QTest::keyClick(&view, Qt::Key_Right);
    EXPECT_EQ(view.crosshairBar(), std::optional<std::size_t>(20));
    EXPECT_EQ(view.firstBar(), 11u);
    EXPECT_EQ(view.lastBar(), 21u);
    // + narrows the view, − widens it, Home shows all; leaving the chart hides the crosshair.
    QTest::keyClick(&view, Qt::Key_Home);
    EXPECT_EQ(view.lastBar() - view.firstBar(), 40u);
    QTest::keyClick(&view, Qt::Key_Plus);
    EXPECT_LT(view.lastBar() - view.firstBar(), 40u);
    QTest::keyClick(&view, Qt::Key_Minus);
    EXPECT_EQ(view.lastBar() - view.firstBar(), 40u);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&view, &leave);
    EXPECT_FALSE(view.crosshairBar());
}

TEST_F(Chart, VolumesHaveAPaneUnderThePricesWhenTheFileHasThem)
{
    show(walk(100, 5, true));
    const QRectF pane = view.chartGeometry().volume;
    ASSERT_FALSE(pane.isEmpty());
    EXPECT_GT(pane.top(), view.chartGeometry().plot.bottom());
    const QImage image = rendered(view);
    int coloured = 0;
    for (int x = int(pane.left()) + 2; x < int(pane.right()) - 2; ++x) {
        const QColor c = image.pixel(x, int(pane.bottom()) - 3);
        coloured += c.green() > 60 || c.red() > 60;
    }
    EXPECT_GT(coloured, pane.width() * 0.4);
    EXPECT_TRUE(view.readout().contains(QStringLiteral("   V ")));
    show(walk(300, 5, false));
    EXPECT_TRUE(view.chartGeometry().volume.isEmpty());
    EXPECT_FALSE(view.readout().contains(QStringLiteral("   V ")));
}

TEST_F(Chart, LevelCaptionsStandAtTheRightEdgeWithoutCoveringEachOtherOrTheBars)
{
    show(walk(200, 9));
    const double close = history.bars.back().close;
    // Eleven levels within a few cents, and one far away.
    view.setLevelsSource([close] {
        std::vector<chart::Level> levels;
        for (int i = 0; i < 11; ++i)
            levels.push_back({close + i * 0.01, QStringLiteral(".618  %1").arg(close + i * 0.01, 0, 'f', 2), Qt::green});
        levels.push_back({close * 1000, QStringLiteral("far above"), Qt::white});
        return levels;
    });
    // A plot tall enough for all of them, pushed apart; one too low, some left out.
    for (int height : {480, 230}) {
        SCOPED_TRACE(height);
        view.resize(760, height);
        const std::vector<QRectF> places = view.levelCaptions();
        ASSERT_EQ(places.size(), 12u);
        EXPECT_TRUE(places[11].isEmpty()); // out of view
        const QRectF plot = view.chartGeometry().plot;
        int shown = 0;
        double h = 0;
        for (std::size_t i = 0; i < 11; ++i) {
            if (places[i].isEmpty())
                continue;
            ++shown;
            h = places[i].height();
            // On the price axis, beside the latest bars rather than over them.
            EXPECT_NEAR(places[i].left(), plot.right() + 3, 0.5);
            EXPECT_LE(places[i].right(), view.width());
            EXPECT_GE(places[i].top(), plot.top());
            EXPECT_LE(places[i].bottom(), plot.bottom());
            for (std::size_t k = 0; k < i; ++k)
                EXPECT_FALSE(places[i].intersects(places[k])) << i << " " << k;
        }
        if (11 * h <= plot.height()) {
            EXPECT_EQ(shown, 11);
        } else {
            EXPECT_GE(shown, 1);
            EXPECT_LT(shown, 11);
        }
    }
}

// The ladder's clusters as bands: thirty narrow ones a few cents apart, strongest first. The
// strongest keeps its caption; no caption covers another; where they crowd some go without.
TEST_F(Chart, BandCaptionsNeverCoverEachOtherAndTheStrongestKeepsItsCaption)
{
    show(walk(200, 9));
    const double close = history.bars.back().close;
    view.setBandsSource([close] {
        std::vector<chart::Band> bands;
        for (int rank = 0; rank < 30; ++rank) {
            const double low = close + ((rank * 7) % 30) * 0.02;
            bands.push_back({low, low + 0.01, QString::number(rank + 1)});
        }
        return bands;
    });
    const std::vector<QRectF> places = view.bandCaptions();
    ASSERT_EQ(places.size(), 30u);
    EXPECT_FALSE(places[0].isEmpty());
    int shown = 0;
    for (std::size_t i = 0; i < places.size(); ++i) {
        if (places[i].isEmpty())
            continue;
        ++shown;
        EXPECT_TRUE(view.chartGeometry().plot.contains(places[i])) << i;
        for (std::size_t k = 0; k < i; ++k)
            EXPECT_FALSE(places[i].intersects(places[k])) << i << " " << k;
    }
    EXPECT_LT(shown, 30);
}

TEST_F(Chart, TheWindowSavesItsChartAsAPictureAndADocument)
{
    QTemporaryDir dir;
    chart::ChartWindow window;
    window.setHistory(walk(500, 2));
    window.resize(800, 500);
    const QString png = dir.filePath(QStringLiteral("chart.png"));
    ASSERT_EQ(window.saveTo(png), QString());
    const QImage image(png);
    EXPECT_EQ(image.size(), window.view()->size());
    EXPECT_EQ(QColor(image.pixel(2, image.height() / 2)), QColor(Qt::black));
    const QString pdf = dir.filePath(QStringLiteral("chart.pdf"));
    ASSERT_EQ(window.saveTo(pdf), QString());
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.read(5).startsWith("%PDF"));
    EXPECT_GT(f.size(), 2000);
    const QString nowhere = dir.filePath(QStringLiteral("no/such/folder/chart.png"));
    EXPECT_EQ(window.saveTo(nowhere),
              QStringLiteral("The file \"%1\" could not be written: No such file or directory.").arg(nowhere));
}

TEST_F(Chart, TheWindowsFileMenuSavesAndPrintsTheChartOnPaper)
{
    chart::ChartWindow window;
    window.setHistory(walk(500, 2));
    window.resize(800, 500);
    QStringList captions;
    for (QAction* a : window.findChild<QMenu*>(QStringLiteral("ChartFile"))->actions())
        if (!a->isSeparator())
            captions << a->text();
    EXPECT_EQ(captions, (QStringList{QStringLiteral("&Save As…"), QStringLiteral("&Print"), QStringLiteral("&Evidence…"),
                                     QStringLiteral("&Close")}));
    EXPECT_EQ(window.findChild<QAction*>(QStringLiteral("ChartSaveAction"))->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
    EXPECT_EQ(window.findChild<QAction*>(QStringLiteral("ChartPrintAction"))->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));

    // Printed: a white page whose candles are inked in the paper's green and red.
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageOrientation(QPageLayout::Landscape);
    printer.setOutputFileName(dir.filePath(QStringLiteral("printed.pdf")));
    window.printTo(printer);
    ASSERT_EQ(QProcess::execute(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("50"), QStringLiteral("-png"),
                                                            QStringLiteral("-singlefile"), printer.outputFileName(),
                                                            dir.filePath(QStringLiteral("printed"))}), 0);
    const QImage page = QImage(dir.filePath(QStringLiteral("printed.png"))).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(page.isNull());
    EXPECT_GT(page.width(), page.height());
    int white = 0, green = 0, red = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QRgb c = page.pixel(x, y);
            white += qGray(c) > 245;
            green += qGreen(c) > qRed(c) + 40 && qGreen(c) > qBlue(c) + 40;
            red += qRed(c) > qGreen(c) + 40 && qRed(c) > qBlue(c) + 40;
        }
    const int all = page.width() * page.height();
    EXPECT_GT(white, all / 2);
    EXPECT_GT(green, all / 1000);
    EXPECT_GT(red, all / 1000);
}

} // namespace

namespace {

// A daily history of `count` bars ending on Friday 1 March 2024, on weekdays only or every day.
History endingFriday(int count, bool weekends)
{
    History h;
    h.symbol = weekends ? QStringLiteral("COIN") : QStringLiteral("STOCK");
    std::vector<Bar> reversed;
    std::mt19937 rng(11);
    std::normal_distribution<double> move(0, 0.01);
    double close = 50;
    for (QDate d(2024, 3, 1); int(reversed.size()) < count; d = d.addDays(-1)) {
        if (!weekends && d.dayOfWeek() > 5)
            continue;
        const double open = close;
        close = open * (1 + move(rng));
        reversed.push_back(bar(d, open, std::max(open, close) * 1.004, std::min(open, close) * 0.996, close));
    }
    h.bars.assign(reversed.rbegin(), reversed.rend());
    return h;
}

// How many pixels of a colour the column at x holds within the plot.
int inkInColumn(const QImage& image, double x, const QRectF& plot, const QColor& colour)
{
    int n = 0;
    for (int y = int(plot.top()) + 2; y < int(plot.bottom()) - 2; ++y)
        n += QColor(image.pixel(int(std::floor(x)), y)) == colour;
    return n;
}

} // namespace

// A stock's and a coin's daily bars, both ending on Friday 1 March 2024, with time lines on
// dates past the last bar: each line stands at the slot the history's calendar gives its date
// (a Saturday in the stock's chart at Monday's slot, in the coin's at Saturday's own), the
// view makes room to the furthest of them, draws them dashed there, and the date axis goes on
// under them. A date before the first bar draws nothing.
TEST_F(Chart, TimeLinesStandOnTheirDatesPastTheLastBar)
{
    struct Case {
        const char* what;
        bool weekends;
        QDate date;
        QDate slotDate;       // the date of the slot the line stands at
        std::size_t slotsOut; // how many slots past the last bar
    };
    const Case cases[] = {
        {"stock: Monday after the last Friday", false, QDate(2024, 3, 4), QDate(2024, 3, 4), 1},
        {"stock: a Saturday stands at Monday's bar", false, QDate(2024, 3, 9), QDate(2024, 3, 11), 6},
        {"stock: ten weeks out", false, QDate(2024, 5, 10), QDate(2024, 5, 10), 50},
        {"coin: the Saturday itself", true, QDate(2024, 3, 2), QDate(2024, 3, 2), 1},
        {"coin: a Sunday a week out", true, QDate(2024, 3, 10), QDate(2024, 3, 10), 9},
        {"coin: ten weeks out", true, QDate(2024, 5, 10), QDate(2024, 5, 10), 70},
    };
    const QColor colour(0, 255, 255);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        show(endingFriday(120, c.weekends), {900, 400});
        points.clear();
        view.setTimeLines({{c.date, QStringLiteral("1.618"), colour}, {QDate(1990, 1, 1), QStringLiteral("far back"), colour}});
        const std::size_t count = history.bars.size();
        // Room for a tenth of the bars at least, and past the line.
        EXPECT_GE(view.roomAfter(), std::max<std::size_t>(12, c.slotsOut + 1));
        const auto slot = view.slotOf(c.date);
        ASSERT_TRUE(slot.has_value());
        EXPECT_EQ(*slot, count - 1 + c.slotsOut);
        EXPECT_EQ(QDate::fromJulianDay(view.slotTime(*slot) / kDay), c.slotDate);
        EXPECT_FALSE(view.slotOf(QDate(1990, 1, 1)).has_value());
        // Right of the last bar, within the plot, dashed: inked in part of the column only.
        const double x = view.chartGeometry().x(*slot);
        const QRectF plot = view.chartGeometry().plot;
        EXPECT_GT(x, view.chartGeometry().x(count - 1));
        EXPECT_LT(x, plot.right());
        const QImage image = rendered(view);
        const int ink = inkInColumn(image, x, plot, colour);
        EXPECT_GT(ink, int(plot.height() / 3)) << "x " << x;
        EXPECT_LT(ink, int(plot.height()) - 8) << "x " << x;
        // Nothing of its colour a few slots to the left, where no line is.
        EXPECT_EQ(inkInColumn(image, view.chartGeometry().x(*slot - 3), plot, colour), 0);
        // The date axis goes on under the room: where it holds a month's start (ten weeks
        // out), a caption past the last bar.
        const chart::DateAxis axis = view.dateTicks();
        if (c.slotsOut >= 50) {
            EXPECT_TRUE(std::any_of(axis.ticks.begin(), axis.ticks.end(), [&](const chart::DateTick& t) { return t.bar >= count; }))
                << axis.unit.toStdString();
        }
    }
    // Zoomed away from the end, the view shows no room; back at the end it does.
    view.showBars(10, 60);
    EXPECT_EQ(view.roomAfter(), 0u);
    view.showAll();
    EXPECT_GT(view.roomAfter(), 0u);
}

// Printed into a PDF, the chart is headed with its symbol, the dates of the bars in view and
// the swing threshold.
TEST_F(Chart, ThePrintedChartIsHeadedWithSymbolDatesAndThreshold)
{
    QTemporaryDir dir;
    chart::ChartWindow window;
    window.setHistory(endingFriday(120, false));
    window.setThreshold(0.075);
    window.resize(800, 500);
    window.view()->showBars(20, 120);
    const QString pdf = dir.filePath(QStringLiteral("chart.pdf"));
    ASSERT_EQ(window.saveTo(pdf), QString());
    const QString txt = dir.filePath(QStringLiteral("chart.txt"));
    ASSERT_EQ(QProcess::execute(QStringLiteral("pdftotext"), {pdf, txt}), 0);
    QFile f(txt);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll()).simplified();
    const QLocale locale;
    const QString from = locale.toString(window.history().bars[20].date(), QLocale::ShortFormat);
    const QString to = locale.toString(QDate(2024, 3, 1), QLocale::ShortFormat);
    EXPECT_TRUE(text.contains(QStringLiteral("STOCK, %1 to %2").arg(from, to))) << text.left(200).toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("swings of %1 %").arg(locale.toString(7.5, 'g', 3)))) << text.left(200).toStdString();
}
