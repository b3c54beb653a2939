// The evidence test (zones/Evidence.h): one 20-year daily history (5,040 bars, a seeded random
// walk) tested with 1,000 random trials on one core, against an absolute limit of 1 s; and a
// folder of such histories on every core against the same folder on one thread, whose
// efficiency (one thread's time / (cores × every core's time)) must be at least 0.8.
//
// Prints what it measured and, with --summary=FILE, writes the rows scripts/bench merges into
// its table: action, measured, floor, ratio, goal, verdict, note (times in ms).
//
//   HELIXOR_BENCH_EVIDENCE_FILES   the folder's histories (default 4 per core)
//   HELIXOR_BENCH_EVIDENCE_TRIALS  the trials (default 1000)
//   HELIXOR_BENCH_EVIDENCE_RUNS    runs of each measure, the median taken (default 5)
//   HELIXOR_BENCH_EVIDENCE_THREADS the workers of the folder's second measure (default every
//                                  core): on a machine others share, as many as are idle
#include "bars/BarHistory.h"
#include "zones/Evidence.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

int fromEnvironment(const char* name, int fallback)
{
    bool ok = false;
    const int v = qEnvironmentVariableIntValue(name, &ok);
    return ok && v > 0 ? v : fallback;
}

// One symbol's daily bars, weekdays only: a seeded random walk, prices with two decimals.
bars::History walk(unsigned seed, int count)
{
    std::mt19937 rng(seed);
    std::normal_distribution<double> step(0.0003, 0.018), wick(0.0, 0.006);
    bars::History h;
    h.symbol = QStringLiteral("S%1").arg(seed);
    QDate day(2000, 1, 3);
    double close = 10 + seed % 190;
    const auto cents = [](double v) { return std::round(v * 100) / 100; };
    for (int i = 0; i < count; ++i) {
        while (day.dayOfWeek() > 5)
            day = day.addDays(1);
        bars::Bar b;
        b.time = day.toJulianDay() * 86400;
        b.open = cents(close);
        close = std::max(0.5, close * (1 + step(rng)));
        b.close = cents(close);
        b.high = cents(std::max(b.open, b.close) * (1 + std::fabs(wick(rng))));
        b.low = cents(std::min(b.open, b.close) * (1 - std::fabs(wick(rng))));
        b.volume = 100000;
        h.bars.push_back(b);
        day = day.addDays(1);
    }
    return h;
}

void write(const bars::History& h, const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        std::abort();
    QByteArray out = "Date,Open,High,Low,Close,Volume\n";
    for (const bars::Bar& b : h.bars)
        out += b.date().toString(Qt::ISODate).toLatin1() + ',' + QByteArray::number(b.open, 'f', 2) + ','
               + QByteArray::number(b.high, 'f', 2) + ',' + QByteArray::number(b.low, 'f', 2) + ','
               + QByteArray::number(b.close, 'f', 2) + ",100000\n";
    f.write(out);
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The processor time the last folderMs took, all its threads together (ms).
double lastCpuMs = 0;

double folderMs(const QStringList& files, const zones::evidence::Settings& s, int threads)
{
    QElapsedTimer t;
    t.start();
    const std::clock_t cpu = std::clock();
    int done = 0;
    zones::evidence::evaluateFiles(files, s, QLocale::c(), [&done](int, zones::evidence::FileResult r) {
        if (!r.result)
            std::abort();
        ++done;
    }, threads);
    if (done != files.size())
        std::abort();
    lastCpuMs = double(std::clock() - cpu) * 1000.0 / CLOCKS_PER_SEC;
    return double(t.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::string summary;
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--summary=", 10) == 0)
            summary = argv[i] + 10;
    const int cores = fromEnvironment("HELIXOR_BENCH_EVIDENCE_THREADS", std::max(1, QThread::idealThreadCount()));
    const int fileCount = fromEnvironment("HELIXOR_BENCH_EVIDENCE_FILES", 4 * cores);
    const int runs = fromEnvironment("HELIXOR_BENCH_EVIDENCE_RUNS", 5);
    zones::evidence::Settings settings;
    settings.trials = fromEnvironment("HELIXOR_BENCH_EVIDENCE_TRIALS", 1000);

    // One history, one core, as the window tests it.
    const bars::History history = walk(1, 5040);
    std::vector<double> one;
    zones::evidence::Result result;
    for (int r = 0; r < runs; ++r) {
        QElapsedTimer t;
        t.start();
        result = zones::evidence::evaluate(history, settings);
        one.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    const double oneMs = median(one);
    const bool oneMet = oneMs <= 1000;

    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    QStringList files;
    for (int i = 0; i < fileCount; ++i) {
        const QString path = QDir(dir.path()).filePath(QStringLiteral("S%1.csv").arg(i, 4, 10, QLatin1Char('0')));
        write(walk(unsigned(i + 1), 5040), path);
        files << path;
    }
    folderMs(files.mid(0, std::min<int>(fileCount, cores)), settings, cores); // the page cache
    std::vector<double> singles, alls, busy;
    for (int r = 0; r < std::max(1, runs / 2); ++r) {
        singles.push_back(folderMs(files, settings, 1));
        alls.push_back(folderMs(files, settings, cores));
        busy.push_back(lastCpuMs / (cores * alls.back()));
    }
    const double single = median(singles), all = median(alls);
    const double efficiency = single / (cores * all);
    const bool folderMet = efficiency >= 0.8;

    std::printf("one history of %zu bars, %d swing points, %d trials, one core: %.0f ms (limit 1000 ms): %s\n",
                history.bars.size(), result.swings, settings.trials, oneMs, oneMet ? "met" : "MISSED");
    std::printf("%d histories: one thread %.0f ms, %d cores %.0f ms, efficiency %.2f (goal 0.8): %s\n", fileCount,
                single, cores, all, efficiency, folderMet ? "met" : "MISSED");
    // Below 1 where workers waited for work, or where other programs held the cores.
    std::printf("  the workers ran %.0f %% of the time the cores were theirs\n", 100 * median(busy));
    if (!summary.empty()) {
        std::ofstream out(summary);
        out << "evidence, one 20-year history, " << settings.trials << " trials\t" << oneMs << '\t' << 1000 << '\t'
            << oneMs / 1000 << '\t' << 1 << '\t' << (oneMet ? "met" : "MISSED") << '\t'
            << "an absolute limit of 1 s on one core" << '\n';
        out << "evidence of " << fileCount << " histories, every core\t" << all << '\t' << single / cores << '\t'
            << (single / cores) / all << '\t' << 0.8 << '\t' << (folderMet ? "met" : "MISSED") << '\t'
            << "one thread's time / " << cores << " cores; the ratio is the efficiency" << '\n';
    }
    return 0;
}
