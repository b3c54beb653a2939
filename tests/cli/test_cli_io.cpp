// helixor-calc as a real process under hostile input and failing output: every batch source a
// shell can hand it, output descriptors that refuse writes, the command line's usage errors,
// dates, text encodings and the order of results and messages. Each run has a generous time
// limit and a memory limit, so that a program that hangs or grows fails the test instead of
// the machine. HELIXOR_CALC in the environment runs the tests against another build.
#include "process/CalcProcess.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

using calcprocess::program;
using Outcome = calcprocess::Run;

const calcprocess::Options kLimits;

// Runs bash scripts with $B the program and $D a scratch directory.
class Shell : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QString path(const char* name) const { return dir.filePath(QLatin1String(name)); }

    void write(const char* name, const QByteArray& content) const
    {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }

    Outcome shell(const QString& script) const { return calcprocess::shell(script, dir.path()); }

    // The program with these arguments, each quoted for the shell, then the redirections.
    Outcome calc(const QStringList& args, const QString& redirections = {}) const
    {
        return shell(QStringLiteral("exec \"$B\" ") + calcprocess::quoted(args) + QLatin1Char(' ') + redirections);
    }

    QTemporaryDir dir;
};

const QByteArray kTwoLines = "stf,50,40\nstf,40,50\n";
const QByteArray kTwoResults = "1,Range,10.00\n1,Ratio,0.200\n2,Range,-10.00\n2,Ratio,0.800\n";

using BatchSources = Shell;

TEST_F(BatchSources, EverySourceIsReadLikeAFile)
{
    // Each source holds the same two lines; every one must give both results, whatever kind
    // of descriptor the program is handed.
    write("two.csv", kTwoLines);
    struct Source {
        const char* what;
        const char* script;
    } sources[] = {
        {"regular file", R"(exec "$B" --csv --batch "$D/two.csv")"},
        {"regular file as standard input", R"(exec "$B" --csv --batch - < "$D/two.csv")"},
        {"pipe as standard input", R"(cat "$D/two.csv" | "$B" --csv --batch -)"},
        {"/dev/stdin on a pipe", R"(cat "$D/two.csv" | "$B" --csv --batch /dev/stdin)"},
        {"/dev/stdin on a file", R"(exec "$B" --csv --batch /dev/stdin < "$D/two.csv")"},
        {"process substitution", R"(exec "$B" --csv --batch <(cat "$D/two.csv"))"},
        {"FIFO", R"(mkfifo "$D/fifo"; cat "$D/two.csv" > "$D/fifo" & exec "$B" --csv --batch "$D/fifo")"},
        {"FIFO whose data comes late",
         R"(mkfifo "$D/late"; { sleep 1; cat "$D/two.csv"; } > "$D/late" & exec "$B" --csv --batch "$D/late")"},
        {"process substitution whose data comes late",
         R"(exec "$B" --csv --batch <(sleep 1; cat "$D/two.csv"))"},
        {"pipe whose data comes late",
         R"({ sleep 1; printf 'stf,50,40\n'; sleep 1; printf 'stf,40,50\n'; } | "$B" --csv --batch -)"},
        {"CR line ends", R"(printf 'stf,50,40\rstf,40,50\r' | "$B" --csv --batch -)"},
        {"CR LF line ends, no end on the last line",
         R"(printf 'stf,50,40\r\nstf,40,50' | "$B" --csv --batch -)"},
        {"CR LF split over two writes",
         R"({ printf 'stf,50,40\r'; sleep 1; printf '\nstf,40,50\n'; } | "$B" --csv --batch -)"},
        {"UTF-8 byte order mark", R"(printf '\xef\xbb\xbfstf,50,40\nstf,40,50\n' | "$B" --csv --batch -)"},
        {"UTF-16 with its byte order mark",
         R"(printf '\xff\xfes\0t\0f\0,\x005\x000\0,\x004\x000\0\n\0s\0t\0f\0,\x004\x000\0,\x005\x000\0\n\0' | "$B" --csv --batch -)"},
        // The option's argument is the file, whatever its name.
        {"a file named like a command", R"(cd "$D" && cp two.csv swings && exec "$B" --csv --batch swings)"},
        {"a file named like a command, after =", R"(cd "$D" && cp two.csv stf && exec "$B" --batch=stf --csv)"},
    };
    for (const Source& s : sources) {
        SCOPED_TRACE(s.what);
        const Outcome r = shell(QString::fromLatin1(s.script));
        EXPECT_TRUE(r.ended) << r;
        EXPECT_EQ(r.exitCode, 0) << r;
        EXPECT_EQ(r.out, kTwoResults) << r;
        EXPECT_EQ(r.err, QByteArray()) << r;
    }
}

