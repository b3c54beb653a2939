// File › Scan Watchlist on a folder of generated histories: the window fills as the files are
// read with the rows the scan rule gives, nearest first, an unreadable file named under the
// table; it sorts by any column and filters to "within X %"; a double-click opens the row's
// history in the prices window with the scanned legs marked and fills the trend page as
// "Latest swing" does; Cancel leaves no late rows; the watchlist and its settings are there
// after a restart, and Rescan reads the files again.
#include "cases/RandomWalkCsv.h"
#include "support/Harness.h"

#include "bars/Swings.h"
#include "chart/ChartView.h"
#include "chart/ChartWindow.h"
#include "app/WindowSystem.h"
#include "watchlist/WatchlistWindow.h"
#include "toolkit/Settings.h"
#include "zones/Scan.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace scan = zones::scan;
using watchlist::WatchlistWindow;

// A seeded random walk of daily bars, prices with two decimals.
QByteArray walk(unsigned seed, int bars, double price)
{
    return cases::randomWalkCsv(seed, bars, price, QDate(2021, 3, 1));
}

constexpr int kHistories = 12;

class Watchlist : public testing_support::WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        folder = dir.filePath(QStringLiteral("list"));
        QDir().mkpath(folder);
        for (unsigned i = 1; i <= kHistories; ++i)
            write(QStringLiteral("list/W%1.csv").arg(i, 2, 10, QLatin1Char('0')), walk(i, 300 + 20 * i, 10.0 * i));
        write(QStringLiteral("list/broken.csv"), "no history in here\n");
    }

    QString write(const QString& name, const QByteArray& bytes)
    {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    }

    // Scans and waits until the window has every row.
    WatchlistWindow* scanned(const QStringList& paths)
    {
        form->scanWatchlist(paths);
        WatchlistWindow* w = form->watchlistWindow();
        EXPECT_TRUE(w);
        if (w && w->scanning()) {
            QSignalSpy done(w, &WatchlistWindow::finished);
            EXPECT_TRUE(done.wait(60000));
        }
        return w;
    }

    // What the scan rule gives for the folder's histories, in its order.
    std::vector<scan::Row> expected(const scan::Settings& settings) const
    {
        std::vector<scan::Row> rows;
        for (const QString& path : scan::historyFiles({folder}, false).files) {
            scan::FileResult r = scan::scanFile(path, settings, QLocale());
            if (r.row)
                rows.push_back(std::move(*r.row));
        }
        std::sort(rows.begin(), rows.end(), scan::rowBefore);
        return rows;
    }

    static QStringList column(const WatchlistWindow* w, int column)
    {
        QStringList cells;
        for (int r = 0; r < w->view()->rowCount(); ++r)
            cells << w->view()->index(r, column).data().toString();
        return cells;
    }

    QTemporaryDir dir;
    QString folder;
};

} // namespace

TEST_F(Watchlist, ScanWatchlistIsInTheFileMenuAfterTheRecentPrices)
{
    QAction* item = form->actions().scanWatchlist;
    ASSERT_TRUE(item);
    EXPECT_EQ(item->text(), QStringLiteral("Scan &Watchlist…"));
    const QList<QAction*> file = form->findChild<QMenu*>(QStringLiteral("File1"))->actions();
    const auto at = file.indexOf(item);
    ASSERT_GE(at, 2);
    EXPECT_EQ(file[at - 1]->objectName(), QStringLiteral("RecentPrices1"));
    EXPECT_EQ(file[at - 2], form->actions().openPrices);
}

