// Drawings on the prices window. Without a window: where a point snaps (a High, a Low, with
// Ctrl any price or none), undo and redo, the drawings file and a damaged one, where lines and
// captions stand and what a click hits. Through the real window: a retracement drawn with its
// key and two clicks fills the trend page as typing does, a drag moves the page's labels as it
// goes and is one step to undo, Escape cancels, Delete removes, the list shows, hides and
// removes, the drawings are there after a restart, a damaged file is told once and kept
// aside, and an extension's levels are the targets grid's column for the same three prices.
#include "support/Harness.h"

#include "chart/ChartWindow.h"
#include "chart/DrawingPlaces.h"
#include "chart/Drawings.h"
#include "chart/DrawingsFile.h"
#include "chart/DrawingsList.h"
#include "chart/Snapping.h"
#include "core/PivotDates.h"
#include "core/Projection.h"
#include "dates/DatesPage.h"
#include "core/Sheets.h"

#include <QAction>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <QActionGroup>
#include <QApplication>
#include <QPalette>
#include <QToolBar>
#include <QToolButton>
#include <array>
#include <map>

using testing_support::openPricesAndWait;

namespace {

using chart::ChartGeometry;
using chart::drawings::Anchor;
using chart::drawings::Board;
using chart::drawings::Drawing;
using chart::drawings::Tool;
using chart::snapping::Field;

const QString kSample = QStringLiteral(HELIXOR_SAMPLE_DATA "/HLX.csv");

// Ten daily bars, each with its own Open, High, Low and Close, on a plot where each bar has a
// wide column.
std::vector<bars::Bar> tenBars()
{
    std::vector<bars::Bar> bars;
    const qint64 day = QDate(2024, 3, 4).toJulianDay() * 86400;
    for (int i = 0; i < 10; ++i)
        bars.push_back({day + i * 86400, 14.0 + i * 0.1, 18.0 + i * 0.1, 10.0 + i * 0.1, 16.0 + i * 0.1, 0});
    return bars;
}

ChartGeometry geometryOf(std::size_t count)
{
    chart::GeometryInput in;
    in.size = QSizeF(800, 500);
    in.lineHeight = 14;
    in.textWidth = [](const QString& s) { return 7.0 * double(s.size()); };
    in.first = 0;
    in.last = count;
    in.low = 10;
    in.high = 19;
    return ChartGeometry(in);
}

// A point placed near a bar's price, by the pixels off it and whether Ctrl is held: where it
// snaps (the field and price of bar 4), or the free price under the mouse.
TEST(Snapping, ToAHighALowOrWithCtrlAnyPrice)
{
    const std::vector<bars::Bar> bars = tenBars();
    const ChartGeometry g = geometryOf(bars.size());
    const bars::Bar& b = bars[4];
    struct Case {
        const char* name;
        double price;   // the bar's price the mouse is placed by
        double offPx;   // pixels below it
        bool ctrl;
        Field field;    // what it snaps to; None: the price under the mouse
    } cases[] = {
        {"on the High", b.high, 0, false, Field::High},
        {"11 px under the High", b.high, 11, false, Field::High},
        {"13 px under the High", b.high, 13, false, Field::None},
        {"near the Low", b.low, -8, false, Field::Low},
        {"near the Open without Ctrl", b.open, 2, false, Field::None},
        {"near the Open with Ctrl", b.open, 2, true, Field::Open},
        {"near the Close with Ctrl", b.close, -3, true, Field::Close},
        {"near the High with Ctrl", b.high, 4, true, Field::High},
        {"far from every price with Ctrl", (b.open + b.low) / 2, 0, true, Field::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QPointF at(g.x(4) + 3, g.y(c.price) + c.offPx);
        const auto snapped = chart::snapping::snap(bars, g, at, c.ctrl);
        ASSERT_TRUE(snapped);
        EXPECT_EQ(snapped->bar, 4u);
        EXPECT_EQ(snapped->anchor.time, b.time);
        EXPECT_EQ(snapped->field, c.field);
        const std::map<Field, double> prices{{Field::High, b.high}, {Field::Low, b.low}, {Field::Open, b.open},
                                             {Field::Close, b.close}};
        if (c.field == Field::None)
            EXPECT_NEAR(snapped->anchor.price, g.price(at.y()), 1e-9);
        else
            EXPECT_EQ(snapped->anchor.price, prices.at(c.field));
    }
}

Drawing retracement(double from, double to, qint64 t0 = qint64(86400) * 2460000, qint64 t1 = qint64(86400) * 2460005)
{
    Drawing d;
    d.tool = Tool::Retracement;
    d.anchors = {{t0, from}, {t1, to}};
    d.colour = chart::drawings::defaultColour(d.tool);
    return d;
}

// Every change is a step: undo puts back what was there before it, redo again after it; a
// change made after an undo drops what could have been redone; an edit that changes nothing
// is no step.
TEST(Board, UndoAndRedoStepByStep)
{
    Board board;
    EXPECT_FALSE(board.undo());
    board.add(retracement(10, 20));
    board.add(retracement(30, 25));
    board.edit(0).anchors[1].price = 22;
    EXPECT_TRUE(board.commit());
    EXPECT_FALSE(board.commit());
    ASSERT_TRUE(board.undo());
    EXPECT_EQ(board[0].anchors[1].price, 20);
    ASSERT_TRUE(board.undo());
    EXPECT_EQ(board.size(), 1u);
    ASSERT_TRUE(board.redo());
    EXPECT_EQ(board.size(), 2u);
    ASSERT_TRUE(board.redo());
    EXPECT_EQ(board[0].anchors[1].price, 22);
    EXPECT_FALSE(board.redo());
    board.undo();
    board.remove(1);
    EXPECT_FALSE(board.canRedo());
    EXPECT_EQ(board.size(), 1u);
    board.reset({});
    EXPECT_FALSE(board.canUndo());
}

// The file holds what was drawn, tool, points, colour, visibility and the left extension; two
// files of one symbol keep apart; a damaged file is renamed aside with its bytes as they were
// and reported, and reading again finds no file.
TEST(DrawingsFile, KeptWholeAndADamagedFileKeptAside)
{
    QTemporaryDir dir;
    const QString path = chart::drawings::drawingsFile(dir.path(), QStringLiteral("HLX"), QStringLiteral("/a/HLX.csv"));
    EXPECT_NE(path, chart::drawings::drawingsFile(dir.path(), QStringLiteral("HLX"), QStringLiteral("/b/HLX.csv")));
    EXPECT_TRUE(QFileInfo(path).fileName().startsWith(QStringLiteral("HLX-")));
    EXPECT_TRUE(QFileInfo(chart::drawings::drawingsFile(dir.path(), QStringLiteral("../x/y"), QStringLiteral("f")))
                    .absolutePath() == QDir(dir.path()).absolutePath());

    std::vector<Drawing> kept{retracement(10.25, 20.5)};
    Drawing ext;
    ext.tool = Tool::Extension;
    ext.anchors = {{qint64(86400) * 2460000, 10}, {qint64(86400) * 2460001, 12}, {qint64(86400) * 2460002, 11}};
    ext.colour = QColor(1, 2, 3);
    ext.visible = false;
    ext.extendLeft = true;
    kept.push_back(ext);
    ASSERT_EQ(chart::drawings::writeDrawings(path, kept), QString());
    const chart::drawings::Read read = chart::drawings::readDrawings(path);
    EXPECT_TRUE(read.damage.isEmpty());
    EXPECT_EQ(read.drawings, kept);

    for (const char* damaged : {"{\"kind\": \"helixor-drawings\", \"version\": 1, \"drawings\": [", "not json at all",
                                "{\"kind\": \"helixor-drawings\", \"version\": 1, \"drawings\": [{\"tool\": \"retracement\", \"points\": []}]}",
                                // A time no calendar holds (past the year 9999), as a hostile or broken file may write.
                                "{\"kind\": \"helixor-drawings\", \"version\": 1, \"drawings\": [{\"tool\": \"retracement\", "
                                "\"points\": [{\"time\": 1e300, \"price\": 10}, {\"time\": 2e11, \"price\": 12}]}]}"}) {
        SCOPED_TRACE(damaged);
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(damaged);
        }
        const chart::drawings::Read bad = chart::drawings::readDrawings(path);
        EXPECT_TRUE(bad.drawings.empty());
        EXPECT_FALSE(bad.damage.isEmpty());
        EXPECT_FALSE(bad.locked);
        EXPECT_FALSE(QFileInfo::exists(path));
        const QStringList aside = QDir(dir.path()).entryList({QStringLiteral("*.damaged*")});
        ASSERT_FALSE(aside.isEmpty());
        bool found = false;
        for (const QString& name : aside) {
            QFile f(dir.filePath(name));
            f.open(QIODevice::ReadOnly);
            found = found || f.readAll() == QByteArray(damaged);
        }
        EXPECT_TRUE(found) << "the damaged bytes are kept as they were";
        EXPECT_TRUE(bad.damage.contains(QStringLiteral(".damaged")));
        EXPECT_TRUE(chart::drawings::readDrawings(path).damage.isEmpty());
    }
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("*.damaged*")}).size(), 4);
}