TEST_F(BatchSources, SourcesThatCannotBeReadAreUsageErrors)
{
    struct Source {
        const char* what;
        const char* script;
        const char* message;
    } sources[] = {
        {"closed standard input", R"(exec "$B" --batch - <&-)",
         "cannot read standard input: it is closed\n"},
        {"closed standard input by name", R"(exec "$B" --batch /dev/stdin <&-)",
         "cannot read /dev/stdin: standard input is closed\n"},
        {"a directory as standard input", R"(exec "$B" --batch - < "$D")",
         "cannot read standard input: is a directory\n"},
        {"a directory by name", R"(exec "$B" --batch "$D")", "is a directory\n"},
        {"a file that is not there", R"(exec "$B" --batch "$D/none.csv")",
         "/none.csv: No such file or directory\n"},
        {"a missing file named like a command", R"(cd "$D" && exec "$B" --batch uptrend)",
         "cannot read uptrend: No such file or directory\n"},
    };
    for (const Source& s : sources) {
        SCOPED_TRACE(s.what);
        const Outcome r = shell(QString::fromLatin1(s.script));
        EXPECT_TRUE(r.ended) << r;
        EXPECT_EQ(r.exitCode, 2) << r;
        EXPECT_TRUE(r.err.endsWith(s.message)) << r;
        EXPECT_EQ(r.out, QByteArray()) << r;
    }
}

TEST_F(BatchSources, AnEndlessLineIsCutOffAtTheLimitWithBoundedMemory)
{
    // /dev/zero has no line end at all: the first 64 KiB make a line too long, which is
    // reported, and nothing more is read.
    for (const char* script : {R"(exec "$B" --batch - < /dev/zero)", R"(exec "$B" --batch /dev/zero)"}) {
        SCOPED_TRACE(script);
        const Outcome r = shell(QString::fromLatin1(script));
        EXPECT_TRUE(r.ended) << r;
        EXPECT_EQ(r.exitCode, 1) << r;
        EXPECT_TRUE(r.err.startsWith("line 1: longer than 65536 bytes")) << r;
        EXPECT_LT(r.peakKb, kLimits.memoryLimitKb);
    }

    // At the limit a line is still read (here a blank one, skipped); one byte more is not,
    // and the lines before it have their results.
    write("limit.csv", "stf,50,40\n" + QByteArray(65536, ' ') + "\nstf,40,50\n");
    Outcome r = calc({"--csv", "--batch", path("limit.csv")});
    EXPECT_EQ(r.exitCode, 0) << r;
    EXPECT_EQ(r.out, "1,Range,10.00\n1,Ratio,0.200\n3,Range,-10.00\n3,Ratio,0.800\n");
    write("over.csv", "stf,50,40\n" + QByteArray(65537, ' ') + "\nstf,40,50\n");
    r = calc({"--csv", "--batch", path("over.csv")});
    EXPECT_EQ(r.exitCode, 1) << r;
    EXPECT_EQ(r.out, "1,Range,10.00\n1,Ratio,0.200\n");
    EXPECT_TRUE(r.err.startsWith("line 2: longer than 65536 bytes")) << r;
}

TEST_F(BatchSources, AnEmptySourceIsNoError)
{
    for (const char* script : {R"(exec "$B" --batch - < /dev/null)", R"(exec "$B" --batch /dev/null)",
                               R"(exec "$B" --batch /dev/null <&-)"}) {
        const Outcome r = shell(QString::fromLatin1(script));
        EXPECT_EQ(r.exitCode, 0) << r;
        EXPECT_EQ(r.out + r.err, QByteArray()) << r;
    }
}