TEST_F(Watchlist, AFolderFillsTheWindowNearestFirst)
{
    WatchlistWindow* w = scanned({folder});
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(w->isModal());
    EXPECT_FALSE(w->scanning());
    EXPECT_FALSE(w->findChild<QPushButton*>(QStringLiteral("WatchlistCancel"))->isVisible());

    const std::vector<scan::Row> rows = expected(w->settings());
    ASSERT_EQ(rows.size(), std::size_t(kHistories));
    ASSERT_EQ(w->view()->rowCount(), kHistories);
    QStringList symbols, distances;
    for (const scan::Row& r : rows) {
        symbols << r.symbol;
        distances << (r.zone ? scan::distanceText(*r.zone->distance, QStringLiteral(".")) : r.note(w->settings()));
    }
    EXPECT_EQ(column(w, watchlist::Symbol), symbols);
    EXPECT_EQ(column(w, watchlist::Distance), distances);
    EXPECT_EQ(column(w, watchlist::ClusterLow).first(), rows.front().zone->lowText);
    EXPECT_EQ(column(w, watchlist::Levels).first(), QString::number(rows.front().zone->levels));

    // The file that is no history is named with its reason; the others are all there.
    ASSERT_EQ(w->errors().size(), 1);
    EXPECT_TRUE(w->errors().first().contains(QLatin1String("broken.csv")));
    const auto* note = w->findChild<QLabel*>(QStringLiteral("WatchlistErrors"));
    EXPECT_TRUE(note->isVisible());
    EXPECT_TRUE(note->text().contains(QLatin1String("broken.csv")));
    EXPECT_TRUE(w->status().startsWith(QStringLiteral("12 histories scanned"))) << w->status().toStdString();
    // One file alone is said in the singular.
    w = scanned({scan::historyFiles({folder}, false).files.first()});
    EXPECT_TRUE(w->status().startsWith(QStringLiteral("1 history scanned at"))) << w->status().toStdString();
}

TEST_F(Watchlist, SortsByAnyColumnAndFiltersByDistance)
{
    WatchlistWindow* w = scanned({folder});
    ASSERT_TRUE(w);
    QHeaderView* header = w->table()->horizontalHeader();

    // A click on Symbol sorts by it; a second click turns the order round.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(watchlist::Symbol) + 5, header->height() / 2));
    QStringList symbols = column(w, watchlist::Symbol);
    QStringList sorted = symbols;
    sorted.sort();
    const bool ascending = header->sortIndicatorOrder() == Qt::AscendingOrder;
    if (!ascending)
        std::reverse(sorted.begin(), sorted.end());
    EXPECT_EQ(symbols, sorted);

    // By close, highest first: by the number, not the text ("9.50" below "10.20").
    w->table()->sortByColumn(watchlist::Close, Qt::DescendingOrder);
    double before = INFINITY;
    for (const QString& close : column(w, watchlist::Close)) {
        EXPECT_LE(close.toDouble(), before) << close.toStdString();
        before = close.toDouble();
    }

    // By touches, fresh zones first: by the number, as the rows' zones count them.
    w->table()->sortByColumn(watchlist::Touches, Qt::AscendingOrder);
    EXPECT_EQ(w->table()->model()->headerData(watchlist::Touches, Qt::Horizontal).toString(), QStringLiteral("Touches"));
    int fewer = -1;
    for (int r = 0; r < w->view()->rowCount(); ++r) {
        const scan::Row& row = w->view()->row(r);
        ASSERT_TRUE(row.zone);
        EXPECT_GE(row.zone->touches, fewer);
        EXPECT_EQ(w->view()->index(r, watchlist::Touches).data().toString(), QString::number(row.zone->touches));
        fewer = row.zone->touches;
    }

    // Within X %: exactly the rows the rule puts that near, a cut between two rows' distances.
    w->table()->sortByColumn(watchlist::Distance, Qt::AscendingOrder);
    const std::vector<scan::Row> rows = expected(w->settings());
    const double cut = (std::fabs(*rows[4].zone->distance) + std::fabs(*rows[8].zone->distance)) / 2;
    const auto within = std::count_if(rows.begin(), rows.end(), [cut](const scan::Row& r) { return scan::within(r, cut); });
    ASSERT_LT(within, kHistories);
    w->setWithin(cut);
    EXPECT_TRUE(w->findChild<QCheckBox*>(QStringLiteral("WatchlistWithinOn"))->isChecked());
    EXPECT_EQ(w->view()->rowCount(), within);
    for (int r = 0; r < w->view()->rowCount(); ++r)
        EXPECT_LE(std::fabs(*w->view()->row(r).zone->distance), cut);
    // Unticked, every row again.
    w->findChild<QCheckBox*>(QStringLiteral("WatchlistWithinOn"))->setChecked(false);
    EXPECT_EQ(w->view()->rowCount(), kHistories);
}

