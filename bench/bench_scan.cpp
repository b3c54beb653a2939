// The watchlist scan: 2,000 generated files of 5,000 daily bars each (about 500 MB of CSV,
// written once into a temporary folder), scanned on every core, beside the floor of reading the
// same files one after the other on one thread without scanning them. The goal: the scan's wall
// time within 1.5 times the single-threaded reading divided by the cores, i.e. the scan adds
// little beyond the reading and keeps every core busy. And its peak memory does not grow with
// the number of files: the peak growth while scanning all of them within 1.25 times (plus 4 MB)
// that while scanning a tenth of them.
//
// Prints what it measured and, with --summary=FILE, writes the rows scripts/bench merges into
// its table: action, measured, floor, ratio, goal, verdict, note (times in ms, memory in kB).
//
//   HELIXOR_BENCH_SCAN_FILES  the files (default 2000)
//   HELIXOR_BENCH_SCAN_BARS   the bars of each (default 5000)
//   HELIXOR_BENCH_SCAN_RUNS   runs of each measure, the median taken (default 3)
#include "Summary.h"
#include "bars/BarHistory.h"
#include "zones/Scan.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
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

// One symbol's daily bars: a seeded random walk, prices with two decimals, weekdays only.
void writeHistory(const QString& path, unsigned seed, int bars)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        std::abort();
    std::mt19937 rng(seed);
    std::normal_distribution<double> step(0.0003, 0.018), wick(0.0, 0.006);
    QByteArray out;
    out.reserve(bars * 56);
    out += "Date,Open,High,Low,Close,Volume\n";
    QDate day(2000, 1, 3);
    double close = 10 + seed % 190;
    for (int i = 0; i < bars; ++i) {
        while (day.dayOfWeek() > 5)
            day = day.addDays(1);
        const double open = close;
        close = std::max(0.5, open * (1 + step(rng)));
        const double high = std::max(open, close) * (1 + std::fabs(wick(rng)));
        const double low = std::min(open, close) * (1 - std::fabs(wick(rng)));
        out += day.toString(Qt::ISODate).toLatin1() + ',' + QByteArray::number(open, 'f', 2) + ','
               + QByteArray::number(high, 'f', 2) + ',' + QByteArray::number(low, 'f', 2) + ','
               + QByteArray::number(close, 'f', 2) + ',' + QByteArray::number(100000 + i % 7919) + '\n';
        day = day.addDays(1);
    }
    f.write(out);
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Reading every file on this thread, nothing scanned: the floor.
double loadOnlyMs(const QStringList& files)
{
    QElapsedTimer t;
    t.start();
    std::size_t bars = 0;
    for (const QString& path : files) {
        const bars::LoadResult r = bars::loadBarFile(path);
        if (!r.ok())
            std::abort();
        bars += r.history.bars.size();
    }
    const double ms = double(t.nsecsElapsed()) / 1e6;
    if (bars == 0)
        std::abort();
    return ms;
}

struct ScanRun {
    double ms = 0;
    int rows = 0;
};

// The scan as helixor-calc and the watchlist run it, on every core (or on `threads`).
ScanRun scanMs(const QStringList& files, int threads = 0)
{
    QElapsedTimer t;
    t.start();
    ScanRun run;
    zones::scan::scanFiles(files, zones::scan::Settings{}, QLocale::c(), [&run](int, zones::scan::FileResult r) {
        if (!r.row)
            std::abort();
        run.rows += r.row->zone ? 1 : 0;
        return true;
    }, threads);
    run.ms = double(t.nsecsElapsed()) / 1e6;
    return run;
}

