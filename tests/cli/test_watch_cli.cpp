// helixor-calc watch as a process, its files appended to by another process as a platform
// appends: each alert's line within a second of the bar's line end, a half-written line not
// read, a bar rewritten in place not told twice, a rewritten file, --near, SIGINT and SIGTERM
// ending it with status 0, and bad usage with status 2.
#include "cases/AppendingWriter.h"
#include "process/CalcProcess.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <csignal>

namespace {

// The time a line takes to appear after its bar's line end is written.
constexpr int kSecondMs = 1000;

// Both closes lie under the 1.1050 and over the 1.0900-1.0950 zone of the first test, so neither
// alert is met before something is appended.
const QByteArray kHistory = "Date,Open,High,Low,Close\n"
                            "2024-01-01,1.10,1.11,1.09,1.1000\n"
                            "2024-01-02,1.10,1.11,1.09,1.1010\n";

using cases::appendFromAnotherProcess;

// One running watch. What it prints gathers in `out` for the whole test, so the counts asked of
// lines() are totals since the start, not since the last call.
struct Watch {
    QProcess process;
    QByteArray out;

    explicit Watch(const QStringList& args)
    {
        process.start(calcprocess::program(), QStringList{QStringLiteral("watch")} + args);
        EXPECT_TRUE(process.waitForStarted());
        // Ready once it says what it watches.
        QDeadlineTimer deadline(20000);
        QByteArray err;
        // The wait listens to standard output, QProcess's default read channel, so text on
        // standard error does not end it early; the 100 ms slices bound how late that text is
        // picked up. A watch that exits at once ends the loop without using up the 20 s.
        while (!err.contains("watching") && !deadline.hasExpired() && process.state() == QProcess::Running) {
            process.waitForReadyRead(100);
            err += process.readAllStandardError();
        }
        EXPECT_TRUE(err.contains("watching")) << err.toStdString();
    }
    ~Watch()
    {
        // A failed ASSERT leaves a test before stop(), so the child may still run here. The tests
        // declare their folder before the Watch, so the child is gone before the folder is
        // removed.
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished();
        }
    }
    // Standard output's lines once there are `count` of them, waiting at most `ms`.
    QList<QByteArray> lines(int count, int ms)
    {
        QDeadlineTimer deadline(ms);
        // Counts line ends, so a line that has arrived in part keeps the loop going. Asking for
        // one line more than expected makes the call wait its full time, which is how the tests
        // show that nothing further came.
        while (out.count('\n') < count && !deadline.hasExpired()) {
            process.waitForReadyRead(20);
            out += process.readAllStandardOutput();
        }
        // The piece after the last line end is empty and would count as a line, so empty pieces
        // are dropped.
        QList<QByteArray> l = out.split('\n');
        l.removeAll(QByteArray());
        return l;
    }
    int stop(int signal)
    {
        ::kill(process.processId(), signal);
        EXPECT_TRUE(process.waitForFinished(10000));
        out += process.readAllStandardOutput();
        // Tells a watch that caught the signal and returned from one the signal killed, for which
        // the exit code has no meaning.
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        return process.exitCode();
    }
};

TEST(WatchCli, AppendedBarsFireTheirAlertsWithinASecond)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("EURUSD.csv"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(kHistory);
    }
    Watch w({path, QStringLiteral("--alert"),
             QStringLiteral("EURUSD above 1.1050; EURUSD enters 1.0900-1.0950 every")});

    // A half-written line is not read: 1.10 of 1.1060 would not cross.
    appendFromAnotherProcess(path, "2024-01-03,1.10,1.11,1.09,1.10");
    // Longer than the second allowed for an alert, so silence here means the row was held back,
    // not that it was late.
    EXPECT_TRUE(w.lines(1, 1500).isEmpty()) << w.out.toStdString();

    QElapsedTimer since;
    // Completes the row to a close of 1.1060, which after 1.1010 crosses 1.1050. The clock starts
    // once the append has returned and serves the failure message; the limit itself is the time
    // given to lines().
    appendFromAnotherProcess(path, "60\n");
    since.start();
    auto l = w.lines(1, kSecondMs);
    ASSERT_EQ(l.size(), 1) << "within " << since.elapsed() << " ms";
    EXPECT_EQ(l[0].toStdString(), "2024-01-03\tEURUSD\tclose crosses above 1.105\t1.106");

    // The platform writes the same bar again, updated: told once.
    appendFromAnotherProcess(path, "2024-01-03,1.10,1.11,1.09,1.1070\n");
    EXPECT_EQ(w.lines(2, 1500).size(), 1);

    since.restart();
    appendFromAnotherProcess(path, "2024-01-04,1.10,1.11,1.09,1.0920\n");
    l = w.lines(2, kSecondMs);
    // 1.0920 lies in the zone after a close above it; `out` still holds the first line, so the new
    // one is the second.
    ASSERT_EQ(l.size(), 2) << "within " << since.elapsed() << " ms";
    EXPECT_EQ(l[1].toStdString(), "2024-01-04\tEURUSD\tenters the zone 1.090 – 1.095\t1.092");

    EXPECT_EQ(w.stop(SIGINT), 0);
}