TEST_F(Watchlist, ADoubleClickOpensTheRowWithItsLegsAndFillsThePages)
{
    WatchlistWindow* w = scanned({folder});
    ASSERT_TRUE(w);
    const scan::Row row = w->view()->row(2);
    ASSERT_EQ(row.legs.size(), 3u);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    QTableView* table = w->table();
    table->scrollTo(w->view()->index(2, watchlist::Symbol));
    const QRect cell = table->visualRect(w->view()->index(2, watchlist::Symbol));
    QSignalSpy clicked(table, &QAbstractItemView::doubleClicked);
    // A double-click as the mouse makes it: a click, then the second press.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(clicked.count(), 1);
    testing_support::waitForPrices(form);

    chart::ChartWindow* chart = form->chartWindow();
    ASSERT_TRUE(chart);
    EXPECT_TRUE(chart->isVisible());
    EXPECT_EQ(chart->history().symbol, row.symbol);
    EXPECT_DOUBLE_EQ(chart->threshold(), w->settings().threshold.value);
    // The scanned legs are the chart's last three, marked.
    const auto& points = chart->swings();
    ASSERT_GE(points.size(), 4u);
    const auto marked = chart->view()->markedLegs();
    ASSERT_TRUE(marked);
    EXPECT_EQ(marked->first, points.size() - 4);
    EXPECT_EQ(marked->second, points.size() - 1);
    EXPECT_EQ(points[marked->first].bar, row.legs.front().from.bar);

    // The latest swing, the row's last leg, fills its trend page as typed prices would.
    const scan::Leg& last = row.legs.back();
    const bool up = last.up();
    const double low = up ? last.from.price : last.to.price;
    const double high = up ? last.to.price : last.from.price;
    EXPECT_EQ(form->pageControl()->currentWidget(), find(up ? "TabSheet1" : "TabSheet2"));
    EXPECT_EQ(text(up ? "UInputLow" : "DInputLow"), bars::swings::priceBoxText(low, QStringLiteral(".")));
    EXPECT_EQ(text(up ? "UInputHigh" : "DInputHigh"), bars::swings::priceBoxText(high, QStringLiteral(".")));
    EXPECT_EQ(text(up ? "USymbol" : "DSymbol"), row.symbol);
    EXPECT_FALSE(text(up ? "UB24" : "DB24").isEmpty());
    EXPECT_TRUE(dialogs.seen.empty());
}

// At its opening size the table shows the header and a dozen rows, also while a scan shows its
// progress under it; the trader may make the window smaller. (Where it opens, at that size or
// smaller, is the desktop tests' part.)
TEST_F(Watchlist, ItsOpeningSizeShowsADozenRows)
{
    WatchlistWindow* w = scanned({folder});
    ASSERT_TRUE(w);
    // Once placing it beside the main window is over: at the size it is given.
    QTest::qWait(app::kFrameWatchMs + 200);
    w->resize(w->openingSize());
    QApplication::processEvents();
    ASSERT_GE(w->view()->rowCount(), WatchlistWindow::kShownRows);
    const QTableView* table = w->table();
    const int dozen = WatchlistWindow::kShownRows * table->verticalHeader()->defaultSectionSize();
    EXPECT_GE(table->viewport()->height(), dozen);
    EXPECT_LT(w->minimumSizeHint().height(), w->height());
    w->findChild<QProgressBar*>(QStringLiteral("WatchlistProgress"))->show();
    w->findChild<QPushButton*>(QStringLiteral("WatchlistCancel"))->show();
    QApplication::processEvents();
    EXPECT_GE(table->viewport()->height(), dozen) << "under a scan's progress";
}

TEST_F(Watchlist, CancelLeavesNoLateRows)
{
    for (unsigned i = 0; i < 150; ++i)
        write(QStringLiteral("list/M%1.csv").arg(i, 3, 10, QLatin1Char('0')), walk(100 + i, 400, 30));
    form->scanWatchlist({folder});
    WatchlistWindow* w = form->watchlistWindow();
    ASSERT_TRUE(w->scanning());
    EXPECT_TRUE(w->findChild<QPushButton*>(QStringLiteral("WatchlistCancel"))->isVisible());
    QSignalSpy done(w, &WatchlistWindow::finished);
    // Pressed before the window has taken any row the workers handed over.
    w->findChild<QPushButton*>(QStringLiteral("WatchlistCancel"))->click();
    EXPECT_FALSE(w->scanning());
    EXPECT_EQ(done.count(), 1);
    const int rows = w->view()->rowCount();
    QTest::qWait(200); // what the workers had posted before they stopped
    EXPECT_EQ(w->view()->rowCount(), rows);
    EXPECT_LT(rows, kHistories + 150);
    EXPECT_TRUE(w->status().startsWith(QLatin1String("Cancelled"))) << w->status().toStdString();
}

