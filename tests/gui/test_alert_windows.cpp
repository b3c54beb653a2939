// Alerts set where the trader sees the level: a level line's or a zone's menu on the chart
// (the page's levels, a drawing's price lines, the ladder's bands) and a zone row of the
// ladder; the Alerts window's switch and remove kept across a restart, its prices at the
// history's quoting; and the chart's view kept while a file grows under it.
#include "cases/RandomWalkCsv.h"
#include "bars/Timeframe.h"
#include "support/Harness.h"

#include "alerts/Alert.h"
#include "bars/BarHistory.h"
#include "chart/ChartView.h"
#include "chart/ChartWindow.h"
#include "chart/Drawings.h"
#include "ladder/LadderView.h"
#include "ladder/LadderWindow.h"
#include "live/AlertsWindow.h"
#include "toolkit/Artwork.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFile>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

namespace {

using alerts::Condition;
using alerts::Repeat;

bars::History walk(unsigned seed, int count, double price, const QString& symbol = QStringLiteral("WALK"))
{
    QTemporaryDir dir;
    const QString path = dir.filePath(symbol + QStringLiteral(".csv"));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(cases::randomWalkCsv(seed, count, price));
    f.close();
    bars::LoadResult loaded = bars::loadBarFile(path);
    return loaded.history;
}

// The menu a right click at `at` pops up on a widget, or null.
QMenu* rightClick(QWidget* widget, QPoint at)
{
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, widget->mapToGlobal(at));
    QApplication::sendEvent(widget, &event);
    QApplication::processEvents();
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

QStringList captions(const QMenu* menu)
{
    QStringList out;
    for (const QAction* a : menu->actions())
        if (!a->isSeparator() && a->isEnabled())
            out << a->text();
    return out;
}

// A chart of its own, with a level line and a zone shaded across it.
class ChartAlerts : public ::testing::Test {
protected:
    void SetUp() override
    {
        history = walk(3, 200, 50);
        points = bars::swings::findSwings(history.bars, 0.05);
        view.resize(800, 400);
        view.setData(&history, &points);
        const ChartGeometry g = view.chartGeometry();
        // A level a third down the plot, a zone two thirds down.
        level = g.price(g.plot.top() + g.plot.height() / 3);
        zoneLow = g.price(g.plot.top() + g.plot.height() * 0.72);
        zoneHigh = g.price(g.plot.top() + g.plot.height() * 0.62);
        view.setLevelsSource([this] { return std::vector<chart::Level>{{level, QStringLiteral(".618  x"), Qt::green}}; });
        view.setBandsSource([this] { return std::vector<chart::Band>{{zoneLow, zoneHigh, QStringLiteral("1")}}; });
        view.setAlertHandler([this](const chart::AlertRequest& r) { asked.push_back(r); });
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    }
    void TearDown() override
    {
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
    }
    using ChartGeometry = chart::ChartGeometry;

