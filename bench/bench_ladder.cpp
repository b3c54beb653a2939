// The price ladder: the zone rule on 100,000 levels of 1,000 sources beside sorting their
// prices alone, and the ladder's update after an UpTrend press beside the press alone, through
// the real window on the offscreen platform.
#include "Summary.h"

#include "app/HelixorUnit1.h"
#include "app/StartUp.h"
#include "ladder/LadderWindow.h"
#include "projection/TrendPage.h"
#include "zones/Confluence.h"

#include <QAction>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QApplication>
#include <QLineEdit>
#include <QLocale>
#include <QSettings>
#include <QSignalBlocker>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <optional>
#include <random>
#include <vector>

namespace {

using zones::confluence::Level;

constexpr int kLevels = 100000;
constexpr int kSources = 1000;

std::vector<Level> randomLevels()
{
    // A thousand sources' worth of prices between 1 and 1,000 in cents, many of them close
    // together and some of one source at one price.
    std::mt19937 random(19);
    std::uniform_int_distribution<int> cents(100, 100000);
    std::vector<Level> levels(kLevels);
    for (int i = 0; i < kLevels; ++i)
        levels[static_cast<std::size_t>(i)] = {cents(random) / 100.0, i % kSources};
    return levels;
}

void zoneLevels(benchmark::State& state)
{
    const std::vector<Level> levels = randomLevels();
    const auto tolerance = zones::confluence::Tolerance::percent(0.25);
    std::size_t found = 0;
    for (auto _ : state) {
        const auto zones = zones::confluence::clusters(levels, tolerance);
        found = zones.size();
        benchmark::DoNotOptimize(zones.data());
    }
    state.counters["zones"] = static_cast<double>(found);
}

void sortPrices(benchmark::State& state)
{
    const std::vector<Level> levels = randomLevels();
    std::vector<double> prices;
    for (auto _ : state) {
        // The prices are copied afresh for each iteration, because sorting in place would hand the
        // next one an already sorted list. Clearing keeps the capacity, so later rounds do not
        // allocate again.
        prices.clear();
        for (const Level& l : levels)
            prices.push_back(l.price);
        std::sort(prices.begin(), prices.end());
        benchmark::DoNotOptimize(prices.data());
    }
}

// Set by main before the benchmarks run, since the registered functions receive nothing but the
// state.
TCalcForm* form = nullptr;
ladder::LadderWindow* ladderWindow = nullptr;
projection::TrendPage* upTrend = nullptr;

// Types one of two moves, so that every label changes with each press.
void typeMove(int set)
{
    // Set 0 is the move from 10 to 20, set 1 from 11 to 23. Both benchmarks call this with the
    // clock paused, so the lookups by name cost them nothing.
    form->findChild<QLineEdit*>(QStringLiteral("UInputLow"))->setText(set ? QStringLiteral("11") : QStringLiteral("10"));
    form->findChild<QLineEdit*>(QStringLiteral("UInputHigh"))->setText(set ? QStringLiteral("23") : QStringLiteral("20"));
}

void pressAlone(benchmark::State& state)
{
    const QSignalBlocker quiet(upTrend); // the ladder does not hear of it
    int set = 0;
    for (auto _ : state) {
        state.PauseTiming();
        set = 1 - set;
        typeMove(set);
        state.ResumeTiming();
        upTrend->UInputHighKeyPress();
    }
}

void ladderUpdate(benchmark::State& state)
{
    const QSignalBlocker quiet(upTrend);
    int set = 0;
    for (auto _ : state) {
        state.PauseTiming();
        set = 1 - set;
        typeMove(set);
        upTrend->UInputHighKeyPress();
        state.ResumeTiming();
        ladderWindow->refresh();
    }
    state.counters["zones"] = static_cast<double>(ladderWindow->priceRows().size());
}

// A bar history with a few hundred swings, for the legs the ladder takes from it.
QString writeHistory(const QTemporaryDir& dir)
{
    std::mt19937 random(23);
    std::uniform_real_distribution<double> step(-0.03, 0.03);
    QString csv = QStringLiteral("Date,Open,High,Low,Close\n");
    double price = 15;
    for (int day = 0; day < 2000; ++day) {
        const double next = price * (1 + step(random));
        csv += QStringLiteral("%1,%2,%3,%4,%5\n")
                   .arg(QDate(2015, 1, 1).addDays(day).toString(Qt::ISODate))
                   .arg(price, 0, 'f', 2)
                   .arg(std::max(price, next) * 1.005, 0, 'f', 2)
                   .arg(std::min(price, next) * 0.995, 0, 'f', 2)
                   .arg(next, 0, 'f', 2);
        price = next;
    }
    const QString path = dir.filePath(QStringLiteral("BENCH.csv"));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(csv.toUtf8());
    return path;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // The ladder as on a first run: a tolerance the user set would measure other clusters.
    const QTemporaryDir settings;
    for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, settings.path());