// A drawing moved whole: every point by the same bars and price, its shape kept; a shift past
// either end of the history goes as far as the point nearest that end can, and a price shift
// that would take a point to zero or below is not made (the bars still move).
TEST(MovedDrawing, BySameBarsAndPrice)
{
    const std::vector<bars::Bar> bars = tenBars();
    Drawing d = retracement(12, 17, bars[2].time, bars[6].time);
    d.tool = Tool::Extension;
    d.anchors.push_back({bars[4].time, 14});
    const struct {
        const char* name;
        std::ptrdiff_t bars;
        double price;
        std::array<std::size_t, 3> expectedBars;
        double expectedShift;
    } cases[] = {
        {"not at all", 0, 0, {2, 6, 4}, 0},
        {"on and up", 2, 1.5, {4, 8, 6}, 1.5},
        {"back and down", -1, -2, {1, 5, 3}, -2},
        {"past the last bar: as far as the last point goes", 7, 0, {5, 9, 7}, 0},
        {"before the first bar: as far as the first point goes", -5, 0.25, {0, 4, 2}, 0.25},
        {"to zero: the price stays, the bars move", 1, -12, {3, 7, 5}, 0},
        {"below zero", 0, -20, {2, 6, 4}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Drawing moved = chart::drawings::movedBy(d, bars, c.bars, c.price);
        ASSERT_EQ(moved.anchors.size(), 3u);
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(moved.anchors[i].time, bars[c.expectedBars[i]].time) << i;
            EXPECT_DOUBLE_EQ(moved.anchors[i].price, d.anchors[i].price + c.expectedShift) << i;
        }
        EXPECT_EQ(moved.tool, d.tool);
        EXPECT_EQ(moved.colour, d.colour);
    }
}