    bars::History history;
    std::vector<bars::swings::Point> points;
    chart::ChartView view;
    double level = 0, zoneLow = 0, zoneHigh = 0;
    std::vector<chart::AlertRequest> asked;
};

TEST_F(ChartAlerts, ARightClickFindsTheLineOrTheZoneUnderIt)
{
    // Where the click falls, and what it finds: a line within a few pixels, else the zone.
    const ChartGeometry g = view.chartGeometry();
    const double x = g.plot.center().x();
    const double lineY = g.y(level), zoneMiddle = g.y((zoneLow + zoneHigh) / 2);
    struct Case {
        const char* what;
        QPointF at;
        std::optional<bool> zone; // nothing: no target
    };
    const Case cases[] = {
        {"on the line", {x, lineY}, false},
        {"three pixels off the line", {x, lineY + 3}, false},
        {"ten pixels off the line", {x, lineY + 10}, std::nullopt},
        {"in the zone", {x, zoneMiddle}, true},
        {"far from both", {x, g.plot.bottom() - 2}, std::nullopt},
        {"on the price axis", {g.plot.right() + 10, lineY}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<chart::AlertTarget> t = view.alertTargetAt(c.at);
        ASSERT_EQ(t.has_value(), c.zone.has_value());
        if (!t)
            continue;
        EXPECT_EQ(t->zone, *c.zone);
        EXPECT_DOUBLE_EQ(t->low, *c.zone ? zoneLow : level);
        EXPECT_DOUBLE_EQ(t->high, *c.zone ? zoneHigh : level);
    }
    // A level line inside a zone is the finer aim.
    level = (zoneLow + zoneHigh) / 2;
    const auto inside = view.alertTargetAt({x, g.y(level)});
    ASSERT_TRUE(inside);
    EXPECT_FALSE(inside->zone);
}

TEST_F(ChartAlerts, TheMenuOfALineAndOfAZoneSetsEachConditionOnceOrEveryTime)
{
    using C = chart::AlertRequest::Condition;
    const ChartGeometry g = view.chartGeometry();
    const int x = int(g.plot.center().x());
    struct Case {
        const char* entry;
        bool onZone;
        C condition;
        bool every;
    };
    const Case cases[] = {
        {"Alert When the Close Crosses Above", false, C::CrossesAbove, false},
        {"Alert When the Close Crosses Below", false, C::CrossesBelow, false},
        {"Alert When the Close Crosses Above, Every Time", false, C::CrossesAbove, true},
        {"Alert When the Close Crosses Below, Every Time", false, C::CrossesBelow, true},
        {"Alert When It Enters the Zone", true, C::EntersZone, false},
        {"Alert When It Enters the Zone, Every Time", true, C::EntersZone, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        asked.clear();
        const int y = int(std::lround(c.onZone ? g.y((zoneLow + zoneHigh) / 2) : g.y(level)));
        QMenu* menu = rightClick(&view, QPoint(x, y));
        ASSERT_TRUE(menu);
        EXPECT_EQ(captions(menu).size(), c.onZone ? 2 : 4) << captions(menu).join(QLatin1Char('|')).toStdString();
        QAction* chosen = nullptr;
        for (QAction* a : menu->actions())
            if (a->text() == QLatin1String(c.entry))
                chosen = a;
        ASSERT_TRUE(chosen);
        chosen->trigger();
        menu->close();
        QApplication::processEvents();
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].condition, c.condition);
        EXPECT_EQ(asked[0].everyTime, c.every);
        EXPECT_DOUBLE_EQ(asked[0].low, c.onZone ? zoneLow : level);
        EXPECT_DOUBLE_EQ(asked[0].high, c.onZone ? zoneHigh : level);
    }
    // Nowhere near a line or a zone: no menu.
    EXPECT_FALSE(rightClick(&view, QPoint(x, int(g.plot.bottom()) - 2)));
}

TEST_F(ChartAlerts, ADrawingsPriceLinesTakeAlertsAtTheirOwnPrices)
{
    chart::drawings::Board board;
    chart::drawings::Drawing d;
    d.tool = chart::drawings::Tool::Retracement;
    d.anchors = {{history.bars[40].time, history.bars[40].low}, {history.bars[120].time, history.bars[120].high}};
    board.add(d);
    view.setDrawings(&board);
    view.setDrawingDecimals(2);
    const ChartGeometry g = view.chartGeometry();
    const std::vector<chart::drawings::PriceLine> lines = chart::drawings::priceLines(d, 2);
    ASSERT_FALSE(lines.empty());
    std::size_t found = 0;
    for (const auto& line : lines) {
        // Right of the drawing's first point, where its lines run; where the page's level or
        // the zone is nearer, that one is the aim.
        const QPointF at(g.plot.right() - 20, g.y(line.price));
        if (std::abs(g.y(level) - at.y()) <= 8 || (at.y() >= g.y(zoneHigh) - 8 && at.y() <= g.y(zoneLow) + 8))
            continue;
        const auto t = view.alertTargetAt(at);
        ASSERT_TRUE(t) << line.caption.toStdString();
        EXPECT_FALSE(t->zone);
        EXPECT_DOUBLE_EQ(t->low, line.price) << line.caption.toStdString();
        ++found;
        // Left of the drawing's first point there is no line.
        const double left = g.x(40) - 20;
        if (left > g.plot.left())
            EXPECT_FALSE(view.alertTargetAt(QPointF(left, at.y())) && !view.alertTargetAt(QPointF(left, at.y()))->zone
                         && view.alertTargetAt(QPointF(left, at.y()))->low == line.price);
    }
    EXPECT_GT(found, 2u);
    view.setDrawings(nullptr);
}

// The chart's view while the history grows under it.
class KeptView : public ::testing::Test {
protected:
    static bars::History grown(const bars::History& h, int more)
    {
        bars::History out = h;
        for (int i = 1; i <= more; ++i) {
            bars::Bar b = out.bars.back();
            b.time += 86400;
            b.close = b.open = b.high = b.low = b.close * 1.001;
            out.bars.push_back(b);
        }
        return out;
    }
    void SetUp() override
    {
        history = walk(11, 300, 40);
        window.resize(800, 450);
        window.setHistory(history);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    bars::History history;
    chart::ChartWindow window;
};

TEST_F(KeptView, AViewOnTheLastBarFollowsNewBarsAnyOtherStays)
{
    chart::ChartView* view = window.view();
    struct Case {
        const char* what;
        std::size_t first, last; // shown before
        int appended;
        bool rewriteLast;        // the last bar written again as well
        std::size_t firstAfter, lastAfter;
    };
    const Case cases[] = {
        {"the last bars in view, three appended", 250, 300, 3, false, 253, 303},
        {"the last bars in view, the last rewritten", 250, 300, 0, true, 250, 300},
        {"the last bars in view, rewritten and one appended", 250, 300, 1, true, 251, 301},
        {"earlier bars in view", 100, 180, 5, false, 100, 180},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        window.setHistory(history);
        view->showBars(c.first, c.last);
        view->setCrosshair(c.first + 7);
        bars::History next = grown(history, c.appended);
        if (c.rewriteLast)
            next.bars[history.bars.size() - 1].close *= 1.002;
        window.setHistory(next);
        EXPECT_EQ(view->firstBar(), c.firstAfter);
        EXPECT_EQ(view->lastBar(), c.lastAfter);
        ASSERT_TRUE(view->crosshairBar());
        EXPECT_EQ(*view->crosshairBar(), c.first + 7) << "the crosshair stays on its bar";
    }
    // A file rewritten (another first bar): the whole history, as a new one.
    window.setHistory(history);
    view->showBars(100, 180);
    bars::History other = walk(12, 310, 40);
    window.setHistory(other);
    EXPECT_EQ(view->firstBar(), 0u);
    EXPECT_EQ(view->lastBar(), other.bars.size());
}

// In a coarser timeframe the bars shown are built again from the grown file: the timeframe
// stays, the bars are those of the grown history in it, and a view on the last bar follows.
TEST_F(KeptView, ACoarserTimeframeIsBuiltAgainFromTheGrownFile)
{
    ASSERT_TRUE(window.setTimeframe(bars::Timeframe::week()));
    chart::ChartView* view = window.view();
    const std::size_t weeks = window.history().bars.size();
    view->showBars(weeks - 20, weeks);
    const bars::History next = grown(history, 10); // two weeks more, and part of a third
    window.setHistory(next);
    EXPECT_EQ(window.timeframe(), bars::Timeframe::week());
    const bars::History expected = bars::resample(next, bars::Timeframe::week());
    ASSERT_EQ(window.history().bars.size(), expected.bars.size());
    EXPECT_EQ(window.history().bars.back().time, expected.bars.back().time);
    EXPECT_EQ(window.history().bars.back().close, expected.bars.back().close);
    EXPECT_EQ(window.fileHistory().bars.size(), next.bars.size());
    EXPECT_EQ(view->lastBar(), expected.bars.size());
    EXPECT_EQ(view->lastBar() - view->firstBar(), 20u);
    EXPECT_EQ(window.swings().size(),
              bars::swings::findSwings(expected.bars, window.swingThreshold()).size());
}

TEST_F(KeptView, TheChosenSwingAndTheSelectedDrawingStay)
{
    const auto& points = window.swings();
    ASSERT_GE(points.size(), 4u);
    // Two confirmed points, before the open leg, which a new bar may move.
    const std::size_t from = points.size() - 4, to = points.size() - 3;
    window.clickPoint(from);
    window.clickPoint(to);
    ASSERT_TRUE(window.chosenSwing());
    const bars::swings::Swing chosen = window.chosenSwing()->swing;

    // A drawing placed by two clicks, selected.
    chart::ChartView* view = window.view();
    window.toolAction(chart::drawings::Tool::Retracement)->trigger();
    const chart::ChartGeometry g = view->chartGeometry();
    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(int(g.x(200)), int(g.y(history.bars[200].low))));
    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(int(g.x(260)), int(g.y(history.bars[260].high))));
    ASSERT_EQ(window.drawings().size(), 1u);
    ASSERT_EQ(view->selected(), std::optional<std::size_t>(0));

