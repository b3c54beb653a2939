// The Price Ladder window: it follows the pages' presses, lists the zones of what their labels
// show and of the history on screen, belongs to that history's symbol, and lists exactly what
// helixor-calc confluence prints for the same swings.
#include "cases/ConfluenceCases.h"
#include "cases/RandomWalkCsv.h"
#include "chart/ChartView.h"
#include "chart/ChartWindow.h"
#include "core/Sheets.h"
#include "app/WindowSystem.h"
#include "ladder/LadderView.h"
#include "ladder/LadderWindow.h"
#include "process/CalcProcess.h"
#include "support/Harness.h"
#include "zones/ConfluenceLevels.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPrinter>
#include <QScreen>
#include <QSpinBox>
#include <QTableView>
#include <QFile>
#include <QTemporaryDir>
#include <QHeaderView>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <QTextDocument>
#include <algorithm>
#include <map>
#include <set>

using testing_support::openPricesAndWait;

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

// Maps a swing word of helixor-calc to the page that takes the same swing. Three words are
// compared and whatever remains counts as GapDown, so a new word needs its own branch here or it
// lands on that page.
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
    // Goes through the menu action, so the window comes from the same path a user takes. The
    // pointer belongs to the current form; a test that builds a new form must call this again.
    ladder::LadderWindow* open()
    {
        form->action("PriceLadder1")->trigger();
        QApplication::processEvents();
        return form->priceLadder();
    }

    // Types a swing into its page's set and presses ENTER in the set's last box.
    void press(PricePage page, int set, const QStringList& prices)
    {
        // The sheet table supplies the page name and the box names, so a swing is typed by
        // position: prices[0] goes to the set's first input. There must be at least as many prices
        // as the set has inputs.
        const core::sheets::Sheet& sheet = confluence::sheetOf(page);
        openPage(sheet.page.toLatin1().constData());
        const core::sheets::Set& boxes = sheet.sets[static_cast<std::size_t>(set)];
        std::vector<std::pair<const char*, QString>> typed;
        names_.clear();
        for (const core::sheets::Box& box : boxes.inputs)
            names_.push_back(box.name.toLatin1());
        // A second loop, because the pairs hold raw pointers into names_. The names must all be
        // stored before any pointer is taken, and stay untouched until typeAll returns.
        for (std::size_t i = 0; i < boxes.inputs.size(); ++i)
            typed.push_back({names_[i].constData(), prices[static_cast<qsizetype>(i)]});
        typeAll(typed);
    }

    // Names the set's symbol in its note box.
    void note(PricePage page, int set, const QString& symbol)
    {
        const core::sheets::Sheet& sheet = confluence::sheetOf(page);
        openPage(sheet.page.toLatin1().constData());
        find<QLineEdit>(sheet.sets[static_cast<std::size_t>(set)].note.toLatin1().constData())->setText(symbol);
    }

    // A seeded random walk opened in the prices window, its symbol the file's name.
    void openHistory(const QString& symbol, unsigned seed, double price)
    {
        const QString path = files.filePath(symbol + QStringLiteral(".csv"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(cases::randomWalkCsv(seed, 400, price));
        file.close();
        ASSERT_TRUE(openPricesAndWait(form, path));
        QApplication::processEvents();
    }

    // The listed sources as "text [x]" / "text [ ]" / "text (no box)".
    static QStringList sourcesListed(const ladder::LadderWindow* window)
    {
        QStringList out;
        const QListWidget* list = window->sourceList();
        for (int r = 0; r < list->count(); ++r) {
            const QListWidgetItem* item = list->item(r);
            out << item->text()
                       + (!item->flags().testFlag(Qt::ItemIsUserCheckable) ? QStringLiteral(" (no box)")
                          : item->checkState() == Qt::Checked            ? QStringLiteral(" [x]")
                                                                         : QStringLiteral(" [ ]"));
        }
        return out;
    }

    // The price labels of a page's first set that show this text.
    QStringList levelsShowing(PricePage page, const QString& text)
    {
        QStringList names;
        const core::sheets::Set& set = confluence::sheetOf(page).sets[0];
        // The index r is also what levelName needs to name the label, so the order of the results
        // matters. The parameter hides the fixture's own text(), hence the explicit this.
        for (std::size_t r = 0; r < set.results.size(); ++r)
            if (this->text(set.results[r].name.toLatin1().constData()) == text)
                names << confluence::levelName(page, 0, static_cast<int>(r));
        return names;
    }

    // The list's rows as its cells read.
    static std::vector<QStringList> listed(const QTableView* table)
    {
        // Reads through the model's display data instead of asking the window, so comparing the
        // result with priceRows() or dateRows() checks what the table really shows.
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
    QTemporaryDir files;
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

// At its opening size the ladder's picture is large enough to read; the trader may make the
// window smaller. (Where it opens, at that size or smaller, is the desktop tests' part.)
TEST_F(Ladder, ItsOpeningSizeShowsItsPicture)
{
    ladder::LadderWindow* window = open();
    // Once placing it beside the main window is over: at the size it is given.
    QTest::qWait(app::kFrameWatchMs + 200);
    window->resize(window->openingSize());
    QApplication::processEvents();
    EXPECT_GE(window->view()->width(), ladder::LadderWindow::kShownPicture.width());
    EXPECT_GE(window->view()->height(), ladder::LadderWindow::kShownPicture.height());
    EXPECT_LT(window->minimumSizeHint().height(), window->height());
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
    // At the opening width, as low as the trader can make it: more rows than fit.
    window->resize(window->width(), window->minimumSizeHint().height());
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

// One page agrees only with itself: its 143 levels show, the list says why it holds no zone.
// A second page that meets it at its High makes one zone of two levels there, however many
// cells of each grid show that price, each level named by all of its cells.
TEST_F(Ladder, OnePageAloneHasNoZoneAndASecondMeetsItAtItsHigh)
{
    ladder::LadderWindow* window = open();
    press(PricePage::UpTrend, 0, {"10", "20"});
    EXPECT_EQ(window->view()->levels().size(), 143u);
    EXPECT_TRUE(window->priceRows().empty());
    EXPECT_EQ(window->clusterList()->model()->rowCount(), 0);
    EXPECT_EQ(window->noZoneNote(), QStringLiteral("one page: fill another page or open a history"));
    const auto* note = window->findChild<QLabel*>(QStringLiteral("NoZoneNote"));
    ASSERT_TRUE(note);
    EXPECT_TRUE(note->isVisible());
    EXPECT_EQ(note->text(), window->noZoneNote());
    EXPECT_EQ(sourcesListed(window), QStringList{QStringLiteral("UpTrend: no symbol [x]")});

    window->setTolerance(confluence::Tolerance::absolute(0));
    press(PricePage::DownTrend, 0, {"30", "20"});
    const QStringList upAt20 = levelsShowing(PricePage::UpTrend, QStringLiteral("20.00"));
    const QStringList downAt20 = levelsShowing(PricePage::DownTrend, QStringLiteral("20.00"));
    ASSERT_GE(upAt20.size(), 2);
    ASSERT_GE(downAt20.size(), 2);
    const std::vector<QStringList> rows = window->priceRows();
    const auto at20 = std::find_if(rows.begin(), rows.end(), [](const QStringList& row) {
        return row[1] == QLatin1String("20.00");
    });
    ASSERT_NE(at20, rows.end());
    EXPECT_EQ((*at20)[2], QStringLiteral("20.00"));
    EXPECT_EQ((*at20)[4], QStringLiteral("2")); // one level of each page
    EXPECT_EQ((*at20)[5], QStringLiteral("2"));
    const QStringList levels = (*at20)[6].split(QStringLiteral("; "));
    ASSERT_EQ(levels.size(), 2);
    EXPECT_EQ(levels[0], upAt20.join(QStringLiteral(" = ")));
    EXPECT_EQ(levels[1], downAt20.join(QStringLiteral(" = ")));
    for (const QStringList& row : rows)
        EXPECT_EQ(row[5], QStringLiteral("2")) << row.join('|').toStdString();
    EXPECT_TRUE(window->noZoneNote().isEmpty());
    EXPECT_FALSE(note->isVisible());
    EXPECT_EQ(listed(window->clusterList()), rows);
}

TEST_F(Ladder, PagesCountsAddUpAfterADownTrendPress)
{
    ladder::LadderWindow* window = open();
    press(PricePage::UpTrend, 0, {"10", "20"});
    press(PricePage::DownTrend, 0, {"30", "25"});
    // 143 labels from each of the two pages.
    EXPECT_EQ(window->view()->levels().size(), 286u);
    int inClusters = 0;
    bool bothPages = false;
    for (const QStringList& row : window->priceRows()) {
        const QStringList members = row[6].split(QStringLiteral("; "));
        EXPECT_EQ(row[4].toInt(), members.size());
        std::set<QString> pages;
        // A level name starts with its page, so "UpTrend .236 × .236 (UT2424)" yields "UpTrend".
        // The set drops repeats, and its size must equal the page count in column 5.
        for (const QString& m : members)
            pages.insert(m.section(QLatin1Char(' '), 0, 0));
        EXPECT_EQ(row[5].toInt(), static_cast<int>(pages.size())) << row.join(QLatin1Char('|')).toStdString();
        bothPages = bothPages || pages.size() == 2;
        inClusters += row[4].toInt();
    }
    EXPECT_TRUE(bothPages);
    // The sum may stay below 286, since a level need not belong to a cluster. It may not exceed
    // it, which it could if levels were counted in several clusters.
    EXPECT_LE(inClusters, 286);
    EXPECT_GT(inClusters, 0);
}

// A press that failed leaves its page out until it computes again: the labels an earlier
// move wrote, or those a fault left half-written, lend the ladder nothing.
TEST_F(Ladder, AFailedPressLeavesItsPageOutUntilItComputesAgain)
{
    ladder::LadderWindow* window = open();
    press(PricePage::UpTrend, 0, {"10", "20"});
    press(PricePage::DownTrend, 0, {"30", "25"});
    const std::vector<QStringList> before = window->priceRows();
    ASSERT_FALSE(before.empty());
    ASSERT_EQ(window->view()->levels().size(), 286u);

    const auto expectLeftOut = [&](const char* what) {
        SCOPED_TRACE(what);
        EXPECT_EQ(window->view()->levels().size(), 143u); // the DownTrend page's alone
        for (const auto& level : window->view()->levels())
            EXPECT_EQ(level.page, static_cast<int>(PricePage::DownTrend));
        EXPECT_TRUE(window->priceRows().empty());
        EXPECT_EQ(window->noZoneNote(), QStringLiteral("one page: fill another page or open a history"));
        EXPECT_EQ(sourcesListed(window),
                  (QStringList{QStringLiteral("UpTrend: no symbol — its last press failed: left out until it computes again (no box)"),
                               QStringLiteral("DownTrend: no symbol [x]")}));
    };
    press(PricePage::UpTrend, 0, {"30", "20"}); // the Low above the High
    EXPECT_EQ(dialogNames(), (std::vector<QString>{"TOKRightDlg"}));
    expectLeftOut("a check stopped it");

    dialogs.clear();
    press(PricePage::UpTrend, 0, {"abc", "20"}); // no number
    EXPECT_EQ(dialogs.seen.size(), 1u);
    expectLeftOut("no number");

    // A fault part-way: the labels written before it stand on the page, not in the ladder.
    dialogs.clear();
    press(PricePage::UpTrend, 0, {"1", "1e308"});
    EXPECT_EQ(dialogs.seen.size(), 1u);
    expectLeftOut("a fault");
    window->refresh();
    expectLeftOut("read again");

    press(PricePage::UpTrend, 0, {"10", "20"});
    EXPECT_EQ(window->priceRows(), before);
}

// The ladder belongs to the symbol on screen: with a history open it takes the pages whose
// note box names that symbol, or that its chart filled, and the history's last legs; pages
// for another symbol are listed greyed and left out until ticked; the chart shades only the
// zones of its own symbol.
TEST_F(Ladder, BelongsToTheSymbolOnScreen)
{
    ASSERT_TRUE(files.isValid());
    ladder::LadderWindow* window = open();
    note(PricePage::UpTrend, 0, QStringLiteral("MSFT"));
    press(PricePage::UpTrend, 0, {"90", "110"});
    press(PricePage::DownTrend, 0, {"112", "95"}); // typed by hand, no symbol named
    ASSERT_FALSE(window->priceRows().empty());
    EXPECT_EQ(sourcesListed(window),
              (QStringList{QStringLiteral("UpTrend: MSFT [x]"), QStringLiteral("DownTrend: no symbol [x]")}));

    openHistory(QStringLiteral("ORCL"), 5, 100);
    ASSERT_TRUE(window->history());
    EXPECT_EQ(window->history()->symbol, QStringLiteral("ORCL"));
    ASSERT_EQ(window->history()->legs.size(), 3u);
    EXPECT_EQ(sourcesListed(window),
              (QStringList{QStringLiteral("UpTrend: MSFT — another symbol [ ]"),
                           QStringLiteral("DownTrend: no symbol — not from ORCL's chart [ ]"),
                           QStringLiteral("ORCL: its last 3 legs at 5 % [x]")}));
    // Only the legs' levels, in their own lane, and zones of two legs or more.
    ASSERT_FALSE(window->view()->levels().empty());
    for (const auto& level : window->view()->levels()) {
        EXPECT_GE(level.page, ladder::kLegLane);
        EXPECT_TRUE(level.name.startsWith(QStringLiteral("Leg "))) << level.name.toStdString();
    }
    const std::vector<QStringList> legZones = window->priceRows();
    ASSERT_FALSE(legZones.empty());
    for (const QStringList& row : legZones)
        EXPECT_GE(row[5].toInt(), 2);
    const auto bandsOnChart = [&] {
        std::vector<std::pair<double, double>> out;
        for (const chart::Band& b : form->chartWindow()->view()->bands())
            out.emplace_back(b.low, b.high);
        return out;
    };
    // The strongest of them: the chart shades no more than a few.
    const std::size_t most = ladder::LadderWindow::kChartZones;
    EXPECT_EQ(bandsOnChart().size(), std::min(legZones.size(), most));

    // A page of another symbol ticked in joins; the chart still shades only zones with a
    // level of ORCL's own.
    QListWidget* list = window->sourceList();
    list->item(0)->setCheckState(Qt::Checked);
    EXPECT_EQ(sourcesListed(window).first(), QStringLiteral("UpTrend: MSFT — another symbol [x]"));
    const auto ofPage = [](const QStringList& row, const QString& page) {
        return row[6].contains(QStringLiteral("; ") + page + QLatin1Char(' ')) || row[6].startsWith(page + QLatin1Char(' '));
    };
    std::size_t withUpTrend = 0, ownZones = 0;
    for (const QStringList& row : window->priceRows()) {
        withUpTrend += ofPage(row, QStringLiteral("UpTrend"));
        ownZones += row[6].contains(QStringLiteral("Leg "));
    }
    EXPECT_GT(withUpTrend, 0u);
    EXPECT_EQ(bandsOnChart().size(), std::min(ownZones, most));

    // The legs left out: MSFT's page alone has no zone, and the chart none of ORCL's.
    list->item(2)->setCheckState(Qt::Unchecked);
    EXPECT_FALSE(window->takesLegs());
    EXPECT_TRUE(window->priceRows().empty());
    EXPECT_EQ(window->noZoneNote(), QStringLiteral("one page: fill another page or take the history's legs "
                                                   "(one set left out above: tick it to take it in)"));
    EXPECT_TRUE(bandsOnChart().empty());
    list->item(2)->setCheckState(Qt::Checked);

    // Naming the symbol on the page takes it in by the rule, the tick given on MSFT forgotten.
    list->item(0)->setCheckState(Qt::Unchecked);
    note(PricePage::UpTrend, 0, QStringLiteral("orcl"));
    EXPECT_EQ(sourcesListed(window).first(), QStringLiteral("UpTrend: ORCL [x]"));

    // A swing chosen on the chart fills its page for ORCL.
    ASSERT_TRUE(form->chartWindow()->chooseLatestSwing());
    QApplication::processEvents();
    const bool up = form->chartWindow()->history().bars.size() > 0 && window->history()->legs.back().up();
    const QStringList listed = sourcesListed(window);
    EXPECT_TRUE(listed.contains(up ? QStringLiteral("UpTrend: ORCL [x]") : QStringLiteral("DownTrend: ORCL [x]")))
        << listed.join('\n').toStdString();

    // Another history: the ORCL pages are another symbol's now.
    openHistory(QStringLiteral("EURUSD"), 9, 1.1);
    EXPECT_EQ(window->history()->symbol, QStringLiteral("EURUSD"));
    for (const QString& row : sourcesListed(window)) {
        if (!row.startsWith(QStringLiteral("EURUSD:"))) {
            EXPECT_TRUE(row.endsWith(QStringLiteral("[ ]"))) << row.toStdString();
        }
    }
    for (const QStringList& row : window->priceRows())
        EXPECT_FALSE(ofPage(row, QStringLiteral("UpTrend")) || ofPage(row, QStringLiteral("DownTrend")))
            << row[6].toStdString();
}

// The legs taken in or left out are the trader's setting, found again at the next start.
TEST_F(Ladder, TakingTheLegsIsRemembered)
{
    ASSERT_TRUE(files.isValid());
    ladder::LadderWindow* window = open();
    openHistory(QStringLiteral("ORCL"), 5, 100);
    ASSERT_EQ(sourcesListed(window).last(), QStringLiteral("ORCL: its last 3 legs at 5 % [x]"));
    window->sourceList()->item(window->sourceList()->count() - 1)->setCheckState(Qt::Unchecked);
    EXPECT_TRUE(window->view()->levels().empty());
    EXPECT_EQ(window->noZoneNote(), QStringLiteral("No levels: compute a page or take the history's legs"));
    restart();
    window = open();
    openHistory(QStringLiteral("ORCL"), 5, 100);
    EXPECT_FALSE(window->takesLegs());
    EXPECT_EQ(sourcesListed(window).last(), QStringLiteral("ORCL: its last 3 legs at 5 % [ ]"));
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
        // One swing agrees only with itself; two or more meet somewhere.
        EXPECT_EQ(shown.size() > 1, c.swings.size() > 1);
    }
}

TEST_F(Ladder, TheToleranceIsSetInTheWindow)
{
    ladder::LadderWindow* window = open();
    press(PricePage::UpTrend, 0, {"10", "20"});
    press(PricePage::DownTrend, 0, {"30", "25"});
    auto* amount = window->findChild<QDoubleSpinBox*>(QStringLiteral("ToleranceAmount"));
    auto* kind = window->findChild<QComboBox*>(QStringLiteral("ToleranceKind"));
    ASSERT_TRUE(amount && kind);
    EXPECT_EQ(amount->value(), 0.25);
    EXPECT_EQ(kind->currentIndex(), 0);
    const std::vector<QStringList> narrow = window->priceRows();
    ASSERT_FALSE(narrow.empty());
    kind->setCurrentIndex(1); // absolute, 0.05 to start with
    EXPECT_EQ(window->tolerance().kind, confluence::Tolerance::Kind::Absolute);
    EXPECT_EQ(window->tolerance().amount, 0.05);
    amount->setValue(5); // wide zones, but none wider than 5
    const std::vector<QStringList> wide = window->priceRows();
    ASSERT_FALSE(wide.empty());
    EXPECT_GT(wide[0][4].toInt(), narrow[0][4].toInt());
    for (const QStringList& row : wide)
        EXPECT_LE(row[2].toDouble() - row[1].toDouble(), 5 + 1e-9) << row.join('|').toStdString();
}

TEST_F(Ladder, ScreenReadersHearEachCluster)
{
    ladder::LadderWindow* window = open();
    press(PricePage::UpTrend, 0, {"10", "20"});
    EXPECT_EQ(window->clusterList()->accessibleDescription(), window->noZoneNote());
    press(PricePage::DownTrend, 0, {"30", "25"});
    QTableView* list = window->clusterList();
    EXPECT_EQ(list->accessibleName(), QStringLiteral("Price clusters"));
    const QAbstractItemModel* model = list->model();
    ASSERT_GT(model->rowCount(), 0);
    const QString spoken = model->index(0, 3).data(Qt::AccessibleTextRole).toString();
    EXPECT_TRUE(spoken.startsWith(QStringLiteral("Cluster 1: "))) << spoken.toStdString();
    EXPECT_TRUE(spoken.contains(QStringLiteral(", Levels ") + model->index(0, 4).data().toString()))
        << spoken.toStdString();
    EXPECT_TRUE(spoken.contains(model->index(0, 6).data().toString())) << spoken.toStdString();
    EXPECT_TRUE(list->accessibleDescription().contains(QStringLiteral("286 levels")))
        << list->accessibleDescription().toStdString();
    EXPECT_FALSE(window->view()->accessibleName().isEmpty());
    EXPECT_FALSE(window->sourceList()->accessibleName().isEmpty());
    EXPECT_EQ(window->dateList()->accessibleName(), QStringLiteral("Date clusters"));
}

TEST_F(Ladder, HoveringATickNamesItsLevels)
{
    ladder::LadderWindow* window = open();
    // A fixed size, applied before the search, keeps x = 80 inside the UpTrend lane.
    window->resize(700, 500);
    QApplication::processEvents();
    press(PricePage::UpTrend, 0, {"10", "20"});
    ladder::LadderView* view = window->view();
    // Somewhere along the UpTrend lane lies a tick at the High, 20.00.
    QString found;
    // The height of a tick depends on the scale, so the lane is searched pixel by pixel from the
    // top until the first hit; if there is none, found stays empty and the checks below fail.
    for (int y = 0; y < view->height() && found.isEmpty(); ++y) {
        const QString names = view->levelsAt(QPoint(80, y));
        if (names.contains(QStringLiteral("20.00 UpTrend")))
            found = names;
    }
    EXPECT_TRUE(found.contains(QStringLiteral("UpTrend"))) << found.toStdString();
    // The High 20.00 shows in UT2424, column .236 and row .236, among others.
    EXPECT_TRUE(found.contains(QStringLiteral("20.00 UpTrend .236 × .236 (UT2424)"))) << found.toStdString();
    // A point at the top right corner, away from the ticks, gives an empty text.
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
        // Lightness runs from 0 to 1. The two limits leave a gap between 0.4 and 0.45, so no
        // single colour could serve both schemes.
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
    // A wider window of days joins more, and no zone is wider than its days or of one source:
    // the ratio dates (group "Ratio") and the pivot's sequence dates (group "Pivot 1").
    auto* days = window->findChild<QSpinBox*>(QStringLiteral("ConfluenceDays"));
    ASSERT_TRUE(days);
    EXPECT_EQ(days->value(), 1);
    EXPECT_EQ(days->text(), QStringLiteral("± 1 day"));
    days->setValue(30);
    EXPECT_EQ(days->text(), QStringLiteral("± 30 days"));
    ASSERT_FALSE(window->dateRows().empty());
    EXPECT_GT(window->dateRows()[0][3].toInt(), rows[0][3].toInt());
    const calcprocess::Run wide = runCalc({QStringLiteral("--csv"), QStringLiteral("--iso"), QStringLiteral("time-confluence"),
                                           QStringLiteral("ratio"), QStringLiteral("2002-01-01"),
                                           QStringLiteral("2002-03-01"), QStringLiteral("pivot"),
                                           QStringLiteral("2002-02-01"), QStringLiteral("--days"), QStringLiteral("30")});
    const std::vector<QStringList> zones = calcprocess::csvRows(wide.outText());
    ASSERT_EQ(zones.size(), window->dateRows().size() + 1);
    for (std::size_t r = 1; r < zones.size(); ++r) {
        const QStringList& z = zones[r];
        SCOPED_TRACE(z.join('|').toStdString());
        EXPECT_EQ(z[3], window->dateRows()[r - 1][3]);
        EXPECT_LE(QDate::fromString(z[1], Qt::ISODate).daysTo(QDate::fromString(z[2], Qt::ISODate)), 30);
        EXPECT_TRUE(z[4].contains(QStringLiteral("Ratio ")) && z[4].contains(QStringLiteral("Pivot 1 ")));
    }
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

// A source is named by its page's note, a symbol as the trader typed it: its tooltip shows
// that name as written, markup and all.
TEST_F(Ladder, ASourcesTooltipShowsItsSymbolAsWritten)
{
    ladder::LadderWindow* window = open();
    note(PricePage::UpTrend, 0, QStringLiteral("<H1>X<BR>"));
    press(PricePage::UpTrend, 0, {"90", "110"});
    const QListWidget* list = window->sourceList();
    ASSERT_EQ(list->count(), 1);
    const QString text = list->item(0)->text();
    EXPECT_EQ(text, QStringLiteral("UpTrend: <H1>X<BR>"));
    const QString tip = list->item(0)->toolTip();
    QTextDocument shown;
    shown.setHtml(tip);
    EXPECT_EQ(Qt::mightBeRichText(tip) ? shown.toPlainText() : tip, text) << tip.toStdString();
}

// The ladder's timeframe boxes: with D and W checked it takes the history's last three daily
// and last three weekly legs, each its own source, their levels named "D Leg 1 …" and "W Leg 1
// …"; with none checked, the legs of the bars the prices window shows, which follow its
// timeframe box. The boxes are there after a restart.
TEST_F(Ladder, TimeframeBoxesTakeTheLegsOfEachTimeframe)
{
    ASSERT_TRUE(files.isValid());
    ladder::LadderWindow* window = open();
    openHistory(QStringLiteral("ORCL"), 5, 100);
    const bars::History file = form->chartWindow()->fileHistory();
    auto lastLegs = [](const std::vector<bars::Bar>& bars) {
        const auto points = bars::swings::findSwings(bars, 0.05);
        std::vector<std::pair<std::size_t, std::size_t>> legs;
        for (std::size_t k = points.size() - 4; k + 1 < points.size(); ++k)
            legs.emplace_back(points[k].bar, points[k + 1].bar);
        return legs;
    };
    const auto daily = lastLegs(file.bars);
    const auto weekly = lastLegs(bars::resample(file, bars::Timeframe::week()).bars);

    auto* d = window->findChild<QCheckBox*>(QStringLiteral("LadderTimeframeD"));
    auto* w = window->findChild<QCheckBox*>(QStringLiteral("LadderTimeframeW"));
    ASSERT_TRUE(d && w);
    EXPECT_FALSE(d->isChecked());
    w->setChecked(true);
    d->setChecked(true);
    ASSERT_TRUE(window->history());
    const ladder::HistoryOnScreen& both = *window->history();
    ASSERT_EQ(both.legs.size(), 6u);
    ASSERT_EQ(both.legTimeframes.size(), 6u);
    for (std::size_t k = 0; k < 6; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(both.legTimeframes[k], k < 3 ? bars::Timeframe::day() : bars::Timeframe::week());
        const auto& wanted = k < 3 ? daily[k] : weekly[k - 3];
        EXPECT_EQ(both.legs[k].from.bar, wanted.first);
        EXPECT_EQ(both.legs[k].to.bar, wanted.second);
    }
    EXPECT_TRUE(sourcesListed(window).contains(QStringLiteral("ORCL: its last 6 legs at 5 % [x]")))
        << sourcesListed(window).join(QLatin1Char('|')).toStdString();
    bool daysLevel = false, weeksLevel = false;
    for (const auto& level : window->view()->levels()) {
        daysLevel |= level.name.startsWith(QStringLiteral("D Leg "));
        weeksLevel |= level.name.startsWith(QStringLiteral("W Leg "));
        EXPECT_TRUE(level.name.startsWith(QStringLiteral("D Leg ")) || level.name.startsWith(QStringLiteral("W Leg ")))
            << level.name.toStdString();
    }
    EXPECT_TRUE(daysLevel && weeksLevel);
    EXPECT_TRUE(std::any_of(window->view()->levels().begin(), window->view()->levels().end(),
                            [](const auto& level) { return level.name.startsWith(QStringLiteral("W Leg 1 ")); }));

    restart();
    window = open();
    openHistory(QStringLiteral("ORCL"), 5, 100);
    d = window->findChild<QCheckBox*>(QStringLiteral("LadderTimeframeD"));
    w = window->findChild<QCheckBox*>(QStringLiteral("LadderTimeframeW"));
    EXPECT_TRUE(d->isChecked());
    EXPECT_TRUE(w->isChecked());
    ASSERT_EQ(window->history()->legs.size(), 6u);
    d->setChecked(false);
    w->setChecked(false);
    EXPECT_TRUE(window->history()->legTimeframes.empty());
    ASSERT_TRUE(form->chartWindow()->setTimeframe(bars::Timeframe::week()));
    ASSERT_EQ(window->history()->legs.size(), 3u);
    for (std::size_t k = 0; k < 3; ++k)
        EXPECT_EQ(window->history()->legs[k].to.bar, weekly[k].second);
}