// A retracement's lines start at its first point and run to the right edge, or from the left
// edge when extended; the captions of two drawings stand inside the plot at its right edge and
// never cover one another. A click on a point hits it, one on a line the drawing, one beside
// nothing; a hidden drawing is not hit.
TEST(DrawingPlaces, LinesFromTheMoveCaptionsApartAndHits)
{
    const std::vector<bars::Bar> bars = tenBars();
    const ChartGeometry g = geometryOf(bars.size());
    std::vector<Drawing> drawings{retracement(10.2, 18.5, bars[2].time, bars[6].time),
                                  retracement(18.9, 10.9, bars[5].time, bars[9].time)};
    const auto width = [](const QString& s) { return 7.0 * double(s.size()); };
    auto places = chart::drawings::places(drawings, g, bars, 2, width);
    ASSERT_EQ(places.size(), 2u);
    ASSERT_EQ(places[0].lines.size(), std::size_t(core::projection::kColumns + 2));
    std::vector<QRectF> boxes;
    std::size_t inView = 0;
    for (const auto& place : places)
        for (std::size_t i = 0; i < place.lines.size(); ++i) {
            EXPECT_DOUBLE_EQ(place.lines[i].x2(), g.plot.right());
            inView += place.lines[i].y1() >= g.plot.top() && place.lines[i].y1() <= g.plot.bottom();
            if (!place.boxes[i].isEmpty())
                boxes.push_back(place.boxes[i]);
        }
    EXPECT_DOUBLE_EQ(places[0].lines[0].x1(), g.x(2));
    EXPECT_DOUBLE_EQ(places[1].lines[0].x1(), g.x(5));
    EXPECT_GT(inView, 12u);
    EXPECT_EQ(boxes.size(), inView) << "room for every caption in view";
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        EXPECT_TRUE(g.plot.contains(boxes[i])) << i;
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_FALSE(boxes[i].intersects(boxes[j])) << i << " " << j;
    }
    drawings[0].extendLeft = true;
    places = chart::drawings::places(drawings, g, bars, 2, width);
    EXPECT_DOUBLE_EQ(places[0].lines[0].x1(), g.plot.left());

    const auto hit = chart::drawings::hitTest(drawings, places, *places[1].handles[1] + QPointF(3, 2));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->drawing, 1u);
    EXPECT_EQ(hit->handle, 1u);
    const QLineF line = places[0].lines[3];
    const auto onLine = chart::drawings::hitTest(drawings, places, QPointF(g.x(1), line.y1() + 2));
    ASSERT_TRUE(onLine);
    EXPECT_EQ(onLine->drawing, 0u);
    EXPECT_FALSE(onLine->handle);
    drawings[0].visible = false;
    EXPECT_FALSE(chart::drawings::hitTest(drawings, chart::drawings::places(drawings, g, bars, 2, width),
                                          QPointF(g.x(1), line.y1() + 2)));
}

// A move whose HIGH stands at the plot's top and a time ratios drawing whose dates reach the
// right edge: the date captions take the rows along the top clear of the price captions, and
// no caption of either covers another.
TEST(DrawingPlaces, DateCaptionsKeepClearOfPriceCaptions)
{
    const std::vector<bars::Bar> bars = tenBars();
    const ChartGeometry g = geometryOf(bars.size());
    Drawing ratios;
    ratios.tool = Tool::TimeRatios;
    ratios.anchors = {{bars[0].time, 12}, {bars[2].time, 14}};
    const std::vector<Drawing> drawings{retracement(10.0, 19.0, bars[1].time, bars[8].time), ratios};
    const auto width = [](const QString& s) { return 7.0 * double(s.size()); };
    const auto places = chart::drawings::places(drawings, g, bars, 2, width);
    std::vector<QRectF> priceBoxes, dateBoxes;
    for (const QRectF& b : places[0].boxes)
        if (!b.isEmpty())
            priceBoxes.push_back(b);
    for (const QRectF& b : places[1].boxes)
        if (!b.isEmpty())
            dateBoxes.push_back(b);
    ASSERT_FALSE(priceBoxes.empty());
    EXPECT_LE(priceBoxes.back().top(), g.plot.top() + g.lineHeight) << "the HIGH caption at the top";
    ASSERT_GT(dateBoxes.size(), 3u);
    EXPECT_TRUE(std::any_of(dateBoxes.begin(), dateBoxes.end(), [&](const QRectF& d) {
        return d.right() > priceBoxes.back().left() - 40;
    })) << "some date caption reaches towards the price captions";
    for (const QRectF& d : dateBoxes) {
        EXPECT_TRUE(g.plot.contains(d));
        for (const QRectF& p : priceBoxes)
            EXPECT_FALSE(d.intersects(p));
        for (const QRectF& other : dateBoxes)
            EXPECT_TRUE(&d == &other || !d.intersects(other));
    }
}

