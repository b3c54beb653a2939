// The Price Ladder window: it follows the pages' presses, lists the clusters of what their
// labels show, and lists exactly what helixor-calc confluence prints for the same swings.
#include "cases/ConfluenceCases.h"
#include "core/Sheets.h"
#include "ladder/LadderView.h"
#include "ladder/LadderWindow.h"
#include "process/CalcProcess.h"
#include "support/Harness.h"
#include "zones/ConfluenceLevels.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QSpinBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QHeaderView>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <map>
#include <set>

namespace {

namespace confluence = zones::confluence;
using confluence::PricePage;

// helixor-calc in the test's own locale, the one the window writes its dates in.
calcprocess::Run runCalc(const QStringList& args)
{
    calcprocess::Options options;
    options.cLocale = false;
    return calcprocess::run(args, options);
}

PricePage pageOfWord(const QString& word)
{
    if (word == QLatin1String("uptrend"))
        return PricePage::UpTrend;
    if (word == QLatin1String("downtrend"))
        return PricePage::DownTrend;
    return word == QLatin1String("gap-up") ? PricePage::GapUp : PricePage::GapDown;
}

class Ladder : public testing_support::WindowTest {
protected:
    ladder::LadderWindow* open()
    {
        form->action("PriceLadder1")->trigger();
        QApplication::processEvents();
        return form->priceLadder();
    }

    // Types a swing into its page's set and presses ENTER in the set's last box.
    void press(PricePage page, int set, const QStringList& prices)
    {
        const core::sheets::Sheet& sheet = confluence::sheetOf(page);
        openPage(sheet.page.toLatin1().constData());
        const core::sheets::Set& boxes = sheet.sets[static_cast<std::size_t>(set)];
        std::vector<std::pair<const char*, QString>> typed;
        names_.clear();
        for (const core::sheets::Box& box : boxes.inputs)
            names_.push_back(box.name.toLatin1());
        for (std::size_t i = 0; i < boxes.inputs.size(); ++i)
            typed.push_back({names_[i].constData(), prices[static_cast<qsizetype>(i)]});
        typeAll(typed);
    }

    // The price labels of a page's first set that show this text.
    QStringList levelsShowing(PricePage page, const QString& text)
    {
        QStringList names;
        const core::sheets::Set& set = confluence::sheetOf(page).sets[0];
        for (std::size_t r = 0; r < set.results.size(); ++r)
            if (this->text(set.results[r].name.toLatin1().constData()) == text)
                names << confluence::levelName(page, 0, static_cast<int>(r));
        return names;
    }

    // The list's rows as its cells read.
    static std::vector<QStringList> listed(const QTableView* table)
    {
        const QAbstractItemModel* model = table->model();
        std::vector<QStringList> rows;
        for (int r = 0; r < model->rowCount(); ++r) {
            QStringList row;
            for (int c = 0; c < model->columnCount(); ++c)
                row << model->index(r, c).data().toString();
            rows.push_back(row);
        }
        return rows;
    }

    std::vector<QByteArray> names_;
};

TEST_F(Ladder, F7OpensOneNonModalWindowBesideTheMainWindow)
{
    QAction* action = form->action("PriceLadder1");
    ASSERT_TRUE(action);
    EXPECT_EQ(action->text(), QStringLiteral("Price Ladder"));
    EXPECT_EQ(action->shortcut(), QKeySequence(Qt::Key_F7));
    form->move(0, 0); // room beside the main window
    QTest::keyClick(form, Qt::Key_F7);
    QApplication::processEvents();
    ladder::LadderWindow* window = form->priceLadder();
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->isModal());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Price Ladder"));
    EXPECT_TRUE(window->isWindow());
    // Beside the main window, clear of it, and fully on the work area. (The ladder with its
    // whole list is wider than the room on the right here, and opens below the main window.)
    const QRect main = form->frameGeometry();
    const QRect ladder = window->frameGeometry();
    EXPECT_FALSE(ladder.intersects(main));
    EXPECT_TRUE(window->screen()->availableGeometry().contains(ladder));
    EXPECT_TRUE(ladder.left() == main.right() + 1 || ladder.right() == main.left() - 1
                || ladder.top() == main.bottom() + 1 || ladder.bottom() == main.top() - 1);
    // Nothing computed yet: no levels, no clusters.
    EXPECT_TRUE(window->view()->levels().empty());
    EXPECT_EQ(window->clusterList()->model()->rowCount(), 0);
    // Its own File menu prints and saves while it is active.
    auto* print = window->findChild<QAction*>(QStringLiteral("LadderPrintAction"));
    auto* save = window->findChild<QAction*>(QStringLiteral("LadderSaveAction"));
    ASSERT_TRUE(print && save);
    EXPECT_EQ(print->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));
    EXPECT_EQ(save->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
    // The main window's captions and shortcuts stay as they were.
    EXPECT_EQ(form->action("Print1")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));
    EXPECT_EQ(form->action("Expand1")->shortcut(), QKeySequence(Qt::Key_F6));
    // Opening it again shows the same window.
    form->action("PriceLadder1")->trigger();
    EXPECT_EQ(form->priceLadder(), window);
    EXPECT_EQ(form->findChildren<ladder::LadderWindow*>().size(), 1);
}