    app::Windows windows = app::createWindows(TCalcForm::Hold::None);
    form = windows.form;
    form->buildAllPages();
    form->show();
    upTrend = form->trendPage(core::projection::Trend::Up);
    form->actions().priceLadder->trigger();
    ladderWindow = form->priceLadder();
    if (!ladderWindow) {
        std::fprintf(stderr, "the Price Ladder did not open\n");
        return 1;
    }

    benchmark::RegisterBenchmark("zones of 100,000 levels", zoneLevels);
    benchmark::RegisterBenchmark("sort 100,000 prices", sortPrices);
    // A DownTrend move beside the pressed UpTrend page, so that the update finds zones.
    form->findChild<QLineEdit*>(QStringLiteral("DInputHigh"))->setText(QStringLiteral("30"));
    form->findChild<QLineEdit*>(QStringLiteral("DInputLow"))->setText(QStringLiteral("25"));
    form->trendPage(core::projection::Trend::Down)->DInputLowKeyPress();
    benchmark::RegisterBenchmark("ladder update, UpTrend", ladderUpdate)->MinTime(0.1);
    // Then with a history on screen, whose three last legs are sources too.
    benchmark::RegisterBenchmark("ladder update, UpTrend and legs", [&settings](benchmark::State& state) {
        static const bool opened = [&] {
            std::optional<bool> shown;
            form->openPrices(writeHistory(settings), [&](bool ok) { shown = ok; });
            QElapsedTimer waited;
            waited.start();
            while (!shown && waited.elapsed() < 60000)
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
            return shown.value_or(false);
        }();
        if (!opened) {
            state.SkipWithError("the history did not open");
            return;
        }
        ladderUpdate(state);
    })->MinTime(0.1);
    benchmark::RegisterBenchmark("UpTrend press alone", pressAlone)->MinTime(0.1);

    bench::Row cluster;
    cluster.group = "ladder";
    cluster.measured = "zones of 100,000 levels";
    cluster.floor = "sort 100,000 prices";
    cluster.goalRatio = 10;
    cluster.limitNs = 50e6;
    cluster.note = "1,000 sources: sort, two pointers, a queue of runs; limit 50 ms";
    bench::addRow(cluster);

    bench::Row update;
    update.group = "ladder";
    update.measured = "ladder update, UpTrend";
    update.floor = "UpTrend press alone";
    update.goalRatio = 2;
    update.note = "reading 286 labels, finding zones, filling the lists";
    bench::addRow(update);

    bench::Row legs;
    legs.group = "ladder";
    legs.measured = "ladder update, UpTrend and legs";
    legs.floor = "UpTrend press alone";
    legs.goalRatio = 2;
    legs.note = "the pages and a history's three legs as sources";
    bench::addRow(legs);

    const int status = bench::runBenchmarks(argc, argv);
    app::destroyWindows(windows);
    return status;
}