// Time tools: the Dates page's sheets make the dates, one line per date in reach of the axis.
TEST(DrawingPlaces, TimeLinesAreTheDatesSheetsDates)
{
    Drawing sequence;
    sequence.tool = Tool::TimeSequence;
    sequence.anchors = {{QDate(2024, 1, 1).toJulianDay() * 86400, 10}};
    const auto lines = chart::drawings::dateLines(sequence);
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[0].time, QDate(2024, 1, 14).toJulianDay() * 86400); // 13 days on
    EXPECT_EQ(lines[0].ratio, QStringLiteral("13 DAYS"));
    Drawing ratios;
    ratios.tool = Tool::TimeRatios;
    ratios.anchors = {{QDate(2024, 1, 1).toJulianDay() * 86400, 10}, {QDate(2024, 1, 1).addDays(100).toJulianDay() * 86400, 12}};
    EXPECT_EQ(chart::drawings::dateLines(ratios).size(), 24u);
    EXPECT_TRUE(chart::drawings::priceLines(ratios, 2).empty());
}

// ---------------------------------------------------------------------------------------------
// Through the real window.

class Drawings : public testing_support::WindowTest {
protected:
    // Each test starts with no drawings kept.
    Drawings() { QDir(chart::drawings::drawingsFolder()).removeRecursively(); }

    chart::ChartWindow* open()
    {
        EXPECT_TRUE(openPricesAndWait(form, kSample));
        chart::ChartWindow* chart = form->chartWindow();
        chart->view()->showBars(100, 160); // wide bars, several pixels each
        chart->view()->setFocus();
        return chart;
    }
    // Where a bar's price is drawn now.
    QPoint at(chart::ChartWindow* chart, std::size_t bar, double price) const
    {
        const ChartGeometry g = chart->view()->chartGeometry();
        return QPointF(g.x(bar), g.y(price)).toPoint();
    }
    const bars::Bar& bar(chart::ChartWindow* chart, std::size_t i) const { return chart->history().bars[i]; }
    // Draws a retracement from bar a's Low to bar b's High with F and two clicks a few pixels
    // off the prices.
    void drawUp(chart::ChartWindow* chart, std::size_t a, std::size_t b)
    {
        QTest::keyClick(chart->view(), Qt::Key_F);
        EXPECT_EQ(chart->view()->tool(), Tool::Retracement);
        EXPECT_TRUE(chart->toolAction(Tool::Retracement)->isChecked());
        QTest::mouseClick(chart->view(), Qt::LeftButton, {}, at(chart, a, bar(chart, a).low) + QPoint(1, 5));
        QTest::mouseClick(chart->view(), Qt::LeftButton, {}, at(chart, b, bar(chart, b).high) + QPoint(0, -4));
    }
};

// F and two clicks near a Low and a later High: a retracement from the Low to the High, the
// tool put down again; the UpTrend page holds its move and shows what typing those prices
// shows, and the Dates page its dates.
TEST_F(Drawings, ARetracementDrawnFillsThePagesAsTyping)
{
    chart::ChartWindow* chart = open();
    drawUp(chart, 110, 130);
    ASSERT_EQ(chart->drawings().size(), 1u);
    const Drawing& d = chart->drawings()[0];
    EXPECT_EQ(d.tool, Tool::Retracement);
    EXPECT_EQ(d.anchors[0], (Anchor{bar(chart, 110).time, bar(chart, 110).low}));
    EXPECT_EQ(d.anchors[1], (Anchor{bar(chart, 130).time, bar(chart, 130).high}));
    EXPECT_FALSE(chart->view()->tool());
    EXPECT_FALSE(chart->toolAction(Tool::Retracement)->isChecked());
    EXPECT_EQ(chart->view()->selected(), 0u);
    EXPECT_EQ(form->pageControl()->currentWidget(), find("TabSheet1"));
    EXPECT_EQ(text("UInputLow").toDouble(), bar(chart, 110).low);
    EXPECT_EQ(text("UInputHigh").toDouble(), bar(chart, 130).high);
    EXPECT_EQ(find<QDateEdit>("DateTimePicker2")->date(), bar(chart, 110).date());
    EXPECT_EQ(find<QDateEdit>("DateTimePicker3")->date(), bar(chart, 130).date());
    const auto filled = labels("TabSheet1");
    // The drawing's captions are the page's bounce row.
    const auto lines = chart::drawings::priceLines(d, 2);
    for (int c = 0; c < core::projection::kColumns; ++c)
        EXPECT_TRUE(lines[std::size_t(c)].caption.endsWith(
            filled.at(core::sheets::trendnames::bounce(core::projection::Trend::Up, c)).trimmed()))
            << c;
    typeAll({{"UInputLow", "1"}, {"UInputHigh", "2"}});
    typeAll({{"UInputLow", text("UInputLow").isEmpty() ? QString() : QString::number(bar(chart, 110).low, 'f', 2)},
             {"UInputHigh", QString::number(bar(chart, 130).high, 'f', 2)}});
    EXPECT_EQ(labels("TabSheet1"), filled);
    // The drawing draws its own lines: the chart's page levels are not drawn over them.
    EXPECT_TRUE(form->chartLevels().empty());
    EXPECT_TRUE(dialogs.seen.empty());
}