// Both lists show every column at the window's opening size, also with more rows than fit,
// when the scroll bar takes its part of the width: none is cut or scrolled out of view.
TEST_F(Ladder, ListsShowEveryColumnAtTheOpeningSize)
{
    ladder::LadderWindow* window = open();
    window->setTolerance(confluence::Tolerance::percent(0.01));
    press(PricePage::UpTrend, 0, {"10", "20"});
    press(PricePage::DownTrend, 0, {"31", "17"});
    press(PricePage::GapUp, 0, {"14", "15", "16"});
    press(PricePage::GapDown, 0, {"26", "25", "24"});
    QApplication::processEvents();
    const std::pair<QTableView*, int> lists[] = {{window->clusterList(), 0}, {window->dateList(), 1}};
    for (const auto& [list, tab] : lists) {
        SCOPED_TRACE(list->objectName().toStdString());
        list->window()->findChild<QTabWidget*>()->setCurrentIndex(tab);
        QApplication::processEvents();
        const QHeaderView* header = list->horizontalHeader();
        const int room = list->viewport()->width();
        for (int c = 0; c < header->count(); ++c) {
            const QString caption = list->model()->headerData(c, Qt::Horizontal).toString();
            EXPECT_LE(header->sectionViewportPosition(c) + header->sectionSize(c), room) << caption.toStdString();
            EXPECT_GE(header->sectionSize(c), header->fontMetrics().horizontalAdvance(caption))
                << caption.toStdString();
        }
        EXPECT_FALSE(list->horizontalScrollBar()->isVisible());
        if (tab == 0) {
            EXPECT_TRUE(list->verticalScrollBar()->isVisible())
                << list->model()->rowCount() << " rows: all fit, the scroll bar was not tried";
        }
    }
}

TEST_F(Ladder, AnUpTrendPressListsTheClusterAtTheHigh)
{
    ladder::LadderWindow* window = open();
    press(PricePage::UpTrend, 0, {"10", "20"});
    const QStringList at20 = levelsShowing(PricePage::UpTrend, QStringLiteral("20.00"));
    ASSERT_GE(at20.size(), 2);

    // The page's 143 labels, every one a tick.
    EXPECT_EQ(window->view()->levels().size(), 143u);
    const std::vector<QStringList> rows = window->priceRows();
    const auto cluster = std::find_if(rows.begin(), rows.end(), [](const QStringList& row) {
        return row[1].toDouble() <= 20 && row[2].toDouble() >= 20;
    });
    ASSERT_NE(cluster, rows.end());
    const QStringList members = (*cluster)[6].split(QStringLiteral("; "));
    for (const QString& name : at20)
        EXPECT_TRUE(members.contains(name)) << name.toStdString();
    EXPECT_EQ((*cluster)[3], QStringLiteral("20.00"));
    EXPECT_EQ((*cluster)[5], QStringLiteral("1"));
    // The list shows the rows.
    EXPECT_EQ(listed(window->clusterList()), rows);
}

