// helixor-calc's batch throughput: a file of calculations run through the real command line
// (read, split, computed, laid out and written to /dev/null), beside its floor, the core
// calculators alone on the same lines (prices read, formulas run, every result formatted).
//
// With --write-inputs=DIR it only writes the two batch files into DIR, for scripts/bench to
// run the program on them as a whole process.
#include "Summary.h"

#include "cli/CommandLine.h"
#include "core/NumberFormat.h"
#include "core/PriceText.h"
#include "core/Projection.h"
#include "core/Risk.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <stdexcept>
#include <unistd.h>
#include <vector>

namespace {

struct Batch {
    const char* command;
    int lines;
    const char* file;
};

// The sizes a trader's watch list would not reach: a hundred thousand STF ratios and ten
// thousand full projection grids (143 prices each).
const Batch kBatches[] = {
    {"stf", 100000, "stf.csv"},
    {"uptrend", 10000, "uptrend.csv"},
};

// Prices with two decimals, the second above the first for an upward move.
QByteArray batchText(const Batch& b)
{
    std::mt19937 random(20240315);
    std::uniform_int_distribution<int> whole(1, 500), cents(0, 99);
    QByteArray text;
    for (int i = 0; i < b.lines; ++i) {
        const int low = whole(random);
        const int high = low + whole(random);
        if (std::strcmp(b.command, "stf") == 0)
            text += QByteArray("stf,") + QByteArray::number(high) + '.' + QByteArray::number(cents(random))
                    + ',' + QByteArray::number(low) + '.' + QByteArray::number(cents(random)) + '\n';
        else
            text += QByteArray(b.command) + ',' + QByteArray::number(low) + '.'
                    + QByteArray::number(cents(random)) + ',' + QByteArray::number(high) + '.'
                    + QByteArray::number(cents(random)) + '\n';
    }
    return text;
}

bool writeFile(const QString& path, const QByteArray& content)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(content) == content.size();
}

// The two prices of every line, as texts.
std::vector<std::pair<QString, QString>> pricesOf(const QByteArray& text)
{
    std::vector<std::pair<QString, QString>> prices;
    for (const QByteArray& line : text.split('\n')) {
        const QList<QByteArray> f = line.split(',');
        if (f.size() == 3)
            prices.emplace_back(QString::fromLatin1(f[1]), QString::fromLatin1(f[2]));
    }
    return prices;
}

void registerBatch(const Batch& b, const QString& path, const QByteArray& text)
{
    const std::string name = std::string("batch ") + b.command + ", " + std::to_string(b.lines)
                             + " lines";
    const std::string floorName = name + " floor";
    const QString file = path;
    benchmark::RegisterBenchmark(name.c_str(), [file](benchmark::State& state) {
        const int devNull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        cli::Descriptors fds;
        fds.input = -1;
        fds.output = devNull;
        fds.messages = devNull;
        for (auto _ : state) {
            if (cli::run({QStringLiteral("--batch"), file}, fds) != cli::kOk)
                state.SkipWithError("the batch reported an error");
        }
        ::close(devNull);
    })->Unit(benchmark::kMillisecond);

    const bool stf = std::strcmp(b.command, "stf") == 0;
    const auto prices = pricesOf(text);
    benchmark::RegisterBenchmark(floorName.c_str(), [prices, stf](benchmark::State& state) {
        const QString sep = QLocale().decimalPoint();
        std::vector<QString> texts(core::projection::kResults);
        for (auto _ : state) {
            for (const auto& [first, second] : prices) {
                const double a = core::priceText(first, sep);
                const double c = core::priceText(second, sep);
                if (stf) {
                    texts[0] = core::money(core::risk::stfRange(a, c), sep);
                    texts[1] = core::ratio(core::risk::stfRatio(a, c), sep);
                } else {
                    namespace p = core::projection;
                    const p::Move move = p::makeMove(p::Trend::Up, a, c);
                    p::project(p::Trend::Up, move,
                               [&](int i, double v) { texts[i] = core::money(v, sep); });
                }
                benchmark::DoNotOptimize(texts.data());
            }
            benchmark::ClobberMemory();
        }
    })->Unit(benchmark::kMillisecond);

    bench::Row row;
    row.group = "batch";
    row.measured = name;
    row.floor = floorName;
    // Reading, splitting, the table layout and writing cost a few times the calculation.
    row.goalRatio = stf ? 6.0 : 2.5;
    row.note = stf ? "2 parses + 2 formats a line" : "2 parses + 143 formats a line";
    bench::addRow(row);
}

} // namespace

int main(int argc, char** argv)
{
    // A trader's regional settings: decimal point, month/day/year dates.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));

    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--write-inputs=", 15) == 0) {
            const QDir dir(QString::fromLocal8Bit(argv[i] + 15));
            for (const Batch& b : kBatches)
                if (!writeFile(dir.filePath(QLatin1String(b.file)), batchText(b)))
                    return 1;
            return 0;
        }
    }

    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    for (const Batch& b : kBatches) {
        const QByteArray text = batchText(b);
        const QString path = dir.filePath(QLatin1String(b.file));
        if (!writeFile(path, text))
            return 1;
        registerBatch(b, path, text);
    }
    return bench::runBenchmarks(argc, argv);
}