// Dragging the High end to a later bar's High: the page's labels change while the mouse is
// still down, to those of the new move; the drag is one step that Ctrl+Z undoes (the page
// following back) and Ctrl+Shift+Z redoes. The snapped price and date show while dragging.
TEST_F(Drawings, ADragMovesThePageLiveAndIsOneStepToUndo)
{
    chart::ChartWindow* chart = open();
    // From the lowest Low of 100 … 114 to a High of 125 … 159 above it, dragged to two other
    // such Highs: the move stays an up move.
    std::size_t low = 100;
    for (std::size_t i = 100; i < 115; ++i)
        if (bar(chart, i).low < bar(chart, low).low)
            low = i;
    std::vector<std::size_t> highs;
    for (std::size_t i = 125; i < 160 && highs.size() < 3; i += 3)
        if (bar(chart, i).high > bar(chart, low).low + 0.5)
            highs.push_back(i);
    ASSERT_EQ(highs.size(), 3u);
    const std::size_t firstHigh = highs[0], secondHigh = highs[1], thirdHigh = highs[2];
    drawUp(chart, low, firstHigh);
    ASSERT_EQ(chart->drawings().size(), 1u);
    const auto before = labels("TabSheet1");
    const QString highBefore = text("UInputHigh");
    chart::ChartView* view = chart->view();
    QTest::mousePress(view, Qt::LeftButton, {}, at(chart, firstHigh, bar(chart, firstHigh).high));
    QTest::mouseMove(view, at(chart, secondHigh, bar(chart, secondHigh).high) + QPoint(0, 3));
    EXPECT_TRUE(view->snapText().startsWith(QStringLiteral("H ")));
    EXPECT_TRUE(view->snapText().contains(QLocale().toString(bar(chart, secondHigh).date(), QLocale::ShortFormat)));
    EXPECT_EQ(text("UInputHigh").toDouble(), bar(chart, secondHigh).high) << "the page follows before the release";
    EXPECT_NE(labels("TabSheet1"), before);
    const auto moved = labels("TabSheet1");
    QTest::mouseMove(view, at(chart, thirdHigh, bar(chart, thirdHigh).high));
    QTest::mouseRelease(view, Qt::LeftButton, {}, at(chart, thirdHigh, bar(chart, thirdHigh).high));
    EXPECT_TRUE(view->snapText().isEmpty());
    EXPECT_EQ(chart->drawings()[0].anchors[1], (Anchor{bar(chart, thirdHigh).time, bar(chart, thirdHigh).high}));
    const auto dragged = labels("TabSheet1");

    QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(chart->drawings()[0].anchors[1], (Anchor{bar(chart, firstHigh).time, bar(chart, firstHigh).high}));
    EXPECT_EQ(text("UInputHigh"), highBefore);
    EXPECT_EQ(labels("TabSheet1"), before);
    QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(chart->drawings()[0].anchors[1], (Anchor{bar(chart, thirdHigh).time, bar(chart, thirdHigh).high}));
    EXPECT_EQ(labels("TabSheet1"), dragged);
    // Undone twice: the drawing itself is gone, and once more does nothing.
    QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(chart->drawings().size(), 0u);
    QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(chart->drawings().size(), 0u);
    (void)moved;
}

// Escape cancels a drawing in progress, and Delete removes the selected drawing.
TEST_F(Drawings, EscapeCancelsAndDeleteRemoves)
{
    chart::ChartWindow* chart = open();
    chart::ChartView* view = chart->view();
    QTest::keyClick(view, Qt::Key_X);
    EXPECT_EQ(view->tool(), Tool::Extension);
    QTest::mouseClick(view, Qt::LeftButton, {}, at(chart, 110, bar(chart, 110).low));
    QTest::mouseClick(view, Qt::LeftButton, {}, at(chart, 120, bar(chart, 120).high));
    EXPECT_EQ(view->placing().size(), 2u);
    EXPECT_TRUE(chart->note().contains(QStringLiteral("Escape cancels")));
    QTest::keyClick(view, Qt::Key_Escape);
    EXPECT_FALSE(view->tool());
    EXPECT_TRUE(view->placing().empty());
    EXPECT_FALSE(chart->note().contains(QStringLiteral("Escape cancels"))) << "the note tells of the history again";
    EXPECT_EQ(chart->drawings().size(), 0u);
    drawUp(chart, 110, 130);
    ASSERT_EQ(chart->drawings().size(), 1u);
    QTest::keyClick(view, Qt::Key_Delete);
    EXPECT_EQ(chart->drawings().size(), 0u);
}

// The drawings of a history are there again after a restart, when the same file is opened.
TEST_F(Drawings, KeptAfterARestart)
{
    chart::ChartWindow* chart = open();
    drawUp(chart, 110, 130);
    const std::vector<Drawing> drawn = chart->drawings().all();
    ASSERT_EQ(drawn.size(), 1u);
    restart();
    ASSERT_TRUE(openPricesAndWait(form, kSample));
    EXPECT_EQ(form->chartWindow()->drawings().all(), drawn);
    EXPECT_TRUE(dialogs.seen.empty());
    // Removed, they are not there the next time.
    form->chartWindow()->view()->setSelected(0);
    QTest::keyClick(form->chartWindow()->view(), Qt::Key_Delete);
    restart();
    ASSERT_TRUE(openPricesAndWait(form, kSample));
    EXPECT_EQ(form->chartWindow()->drawings().size(), 0u);
}

