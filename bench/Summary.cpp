#include "Summary.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace bench {
namespace {

std::vector<Row>& rows()
{
    static std::vector<Row> all;
    return all;
}

// Both clocks of a run per iteration, in nanoseconds: the wall clock, and the CPU time of the
// thread that ran it, which other programs on a busy machine do not inflate.
struct Medians {
    double wall = 0;
    double cpu = 0;
};

Medians nanoseconds(const benchmark::BenchmarkReporter::Run& run)
{
    double perUnit = 1;
    switch (run.time_unit) {
    case benchmark::kNanosecond: perUnit = 1; break;
    case benchmark::kMicrosecond: perUnit = 1e3; break;
    case benchmark::kMillisecond: perUnit = 1e6; break;
    case benchmark::kSecond: perUnit = 1e9; break;
    }
    return {run.GetAdjustedRealTime() * perUnit, run.GetAdjustedCPUTime() * perUnit};
}

// The console output as usual, and every benchmark's median kept by name: the "median"
// aggregate when the run was repeated, else the single run.
class CollectingReporter : public benchmark::ConsoleReporter {
public:
    explicit CollectingReporter(OutputOptions options) : ConsoleReporter(options) {}

    void ReportRuns(const std::vector<Run>& reports) override
    {
        ConsoleReporter::ReportRuns(reports);
        for (const Run& run : reports) {
            if (run.error_occurred)
                continue;
            const std::string& name = run.run_name.function_name;
            if (run.run_type == Run::RT_Aggregate) {
                if (run.aggregate_name == "median")
                    medians[name] = nanoseconds(run);
            } else if (!medians.count(name) || run.repetitions <= 1) {
                medians[name] = nanoseconds(run);
            }
        }
    }

    std::map<std::string, Medians> medians;
};

std::string formatTime(double ns)
{
    char buf[32];
    if (ns < 1e3)
        std::snprintf(buf, sizeof buf, "%.0f ns", ns);
    else if (ns < 1e6)
        std::snprintf(buf, sizeof buf, "%.2f us", ns / 1e3);
    else
        std::snprintf(buf, sizeof buf, "%.2f ms", ns / 1e6);
    return buf;
}

} // namespace

void addRow(Row row) { rows().push_back(std::move(row)); }

int runBenchmarks(int argc, char** argv)
{
    std::string summaryFile;
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--summary=", 10) == 0)
            summaryFile = argv[i] + 10;
        else
            args.push_back(argv[i]);
    }
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data()))
        return 1;

    CollectingReporter reporter(isatty(STDOUT_FILENO) ? benchmark::ConsoleReporter::OO_Defaults
                                                      : benchmark::ConsoleReporter::OO_Tabular);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::ofstream tsv;
    if (!summaryFile.empty())
        tsv.open(summaryFile);
    // The ratio is taken on CPU time: on a quiet machine wall and CPU time agree, on a busy
    // one only the CPU time still says what the press itself costs.
    std::printf("\n%-30s %11s %11s %6s %5s %11s  %s\n", "action", "median", "floor", "ratio",
                "goal", "wall", "verdict");
    for (const Row& row : rows()) {
        const auto m = reporter.medians.find(row.measured);
        if (m == reporter.medians.end())
            continue; // filtered out, or it failed (the error is in the output above)
        if (row.floor.empty()) {
            std::printf("%-30s %11s %11s %6s %5s %11s  %s\n", row.measured.c_str(),
                        formatTime(m->second.cpu).c_str(), "-", "-", "-",
                        formatTime(m->second.wall).c_str(), "reference");
            if (tsv)
                tsv << row.group << '\t' << row.measured << '\t' << m->second.cpu << "\t0\t0\t0\t0\t"
                    << m->second.wall << "\t0\treference\t" << row.note << '\n';
            continue;
        }
        const auto f = reporter.medians.find(row.floor);
        if (f == reporter.medians.end())
            continue;
        const double ratio = m->second.cpu / f->second.cpu;
        // A goal of 0: only the absolute limit counts, the floor is shown for scale.
        bool met = row.goalRatio <= 0 || ratio <= row.goalRatio;
        if (row.limitNs > 0)
            met = met && m->second.cpu < row.limitNs;
        const char* verdict = met ? "met" : "MISSED";
        std::printf("%-30s %11s %11s %6.2f %4.1fx %11s  %s\n", row.measured.c_str(),
                    formatTime(m->second.cpu).c_str(), formatTime(f->second.cpu).c_str(), ratio,
                    row.goalRatio, formatTime(m->second.wall).c_str(), verdict);
        if (tsv)
            tsv << row.group << '\t' << row.measured << '\t' << m->second.cpu << '\t'
                << f->second.cpu << '\t' << ratio << '\t' << row.goalRatio << '\t' << row.limitNs
                << '\t' << m->second.wall << '\t' << f->second.wall << '\t' << verdict << '\t'
                << row.note << '\n';
    }
    return 0;
}

long statusKb(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0)
            return std::stol(line.substr(std::strlen(field)));
    return 0;
}

} // namespace bench