TEST_F(Ladder, PagesCountsAddUpAfterADownTrendPress)
{
    ladder::LadderWindow* window = open();
    press(PricePage::UpTrend, 0, {"10", "20"});
    press(PricePage::DownTrend, 0, {"30", "25"});
    EXPECT_EQ(window->view()->levels().size(), 286u);
    int inClusters = 0;
    bool bothPages = false;
    for (const QStringList& row : window->priceRows()) {
        const QStringList members = row[6].split(QStringLiteral("; "));
        EXPECT_EQ(row[4].toInt(), members.size());
        std::set<QString> pages;
        for (const QString& m : members)
            pages.insert(m.section(QLatin1Char(' '), 0, 0));
        EXPECT_EQ(row[5].toInt(), static_cast<int>(pages.size())) << row.join(QLatin1Char('|')).toStdString();
        bothPages = bothPages || pages.size() == 2;
        inClusters += row[4].toInt();
    }
    EXPECT_TRUE(bothPages);
    EXPECT_LE(inClusters, 286);
    EXPECT_GT(inClusters, 0);
}

TEST_F(Ladder, AFailedCheckOrAFaultLeavesTheLadderAsTheLabelsAre)
{
    ladder::LadderWindow* window = open();
    press(PricePage::UpTrend, 0, {"10", "20"});
    const std::vector<QStringList> before = window->priceRows();
    ASSERT_FALSE(before.empty());

    press(PricePage::UpTrend, 0, {"30", "20"}); // the Low above the High
    EXPECT_EQ(dialogNames(), (std::vector<QString>{"TOKRightDlg"}));
    EXPECT_EQ(window->priceRows(), before);

    dialogs.clear();
    press(PricePage::UpTrend, 0, {"abc", "20"}); // no number
    EXPECT_EQ(dialogs.seen.size(), 1u);
    EXPECT_EQ(window->priceRows(), before);

    // A fault part-way: the labels written before it stand, and the ladder shows them.
    dialogs.clear();
    press(PricePage::UpTrend, 0, {"1", "1e308"});
    EXPECT_EQ(dialogs.seen.size(), 1u);
    const std::vector<QStringList> followed = window->priceRows();
    std::size_t shown = 0;
    const core::sheets::Set& set = confluence::sheetOf(PricePage::UpTrend).sets[0];
    const core::sheets::Formatting formatting{QLocale()};
    for (const core::sheets::Label& l : set.results)
        if (confluence::shownPrice(text(l.name.toLatin1().constData()), formatting))
            ++shown;
    EXPECT_EQ(window->view()->levels().size(), shown);
    window->refresh();
    EXPECT_EQ(window->priceRows(), followed);
}

// One table drives both the window and helixor-calc confluence --csv.
TEST_F(Ladder, ListsWhatHelixorCalcPrintsForTheSameSwings)
{
    for (const cases::ConfluenceCase& c : cases::confluenceCases()) {
        SCOPED_TRACE(c.what);
        // A fresh window for each case: no page holds results of an earlier one.
        TearDown();
        SetUp();
        form->action("Expand1")->trigger(); // the second gap sets show
        ladder::LadderWindow* window = open();
        const auto tolerance = confluence::parseTolerance(QString::fromLatin1(c.tolerance));
        ASSERT_TRUE(tolerance);
        window->setTolerance(*tolerance);

        QStringList args{QStringLiteral("--csv"), QStringLiteral("confluence"), QStringLiteral("--tolerance"),
                         QString::fromLatin1(c.tolerance)};
        std::map<PricePage, int> sets;
        for (const cases::Swing& s : c.swings) {
            const PricePage page = pageOfWord(QLatin1String(s.word));
            press(page, sets[page]++, s.prices);
            args << QLatin1String(s.word) << s.prices;
        }
        EXPECT_TRUE(dialogs.seen.empty());
        const calcprocess::Run run = runCalc(args);
        EXPECT_EQ(run.exitCode, 0);
        ASSERT_FALSE(run.outLines().isEmpty());
        const std::vector<QStringList> expected = calcprocess::csvRows(run.outText());
        std::vector<QStringList> shown{confluence::priceHeader()};
        for (const QStringList& row : listed(window->clusterList()))
            shown.push_back(row);
        EXPECT_EQ(shown, expected);
        EXPECT_GT(shown.size(), 1u);
    }
}

