// Timeframes: 5,000,000 minute bars (about 280 MB of CSV, round the clock with a volume)
// read and built into hourly bars, beside reading them alone, measured in the same run. The
// goal: the read with the resampling within 1.5 times the read. The resampling alone is shown
// for reference.
#include "Summary.h"

#include "bars/BarHistory.h"
#include "bars/Timeframe.h"

#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <random>

namespace {

// Not a multiple of 1440 or of 60, so the data ends in a part day and a part hour: 3,472 whole
// days and 320 minutes, or 83,333 whole hours and 20 minutes.
constexpr int kBars = 5'000'000;

// A seeded random walk in hundredths, a bar a minute from 1 January 2010.
QString historyPath()
{
    // Static, so the folder and its file outlast this call and serve every benchmark of the
    // process.
    static QTemporaryDir dir;
    // The initialiser runs on the first call only; later calls return the same path without
    // writing again.
    static const QString path = [] {
        const QString p = dir.filePath(QStringLiteral("minutes.csv"));
        QFile f(p);
        if (!f.open(QIODevice::WriteOnly))
            std::abort();
        f.write("Date,Open,High,Low,Close,Volume\n");
        std::mt19937 rng(37);
        std::uniform_int_distribution<int> step(-6, 6), wick(0, 4), volume(100, 9000);
        long close = 5000;
        QDate day(2010, 1, 1);
        QByteArray chunk;
        char line[128];
        for (int i = 0; i < kBars; ++i) {
            const int minute = i % 1440;
            // Each midnight writes out the day just ended, so the chunk holds at most 1,440 lines
            // rather than the whole file.
            if (i > 0 && minute == 0) {
                f.write(chunk);
                chunk.clear();
                day = day.addDays(1);
            }
            const long open = close;
            // The floor of 100 (1.00) keeps prices positive: the lowest possible Low is 100 - 4 =
            // 96, written 0.96.
            close = std::max(100L, open + step(rng));
            const long high = std::max(open, close) + wick(rng), low = std::min(open, close) - wick(rng);
            const int n = std::snprintf(line, sizeof line, "%04d-%02d-%02d %02d:%02d,%ld.%02ld,%ld.%02ld,%ld.%02ld,%ld.%02ld,%d\n",
                                        day.year(), day.month(), day.day(), minute / 60, minute % 60, open / 100,
                                        open % 100, high / 100, high % 100, low / 100, low % 100, close / 100,
                                        close % 100, volume(rng));
            chunk.append(line, n);
        }
        // The last day reaches no further midnight, so its lines are still in the chunk.
        f.write(chunk);
        return p;
    }();
    return path;
}

void BM_ReadMinutes(benchmark::State& state)
{
    // Fetched before the timed loop, so generating the file is not counted as reading.
    const QString path = historyPath();
    for (auto _ : state) {
        const bars::LoadResult r = bars::loadBarFile(path);
        if (r.history.bars.size() != std::size_t(kBars))
            state.SkipWithError("the history did not load whole");
        benchmark::DoNotOptimize(r.history.bars.data());
    }
}

void BM_ReadMinutesInHours(benchmark::State& state)
{
    const QString path = historyPath();
    for (auto _ : state) {
        const bars::LoadResult r = bars::loadBarFile(path);
        // The file is read again in each iteration, so the time covers both steps and compares
        // directly with BM_ReadMinutes.
        const bars::History hours = bars::resample(r.history, bars::Timeframe::minutes(60));
        // Rounded up for the part hour: 83,333 + 1 = 83,334 bars.
        if (hours.bars.size() != std::size_t(kBars / 60 + (kBars % 60 != 0)))
            state.SkipWithError("the hours are not the minutes' hours");
        benchmark::DoNotOptimize(hours.bars.data());
    }
}

void BM_ResampleOnly(benchmark::State& state)
{
    // Static, so the minutes are loaded once, outside the timing, even if the library calls this
    // function repeatedly to settle its iteration count.
    static const bars::History minutes = bars::loadBarFile(historyPath()).history;
    for (auto _ : state) {
        const bars::History hours = bars::resample(minutes, bars::Timeframe::minutes(60));
        benchmark::DoNotOptimize(hours.bars.data());
    }
}

BENCHMARK(BM_ReadMinutes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadMinutesInHours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResampleOnly)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The names must match the functions registered with BENCHMARK above.
    bench::addRow({"timeframes", "BM_ReadMinutesInHours", "BM_ReadMinutes", 1.5, 0,
                   "reading the 5 M minute bars alone"});
    bench::addRow({"timeframes", "BM_ResampleOnly", "", 0, 0, "the hours built from bars held, for reference"});
    return bench::runBenchmarks(argc, argv);
}
