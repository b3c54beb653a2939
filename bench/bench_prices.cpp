// A bar history of 100,000 minute bars (about 6 MB of CSV): loading it and finding its swings,
// and the prices chart drawing all of it (candles, the zigzag with its markers, eleven levels,
// the volume pane, the crosshair and its readout), each beside a floor measured in the same
// run — reading the file's lines alone, and clearing the chart's picture alone. The limits are
// absolute: 300 ms for the load with its swings, 16 ms for a full redraw (a frame at 60 Hz).
// With --memory=FILE the program first measures how much its peak memory grows while loading
// (limit 30 MB), and while loading a history of 5,000,000 rows (limit 1.2 times the bars it
// holds), and writes both there.
#include "Summary.h"

#include "bars/BarHistory.h"
#include "bars/Swings.h"
#include "chart/ChartView.h"

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <cstring>
#include <fstream>
#include <random>

namespace {

constexpr int kBars = 100'000;
constexpr double kThreshold = 0.05;

// Minute bars of a seeded random walk, 390 a day on weekdays, with an Adj Close column as
// data sites write it.
void writeHistory(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        std::abort();
    std::mt19937 rng(20);
    std::normal_distribution<double> step(0.0, 0.0015), wick(0.0, 0.0006);
    QByteArray out = "Date,Open,High,Low,Close,Adj Close,Volume\n";
    QDate day(2020, 1, 2);
    double close = 50;
    for (int i = 0; i < kBars; ++i) {
        const int minute = i % 390;
        if (i > 0 && minute == 0) {
            day = day.addDays(1);
            while (day.dayOfWeek() > 5)
                day = day.addDays(1);
        }
        const double open = close;
        close = std::max(0.5, open * (1 + step(rng)));
        const double high = std::max(open, close) * (1 + std::fabs(wick(rng)));
        const double low = std::min(open, close) * (1 - std::fabs(wick(rng)));
        out += day.toString(Qt::ISODate).toLatin1() + ' '
               + QTime(9, 30).addSecs(minute * 60).toString(QStringLiteral("HH:mm:ss")).toLatin1() + ','
               + QByteArray::number(open, 'f', 4) + ',' + QByteArray::number(high, 'f', 4) + ','
               + QByteArray::number(low, 'f', 4) + ',' + QByteArray::number(close, 'f', 4) + ','
               + QByteArray::number(close, 'f', 4) + ',' + QByteArray::number(1000 + i % 7919) + '\n';
    }
    f.write(out);
}

QString historyPath()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString p = dir.filePath(QStringLiteral("minutes.csv"));
        writeHistory(p);
        return p;
    }();
    return path;
}

void BM_LoadAndSwings(benchmark::State& state)
{
    const QString path = historyPath();
    for (auto _ : state) {
        const bars::LoadResult r = bars::loadBarFile(path);
        const auto points = bars::swings::findSwings(r.history.bars, kThreshold);
        if (r.history.bars.size() != std::size_t(kBars) || points.empty())
            state.SkipWithError("the history did not load whole");
        benchmark::DoNotOptimize(points.data());
    }
}

void BM_ReadLinesOnly(benchmark::State& state)
{
    const QString path = historyPath();
    char line[1024];
    for (auto _ : state) {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        qint64 lines = 0;
        while (f.readLine(line, sizeof line) > 0)
            ++lines;
        benchmark::DoNotOptimize(lines);
    }
}

struct ChartFixture {
    ChartFixture()
    {
        history = bars::loadBarFile(historyPath()).history;
        points = bars::swings::findSwings(history.bars, kThreshold);
        view.resize(1280, 720);
        view.setData(&history, &points);
        view.setStyle(chart::ChartView::Style::Candles);
        view.setCrosshair(history.bars.size() / 2, history.bars[history.bars.size() / 2].high);
        view.setLevelsSource([this] {
            std::vector<chart::Level> levels;
            for (int i = 0; i < 11; ++i)
                levels.push_back({history.bars.back().close * (0.8 + i * 0.04), QStringLiteral(".618  55.00"), Qt::green});
            return levels;
        });
    }
    bars::History history;
    std::vector<bars::swings::Point> points;
    chart::ChartView view;
    QImage image{1280, 720, QImage::Format_RGB32};
};

ChartFixture& chartFixture()
{
    static ChartFixture f;
    return f;
}

