#pragma once

#include <benchmark/benchmark.h>

#include <string>

// One row of the benchmarks' summary: a measured action beside the floor it is held against,
// both measured in the same run. Every benchmark program registers its rows, runs Google
// Benchmark as usual and then prints the rows as medians and ratios.
namespace bench {

struct Row {
    std::string group;       // "core", "press"
    std::string measured;    // benchmark name of the action
    std::string floor;       // benchmark name of its floor; empty for a row shown for reference
    double goalRatio = 0;    // measured / floor must stay within this (0: no ratio goal)
    double limitNs = 0;      // and, when not 0, the measured CPU median below this many ns
    std::string note;        // what the floor consists of
};

void addRow(Row row);

// Runs the registered benchmarks and prints the summary. Besides Google Benchmark's own
// flags it takes --summary=FILE: the rows are also written there as tab-separated values
// (group, action, CPU median ns, floor CPU median ns, ratio, goal, limit ns, wall median ns,
// floor wall median ns, verdict, note) for scripts/bench to merge into one table. Medians are
// those of the repetitions when the run is repeated (--benchmark_repetitions).
int runBenchmarks(int argc, char** argv);

// A figure of this process's memory from /proc/self/status, in KiB ("VmHWM:" the peak
// resident size, "VmRSS:" the resident size now); 0 when it cannot be read.
long statusKb(const char* field);

} // namespace bench