// A damaged drawings file: told once when the history opens, kept aside with its bytes, and a
// new drawing written in its place without touching the damaged one.
TEST_F(Drawings, ADamagedFileIsToldOnceAndKeptAside)
{
    const QString path = chart::drawings::drawingsFile(chart::drawings::drawingsFolder(), QStringLiteral("HLX"),
                                                       QFileInfo(kSample).absoluteFilePath());
    QDir().mkpath(QFileInfo(path).absolutePath());
    for (const QString& old : QDir(QFileInfo(path).absolutePath()).entryList({QStringLiteral("HLX-*")}))
        QFile::remove(QFileInfo(path).absolutePath() + QLatin1Char('/') + old);
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("{\"kind\": \"helixor-drawings\", \"vers");
    }
    chart::ChartWindow* chart = open();
    ASSERT_EQ(dialogs.seen.size(), 1u);
    // A box of its own, naming the file and where it is kept.
    EXPECT_EQ(dialogs.seen[0].title, QStringLiteral("Drawings"));
    EXPECT_EQ(dialogs.seen[0].textFormat, Qt::PlainText);
    EXPECT_TRUE(dialogs.seen[0].text.contains(QStringLiteral("\"%1\" was damaged and is kept as \"%1.damaged\"")
                                                  .arg(QDir::toNativeSeparators(path))))
        << dialogs.seen[0].text.toStdString();
    EXPECT_TRUE(dialogs.seen[0].text.contains(QStringLiteral("its drawings could not be read")));
    EXPECT_EQ(chart->drawings().size(), 0u);
    QFile aside(path + QStringLiteral(".damaged"));
    ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
    EXPECT_EQ(aside.readAll(), QByteArray("{\"kind\": \"helixor-drawings\", \"vers"));
    aside.close();
    drawUp(chart, 110, 130);
    EXPECT_EQ(chart::drawings::readDrawings(path).drawings, chart->drawings().all());
    ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
    EXPECT_EQ(aside.readAll(), QByteArray("{\"kind\": \"helixor-drawings\", \"vers"));
    EXPECT_EQ(dialogs.seen.size(), 1u) << "told once";
}

// S and a click on a bar: a Time sequence drawing whose pivot is the Dates page's first
// sequence pivot, its eight day counts filled and the page shown; dragging the pivot to another
// bar moves the page's dates before the mouse is released, and Ctrl+Z puts them back.
TEST_F(Drawings, ATimeSequenceIsTheDatesPagesSequencePivot)
{
    chart::ChartWindow* chart = open();
    chart::ChartView* view = chart->view();
    dates::DatesPage* page = form->datesPage();
    const auto sequenceDates = [page] {
        std::vector<QDate> dates;
        for (const dates::ProjectedDate& d : page->projectedDates())
            if (!d.byRatio)
                dates.push_back(d.date);
        return dates;
    };
    const auto countedFrom = [](const QDate& pivot) {
        std::vector<QDate> dates;
        for (int count : core::pivotdates::kDayCount)
            dates.push_back(pivot.addDays(count));
        return dates;
    };
    QTest::keyClick(view, Qt::Key_S);
    EXPECT_TRUE(chart->toolAction(Tool::TimeSequence)->isChecked());
    QTest::mouseClick(view, Qt::LeftButton, {}, at(chart, 120, bar(chart, 120).low));
    ASSERT_EQ(chart->drawings().size(), 1u);
    EXPECT_EQ(chart->drawings()[0].tool, Tool::TimeSequence);
    EXPECT_EQ(form->pageControl()->currentWidget(), page);
    EXPECT_EQ(find<QDateEdit>("DateTimePicker1")->date(), bar(chart, 120).date());
    EXPECT_EQ(sequenceDates(), countedFrom(bar(chart, 120).date()));
    const std::vector<QDate> first = sequenceDates();

    QTest::mousePress(view, Qt::LeftButton, {}, at(chart, 120, bar(chart, 120).low));
    QTest::mouseMove(view, at(chart, 135, bar(chart, 135).low));
    EXPECT_EQ(sequenceDates(), countedFrom(bar(chart, 135).date())) << "the page follows before the release";
    QTest::mouseRelease(view, Qt::LeftButton, {}, at(chart, 135, bar(chart, 135).low));
    EXPECT_EQ(chart->drawings()[0].anchors[0].time, bar(chart, 135).time);
    QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(sequenceDates(), first);
    EXPECT_EQ(find<QDateEdit>("DateTimePicker1")->date(), bar(chart, 120).date());
    // The time lines on the chart are the page's dates.
    std::size_t sequenceLines = 0;
    for (const chart::TimeLine& line : view->timeLines())
        sequenceLines += std::find(first.begin(), first.end(), line.date) != first.end();
    EXPECT_EQ(sequenceLines, first.size());
    EXPECT_TRUE(dialogs.seen.empty());
}