// Empty paths in the remembered watchlist (a settings file edited by hand) name nothing: the
// folder alone is scanned again, not the folder the program started in.
TEST_F(Watchlist, EmptyRememberedPathsAreLeftOut)
{
    QSettings(toolkit::settings::access().path, QSettings::IniFormat)
        .setValue(QStringLiteral("Watchlist/paths"), QStringList{QString(), folder, QString()});
    restart();
    form->actions().scanWatchlist->trigger();
    WatchlistWindow* w = form->watchlistWindow();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->paths(), QStringList{folder});
    if (w->scanning()) {
        QSignalSpy done(w, &WatchlistWindow::finished);
        ASSERT_TRUE(done.wait(60000));
    }
    EXPECT_EQ(w->view()->rowCount(), kHistories);
    EXPECT_TRUE(dialogs.seen.empty());
    // Handed over directly, too.
    QSignalSpy again(w, &WatchlistWindow::finished);
    w->scan({QString(), folder});
    EXPECT_EQ(w->paths(), QStringList{folder});
    ASSERT_TRUE(again.wait(60000));
    EXPECT_EQ(w->view()->rowCount(), kHistories);
}

TEST_F(Watchlist, TheWatchlistAndItsSettingsAreThereAfterARestartAndRescanReadsAgain)
{
    WatchlistWindow* w = scanned({folder});
    ASSERT_TRUE(w);
    w->setSettings(0.08, 2, QStringLiteral("0.5%"));
    w->setWithin(2.5);
    restart();

    form->actions().scanWatchlist->trigger(); // the remembered watchlist: no folder dialog
    w = form->watchlistWindow();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->paths(), QStringList{folder});
    EXPECT_DOUBLE_EQ(w->settings().threshold.value, 0.08);
    EXPECT_EQ(w->settings().legs, 2);
    EXPECT_EQ(zones::confluence::toleranceText(w->settings().tolerance), QStringLiteral("0.5%"));
    ASSERT_TRUE(w->within());
    EXPECT_DOUBLE_EQ(*w->within(), 2.5);
    if (w->scanning()) {
        QSignalSpy done(w, &WatchlistWindow::finished);
        ASSERT_TRUE(done.wait(60000));
    }
    w->setWithin(std::nullopt);
    EXPECT_EQ(w->view()->rowCount(), kHistories);
    EXPECT_TRUE(dialogs.seen.empty());

    // A history that grows a bar is read again by Rescan.
    const QString path = dir.filePath(QStringLiteral("list/W01.csv"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write("2030-01-02,12.00,12.50,11.50,12.34,1000\n");
    f.close();
    QSignalSpy done(w, &WatchlistWindow::finished);
    QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("WatchlistRescan")), Qt::LeftButton);
    ASSERT_TRUE(done.wait(60000));
    bool found = false;
    for (int r = 0; r < w->view()->rowCount(); ++r)
        if (w->view()->row(r).symbol == QLatin1String("W01")) {
            found = true;
            EXPECT_EQ(w->view()->row(r).last.close, 12.34);
            EXPECT_EQ(w->view()->row(r).last.date(), QDate(2030, 1, 2));
        }
    EXPECT_TRUE(found);
}

// A watchlist holding /dev/zero beside a history: Cancel, pressed while the device is read,
// returns at once and the window goes on with its events; scanned to its end, the history has
// its row and the device is named with why it is none, within a time limit.
// What a rich text reading of a tooltip shows: the text itself where the tip is escaped.
QString shownTip(const QString& tip)
{
    if (!Qt::mightBeRichText(tip))
        return tip;
    QTextDocument doc;
    doc.setHtml(tip);
    return doc.toPlainText();
}