    window.setHistory(grown(history, 2));
    ASSERT_TRUE(window.chosenSwing()) << "the chosen swing's points are still swing points";
    EXPECT_EQ(window.chosenSwing()->swing.from.bar, chosen.from.bar);
    EXPECT_EQ(window.chosenSwing()->swing.to.bar, chosen.to.bar);
    EXPECT_EQ(window.drawings().size(), 1u) << "the drawings stay";
    EXPECT_EQ(view->selected(), std::optional<std::size_t>(0)) << "and the selection";

    // A history where those points are gone: nothing chosen.
    window.setHistory(walk(13, 300, 40));
    EXPECT_FALSE(window.chosenSwing());
}

class AlertWindows : public testing_support::WindowTest {
protected:
    QTemporaryDir files;
    QString write(const QString& symbol, const QByteArray& csv)
    {
        const QString path = files.filePath(symbol + QStringLiteral(".csv"));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(csv);
        return path;
    }
    QStringList row(int r) const
    {
        QStringList out;
        const QTableWidget* t = form->alertsWindow()->table();
        for (int c = 0; c < t->columnCount(); ++c)
            out << t->item(r, c)->text();
        return out;
    }
    void choose(std::initializer_list<int> rows)
    {
        QTableWidget* t = form->alertsWindow()->table();
        t->clearSelection();
        for (int r : rows)
            t->selectionModel()->select(t->model()->index(r, 0),
                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
};

TEST_F(AlertWindows, OnOffAndRemoveAreKeptAcrossARestart)
{
    live::AlertsWindow* w = form->alertsWindow();
    w->add(alerts::levelAlert(QStringLiteral("AAA"), Condition::CrossesAbove, 10));
    w->add(alerts::levelAlert(QStringLiteral("BBB"), Condition::CrossesBelow, 20, Repeat::Every));
    w->add(alerts::zoneAlert(QStringLiteral("CCC"), 30, 31));
    // A once alert fired by a bar across its level: off, as "fired".
    std::vector<bars::Bar> bars{{QDate(2024, 1, 2).toJulianDay() * 86400, 9.12, 9.61, 9.03, 9.45},
                                {QDate(2024, 1, 3).toJulianDay() * 86400, 9.45, 10.97, 9.33, 10.55}};
    w->look(QStringLiteral("AAA"), bars, 1, false);
    ASSERT_EQ(row(0)[2], QStringLiteral("fired"));

    // On / Off: the fired alert on again, the second off; Remove: the third gone.
    choose({0, 1});
    QTest::mouseClick(w->switchButton(), Qt::LeftButton);
    EXPECT_EQ(row(0)[2], QStringLiteral("on"));
    EXPECT_EQ(row(1)[2], QStringLiteral("off"));
    choose({2});
    QTest::mouseClick(w->removeButton(), Qt::LeftButton);
    ASSERT_EQ(w->table()->rowCount(), 2);

    restart();
    w = form->alertsWindow();
    ASSERT_EQ(w->alerts().size(), 2u);
    EXPECT_EQ(row(0), (QStringList{"AAA", "close crosses above 10.00, once", "on", "10.55 on " + QLocale().toString(QDate(2024, 1, 3), QLocale::ShortFormat)}));
    EXPECT_EQ(row(1)[0], QStringLiteral("BBB"));
    EXPECT_EQ(row(1)[2], QStringLiteral("off"));

    // Off again, and on: each click turns the chosen alerts over, kept.
    choose({1});
    QTest::mouseClick(w->switchButton(), Qt::LeftButton);
    EXPECT_EQ(row(1)[2], QStringLiteral("on"));
    choose({0, 1});
    QTest::mouseClick(w->removeButton(), Qt::LeftButton);
    EXPECT_EQ(w->table()->rowCount(), 0);
    restart();
    EXPECT_TRUE(form->alertsWindow()->alerts().empty());
}

TEST_F(AlertWindows, PricesAreWrittenAtTheHistorysQuotingAndTheColumnsFillTheWidth)
{
    live::AlertsWindow* w = form->alertsWindow();
    w->add(alerts::levelAlert(QStringLiteral("EURUSD"), Condition::CrossesAbove, 1.105));
    w->add(alerts::zoneAlert(QStringLiteral("EURUSD"), 1.1, 1.1025));
    EXPECT_EQ(row(0)[1], QStringLiteral("close crosses above 1.105, once")) << "before a history: as the level needs";
    // A history quoted with five decimals read: the symbol's prices at five from then on,
    // after a restart too.
    const qint64 day = QDate(2024, 1, 2).toJulianDay() * 86400;
    std::vector<bars::Bar> bars;
    for (int i = 0; i < 30; ++i)
        bars.push_back({day + i * 86400, 1.09012, 1.09117, 1.08903, 1.09011 + i * 0.00001});
    w->look(QStringLiteral("EURUSD"), bars, bars.size(), false);
    EXPECT_EQ(row(0)[1], QStringLiteral("close crosses above 1.10500, once"));
    EXPECT_EQ(row(1)[1], QStringLiteral("enters the zone 1.10000 – 1.10250, once"));
    restart();
    w = form->alertsWindow();
    EXPECT_EQ(row(0)[1], QStringLiteral("close crosses above 1.10500, once"));

    // The window's icon is the program's, as the other windows'; its table's columns reach
    // its right edge at any width.
    form->Alerts1Click();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    EXPECT_EQ(w->windowIcon().cacheKey(), toolkit::appIcon().cacheKey());
    for (int width : {460, 560, 900}) {
        SCOPED_TRACE(width);
        w->resize(width, 380);
        QApplication::processEvents();
        const QHeaderView* header = w->table()->horizontalHeader();
        EXPECT_EQ(header->length(), w->table()->viewport()->width());
    }
}

TEST_F(AlertWindows, TheChartsMenuSetsTheAlertAtTheHistorysQuoting)
{
    // A five-decimal history on the chart, the levels of its latest swing on the pages.
    QByteArray csv = "Date,Open,High,Low,Close\n";
    const QByteArray walked = cases::randomWalkCsv(5, 300, 110);
    int n = 0;
    for (const QByteArray& line : walked.split('\n').mid(1)) {
        const QList<QByteArray> f = line.split(',');
        if (f.size() < 5)
            continue;
        csv += f[0];
        // A fifth decimal of its own on each bar, the same on its four prices.
        const double fifth = (++n % 9 + 1) * 0.00001;
        for (int k = 1; k <= 4; ++k)
            csv += ',' + QByteArray::number(f[k].toDouble() / 100 + fifth, 'f', 5);
        csv += '\n';
    }
    ASSERT_TRUE(testing_support::openPricesAndWait(form, write(QStringLiteral("EURUSD"), csv)));
    chart::ChartWindow* chart = form->chartWindow();
    ASSERT_TRUE(chart->chooseLatestSwing());
    QApplication::processEvents();
    const std::vector<chart::Level> levels = chart->view()->levels();
    ASSERT_FALSE(levels.empty());
    const chart::ChartGeometry g = chart->view()->chartGeometry();
    const chart::Level& level = levels.front();
    QMenu* menu = rightClick(chart->view(), QPoint(int(g.plot.center().x()), int(std::lround(g.y(level.price)))));
    ASSERT_TRUE(menu);
    QAction* below = menu->findChild<QAction*>(QStringLiteral("AlertWhentheCloseCrossesBelowEveryTime"));
    ASSERT_TRUE(below);
    below->trigger();
    menu->close();
    const std::vector<alerts::Alert>& set = form->alertsWindow()->alerts();
    ASSERT_EQ(set.size(), 1u);
    EXPECT_EQ(set[0].symbol, QStringLiteral("EURUSD"));
    EXPECT_EQ(set[0].condition, Condition::CrossesBelow);
    EXPECT_EQ(set[0].repeat, Repeat::Every);
    EXPECT_DOUBLE_EQ(set[0].low, level.price) << "the level as computed, not as written";
    EXPECT_EQ(set[0].quoted, std::optional<int>(5));
    EXPECT_EQ(row(0)[1], QStringLiteral("close crosses below %1, every time").arg(QString::number(level.price, 'f', 5)));
}

TEST_F(AlertWindows, ALadderZoneRowSetsItsZone)
{
    form->action("PriceLadder1")->trigger();
    QApplication::processEvents();
    ladder::LadderWindow* ladder = form->priceLadder();
    ASSERT_TRUE(ladder);
    // Without a history on screen, no symbol to set an alert on: no menu.
    ladder->setHistory(std::nullopt);
    EXPECT_FALSE(ladder->zoneOfRow(0));
    ASSERT_TRUE(testing_support::openPricesAndWait(form, write(QStringLiteral("ORCL"), cases::randomWalkCsv(5, 400, 100))));
    QApplication::processEvents();
    ASSERT_FALSE(ladder->priceRows().empty());
    const auto& zones = ladder->view()->clusters();
    ASSERT_GE(zones.size(), 2u);
    QTableView* list = ladder->clusterList();
    const QRect second = list->visualRect(list->model()->index(1, 0));
    QMenu* menu = rightClick(list->viewport(), second.center());
    ASSERT_TRUE(menu);
    EXPECT_EQ(captions(menu), QStringList{QStringLiteral("Alert When It Enters the Zone")});
    menu->actions().front()->trigger();
    menu->close();
    const std::vector<alerts::Alert>& set = form->alertsWindow()->alerts();
    ASSERT_EQ(set.size(), 1u);
    EXPECT_EQ(set[0].symbol, QStringLiteral("ORCL"));
    EXPECT_EQ(set[0].condition, Condition::EntersZone);
    EXPECT_DOUBLE_EQ(set[0].low, zones[1].low);
    EXPECT_DOUBLE_EQ(set[0].high, zones[1].high);
}

} // namespace