TEST(WatchCli, ARewrittenFileIsReadAgainAndOnlyItsNewBarsCount)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("HLX.csv"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Date,Open,High,Low,Close\n2024-01-01,10,10,10,10\n2024-01-02,10,10,10,10.5\n");
    }
    // Near at 1% of 10 reaches from 9.9 to 10.1, and "every" keeps the alert on after it has
    // fired.
    Watch w({path, QStringLiteral("--alert"), QStringLiteral("HLX below 10 every"), QStringLiteral("--near"),
             QStringLiteral("1%")});
    // Rewritten whole (a platform's new export): the old bars again, one new one after them.
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("Date,Open,High,Low,Close\n2024-01-01,10,10,10,9\n2024-01-02,10,10,10,10.5\n"
                "2024-01-03,10,10,10,9.95\n");
    }
    auto l = w.lines(1, 3000);
    // 10.5 to 9.95 crosses below 10. It also comes within the 1%, but is told as the crossing
    // alone: the second line, further down, belongs to a later bar.
    ASSERT_EQ(l.size(), 1) << w.out.toStdString();
    EXPECT_EQ(l[0].toStdString(), std::string("2024-01-03\tHLX\tclose crosses below 10.00\t9.95"))
        << "day 1's 9 is no news, only what came after the last bar seen";
    // Both rows come in one append. 12 lies outside the 1% again, so 10.05 is a new approach: 0.05
    // from the level yet still over it, hence near and not a crossing.
    appendFromAnotherProcess(path, "2024-01-04,10,10,10,12\n2024-01-05,10,10,10,10.05\n");
    l = w.lines(2, 3000);
    ASSERT_EQ(l.size(), 2);
    EXPECT_EQ(l[1].toStdString(), std::string("2024-01-05\tHLX\tnear: close crosses below 10.00\t10.05"));
    EXPECT_EQ(w.stop(SIGTERM), 0);
}

TEST(WatchCli, BadUsageIsStatusTwo)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("HLX.csv"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(kHistory);
    }
    const QString fifo = dir.filePath(QStringLiteral("prices.fifo"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // `says` is a fragment that standard error must contain, so that status 2 for some other
    // reason does not pass.
    struct Case {
        const char* what;
        QStringList args;
        const char* says;
    } cases[] = {
        {"no file", {QStringLiteral("watch"), QStringLiteral("--alert"), QStringLiteral("A above 1")}, "watch takes"},
        {"an alert that does not read",
         {QStringLiteral("watch"), path, QStringLiteral("--alert"), QStringLiteral("HLX sideways 1")}, "sideways"},
        {"a bad --near",
         {QStringLiteral("watch"), path, QStringLiteral("--alert"), QStringLiteral("HLX above 1"),
          QStringLiteral("--near"), QStringLiteral("close")},
         "--near"},
        {"a file that is not there",
         {QStringLiteral("watch"), dir.filePath(QStringLiteral("none.csv")), QStringLiteral("--alert"),
          QStringLiteral("HLX above 1")},
         "none.csv"},
        // Neither grows as a file does; a FIFO without a writer would hold the open for good.
        {"a FIFO", {QStringLiteral("watch"), fifo, QStringLiteral("--alert"), QStringLiteral("HLX above 1")},
         "cannot follow prices.fifo"},
        {"a device", {QStringLiteral("watch"), QStringLiteral("/dev/zero"), QStringLiteral("--alert"),
                      QStringLiteral("HLX above 1")},
         "cannot follow zero"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const calcprocess::Run r = calcprocess::run(c.args);
        ASSERT_TRUE(r.ended) << r;
        EXPECT_EQ(r.exitCode, 2) << r;
        EXPECT_TRUE(r.errText().contains(QLatin1String(c.says))) << r;
    }
    // No --alert and none kept: an empty settings folder.
    QTemporaryDir config;
    calcprocess::Options o;
    // The settings folder is an empty one, so alerts kept by the user who runs the tests are not
    // picked up. exec puts the program in the shell's place, so the status is its own.
    const calcprocess::Run r = calcprocess::shell(
        QStringLiteral("XDG_CONFIG_HOME=%1 exec \"$B\" watch \"$D/HLX.csv\"").arg(config.path()), dir.path(), o);
    EXPECT_EQ(r.exitCode, 2) << r;
    EXPECT_TRUE(r.errText().contains(QLatin1String("no alert"))) << r;
}

TEST(WatchCli, AlertsKeptInTheSettingsAreWatched)
{
    QTemporaryDir dir, config;
    const QString path = dir.filePath(QStringLiteral("HLX.csv"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(kHistory);
    }
    // The settings as the window writes them.
    {
        QFile s(config.filePath(QStringLiteral("Helixor 3 Fibonacci Calculator.conf")));
        ASSERT_TRUE(s.open(QIODevice::WriteOnly));
        s.write("[Alerts]\nlist=HLX above 1.2 | on, HLX below 1.0 | off\n");
    }
    // Watch starts its process in the constructor, with no way to give it an environment, so this
    // test runs its own. The system's environment is kept and one variable replaced, which has to
    // happen before start().
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(calcprocess::program(), {QStringLiteral("watch"), path});
    ASSERT_TRUE(p.waitForStarted());
    QByteArray err;
    QDeadlineTimer deadline(20000);
    while (!err.contains("watching") && !deadline.hasExpired() && p.state() == QProcess::Running) {
        p.waitForReadyRead(100);
        err += p.readAllStandardError();
    }
    EXPECT_TRUE(err.contains("for 1 alert;")) << err.toStdString() << " (the one that is off is left out)";
    // 1.25 after 1.1010 crosses the 1.2 of the alert that is on.
    appendFromAnotherProcess(path, "2024-01-03,1,1,1,1.25\n");
    QByteArray out;
    QDeadlineTimer line(3000);
    while (!out.contains('\n') && !line.hasExpired()) {
        p.waitForReadyRead(20);
        out += p.readAllStandardOutput();
    }
    EXPECT_TRUE(out.startsWith("2024-01-03\tHLX\tclose crosses above 1.2")) << out.toStdString();
    ::kill(p.processId(), SIGTERM);
    ASSERT_TRUE(p.waitForFinished(10000));
    EXPECT_EQ(p.exitCode(), 0);
}

} // namespace

// The tests drive QProcess through its waitFor calls, so the application object exists but its
// event loop is not run.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