// File names that look like markup show as written, under the table and in its tooltips; two
// files of one name in two subfolders are named by their paths in the folder scanned; a
// subfolder that cannot be listed is named with them.
TEST_F(Watchlist, FilesAreNamedAsWrittenAndByTheirPathInTheFolder)
{
    const QString hacked = QStringLiteral("<h1><font color=red>HACKED<br>x.csv");
    const QString marked = dir.filePath(QStringLiteral("marked"));
    QDir().mkpath(marked + QStringLiteral("/a"));
    QDir().mkpath(marked + QStringLiteral("/b"));
    QDir().mkpath(marked + QStringLiteral("/locked"));
    write(QStringLiteral("marked/") + hacked, "no history here\n");
    write(QStringLiteral("marked/a/X.csv"), "nor here\n");
    write(QStringLiteral("marked/b/X.csv"), "nor here\n");
    const QString good = write(QStringLiteral("marked/<i>bold<br>.csv"), walk(3, 300, 20));
    // Root lists a folder whatever its mode: there the locked folder reads as any other.
    const bool locking = ::geteuid() != 0;
    if (locking) {
        ASSERT_EQ(::chmod(QFile::encodeName(marked + QStringLiteral("/locked")).constData(), 0), 0);
    }
    toolkit::settings::watchlistRecursive.write(true);
    WatchlistWindow* w = scanned({marked});
    if (locking)
        ::chmod(QFile::encodeName(marked + QStringLiteral("/locked")).constData(), 0755);
    ASSERT_TRUE(w);
    ASSERT_TRUE(w->recursive());

    QStringList errors = w->errors();
    errors.sort();
    ASSERT_EQ(errors.size(), locking ? 4 : 3) << errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(errors[0].startsWith(hacked)) << errors[0].toStdString();
    EXPECT_TRUE(errors[1].startsWith(QLatin1String("a/X.csv"))) << errors[1].toStdString();
    EXPECT_TRUE(errors[2].startsWith(QLatin1String("b/X.csv"))) << errors[2].toStdString();
    if (locking) {
        EXPECT_EQ(errors[3], QStringLiteral("cannot read locked: Permission denied"));
    }
    const auto* note = w->findChild<QLabel*>(QStringLiteral("WatchlistErrors"));
    EXPECT_EQ(note->textFormat(), Qt::PlainText);
    EXPECT_TRUE(note->text().contains(hacked)) << note->text().toStdString();
    EXPECT_TRUE(shownTip(note->toolTip()).contains(hacked)) << note->toolTip().toStdString();

    ASSERT_EQ(w->view()->rowCount(), 1);
    EXPECT_EQ(w->view()->index(0, watchlist::Symbol).data().toString(), QStringLiteral("<i>bold<br>"));
    EXPECT_EQ(shownTip(w->view()->index(0, watchlist::Symbol).data(Qt::ToolTipRole).toString()), good);
}

TEST_F(Watchlist, DevZeroInTheListNeverHoldsTheWindow)
{
    const QString good = dir.filePath(QStringLiteral("list/W01.csv"));
    const QStringList list{QStringLiteral("/dev/zero"), good};
    form->scanWatchlist(list);
    WatchlistWindow* w = form->watchlistWindow();
    ASSERT_TRUE(w->scanning());
    QSignalSpy done(w, &WatchlistWindow::finished);
    QElapsedTimer clock;
    clock.start();
    w->findChild<QPushButton*>(QStringLiteral("WatchlistCancel"))->click();
    EXPECT_LT(clock.elapsed(), 100) << "Cancel held the window"; // Cancel's limit: it waits for nothing
    EXPECT_FALSE(w->scanning());
    EXPECT_EQ(done.count(), 1);
    EXPECT_TRUE(w->status().startsWith(QLatin1String("Cancelled"))) << w->status().toStdString();
    int ticks = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] { ++ticks; });
    tick.start(1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return ticks > 5; }, 2000)) << "the event loop runs on";
    EXPECT_EQ(w->view()->rowCount(), 0);

    // To its end: the read of the device ends at once.
    done.clear();
    form->scanWatchlist(list);
    ASSERT_TRUE(w->scanning());
    EXPECT_TRUE(done.wait(20000));
    if (w->scanning())
        w->cancel();
    ASSERT_EQ(w->view()->rowCount(), 1);
    EXPECT_EQ(w->view()->row(0).symbol, QStringLiteral("W01"));
    ASSERT_EQ(w->errors().size(), 1);
    EXPECT_TRUE(w->errors().first().startsWith(QLatin1String("zero"))) << w->errors().first().toStdString();
    EXPECT_TRUE(w->errors().first().contains(QString::number(bars::kLineLimit))
                || w->errors().first().contains(QLatin1String("is not a text file")))
        << w->errors().first().toStdString();
    EXPECT_TRUE(dialogs.seen.empty());
}

