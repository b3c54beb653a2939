#pragma once

// helixor-calc as a real process, for every test that runs it: with its arguments and standard
// input, or inside a bash script (redirections, pipes, FIFOs). Each run has a time limit and a
// memory limit, so that a program that hangs or grows fails its test instead of the machine.
// HELIXOR_CALC in the environment runs the tests against another build.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <ostream>
#include <vector>

namespace calcprocess {

// A build with AddressSanitizer holds more than the program itself does: the sanitizer's
// shadow of the heap and its quarantine of freed blocks. Memory bounds that tell a bounded
// program from a growing one are taken this many times over in such a build.
#if defined(__SANITIZE_ADDRESS__)
constexpr qint64 kMemoryScale = 2;
#else
constexpr qint64 kMemoryScale = 1;
#endif

struct Options {
    QByteArray input;          // written to standard input, which is then closed
    bool cLocale = true;       // LC_ALL=C.UTF-8; false keeps the test's own locale
    int timeoutMs = 60000;     // a run takes well under a second
    qint64 memoryLimitKb = 256 * 1024;
};

struct Run {
    bool ended = false; // by itself, within the time and memory limits
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
    qint64 peakKb = 0;  // the largest resident size seen while it ran

    QString outText() const { return QString::fromUtf8(out); }
    QString errText() const { return QString::fromUtf8(err); }
    // Standard output's lines, blank ones left out.
    QStringList outLines() const;
};

std::ostream& operator<<(std::ostream& os, const Run& r);

// The resident size of a running process, in KiB (0 when it cannot be read).
qint64 residentKb(qint64 pid);

// The program under test.
QString program();

// The program with these arguments.
Run run(const QStringList& args, const Options& options = {});

// A bash script with $B the program and $D the given folder. Scripts start the program with
// exec where they can, so that the memory watched is the program's own.
Run shell(const QString& script, const QString& folder, const Options& options = {});

// The arguments quoted for bash, each in single quotes, joined by blanks.
QString quoted(const QStringList& args);

// The comma-separated output's lines, each split into its cells by the quoting rule the program
// reads CSV with (a price written with a decimal comma stands in quotes).
std::vector<QStringList> csvRows(const QString& csv);

} // namespace calcprocess