TEST_F(Ladder, TheToleranceIsSetInTheWindow)
{
    ladder::LadderWindow* window = open();
    press(PricePage::UpTrend, 0, {"10", "20"});
    auto* amount = window->findChild<QDoubleSpinBox*>(QStringLiteral("ToleranceAmount"));
    auto* kind = window->findChild<QComboBox*>(QStringLiteral("ToleranceKind"));
    ASSERT_TRUE(amount && kind);
    EXPECT_EQ(amount->value(), 0.25);
    EXPECT_EQ(kind->currentIndex(), 0);
    const auto narrow = window->priceRows().size();
    kind->setCurrentIndex(1); // absolute, 0.05 to start with
    EXPECT_EQ(window->tolerance().kind, confluence::Tolerance::Kind::Absolute);
    EXPECT_EQ(window->tolerance().amount, 0.05);
    amount->setValue(5); // one wide cluster over most of the grid
    const std::vector<QStringList> wide = window->priceRows();
    EXPECT_LT(wide.size(), narrow);
    ASSERT_FALSE(wide.empty());
    EXPECT_GT(wide[0][4].toInt(), 100);
}

TEST_F(Ladder, ScreenReadersHearEachCluster)
{
    ladder::LadderWindow* window = open();
    press(PricePage::UpTrend, 0, {"10", "20"});
    QTableView* list = window->clusterList();
    EXPECT_EQ(list->accessibleName(), QStringLiteral("Price clusters"));
    const QAbstractItemModel* model = list->model();
    ASSERT_GT(model->rowCount(), 0);
    const QString spoken = model->index(0, 3).data(Qt::AccessibleTextRole).toString();
    EXPECT_TRUE(spoken.startsWith(QStringLiteral("Cluster 1: "))) << spoken.toStdString();
    EXPECT_TRUE(spoken.contains(QStringLiteral(", Levels ") + model->index(0, 4).data().toString()))
        << spoken.toStdString();
    EXPECT_TRUE(spoken.contains(model->index(0, 6).data().toString())) << spoken.toStdString();
    EXPECT_TRUE(list->accessibleDescription().contains(QStringLiteral("143 levels")))
        << list->accessibleDescription().toStdString();
    EXPECT_FALSE(window->view()->accessibleName().isEmpty());
    EXPECT_EQ(window->dateList()->accessibleName(), QStringLiteral("Date clusters"));
}

TEST_F(Ladder, HoveringATickNamesItsLevels)
{
    ladder::LadderWindow* window = open();
    window->resize(700, 500);
    QApplication::processEvents();
    press(PricePage::UpTrend, 0, {"10", "20"});
    ladder::LadderView* view = window->view();
    // Somewhere along the UpTrend lane lies a tick at the High, 20.00.
    QString found;
    for (int y = 0; y < view->height() && found.isEmpty(); ++y) {
        const QString names = view->levelsAt(QPoint(80, y));
        if (names.contains(QStringLiteral("20.00 UpTrend")))
            found = names;
    }
    EXPECT_TRUE(found.contains(QStringLiteral("UpTrend"))) << found.toStdString();
    // The High 20.00 shows in UT2424, column .236 and row .236, among others.
    EXPECT_TRUE(found.contains(QStringLiteral("20.00 UpTrend .236 × .236 (UT2424)"))) << found.toStdString();
    EXPECT_TRUE(view->levelsAt(QPoint(view->width() - 2, 2)).isEmpty());
}

TEST_F(Ladder, SavesAsPngAndPdfAndPrints)
{
    ladder::LadderWindow* window = open();
    press(PricePage::UpTrend, 0, {"10", "20"});
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("ladder.png"));
    const QString pdf = dir.filePath(QStringLiteral("ladder.pdf"));
    ASSERT_EQ(window->saveTo(png), QString());
    const QImage image(png);
    EXPECT_EQ(image.size(), window->size());
    ASSERT_EQ(window->saveTo(pdf), QString());
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.read(5).startsWith("%PDF"));
    EXPECT_GT(file.size(), 1000);
    EXPECT_NE(window->saveTo(dir.filePath(QStringLiteral("no/such/folder/ladder.png"))), QString());

    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("printed.pdf")));
    window->printTo(printer);
    EXPECT_GT(QFileInfo(printer.outputFileName()).size(), 1000);
}