// Checking D and W scans each history's daily and weekly legs at once: the rows are the scan
// rule's with those timeframes, the Timeframes column names the zone's, the status line says
// which; the boxes are there after a restart, and a double-click on a row of the one timeframe W
// opens the prices window in weekly bars.
TEST_F(Watchlist, TimeframeBoxesScanTheLegsOfEachTimeframeChecked)
{
    WatchlistWindow* w = scanned({folder});
    ASSERT_TRUE(w);
    auto box = [&](const char* name) {
        return w->findChild<QCheckBox*>(QStringLiteral("WatchlistTimeframe") + QLatin1String(name));
    };
    for (const char* name : {"5m", "15m", "1h", "4h", "D", "W", "M"}) {
        ASSERT_TRUE(box(name)) << name;
        EXPECT_FALSE(box(name)->isChecked()) << name; // none: each file's own
    }
    EXPECT_TRUE(w->settings().timeframes.empty());
    EXPECT_EQ(w->table()->model()->headerData(watchlist::Timeframes, Qt::Horizontal).toString(),
              QStringLiteral("Timeframes"));
    EXPECT_EQ(column(w, watchlist::Timeframes), QStringList(kHistories, QString()));

    box("W")->setChecked(true);
    box("D")->setChecked(true);
    const scan::Settings s = w->settings();
    ASSERT_EQ(s.timeframes.size(), 2u);
    EXPECT_EQ(s.timeframes[0], bars::Timeframe::day()); // finest first, whatever the order checked
    EXPECT_EQ(s.timeframes[1], bars::Timeframe::week());
    QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("WatchlistRescan")), Qt::LeftButton);
    if (w->scanning()) {
        QSignalSpy done(w, &WatchlistWindow::finished);
        ASSERT_TRUE(done.wait(60000));
    }
    const std::vector<scan::Row> rows = expected(s);
    ASSERT_EQ(w->view()->rowCount(), int(rows.size()));
    QStringList symbols, timeframes;
    int meeting = 0;
    for (const scan::Row& r : rows) {
        symbols << r.symbol;
        timeframes << (r.zone ? r.zone->timeframes.join(QLatin1Char(' ')) : QString());
        meeting += r.zone && r.zone->timeframes.size() == 2;
    }
    EXPECT_EQ(column(w, watchlist::Symbol), symbols);
    EXPECT_EQ(column(w, watchlist::Timeframes), timeframes);
    EXPECT_GT(meeting, 0) << "no zone of both timeframes for the case";
    EXPECT_TRUE(w->findChild<QLabel*>(QStringLiteral("WatchlistStatus"))->text().contains(QStringLiteral("Legs of D, W bars.")));

    restart();
    form->scanWatchlist({folder});
    w = form->watchlistWindow();
    ASSERT_TRUE(w);
    EXPECT_TRUE(box("D")->isChecked());
    EXPECT_TRUE(box("W")->isChecked());
    EXPECT_FALSE(box("M")->isChecked());
    if (w->scanning()) {
        QSignalSpy done(w, &WatchlistWindow::finished);
        ASSERT_TRUE(done.wait(60000));
    }
    box("D")->setChecked(false);
    QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("WatchlistRescan")), Qt::LeftButton);
    if (w->scanning()) {
        QSignalSpy done(w, &WatchlistWindow::finished);
        ASSERT_TRUE(done.wait(60000));
    }
    ASSERT_GT(w->view()->rowCount(), 0);
    w->openRow(0);
    testing_support::waitForPrices(form);
    ASSERT_TRUE(form->chartWindow());
    EXPECT_EQ(form->chartWindow()->timeframe(), bars::Timeframe::week());
}