// A retracement dragged by one of its level lines, away from its ends: both points move by the
// same bars and price (not snapped), the page following while the mouse is down; the move is
// one step that Ctrl+Z undoes. A click on the line without moving only selects.
TEST_F(Drawings, DraggedByItsLineTheWholeDrawingMoves)
{
    chart::ChartWindow* chart = open();
    chart::ChartView* view = chart->view();
    drawUp(chart, 110, 130);
    ASSERT_EQ(chart->drawings().size(), 1u);
    const Drawing drawn = chart->drawings()[0];
    view->setSelected(std::nullopt);
    const ChartGeometry g = view->chartGeometry();
    const auto lines = chart::drawings::priceLines(drawn, 2);
    // The middle line, half way between the two points.
    const double level = lines[lines.size() / 2].price;
    const QPoint grip = QPointF(g.x(120), g.y(level)).toPoint();
    QTest::mouseClick(view, Qt::LeftButton, {}, grip);
    EXPECT_EQ(view->selected(), 0u);
    EXPECT_EQ(chart->drawings()[0], drawn) << "a click only selects";

    const QPoint to = grip + QPoint(int(std::lround(g.x(126) - g.x(120))), -30);
    QTest::mousePress(view, Qt::LeftButton, {}, grip);
    QTest::mouseMove(view, grip + QPoint(0, -10));
    QTest::mouseMove(view, to);
    const std::ptrdiff_t shift = std::ptrdiff_t(*g.barAt(to.x())) - std::ptrdiff_t(*g.barAt(grip.x()));
    const double rise = g.price(to.y()) - g.price(grip.y());
    ASSERT_GT(shift, 0);
    ASSERT_GT(rise, 0);
    EXPECT_NEAR(text("UInputLow").toDouble(), drawn.anchors[0].price + rise, 0.006) << "the page follows before the release";
    QTest::mouseRelease(view, Qt::LeftButton, {}, to);
    const Drawing& moved = chart->drawings()[0];
    ASSERT_EQ(moved.anchors.size(), 2u);
    EXPECT_EQ(moved.anchors[0].time, bar(chart, 110 + std::size_t(shift)).time);
    EXPECT_EQ(moved.anchors[1].time, bar(chart, 130 + std::size_t(shift)).time);
    EXPECT_NEAR(moved.anchors[0].price - drawn.anchors[0].price, rise, 1e-9);
    EXPECT_NEAR(moved.anchors[1].price - drawn.anchors[1].price, rise, 1e-9);
    EXPECT_EQ(find<QDateEdit>("DateTimePicker2")->date(), bar(chart, 110 + std::size_t(shift)).date());
    QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(chart->drawings()[0], drawn);
    EXPECT_EQ(text("UInputLow").toDouble(), drawn.anchors[0].price);
}

// The tools are one group: picking one puts the other down, picking it again puts it down, and
// the picked one's button looks unlike the others under a light and a dark palette, each
// with its picture and a tooltip naming its key.
TEST_F(Drawings, TheToolsAreOneGroupWhosePickedToolShows)
{
    chart::ChartWindow* chart = open();
    QAction* retracement = chart->toolAction(Tool::Retracement);
    QAction* extension = chart->toolAction(Tool::Extension);
    retracement->trigger();
    EXPECT_EQ(chart->view()->tool(), Tool::Retracement);
    extension->trigger();
    EXPECT_EQ(chart->view()->tool(), Tool::Extension);
    EXPECT_FALSE(retracement->isChecked());
    EXPECT_TRUE(extension->isChecked());
    extension->trigger();
    EXPECT_FALSE(chart->view()->tool());
    EXPECT_FALSE(extension->isChecked());
    for (const chart::drawings::ToolInfo& t : chart::drawings::tools()) {
        QAction* action = chart->toolAction(t.tool);
        EXPECT_TRUE(action->toolTip().contains(QStringLiteral("(%1)").arg(QChar::fromLatin1(t.key)))) << t.caption;
        EXPECT_FALSE(action->icon().isNull()) << t.caption;
    }

    auto* bar = chart->findChild<QToolBar*>(QStringLiteral("DrawingTools"));
    ASSERT_TRUE(bar);
    // The mean colour of a button as drawn.
    const auto mean = [bar](QAction* action) {
        const QImage image = bar->widgetForAction(action)->grab().toImage();
        double r = 0, g = 0, b = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                r += c.red(), g += c.green(), b += c.blue();
            }
        const double n = double(image.width()) * image.height();
        return std::array<double, 3>{r / n, g / n, b / n};
    };
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(45, 45, 48));
    dark.setColor(QPalette::WindowText, QColor(220, 220, 220));
    dark.setColor(QPalette::Button, QColor(55, 55, 60));
    dark.setColor(QPalette::ButtonText, QColor(220, 220, 220));
    dark.setColor(QPalette::Base, QColor(30, 30, 30));
    dark.setColor(QPalette::Text, QColor(220, 220, 220));
    dark.setColor(QPalette::Highlight, QColor(42, 130, 218));
    dark.setColor(QPalette::HighlightedText, Qt::white);
    const QPalette light = QApplication::palette();
    for (const auto& [name, palette] : {std::pair("light", light), std::pair("dark", dark)}) {
        SCOPED_TRACE(name);
        QApplication::setPalette(palette);
        QCoreApplication::processEvents();
        const auto apart = [](const std::array<double, 3>& a, const std::array<double, 3>& b) {
            return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
        };
        const auto before = mean(extension);
        extension->trigger();
        EXPECT_GT(apart(mean(extension), before), 150) << "the picked tool stands out, more than a style's sunken button";
        extension->trigger();
        EXPECT_LT(apart(mean(extension), before), 2) << "put down, it looks as before";
    }
    QApplication::setPalette(light);
}