TEST_F(Ladder, PaperColoursAreDarkAndScreenColoursLight)
{
    for (int page = 0; page < 4; ++page) {
        EXPECT_GT(ladder::pageColour(page, ladder::Scheme::Screen).lightnessF(), 0.45) << page;
        EXPECT_LT(ladder::pageColour(page, ladder::Scheme::Paper).lightnessF(), 0.4) << page;
    }
}

TEST_F(Ladder, TimeConfluenceFollowsTheDatesPage)
{
    ladder::LadderWindow* window = open();
    form->action("Expand1")->trigger(); // the sequence pickers show
    openPage("TabSheet5");
    find<QDateEdit>("DateTimePicker2")->setDate(QDate(2002, 1, 1));
    find<QDateEdit>("DateTimePicker3")->setDate(QDate(2002, 3, 1));
    enter("DateTimePicker3");
    find<QDateEdit>("DateTimePicker1")->setDate(QDate(2002, 2, 1));
    ASSERT_TRUE(dialogs.seen.empty());
    const std::vector<QStringList> rows = window->dateRows();
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(listed(window->dateList()), rows);

    const calcprocess::Run run = runCalc({QStringLiteral("--csv"), QStringLiteral("time-confluence"),
                                          QStringLiteral("ratio"), QStringLiteral("2002-01-01"),
                                          QStringLiteral("2002-03-01"), QStringLiteral("pivot"),
                                          QStringLiteral("2002-02-01")});
    EXPECT_EQ(run.exitCode, 0);
    const std::vector<QStringList> lines = calcprocess::csvRows(run.outText());
    ASSERT_EQ(lines.size(), rows.size() + 1);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const QStringList& cells = lines[r + 1];
        // The dates are written in each program's locale; the rest is the same.
        EXPECT_EQ(cells[0], rows[r][0]);
        EXPECT_EQ(cells[3], rows[r][3]);
        EXPECT_EQ(cells[4], rows[r][4]);
    }
    // A wider window of days joins more.
    auto* days = window->findChild<QSpinBox*>(QStringLiteral("ConfluenceDays"));
    ASSERT_TRUE(days);
    EXPECT_EQ(days->value(), 1);
    days->setValue(30);
    ASSERT_FALSE(window->dateRows().empty());
    EXPECT_GT(window->dateRows()[0][3].toInt(), rows[0][3].toInt());
}

} // namespace

namespace {

// The ladder of an upward move from 1 to `high` with levels up to three times its High, drawn
// on screen: the lanes only, without the price captions left of the axis.
QImage ladderLanes(double high)
{
    std::vector<zones::confluence::NamedLevel> levels;
    const double ratios[] = {0, 0.236, 0.382, 0.5, 0.618, 0.786, 1, 1.618, 2, 2.618, 3};
    int page = 0;
    for (double r : ratios)
        levels.push_back({QStringLiteral("level"), QString(), 1 + r * (high - 1), page++ % 4, QString()});
    ladder::LadderView view;
    view.setLevels(levels, {});
    QImage image(300, 500, QImage::Format_RGB32);
    QPainter painter(&image);
    view.render(painter, image.rect(), ladder::Scheme::Screen);
    return image.copy(70, 0, image.width() - 70, image.height());
}

} // namespace

// Levels up to 1.77e308 make a scale (with its margins) wider than a double: the ladder places
// them as it places the levels of a move to 5e307, every level at its own height.
TEST(LadderScale, LevelsNearTheEndOfTheDoubleRangeArePlacedAsSmallerOnes)
{
    const QImage nearTheEnd = ladderLanes(5.9e307);
    EXPECT_EQ(nearTheEnd, ladderLanes(5e307));
    std::set<int> rows; // the rows that hold a tick
    for (int y = 0; y < nearTheEnd.height(); ++y)
        for (int x = 0; x < nearTheEnd.width(); ++x)
            if (qGreen(nearTheEnd.pixel(x, y)) > 200 || qRed(nearTheEnd.pixel(x, y)) > 200)
                rows.insert(y);
    EXPECT_GE(rows.size(), 11u * 2);
}