// Late data on a standard input someone else made non-blocking: the program has to wait for
// it without spinning, and count only the lines that come.
TEST(NonBlockingInput, WaitsWithoutSpinningAndCountsOnlyRealLines)
{
    int in[2], out[2];
    // Close-on-exec, so that the program holds no copy of the writing end of its own input.
    ASSERT_EQ(pipe2(in, O_CLOEXEC), 0);
    ASSERT_EQ(pipe2(out, O_CLOEXEC), 0);
    ASSERT_EQ(fcntl(in[0], F_SETFL, fcntl(in[0], F_GETFL) | O_NONBLOCK), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, out[1], 2);
    const QByteArray exe = program().toLocal8Bit();
    char* const argv[] = {const_cast<char*>(exe.constData()), const_cast<char*>("--csv"),
                          const_cast<char*>("--batch"), const_cast<char*>("-"), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, exe.constData(), &actions, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    close(in[0]);
    close(out[1]);

    // Three seconds of nothing, then one line, then after another second the other.
    std::this_thread::sleep_for(std::chrono::seconds(3));
    ASSERT_EQ(::write(in[1], "stf,50,40\n", 10), 10);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    ASSERT_EQ(::write(in[1], "stf,40,50\n", 10), 10);
    close(in[1]);

    QByteArray output;
    QElapsedTimer clock;
    clock.start();
    char buf[4096];
    for (;;) {
        pollfd p{out[0], POLLIN, 0};
        if (poll(&p, 1, 100) > 0) {
            const ssize_t n = read(out[0], buf, sizeof buf);
            if (n <= 0)
                break;
            output.append(buf, n);
        }
        if (clock.elapsed() > kLimits.timeoutMs) {
            kill(pid, SIGKILL);
            break;
        }
    }
    close(out[0]);
    int status = 0;
    rusage usage{};
    ASSERT_EQ(wait4(pid, &status, 0, &usage), pid);
    const double cpuSeconds = usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6
                              + usage.ru_stime.tv_sec + usage.ru_stime.tv_usec / 1e6;
    ASSERT_TRUE(WIFEXITED(status)) << output.toStdString();
    EXPECT_EQ(WEXITSTATUS(status), 0) << output.toStdString();
    EXPECT_EQ(output, kTwoResults);
    // Four seconds of waiting cost next to nothing; a program reading again and again burns
    // seconds of processor time even on a busy machine.
    EXPECT_LT(cpuSeconds, 0.75);
}

using FailingOutput = Shell;

TEST_F(FailingOutput, AFailedWriteIsAnError)
{
    write("two.csv", kTwoLines);
    const QStringList forms[] = {
        {"uptrend", "10", "20"},
        {"--csv", "uptrend", "10", "20"},
        {"--json", "uptrend", "10", "20"},
        {"--iso", "dates-seq", "2002-01-01"},
        {"--help"},
        {"--version"},
        {"--batch", path("two.csv")},
        {"--json", "--batch", path("two.csv")},
    };
    for (const QStringList& args : forms) {
        SCOPED_TRACE(args.join(' ').toStdString());
        for (const char* target : {"> /dev/full", ">&-"}) {
            SCOPED_TRACE(target);
            const Outcome r = calc(args, QString::fromLatin1(target));
            EXPECT_TRUE(r.ended) << r;
            EXPECT_EQ(r.exitCode, 1) << r;
            EXPECT_TRUE(r.err.startsWith("cannot write to standard output: ")) << r;
        }
    }
    // Without results to write, a closed standard output is no error of its own.
    Outcome quiet = calc({"--batch", path("none.csv")}, QStringLiteral(">&-"));
    EXPECT_EQ(quiet.exitCode, 2) << quiet;
    EXPECT_FALSE(quiet.err.contains("cannot write")) << quiet;
    // A batch whose output fails stops reading: nobody would see its results.
    const Outcome r = shell(QStringLiteral(R"(yes stf,50,40 | head -n 200000 | "$B" --batch - > /dev/full)"));
    EXPECT_EQ(r.exitCode, 1) << r;
    EXPECT_EQ(r.err, "cannot write to standard output: No space left on device\n");
}

using CommandLine = Shell;

TEST_F(CommandLine, UsageErrorsAreNamedWithExitTwo)
{
    struct Case {
        QStringList args;
        const char* firstLine;
    } cases[] = {
        {{"--batch"}, "--batch takes a file name ('-' reads standard input)"},
        {{"--batch", ""}, "--batch takes a file name ('-' reads standard input)"},
        {{"--batch", "", "stf", "50", "40"}, "--batch takes a file name ('-' reads standard input)"},
        {{"--csv", "--json", "stf", "50", "40"}, "--csv and --json cannot be used together"},
        {{"--batch", "a", "--batch", "b"}, "--batch takes one file"},
        {{"--batch", "a", "stf", "50", "40"}, "--batch takes no command"},
        {{"stf", "50", "--json"}, "stf takes 2: stf HIGH LOW"},
        {{"stf", "50", "40", "--bogus"}, "unknown option --bogus"},
        {{"--nonsense"}, "unknown option --nonsense"},
        {{"--json=yes", "stf", "50", "40"}, "Unexpected value after '--json'."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const Outcome r = calc(c.args);
        EXPECT_EQ(r.exitCode, 2) << r;
        EXPECT_EQ(r.err.split('\n').first(), QByteArray(c.firstLine)) << r;
    }
}

TEST_F(CommandLine, OptionsStandAnywhereAndNegativePricesStayPrices)
{
    const Outcome first = calc({"--json", "uptrend", "10", "20"});
    ASSERT_EQ(first.exitCode, 0) << first;
    for (const QStringList& args : {QStringList{"uptrend", "10", "20", "--json"},
                                    QStringList{"uptrend", "--json", "10", "20"}}) {
        const Outcome r = calc(args);
        EXPECT_EQ(r.exitCode, 0) << r;
        EXPECT_EQ(r.out, first.out);
    }
    // Prices that begin with a minus sign are arguments, wherever the options stand.
    Outcome r = calc({"stf", "-.5", "-1e3", "--csv"});
    EXPECT_EQ(r.exitCode, 0) << r;
    EXPECT_EQ(r.out, "Range,999.50\nRatio,-1999.000\n");
    r = calc({"--csv", "uptrend", "-5", "10"});
    EXPECT_EQ(r.exitCode, 0) << r;
    EXPECT_TRUE(r.out.startsWith("Retrace,.236,")) << r;
    // Something like a price that is none is still read as a price, and refused as one.
    r = calc({"uptrend", "-e5", "10"});
    EXPECT_EQ(r.exitCode, 1) << r;
    EXPECT_EQ(r.err, "'-e5' is not a valid floating point value.\n");
    // After -- nothing is an option.
    r = calc({"--csv", "stf", "--", "--json", "1"});
    EXPECT_EQ(r.exitCode, 1) << r;
    EXPECT_EQ(r.err, "'--json' is not a valid floating point value.\n");
}

TEST_F(CommandLine, HelpAndVersionComeFromTheParser)
{
    const Outcome help = calc({"--help"});
    EXPECT_EQ(help.exitCode, 0) << help;
    EXPECT_TRUE(help.out.startsWith("Usage: helixor-calc [options] COMMAND ARGUMENTS...\n")) << help;
    // UTF-8 as written, not read as Latin-1 and written again.
    EXPECT_TRUE(help.out.contains("the pivot plus 13, 21 \xe2\x80\xa6 377 days")) << help;
    EXPECT_TRUE(help.out.contains("shares that capital \xc3\x97 margin buys at a price")) << help;
    EXPECT_TRUE(help.out.contains("  -h, --help ")) << help;
    EXPECT_EQ(calc({"-h"}).out, help.out);
    EXPECT_EQ(calc({"stf", "--help"}).out, help.out);

    const Outcome version = calc({"--version"});
    EXPECT_EQ(version.exitCode, 0) << version;
    EXPECT_EQ(version.out, "helixor-calc " HELIXOR_VERSION "\n");
}

// A usage error says what is wrong and how the one command is called: no screenful of help.
TEST_F(CommandLine, AUsageErrorNamesTheFaultAndTheCommandsUsage)
{
    struct Case {
        QStringList args;
        const char* err; // all of standard error
    } cases[] = {
        {{"stf", "50"}, "stf takes 2: stf HIGH LOW\nUsage: helixor-calc stf HIGH LOW\n"},
        {{"uptrend", "10", "20", "30"},
         "uptrend takes 2: uptrend LOW HIGH\n"
         "Usage: helixor-calc uptrend LOW HIGH\n"
         "       helixor-calc uptrend --from FILE [--threshold 5%]\n"},
        {{"swings"}, "swings takes a file: swings FILE [--threshold 5%]\nUsage: helixor-calc swings FILE [--threshold 5%]\n"},
        {{"stf", "50", "40", "--bogus"}, "unknown option --bogus\nUsage: helixor-calc stf HIGH LOW\n"},
        // A value the command cannot use says what it must be; a usage line would add nothing.
        {{"swings", "/nonexistent.csv"}, "cannot read nonexistent.csv: No such file or directory\n"},
        {{"dates-seq", "2002-13-01"}, "'2002-13-01' is not a date in the form YYYY-MM-DD\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const Outcome r = calc(c.args);
        EXPECT_EQ(r.exitCode, 2) << r;
        EXPECT_EQ(r.err, QByteArray(c.err)) << r;
        EXPECT_EQ(r.out, QByteArray()) << r;
    }
    // Without a command there is no one usage: the program's, and the names of its commands.
    for (const QStringList& args : {QStringList{}, QStringList{"bogus"}, QStringList{"--csv", "--json", "stf", "1", "2"}}) {
        SCOPED_TRACE(args.join(' ').toStdString());
        const Outcome r = calc(args);
        EXPECT_EQ(r.exitCode, 2) << r;
        EXPECT_TRUE(r.err.contains("Usage: helixor-calc [options] COMMAND ARGUMENTS...\n")) << r;
        EXPECT_TRUE(r.err.contains("swings, confluence, time-confluence,\nscan, evidence and watch")) << r;
        EXPECT_LE(r.err.count('\n'), 7) << r;
    }
}

// Options a command does not take, options given twice or empty, and values that would reach
// the toolkit unread: each a usage error naming its fault, exit status 2, nothing computed.
TEST_F(CommandLine, HostileOptionsAreUsageErrors)
{
    write("zz.csv", "Date,Open,High,Low,Close\n2024-01-01,10,10,10,10\n2024-01-02,20,20,20,20\n");
    const QString zz = path("zz.csv");
    const QByteArray confluenceUsage = "Usage: helixor-calc confluence PAGE PRICES... [PAGE PRICES...] [--tolerance 0.25%]\n";
    const QByteArray timeUsage = "Usage: helixor-calc time-confluence [ratio PIVOT1 PIVOT2] [pivot DATE]... [--days 1]\n";
    const QByteArray trendUsage = "Usage: helixor-calc uptrend LOW HIGH\n       helixor-calc uptrend --from FILE [--threshold 5%]\n";
    struct Case {
        QStringList args;
        QByteArray err;
    } cases[] = {
        {{"confluence", "uptrend", "10", "20", "--tolerance", "1%", "--tolerance", "2%"},
         "--tolerance is given twice\n" + confluenceUsage},
        {{"--tolerance=1%", "confluence", "uptrend", "10", "20", "--tolerance=1%"}, "--tolerance is given twice\n" + confluenceUsage},
        {{"confluence", "uptrend", "10", "20", "--tolerance", ""}, "--tolerance takes a value\n" + confluenceUsage},
        {{"confluence", "uptrend", "10", "20", "--tolerance="}, "--tolerance takes a value\n" + confluenceUsage},
        {{"confluence", "uptrend", "10", "20", "--days", "3"},
         "confluence takes --tolerance and --decimals, not --days; --days goes with time-confluence\n" + confluenceUsage},
        {{"time-confluence", "pivot", "2002-01-01", "--tolerance", "1%"},
         "time-confluence takes --days, not --tolerance; --tolerance goes with confluence, scan or evidence\n" + timeUsage},
        {{"time-confluence", "pivot", "2002-01-01", "--days", "1", "--days", "2"}, "--days is given twice\n" + timeUsage},
        {{"swings", zz, "--threshold", "5%", "--threshold", "6%"},
         "--threshold is given twice\nUsage: helixor-calc swings FILE [--threshold 5%]\n"},
        {{"stf", "50", "40", "--tolerance", "1%"},
         "stf takes no options; --tolerance goes with confluence, scan or evidence\nUsage: helixor-calc stf HIGH LOW\n"},
        // An empty file name is refused before anything tries to open it.
        {{"uptrend", "--from="}, "--from takes a file name\n" + trendUsage},
        {{"uptrend", "--from", ""}, "--from takes a file name\n" + trendUsage},
        // An option left without its value at the end of the line: the command's usage still.
        {{"uptrend", "--from"}, "--from takes a file name\n" + trendUsage},
        {{"confluence", "uptrend", "10", "20", "--tolerance"}, "--tolerance takes a value\n" + confluenceUsage},
        {{"swings", ""}, "swings takes a file name\nUsage: helixor-calc swings FILE [--threshold 5%]\n"},
        {{"uptrend", "--from", zz, "--from", zz}, "--from is given twice\n" + trendUsage},
        // A count of decimals no price is written with, or given to a command without prices.
        {{"uptrend", "10", "20", "--decimals", "9"},
         "--decimals takes a count of decimals from 0 to 8, or auto (as the prices), not '9'\n" + trendUsage},
        {{"uptrend", "10", "20", "--decimals="}, "--decimals takes a count of decimals from 0 to 8, or auto\n" + trendUsage},
        {{"uptrend", "--decimals", "2", "10", "20", "--decimals", "3"}, "--decimals is given twice\n" + trendUsage},
        {{"stf", "50", "40", "--decimals", "3"},
         "stf takes no options; --decimals goes with uptrend, downtrend, gap-up, gap-down, swings, "
         "confluence, scan or evidence\nUsage: helixor-calc stf HIGH LOW\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const Outcome r = calc(c.args);
        EXPECT_EQ(r.exitCode, 2) << r;
        EXPECT_EQ(r.err, c.err) << r;
        EXPECT_EQ(r.out, QByteArray()) << r;
    }
    // With --batch, only what holds for every line may stand on the command line.
    const Outcome from = calc({"--from", zz, "--batch", "-"}, QStringLiteral("< /dev/null"));
    EXPECT_EQ(from.exitCode, 2) << from;
    EXPECT_TRUE(from.err.startsWith("--from holds for one command, not a whole batch")) << from;
    const Outcome twice = calc({"--days", "1", "--days", "2", "--batch", "-"}, QStringLiteral("< /dev/null"));
    EXPECT_EQ(twice.exitCode, 2) << twice;
    EXPECT_TRUE(twice.err.startsWith("--days is given twice\n")) << twice;
    const Outcome count = calc({"--decimals", "12", "--batch", "-"}, QStringLiteral("< /dev/null"));
    EXPECT_EQ(count.exitCode, 2) << count;
    EXPECT_TRUE(count.err.startsWith("--decimals takes a count of decimals from 0 to 8")) << count;
}

using BatchLines = Shell;

// Each row: a command line, and the same words as a batch line. Both give the same results,
// or the same fault, which the batch reports for its line and goes on.
TEST_F(BatchLines, ABatchLineTakesWhatTheCommandLineTakes)
{
    write("zz.csv", "Date,Open,High,Low,Close\n2024-01-01,10,10,10,10\n2024-01-02,20,20,20,20\n"
                    "2024-01-03,15,15,15,15\n2024-01-04,25,25,25,25\n2024-01-05,22,22,22,22\n");
    const QString zz = path("zz.csv");
    struct Case {
        QStringList args;
        QString line;
        const char* fault; // nullptr: the line computes
    } cases[] = {
        {{"swings", zz}, "swings," + zz, nullptr},
        {{"swings", zz, "--threshold", "8%"}, "swings," + zz + ",--threshold,8%", nullptr},
        {{"swings", zz, "--threshold=20%"}, "swings,--threshold=20%," + zz, nullptr},
        {{"uptrend", "--from", zz}, "uptrend,--from," + zz, nullptr},
        {{"downtrend", "--from", zz, "--threshold", "20%"}, "downtrend,--threshold,20%,--from," + zz, nullptr},
        {{"confluence", "uptrend", "10", "20", "--tolerance", "0.05"}, "confluence,uptrend,10,20,--tolerance,0.05", nullptr},
        {{"time-confluence", "pivot", "2002-01-01", "pivot", "2002-01-02", "--days", "0"},
         "time-confluence,pivot,2002-01-01,pivot,2002-01-02,--days=0", nullptr},
        {{"stf", "--", "-5", "-10"}, "stf,--,-5,-10", nullptr},
        {{"confluence", "uptrend", "10", "20", "--days", "3"}, "confluence,uptrend,10,20,--days,3",
         "confluence takes --tolerance and --decimals, not --days; --days goes with time-confluence"},
        {{"confluence", "uptrend", "10", "20", "--tolerance", "1%", "--tolerance", "2%"},
         "confluence,uptrend,10,20,--tolerance,1%,--tolerance,2%", "--tolerance is given twice"},
        {{"uptrend", "--from="}, "uptrend,--from=", "--from takes a file name"},
        {{"uptrend", "1", "--from", zz}, "uptrend,1,--from," + zz, "uptrend --from FILE takes no prices"},
        {{"swings", zz, "--bogus"}, "swings," + zz + ",--bogus", "unknown option --bogus"},
        {{"gap-up", "10", "15", "17.125", "--decimals", "auto"}, "gap-up,10,15,17.125,--decimals,auto", nullptr},
        {{"swings", zz, "--decimals=4"}, "swings,--decimals=4," + zz, nullptr},
        {{"confluence", "uptrend", "10", "20", "--decimals", "0"}, "confluence,--decimals,0,uptrend,10,20", nullptr},
        {{"uptrend", "10", "20", "--decimals", "9"}, "uptrend,10,20,--decimals=9",
         "--decimals takes a count of decimals from 0 to 8, or auto (as the prices), not '9'"},
        {{"ma5", "1", "2", "3", "4", "5", "--decimals", "3"}, "ma5,1,2,3,4,5,--decimals,3",
         "ma5 takes no options; --decimals goes with uptrend, downtrend, gap-up, gap-down, swings, confluence, scan or evidence"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        const Outcome direct = calc(QStringList{"--csv"} + c.args);
        write("one.csv", c.line.toUtf8() + '\n');
        const Outcome batch = calc({"--csv", "--batch", path("one.csv")});
        if (c.fault) {
            EXPECT_EQ(direct.exitCode, 2) << direct;
            EXPECT_EQ(direct.err.split('\n').first(), QByteArray(c.fault)) << direct;
            EXPECT_EQ(batch.exitCode, 1) << batch; // the batch reports the line and goes on
            EXPECT_EQ(batch.err, "line 1: " + QByteArray(c.fault) + '\n') << batch;
            EXPECT_EQ(batch.out, QByteArray()) << batch;
            continue;
        }
        EXPECT_EQ(direct.exitCode, 0) << direct;
        EXPECT_EQ(batch.exitCode, 0) << batch;
        ASSERT_FALSE(direct.out.isEmpty()) << direct;
        QByteArray numbered;
        for (const QByteArray& l : direct.out.split('\n'))
            if (!l.isEmpty())
                numbered += "1," + l + '\n';
        EXPECT_EQ(batch.out, numbered);
        EXPECT_EQ(batch.err, direct.err.isEmpty() ? QByteArray() : "line 1: " + direct.err) << batch;
    }
    // A run's own option on a batch line is refused there, not taken for the whole run.
    write("csv.csv", "stf,50,40,--json\nstf,50,40\n");
    const Outcome r = calc({"--csv", "--batch", path("csv.csv")});
    EXPECT_EQ(r.exitCode, 1) << r;
    EXPECT_EQ(r.err, "line 1: --json holds for the whole run: give it on the command line\n") << r;
    EXPECT_EQ(r.out, "2,Range,10.00\n2,Ratio,0.200\n") << r;
}

using Dates = Shell;

TEST_F(Dates, OnlyYYYYMMDDIsADate)
{
    for (const char* text : {"2002-01-01 junk", "2002-01-01x", "2002-01-01T25:99", "2002-01-01T10:00",
                             " 2002-01-01", "2002-1-1", "2002-02-30", "0000-01-01",
                             "\xef\xbc\x92\xef\xbc\x90\xef\xbc\x90\xef\xbc\x92-01-01"}) {
        SCOPED_TRACE(text);
        const Outcome r = calc({"--iso", "dates-seq", QString::fromUtf8(text)});
        EXPECT_EQ(r.exitCode, 2) << r;
        EXPECT_EQ(r.err, "'" + QByteArray(text) + "' is not a date in the form YYYY-MM-DD\n");
        EXPECT_EQ(r.out, QByteArray());
        // time-confluence reads its dates with the same reader (it drops the blanks around
        // its words, which a batch line's fields may have).
        if (text[0] == ' ')
            continue;
        const Outcome time = calc({"--iso", "time-confluence", "pivot", QString::fromUtf8(text)});
        EXPECT_EQ(time.exitCode, 2) << time;
        EXPECT_EQ(time.err, r.err) << time;
        EXPECT_EQ(time.out, QByteArray());
    }
    const Outcome r = calc({"--iso", "--csv", "dates-seq", "2002-01-01"});
    EXPECT_EQ(r.exitCode, 0) << r;
    EXPECT_TRUE(r.out.startsWith("13 DAYS,2002-01-14\n")) << r;
}

TEST_F(Dates, ADateYYYYMMDDCannotWriteIsAnErrorInEveryForm)
{
    struct Case {
        QStringList args;
        const char* message;
    } cases[] = {
        {{"dates-seq", "9999-12-31"}, "13 DAYS: 13 Jan 10000 is outside the dates YYYY-MM-DD can write"},
        {{"dates-ratio", "0001-12-31", "0001-01-01"}, ".236: 7 Oct -0001 is outside the dates YYYY-MM-DD can write"},
        // One message for one fault, whichever command meets it.
        {{"time-confluence", "pivot", "9999-12-31"},
         "Pivot 1 +13: 13 Jan 10000 is outside the dates YYYY-MM-DD can write (0001-01-01 to 9999-12-31)"},
        {{"time-confluence", "ratio", "0001-12-31", "0001-01-01"},
         "Ratio .236: 7 Oct -0001 is outside the dates YYYY-MM-DD can write (0001-01-01 to 9999-12-31)"},
    };
    for (const Case& c : cases) {
        for (const char* form : {"--iso", "--csv", "--json"}) {
            QStringList args = c.args;
            args.prepend(QStringLiteral("--iso"));
            if (QLatin1String(form) != QLatin1String("--iso"))
                args.prepend(QString::fromLatin1(form));
            SCOPED_TRACE(args.join(' ').toStdString());
            const Outcome r = calc(args);
            EXPECT_EQ(r.exitCode, 1) << r;
            EXPECT_TRUE(r.err.startsWith(c.message)) << r;
            if (QLatin1String(form) == QLatin1String("--json")) {
                const QJsonObject o = QJsonDocument::fromJson(r.out).object();
                EXPECT_TRUE(o.value(QStringLiteral("error")).toString().startsWith(QLatin1String(c.message))) << r;
            } else {
                EXPECT_EQ(r.out, QByteArray()) << r; // no row with an empty date
            }
        }
    }
    // In the locale's format the date is written as the page writes it.
    const Outcome r = calc({"--csv", "dates-seq", "9999-12-31"});
    EXPECT_EQ(r.exitCode, 0) << r;
    EXPECT_TRUE(r.out.endsWith("377 DAYS,11 Jan 10001\n")) << r;
}

bool validUtf8(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder(bytes);
    return !decoder.hasError();
}

using Text = Shell;

TEST_F(Text, JsonIsValidUtf8AndTheCutKeepsCharactersWhole)
{
    // An emoji as the tenth character is two UTF-16 units: cut between them it would leave a
    // lone surrogate, which no UTF-8 can hold.
    Outcome r = calc({"--json", "stf", QString::fromUtf8("123456789\xf0\x9f\x98\x80"), "1"});
    EXPECT_EQ(r.exitCode, 1) << r;
    EXPECT_TRUE(validUtf8(r.out)) << r;
    EXPECT_EQ(QJsonDocument::fromJson(r.out).object().value(QStringLiteral("error")).toString(),
              QString::fromUtf8("'123456789\xf0\x9f\x98\x80' is not a valid floating point value."));
    EXPECT_TRUE(validUtf8(r.err)) << r;

    // Bytes that are no UTF-8 in a batch line, and control characters: valid JSON in valid
    // UTF-8, every control character escaped, none written raw.
    write("binary.csv", QByteArray("stf,\xff\xfe\x1b[31m,1\nstf,\xc2\x9b" "31m,1\nstf,50,40\n"));
    r = calc({"--json", "--batch", path("binary.csv")});
    EXPECT_EQ(r.exitCode, 1) << r;
    EXPECT_TRUE(validUtf8(r.out)) << r;
    const QList<QByteArray> lines = r.out.trimmed().split('\n');
    ASSERT_EQ(lines.size(), 3) << r;
    for (const QByteArray& line : lines) {
        QJsonParseError error{};
        QJsonDocument::fromJson(line, &error);
        EXPECT_EQ(error.error, QJsonParseError::NoError) << line.toStdString();
    }
    EXPECT_EQ(QJsonDocument::fromJson(lines[2]).object().value(QStringLiteral("line")).toInt(), 3);
    for (const QByteArray& bytes : {r.out, r.err}) {
        EXPECT_FALSE(bytes.contains('\x1b')) << r;
        EXPECT_FALSE(bytes.contains("\xc2\x9b")) << r;
    }
    EXPECT_TRUE(r.out.contains("\\u001b[31m")) << r;
    EXPECT_TRUE(r.out.contains("\\u009b31m")) << r;
    EXPECT_TRUE(r.err.startsWith("line 1: '\xef\xbf\xbd\xef\xbf\xbd\\x1b[31m' is not a valid")) << r;
}

TEST_F(Text, ControlCharactersAreEscapedInMessages)
{
    const Outcome r = calc({"stf", QStringLiteral("\x1b[31mRED"), "1"});
    EXPECT_EQ(r.exitCode, 1) << r;
    EXPECT_EQ(r.err, "'\\x1b[31mRED' is not a valid floating point value.\n");
    const Outcome unknown = calc({"\x07\x08zap"});
    EXPECT_EQ(unknown.exitCode, 2) << unknown;
    EXPECT_TRUE(unknown.err.startsWith("unknown command '\\x07\\x08zap'")) << unknown;
}

// A message's own line breaks are line breaks; every other control character, the carriage
// return among them, is escaped, in a message as in what it quotes.
TEST_F(Text, LineBreaksStayLineBreaksOtherControlsAreEscaped)
{
    write("none.csv", "Date,Open,High,Low,Close\nx,1,2,0,1\n2024-01-02,1,1,2,1\n");
    const QString none = path("none.csv");
    struct Case {
        QStringList args;
        int exitCode;
        const char* err;
    } cases[] = {
        {{"stf", QStringLiteral("\x1b[31m\n"), "1"}, 1, "'\\x1b[31m\n' is not a valid floating point value.\n"},
        {{"stf", QStringLiteral("1\r2"), "1"}, 1, "'1\\x0d2' is not a valid floating point value.\n"},
        {{"stf", QStringLiteral("1\t2"), "1"}, 1, "'1\\x092' is not a valid floating point value.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const Outcome r = calc(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << r;
        EXPECT_EQ(r.err, QByteArray(c.err)) << r;
    }

    // A history of which no row can be read: the reason, then its rows one a line.
    for (const QStringList& args : {QStringList{"swings", none}, QStringList{"uptrend", "--from", none}}) {
        SCOPED_TRACE(args.join(' ').toStdString());
        const Outcome r = calc(args);
        EXPECT_EQ(r.exitCode, 2) << r;
        const QList<QByteArray> lines = r.err.split('\n');
        ASSERT_GE(lines.size(), 3) << r;
        EXPECT_TRUE(lines[0].endsWith("none.csv: no row could be read.")) << r;
        EXPECT_TRUE(lines[1].startsWith("2 rows were skipped")) << r;
        EXPECT_FALSE(r.err.contains("\\x0a")) << r;
    }
    // In a batch the message's further lines stand indented under its first, so that none of
    // them reads as a line of the batch of its own.
    write("batch.csv", ("swings," + none + "\nstf,50,40\n").toUtf8());
    const Outcome batch = calc({"--csv", "--batch", path("batch.csv")});
    EXPECT_EQ(batch.exitCode, 1) << batch;
    EXPECT_EQ(batch.out, "2,Range,10.00\n2,Ratio,0.200\n") << batch;
    const QList<QByteArray> lines = batch.err.trimmed().split('\n');
    ASSERT_GE(lines.size(), 3) << batch;
    EXPECT_TRUE(lines[0].startsWith("line 1: ")) << batch;
    for (qsizetype i = 1; i < lines.size(); ++i)
        EXPECT_TRUE(lines[i].startsWith("  ")) << batch;
    // JSON writes the line break as JSON does, inside its string.
    const Outcome json = calc({"--json", "swings", none});
    EXPECT_EQ(json.exitCode, 2) << json;
    EXPECT_TRUE(QJsonDocument::fromJson(json.out).object().value(QStringLiteral("error")).toString().contains(
        QStringLiteral("no row could be read.\n")))
        << json;
}

// A count the command line writes is singular for one.
TEST_F(Text, ACountOfOneIsSingular)
{
    write("one.csv", "Date,Open,High,Low,Close\n2024-01-01,10,10,10,10\n2024-01-02,1,1,2,1\n2024-01-03,20,20,20,20\n");
    write("two.csv", "Date,Open,High,Low,Close\n2024-01-01,10,10,10,10\n2024-01-02,1,1,2,1\n2024-01-03,x,1,1,1\n"
                     "2024-01-04,20,20,20,20\n");
    struct Case {
        QStringList args;
        const char* count;
    } cases[] = {
        {{"swings", path("one.csv")}, "1 row was skipped"},
        {{"swings", path("two.csv")}, "2 rows were skipped"},
        {{"uptrend", "--from", path("one.csv")}, "1 row was skipped"},
        {{"uptrend", "--from", path("two.csv")}, "2 rows were skipped"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const Outcome r = calc(c.args);
        EXPECT_EQ(r.exitCode, 1) << r; // the results stand, short of the rows left out
        EXPECT_TRUE(r.err.startsWith(c.count)) << r;
        EXPECT_FALSE(r.out.isEmpty()) << r;
    }
}

TEST_F(Text, ResultsAndMessagesComeInLineOrder)
{
    // Both to one place, as with 2>&1: each line's results or message where the line stands.
    write("mixed.csv", "stf,50,40\nstf,x,1\nstf,40,50\ngap-down,15,20,18\nnonsense\nstf,1,2\n");
    for (const char* how : {"2>&1", "2>&1 | cat; exit ${PIPESTATUS[0]}"}) {
        SCOPED_TRACE(how);
        const Outcome r = shell(QStringLiteral(R"("$B" --csv --batch "$D/mixed.csv" %1)").arg(QLatin1String(how)));
        EXPECT_EQ(r.exitCode, 1) << r;
        EXPECT_EQ(r.out,
                  "1,Range,10.00\n1,Ratio,0.200\n"
                  "line 2: 'x' is not a valid floating point value.\n"
                  "3,Range,-10.00\n3,Ratio,0.800\n"
                  "line 4: OOPS Reversal Must be Highest. Gap High is Lower than Reversal. Gap Low Must Be Lowest of All\n"
                  "4,Gap High,25.00\n4,Center,23.00\n4,Gap Low,21.00\n"
                  "line 5: unknown command 'nonsense' (see helixor-calc --help)\n"
                  "6,Range,-1.00\n6,Ratio,0.500\n");
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