// An extension A → B from C, with C at a bounce level of the move: its twelve levels are the
// targets grid's column of that level, as the UpTrend page writes them for the same prices.
TEST_F(Drawings, AnExtensionsLevelsAreTheTargetsGridsColumn)
{
    openPage("TabSheet1");
    typeAll({{"UInputLow", "42.10"}, {"UInputHigh", "57.35"}});
    const auto move = core::projection::makeMove(core::projection::Trend::Up, 42.10, 57.35);
    for (int column : {1, 3, 7}) {
        SCOPED_TRACE(column);
        // C at the level the grid projects that column from.
        const double level = core::projection::bounce(core::projection::Trend::Up, move, column);
        Drawing ext;
        ext.tool = Tool::Extension;
        ext.anchors = {{0, 42.10}, {86400, 57.35}, {2 * 86400, level}};
        const auto lines = chart::drawings::priceLines(ext, 2);
        ASSERT_EQ(lines.size(), std::size_t(core::projection::kRows));
        for (int row = 0; row < core::projection::kRows; ++row) {
            const QString cell = text(core::sheets::trendnames::cell(core::projection::Trend::Up, column, row).toLatin1()).trimmed();
            EXPECT_EQ(lines[std::size_t(row)].caption.section(QStringLiteral("  "), 1), cell) << row;
        }
    }
}

// The list: one row per drawing with its tool, prices and dates; Hide and Show change whether
// it is drawn, Remove takes it away, each one step.
TEST_F(Drawings, TheListShowsHidesAndRemoves)
{
    chart::ChartWindow* chart = open();
    drawUp(chart, 110, 130);
    drawUp(chart, 140, 150);
    ASSERT_EQ(chart->drawings().size(), 2u);
    chart::DrawingsList* list = chart->showDrawingsList();
    ASSERT_TRUE(list->isVisible());
    QTableWidget* table = list->table();
    ASSERT_EQ(table->rowCount(), 2);
    EXPECT_EQ(table->item(0, 2)->text(), QStringLiteral("Retracement"));
    EXPECT_TRUE(table->item(0, 3)->text().contains(QString::number(bar(chart, 110).low, 'f', 2)));
    EXPECT_TRUE(table->item(1, 4)->text().contains(QLocale().toString(bar(chart, 150).date(), QLocale::ShortFormat)));
    table->selectRow(0);
    QTest::mouseClick(list->findChild<QPushButton*>(QStringLiteral("HideDrawings")), Qt::LeftButton);
    EXPECT_FALSE(chart->drawings()[0].visible);
    EXPECT_EQ(table->item(0, 0)->checkState(), Qt::Unchecked);
    table->selectRow(0);
    QTest::mouseClick(list->findChild<QPushButton*>(QStringLiteral("ShowDrawings")), Qt::LeftButton);
    EXPECT_TRUE(chart->drawings()[0].visible);
    table->selectRow(1);
    QTest::mouseClick(list->findChild<QPushButton*>(QStringLiteral("RemoveDrawings")), Qt::LeftButton);
    ASSERT_EQ(chart->drawings().size(), 1u);
    EXPECT_EQ(table->rowCount(), 1);
    QTest::keyClick(chart->view(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(chart->drawings().size(), 2u);
}

} // namespace

namespace {

// A saved picture and a PDF show the drawings: the same chart saved with its drawing shown
// and hidden differs, and the same again once shown again.
TEST_F(Drawings, SavedPicturesIncludeTheDrawings)
{
    chart::ChartWindow* chart = open();
    drawUp(chart, 110, 130);
    QTemporaryDir dir;
    const auto saved = [&](const char* name) {
        const QString path = dir.filePath(QLatin1String(name));
        EXPECT_EQ(chart->saveTo(path), QString());
        return QImage(path);
    };
    const QImage shown = saved("shown.png");
    chart->view()->setSelected(0);
    chart::DrawingsList* list = chart->showDrawingsList();
    list->table()->selectRow(0);
    QTest::mouseClick(list->findChild<QPushButton*>(QStringLiteral("HideDrawings")), Qt::LeftButton);
    const QImage hidden = saved("hidden.png");
    ASSERT_FALSE(shown.isNull());
    EXPECT_NE(shown, hidden);
    list->table()->selectRow(0);
    QTest::mouseClick(list->findChild<QPushButton*>(QStringLiteral("ShowDrawings")), Qt::LeftButton);
    EXPECT_EQ(saved("again.png"), shown);
    const QString pdf = dir.filePath(QStringLiteral("chart.pdf"));
    EXPECT_EQ(chart->saveTo(pdf), QString());
    EXPECT_GT(QFileInfo(pdf).size(), 0);
}

} // namespace