// The peak resident memory while scanning, over `base` (what the program held before its
// first scan): the heap the first scan grew is kept for the next, so both are measured from
// the same base.
long peakGrowthKb(const QStringList& files, long base, bool& reset)
{
    std::ofstream("/proc/self/clear_refs") << "5"; // resets the peak to the current size
    reset = bench::statusKb("VmHWM:") <= bench::statusKb("VmRSS:") + 1024;
    scanMs(files);
    return bench::statusKb("VmHWM:") - base;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::string summary;
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--summary=", 10) == 0)
            summary = argv[i] + 10;
    const int fileCount = fromEnvironment("HELIXOR_BENCH_SCAN_FILES", 2000);
    const int barCount = fromEnvironment("HELIXOR_BENCH_SCAN_BARS", 5000);
    const int runs = fromEnvironment("HELIXOR_BENCH_SCAN_RUNS", 3);
    const int cores = std::max(1, QThread::idealThreadCount());

    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    std::fprintf(stderr, "Writing %d histories of %d bars ...\n", fileCount, barCount);
    QStringList files;
    for (int i = 0; i < fileCount; ++i) {
        const QString path = QDir(dir.path()).filePath(QStringLiteral("S%1.csv").arg(i, 4, 10, QLatin1Char('0')));
        writeHistory(path, unsigned(i + 1), barCount);
        files << path;
    }

    // The memory first, while the heap holds only what writing the files left: a tenth of the
    // files, then all of them.
    bool resetSmall = false, resetLarge = false;
    const QStringList tenth = files.mid(0, std::max(1, fileCount / 10));
    const long base = bench::statusKb("VmRSS:");
    const long small = peakGrowthKb(tenth, base, resetSmall);
    const long large = peakGrowthKb(files, base, resetLarge);
    const long limit = long(small * 1.25) + 4096;

    // Once each unmeasured, so that both find the files in the page cache; then alternating.
    loadOnlyMs(files.mid(0, std::max(1, fileCount / 10)));
    std::vector<double> loads, scans;
    int rows = 0;
    for (int r = 0; r < runs; ++r) {
        std::fprintf(stderr, "Run %d of %d ...\n", r + 1, runs);
        loads.push_back(loadOnlyMs(files));
        const ScanRun s = scanMs(files);
        scans.push_back(s.ms);
        rows = s.rows;
    }
    // For reference: what the scan adds to the reading, on one thread.
    const double oneThread = scanMs(files, 1).ms;
    const double load = median(loads), scan = median(scans);
    const double floor = load / cores;
    const double ratio = scan / floor;


    const bool timeMet = ratio <= 1.5;
    const bool memoryMet = large <= limit;
    std::printf("%d files of %d bars on %d cores: %d rows with a zone\n", fileCount, barCount, cores, rows);
    std::printf("  reading alone, one thread: %.0f ms (per core %.0f ms)\n", load, floor);
    std::printf("  scan, one thread:          %.0f ms (%.2f x the reading)\n", oneThread, oneThread / load);
    std::printf("  scan, every core:          %.0f ms, %.2f x the floor (goal 1.5x): %s\n", scan, ratio,
                timeMet ? "met" : "MISSED");
    std::printf("  peak growth, %d files: %.1f MB; %d files: %.1f MB (limit %.1f MB): %s%s\n",
                int(tenth.size()), small / 1024.0, fileCount, large / 1024.0, limit / 1024.0,
                memoryMet ? "met" : "MISSED", resetSmall && resetLarge ? "" : " (peak not reset)");
    if (!summary.empty()) {
        std::ofstream out(summary);
        out << "scan of " << fileCount << " files, every core\t" << scan << '\t' << floor << '\t' << ratio << '\t'
            << 1.5 << '\t' << (timeMet ? "met" : "MISSED") << '\t' << "reading them on one thread / " << cores
            << " cores" << '\n';
        out << "scan, peak memory\t" << large << '\t' << small << '\t' << double(large) / std::max(1L, small) << '\t'
            << limit << '\t' << (memoryMet ? "met" : "MISSED") << (resetSmall && resetLarge ? "" : " (peak not reset)")
            << '\t' << "the same scan of " << tenth.size() << " files" << '\n';
    }
    return 0;
}
