#pragma once

#include <QStringList>

// helixor-calc as a function: its arguments in, its exit status out, its input and output on
// the descriptors given. main() runs it on the process's own; the benchmarks and tests on
// others.
namespace cli {

enum Exit { kOk = 0, kCalculationError = 1, kUsage = 2 };

struct Descriptors {
    int input = 0;   // the batch source of --batch -
    int output = 1;  // results, --help and --version
    int messages = 2;
    // Set when the program started without standard input (the descriptor is then held by
    // something else): --batch - reports it.
    bool inputClosed = false;
};

// The arguments without the program's name.
int run(const QStringList& arguments, const Descriptors& descriptors = {});

// The --help text.
QString helpText();

} // namespace cli
