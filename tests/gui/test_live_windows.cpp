// The windows follow their files as another process appends to them: the prices window's bars
// and swing points, a watchlist row, and the Alerts window's firings, each within a second of
// the bar's line end; a half-written line shows nothing until its end is written; a watchlist
// row's zone set as an alert from its menu.
#include "cases/AppendingWriter.h"
#include "cases/RandomWalkCsv.h"
#include "support/Harness.h"

#include "alerts/Alert.h"
#include "bars/BarHistory.h"
#include "bars/Swings.h"
#include "chart/ChartWindow.h"
#include "live/AlertsWindow.h"
#include "live/FileFollower.h"
#include "watchlist/WatchlistWindow.h"
#include "zones/Scan.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using testing_support::openPricesAndWait;

namespace {

// The time a window takes to show a bar after its line end is written.
constexpr int kSecondMs = 1000;

using cases::appendFromAnotherProcess;

// Events handled until `done` holds, at most `ms`; whether it held.
template <typename Done>
bool within(int ms, Done done)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms)
            return false;
        QTest::qWait(10);
    }
    return true;
}

// The line of a daily bar the day after `last`, at `close`.
QByteArray barAfter(const bars::Bar& last, int days, double close)
{
    const QDate d = last.date().addDays(days);
    const QByteArray c = QByteArray::number(close, 'f', 2);
    return d.toString(Qt::ISODate).toLatin1() + ',' + c + ',' + c + ',' + c + ',' + c + ",1000\n";
}

class LiveWindows : public testing_support::WindowTest {
protected:
    QString write(const QString& name, const QByteArray& bytes)
    {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    }
    QTemporaryDir dir;
};

TEST_F(LiveWindows, ThePricesWindowFollowsAppendedBarsAndWaitsForALineEnd)
{
    // A history on the chart; its follower's first read done.
    const QString path = write(QStringLiteral("LIVE.csv"), cases::randomWalkCsv(7, 300, 50.0, QDate(2021, 3, 1)));
    ASSERT_TRUE(openPricesAndWait(form, path));
    chart::ChartWindow* chart = form->chartWindow();
    QSignalSpy first(form->follower(), &live::FileFollower::updated);
    ASSERT_TRUE(first.wait(10000));
    const std::size_t before = chart->history().bars.size();
    const bars::Bar last = chart->history().bars.back();

    // A bar appended by another process: on the chart within a second, its swings found again.
    QElapsedTimer since;
    since.start();
    appendFromAnotherProcess(path, barAfter(last, 1, last.close * 1.5));
    ASSERT_TRUE(within(kSecondMs, [&] { return chart->history().bars.size() == before + 1; }))
        << "after " << since.elapsed() << " ms";
    EXPECT_DOUBLE_EQ(chart->history().bars.back().close, std::round(last.close * 150) / 100);
    const auto points = bars::swings::findSwings(chart->history().bars, chart->threshold());
    ASSERT_EQ(chart->swings().size(), points.size());
    EXPECT_EQ(chart->swings().back().bar, points.back().bar) << "the open leg follows the new bar";

    // Half a line: nothing; its end: the bar.
    const QByteArray next = barAfter(chart->history().bars.back(), 1, 60.25);
    appendFromAnotherProcess(path, next.left(next.size() - 4));
    EXPECT_FALSE(within(1500, [&] { return chart->history().bars.size() != before + 1; }));
    appendFromAnotherProcess(path, next.right(4));
    ASSERT_TRUE(within(kSecondMs, [&] { return chart->history().bars.size() == before + 2; }));
    EXPECT_DOUBLE_EQ(chart->history().bars.back().close, 60.25);
}

TEST_F(LiveWindows, AWatchlistRowAndAnAlertFollowTheirFile)
{
    QDir().mkpath(dir.filePath(QStringLiteral("list")));
    for (unsigned i = 1; i <= 3; ++i)
        write(QStringLiteral("list/W%1.csv").arg(i), cases::randomWalkCsv(i, 400, 20.0 * i, QDate(2021, 3, 1)));
    form->scanWatchlist({dir.filePath(QStringLiteral("list"))});
    watchlist::WatchlistWindow* w = form->watchlistWindow();
    ASSERT_TRUE(w);
    if (w->scanning()) {
        QSignalSpy done(w, &watchlist::WatchlistWindow::finished);
        ASSERT_TRUE(done.wait(60000));
    }
    ASSERT_EQ(w->rowPaths().size(), 3);
    // Wait for the three first reads.
    QSignalSpy reads(form->follower(), &live::FileFollower::updated);
    ASSERT_TRUE(within(10000, [&] { return reads.size() >= 3; }));

    const QString path = dir.filePath(QStringLiteral("list/W2.csv"));
    const bars::LoadResult loaded = bars::loadBarFile(path);
    ASSERT_TRUE(loaded.ok());
    const bars::Bar last = loaded.history.bars.back();
    auto rowOf = [&]() -> std::optional<zones::scan::Row> {
        for (int r = 0; r < w->view()->rowCount(); ++r)
            if (w->view()->row(r).path == path)
                return w->view()->row(r);
        return std::nullopt;
    };
    ASSERT_TRUE(rowOf());

    // An alert above the last close, then a bar that crosses it.
    const double level = std::round(last.close * 110) / 100;
    form->alertsWindow()->add(alerts::levelAlert(loaded.history.symbol, alerts::Condition::CrossesAbove, level));
    const double close = std::round(last.close * 120) / 100;
    QElapsedTimer since;
    since.start();
    appendFromAnotherProcess(path, barAfter(last, 1, close));
    ASSERT_TRUE(within(kSecondMs, [&] { return rowOf() && rowOf()->last.close == close; }))
        << "the row after " << since.elapsed() << " ms";
    const zones::scan::Row expected = [&] {
        bars::LoadResult again = bars::loadBarFile(path);
        zones::scan::Row row = zones::scan::scanHistory(again.history, w->scannedSettings());
        return row;
    }();
    EXPECT_EQ(rowOf()->status, expected.status);
    EXPECT_EQ(rowOf()->legsFound, expected.legsFound);
    ASSERT_TRUE(within(kSecondMs, [&] { return form->alertsWindow()->firings().size() == 1; }));
    EXPECT_TRUE(form->alertsWindow()->firings().first().contains(loaded.history.symbol));
    EXPECT_EQ(form->alertsWindow()->alerts().back().state(), QStringLiteral("fired"));

    // The bar written again by the platform: read, no second firing.
    reads.clear();
    appendFromAnotherProcess(path, barAfter(last, 1, close + 0.5));
    ASSERT_TRUE(reads.wait(5000));
    QTest::qWait(200);
    EXPECT_EQ(form->alertsWindow()->firings().size(), 1);
}

} // namespace