void BM_ChartFullRedraw(benchmark::State& state)
{
    ChartFixture& f = chartFixture();
    for (auto _ : state) {
        QPainter p(&f.image);
        f.view.render(p);
    }
}

void BM_ChartClearOnly(benchmark::State& state)
{
    ChartFixture& f = chartFixture();
    for (auto _ : state) {
        QPainter p(&f.image);
        p.fillRect(f.image.rect(), Qt::black);
    }
}

BENCHMARK(BM_LoadAndSwings)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadLinesOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChartFullRedraw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChartClearOnly)->Unit(benchmark::kMillisecond);

// The growth of the peak resident memory while a history loads and its swings are found, over
// what the program held before, and the bytes of the bars it holds then. The file is written
// first and its memory freed, so the peak measured is the load's own.
struct MemoryUse {
    long growthKb = 0;
    long barsKb = 0;
    bool reset = false; // the peak could be set back to the current size before the load
};

MemoryUse memoryWhileLoading(const QString& path)
{
    std::ofstream("/proc/self/clear_refs") << "5"; // resets the peak to the current size
    MemoryUse use;
    const long before = bench::statusKb("VmRSS:");
    use.reset = bench::statusKb("VmHWM:") <= before + 1024;
    {
        const bars::LoadResult r = bars::loadBarFile(path);
        const auto points = bars::swings::findSwings(r.history.bars, kThreshold);
        benchmark::DoNotOptimize(points.data());
        use.barsKb = long(r.history.bars.size() * sizeof(bars::Bar) / 1024);
    }
    use.growthKb = bench::statusKb("VmHWM:") - before;
    return use;
}

// 5,000,000 minute bars of a seeded random walk, written a day at a time (about 230 MB).
constexpr int kManyBars = 5'000'000;

QString writeManyBars(const QTemporaryDir& dir)
{
    const QString path = dir.filePath(QStringLiteral("five-million.csv"));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        std::abort();
    f.write("Date,Open,High,Low,Close\n");
    std::mt19937 rng(5);
    std::normal_distribution<double> step(0.0, 0.0015);
    QDate day(1990, 1, 2);
    double close = 50;
    QByteArray chunk;
    for (int i = 0; i < kManyBars; ++i) {
        const int minute = i % 390;
        if (i > 0 && minute == 0) {
            f.write(chunk);
            chunk.clear();
            day = day.addDays(1);
        }
        const double open = close;
        close = std::max(0.5, open * (1 + step(rng)));
        chunk += day.toString(Qt::ISODate).toLatin1() + ' ' + QByteArray::number(9 + (30 + minute) / 60) + ':'
                 + QByteArray::number((30 + minute) % 60).rightJustified(2, '0') + ','
                 + QByteArray::number(open, 'f', 2) + ',' + QByteArray::number(std::max(open, close), 'f', 2) + ','
                 + QByteArray::number(std::min(open, close), 'f', 2) + ',' + QByteArray::number(close, 'f', 2) + '\n';
    }
    f.write(chunk);
    return path;
}

// One line per measurement: the notes, the peak growth, its limit (kB), whether the peak
// could be reset, and what was measured.
void measureMemory(const std::string& out)
{
    const QString path = historyPath();
    const MemoryUse small = memoryWhileLoading(path);
    std::ofstream file(out);
    file << small.growthKb << '\t' << QFileInfo(path).size() << '\t' << (small.reset ? "reset" : "not-reset")
         << '\t' << 30720 << '\t' << "load, peak memory" << '\n';
    QTemporaryDir dir;
    const QString many = writeManyBars(dir);
    const MemoryUse large = memoryWhileLoading(many);
    file << large.growthKb << '\t' << QFileInfo(many).size() << '\t' << (large.reset ? "reset" : "not-reset")
         << '\t' << long(large.barsKb * 1.2) << '\t' << "5 M rows, peak memory" << '\n';
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--memory=", 9) == 0)
            measureMemory(argv[i] + 9);
        else
            rest.push_back(argv[i]);
    }
    int restCount = int(rest.size());
    bench::addRow({"prices", "BM_LoadAndSwings", "BM_ReadLinesOnly", 0, 300e6,
                   "reading the file's lines alone"});
    bench::addRow({"prices", "BM_ChartFullRedraw", "BM_ChartClearOnly", 0, 16e6,
                   "clearing the chart's picture alone"});
    return bench::runBenchmarks(restCount, rest.data());
}
