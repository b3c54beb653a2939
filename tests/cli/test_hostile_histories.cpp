// helixor-calc on bar histories and levels no one would write on purpose: sources that fail or
// never end, rows that cannot be read by the million, numbers at the ends of the double range,
// a column written two ways, other encodings and line ends. Each run has a time limit and a
// memory limit, so a program that hangs or grows fails its case instead of the machine.
#include "process/CalcProcess.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using calcprocess::Options;

namespace {

const QString kHeader = QStringLiteral("Date,Open,High,Low,Close\n");

// helixor-calc when it grew with every bad row: about 100 bytes a row, so a million rows take
// some 100 MB on top of the program; held to the good bars, it stays near its start.
constexpr qint64 kBoundedKb = 64 * 1024 * calcprocess::kMemoryScale;

class HostileHistories : public ::testing::Test {
protected:
    QString write(const char* name, const QByteArray& bytes)
    {
        QFile f(dir.filePath(QLatin1String(name)));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    }
    static QStringList args(std::initializer_list<const char*> words)
    {
        QStringList list;
        for (const char* w : words)
            list << QString::fromUtf8(w);
        return list;
    }
    QTemporaryDir dir;
};

// What the reader says of a source no history is: a line beyond its limit (as its message may
// write the limit), or bytes no text holds (/dev/zero's NULs).
bool refusesAsNoHistory(const QString& text)
{
    for (const char* form : {"65536", "65,536", "64 KiB", "64 KB", "is not a text file"})
        if (text.contains(QLatin1String(form)))
            return true;
    return false;
}

} // namespace

// A source whose read fails is said to be so, as --batch says it, not taken for an empty file.
TEST_F(HostileHistories, AReadErrorIsReportedAsSuch)
{
    for (const QStringList& command : {args({"swings", "/proc/self/mem"}), args({"uptrend", "--from", "/proc/self/mem"})}) {
        SCOPED_TRACE(command.join(QLatin1Char(' ')).toStdString());
        const calcprocess::Run r = calcprocess::run(command);
        ASSERT_TRUE(r.ended) << r;
        EXPECT_EQ(r.exitCode, 2) << r;
        EXPECT_TRUE(r.errText().startsWith(QStringLiteral("cannot read mem: Input/output error"))) << r;
        EXPECT_TRUE(r.out.isEmpty()) << r;
    }
}

// A million unreadable rows through a pipe: counted, the first twenty named, the bars read,
// and the memory held to the bars.
TEST_F(HostileHistories, BadRowsFromAPipeAreCountedNotKept)
{
    Options o;
    o.memoryLimitKb = kBoundedKb;
    const calcprocess::Run r = calcprocess::shell(
        QStringLiteral("exec $B swings /dev/stdin --csv --iso < <(printf 'Date,Open,High,Low,Close\\n'; "
                       "yes x,1,2,0,1 | head -n 1000000; printf '2024-01-02,10,10,10,10\\n2024-01-03,20,20,20,20\\n')"),
        dir.path(), o);
    ASSERT_TRUE(r.ended) << r;
    EXPECT_LE(r.peakKb, kBoundedKb);
    EXPECT_EQ(r.exitCode, 1) << r; // a table with rows left out is said, and is no success
    EXPECT_EQ(r.outText(), QStringLiteral("Date,Swing,Price,Change %,Bars\n2024-01-02,Low,10.00,,\n"
                                          "2024-01-03,High (open),20.00,100.00,1\n"));
    EXPECT_TRUE(r.errText().contains(QStringLiteral("1000000 rows were skipped:"))) << r;
    EXPECT_TRUE(r.errText().contains(QStringLiteral("line 2: unreadable date \"x\""))) << r;
    EXPECT_TRUE(r.errText().contains(QStringLiteral("line 21: unreadable date \"x\""))) << r;
    EXPECT_FALSE(r.errText().contains(QStringLiteral("line 22:"))) << r;
    EXPECT_TRUE(r.errText().contains(QStringLiteral("and 999980 more"))) << r;
}

// An endless stream of bad rows: the program reads on for as long as it is let, its memory
// never growing; the time limit ends it.
TEST_F(HostileHistories, AnEndlessStreamOfBadRowsNeverGrowsTheProgram)
{
    Options o;
    o.memoryLimitKb = kBoundedKb;
    o.timeoutMs = 4000;
    const calcprocess::Run r = calcprocess::shell(
        QStringLiteral("exec $B swings /dev/stdin < <(printf 'Date,Open,High,Low,Close\\n'; yes x,1,2,0,1)"),
        dir.path(), o);
    EXPECT_FALSE(r.ended) << r; // nothing ends the stream: the time limit stops the program
    EXPECT_GT(r.peakKb, 0);
    EXPECT_LE(r.peakKb, kBoundedKb);
}

// Sources that never end a line, and some never end at all: each ends its read at once, with
// one line naming the source and why (a line beyond the limit, or no text at all), before the
// time and memory limits would stop it, and prints nothing on standard output.
TEST_F(HostileHistories, ASourceWithoutLineEndsEndsTheReadWithOneLine)
{
    const struct {
        const char* what;
        const char* script;
        const char* name; // as the message calls the source
    } cases[] = {
        {"/dev/zero", "exec $B swings /dev/zero", "zero"},
        {"a FIFO fed without line ends", "mkfifo $D/p && { yes x | tr -d '\\n' > $D/p & } && exec $B swings $D/p", "p"},
        {"a pipe fed without line ends", "exec $B swings /dev/stdin < <(yes x | tr -d '\\n')", "stdin"},
        {"uptrend --from /dev/zero", "exec $B uptrend --from /dev/zero", "zero"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir folder;
        Options o;
        o.memoryLimitKb = kBoundedKb;
        o.timeoutMs = 10000; // a read of 64 KiB takes milliseconds; a hang meets this
        const calcprocess::Run r = calcprocess::shell(QString::fromUtf8(c.script), folder.path(), o);
        EXPECT_TRUE(r.ended) << r;
        if (!r.ended)
            continue;
        EXPECT_EQ(r.exitCode, 2) << r;
        EXPECT_TRUE(r.out.isEmpty()) << r;
        const QString message = r.errText().trimmed();
        EXPECT_FALSE(message.contains(QLatin1Char('\n'))) << r;
        EXPECT_TRUE(message.startsWith(QLatin1String(c.name))) << r;
        EXPECT_TRUE(refusesAsNoHistory(message)) << r;
    }
}

// A batch line reading /dev/zero fails as any bad line does, named by its number, and the
// lines around it are answered.
TEST_F(HostileHistories, ABatchLineFromDevZeroFailsAloneAndTheBatchGoesOn)
{
    write("batch.txt", "stf,50,40\nuptrend,--from,/dev/zero\nstf,40,50\n");
    Options o;
    o.memoryLimitKb = kBoundedKb;
    o.timeoutMs = 10000;
    const calcprocess::Run r = calcprocess::shell(QStringLiteral("exec $B --csv --batch $D/batch.txt"), dir.path(), o);
    ASSERT_TRUE(r.ended) << r;
    EXPECT_EQ(r.exitCode, 1) << r;
    const QStringList errors = r.errText().trimmed().split(QLatin1Char('\n'));
    ASSERT_EQ(errors.size(), 1) << r;
    EXPECT_TRUE(errors[0].startsWith(QStringLiteral("line 2: zero"))) << r;
    EXPECT_TRUE(refusesAsNoHistory(errors[0])) << r;
    QStringList answered; // the batch line each output row answers
    for (const QStringList& row : calcprocess::csvRows(r.outText()))
        answered << row.value(0);
    EXPECT_EQ(answered, (QStringList{QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("3")})) << r;
}

// A watchlist folder where one "history" is a link to /dev/zero: the good history is scanned,
// the bad one named with why, and the scan says that a file was not read.
TEST_F(HostileHistories, AScanReadsTheGoodHistoryBesideALinkToDevZero)
{
    QDir(dir.path()).mkdir(QStringLiteral("list"));
    write("list/GOOD.csv", (kHeader + QStringLiteral("2024-01-02,10,10,10,10\n2024-01-03,20,20,20,20\n"
                                                    "2024-01-04,15,15,15,15\n"))
                               .toUtf8());
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), dir.filePath(QStringLiteral("list/ZERO.csv"))));
    Options o;
    o.memoryLimitKb = kBoundedKb;
    o.timeoutMs = 10000;
    const calcprocess::Run r = calcprocess::shell(QStringLiteral("exec $B scan $D/list --csv"), dir.path(), o);
    ASSERT_TRUE(r.ended) << r;
    EXPECT_EQ(r.exitCode, 1) << r;
    const auto rows = calcprocess::csvRows(r.outText());
    ASSERT_EQ(rows.size(), 2u) << r; // the header and the good history
    EXPECT_EQ(rows[1].value(0), QStringLiteral("GOOD")) << r;
    EXPECT_TRUE(r.errText().contains(QStringLiteral("ZERO.csv"))) << r;
    EXPECT_TRUE(refusesAsNoHistory(r.errText())) << r;
    EXPECT_FALSE(r.errText().contains(QStringLiteral("GOOD"))) << r;
}

// Ten million rows of one date through a pipe (some 190 MB), then a later bar: each row
// replaces the one before it as it is read, so the memory stays where it starts however long
// the stream, and the history is the last of them and the later bar.
TEST_F(HostileHistories, AStreamOfOneRepeatedDateHoldsOneBar)
{
    Options o;
    o.memoryLimitKb = kBoundedKb; // every row kept would take some 500 MB
    o.timeoutMs = 60000;          // a few seconds' read, far more under the sanitizers
    const calcprocess::Run r = calcprocess::shell(
        QStringLiteral("exec $B swings /dev/stdin --csv --iso < <(printf 'Date,Open,High,Low,Close\\n'; "
                       "yes 2020-01-01,1,2,1,1 | head -n 10000000; printf '2020-01-02,5,5,5,5\\n')"),
        dir.path(), o);
    ASSERT_TRUE(r.ended) << r;
    EXPECT_GT(r.peakKb, 0);
    EXPECT_LE(r.peakKb, kBoundedKb);
    EXPECT_EQ(r.exitCode, 0) << r;
    EXPECT_EQ(r.outText(), QStringLiteral("Date,Swing,Price,Change %,Bars\n2020-01-01,Low,1.00,,\n"
                                          "2020-01-02,High (open),5.00,400.00,1\n"))
        << r;
}

// A FIFO whose writer comes late and pauses: the history is read when it comes.
TEST_F(HostileHistories, AFifoIsReadWhenItsWriterComes)
{
    write("h.csv", (kHeader + QStringLiteral("2024-01-02,10,10,10,10\n2024-01-03,20,20,20,20\n")).toUtf8());
    const calcprocess::Run r = calcprocess::shell(
        QStringLiteral("mkfifo $D/p && { (sleep 0.3; cat $D/h.csv; sleep 0.2; echo 2024-01-04,15,15,15,15) > $D/p & } "
                       "&& exec $B swings $D/p --csv --iso"),
        dir.path());
    ASSERT_TRUE(r.ended) << r;
    EXPECT_EQ(r.exitCode, 0) << r;
    EXPECT_EQ(r.outText(), QStringLiteral("Date,Swing,Price,Change %,Bars\n2024-01-02,Low,10.00,,\n"
                                          "2024-01-03,High,20.00,100.00,1\n2024-01-04,Low (open),15.00,-25.00,1\n"));
}

// Change % from -1e308 to 1e308 is 200 %, though the difference is beyond a double; from a Low
// of zero there is none, and the cell stays empty.
TEST_F(HostileHistories, ChangePercentAtTheEndsOfTheRangeAndFromZero)
{
    const QString file = write("wide.csv", (kHeader + QStringLiteral("2024-01-02,-1e308,-1e308,-1e308,-1e308\n"
                                                                     "2024-01-03,1e308,1e308,1e308,1e308\n"
                                                                     "2024-01-04,0,0,0,0\n2024-01-05,5,5,5,5\n"
                                                                     "2024-01-08,1,1,1,1\n"))
                                                   .toUtf8());
    const calcprocess::Run r = calcprocess::run({QStringLiteral("swings"), file, QStringLiteral("--csv"), QStringLiteral("--iso")});
    ASSERT_TRUE(r.ended) << r;
    EXPECT_EQ(r.exitCode, 0) << r;
    const auto rows = calcprocess::csvRows(r.outText());
    ASSERT_EQ(rows.size(), 6u) << r;
    const QStringList changes = {rows[1][3], rows[2][3], rows[3][3], rows[4][3], rows[5][3]};
    EXPECT_EQ(changes, (QStringList{QString(), QStringLiteral("200.00"), QStringLiteral("-100.00"), QString(),
                                    QStringLiteral("-80.00")}));
    EXPECT_FALSE(r.outText().contains(QStringLiteral("INF"))) << r;
}

// A swing from 1.5e-9 to 3.123e-9: the prices handed to the page read back as the swing's
// own, in the exponent form the boxes read, and the page computes without an order fault.
TEST_F(HostileHistories, TinySwingPricesReadBackAsThemselves)
{
    const QString file = write("tiny.csv", (kHeader + QStringLiteral("2024-01-02,1.5e-9,1.5e-9,1.5e-9,1.5e-9\n"
                                                                     "2024-01-03,3.123e-9,3.123e-9,3.123e-9,3.123e-9\n"
                                                                     "2024-01-04,2e-9,2e-9,2e-9,2e-9\n"))
                                                   .toUtf8());
    const calcprocess::Run r = calcprocess::run({QStringLiteral("uptrend"), QStringLiteral("--from"), file, QStringLiteral("--json")});
    ASSERT_TRUE(r.ended) << r;
    EXPECT_EQ(r.exitCode, 0) << r;
    const QJsonObject json = QJsonDocument::fromJson(r.out).object();
    EXPECT_FALSE(json.contains(QStringLiteral("error"))) << r;
    EXPECT_EQ(json.value(QStringLiteral("arguments")).toArray(),
              (QJsonArray{QStringLiteral("1.5E-09"), QStringLiteral("3.123E-09")}))
        << r;
}

// Levels near the end of the double range with a tolerance of 100 %: the clusters of the same
// levels scaled down, and no INF where the true value is finite.
TEST_F(HostileHistories, ConfluenceAtTheEndsOfTheRangeClustersAsScaledDown)
{
    const calcprocess::Run huge = calcprocess::run(args({"confluence", "gap-up", "-9e307", "-9e307", "-9e307", "gap-up", "9e307",
                                            "9e307", "9e307", "gap-up", "-9e307", "-9e307", "-9e307", "gap-up", "9e307",
                                            "9e307", "9e307", "--tolerance", "100%", "--csv"}));
    const calcprocess::Run small = calcprocess::run(args({"confluence", "gap-up", "-9", "-9", "-9", "gap-up", "9", "9", "9",
                                             "gap-up", "-9", "-9", "-9", "gap-up", "9", "9", "9",
                                             "--tolerance", "100%", "--csv"}));
    ASSERT_TRUE(huge.ended && small.ended) << huge << small;
    EXPECT_EQ(huge.exitCode, 0) << huge;
    EXPECT_FALSE(huge.outText().contains(QStringLiteral("INF"), Qt::CaseInsensitive)) << huge;
    const auto hugeRows = calcprocess::csvRows(huge.outText());
    const auto smallRows = calcprocess::csvRows(small.outText());
    ASSERT_EQ(hugeRows.size(), smallRows.size()) << huge << small;
    ASSERT_EQ(hugeRows.size(), 3u) << huge;
    for (std::size_t i = 0; i < hugeRows.size(); ++i) {
        ASSERT_EQ(hugeRows[i].size(), smallRows[i].size());
        EXPECT_EQ(hugeRows[i][0], smallRows[i][0]);      // rank
        EXPECT_EQ(hugeRows[i].mid(4), smallRows[i].mid(4)); // levels, pages, ratios
    }
    EXPECT_EQ(hugeRows[1][3], QStringLiteral("-9E307")); // the middle
    EXPECT_EQ(hugeRows[2][3], QStringLiteral("9E307"));
}

// Files as they come: a German file with 1.000,5 and 1.050 in one column, UTF-16 with its
// byte-order mark, a lone CR as the line end. Each reads, one way per column.
TEST_F(HostileHistories, LocaleNumbersEncodingsAndLineEnds)
{
    QStringEncoder utf16(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    write("de.csv", "Date;Open;High;Low;Close\n02.01.2024;1.000,5;1.000,5;1.000,5;1.000,5\n"
                    "03.01.2024;1.050;1.050;1.050;1.050\n04.01.2024;2.000;2.000;2.000;2.000\n");
    write("utf16.csv", utf16(kHeader + QStringLiteral("2024-01-02,10,10,10,10\r\n2024-01-03,20,20,20,20\r\n")));
    write("cr.csv", "Date,Open,High,Low,Close\r2024-01-02,10,10,10,10\r2024-01-03,20,20,20,20\r");
    const struct {
        const char* file;
        const char* locale;
        QString expected;
    } cases[] = {
        {"de.csv", "de_DE.UTF-8",
         QStringLiteral("Date,Swing,Price,Change %,Bars\n2024-01-02,Low,\"1000,50\",,\n"
                        "2024-01-04,High (open),\"2000,00\",\"99,90\",2\n")},
        {"utf16.csv", "C.UTF-8",
         QStringLiteral("Date,Swing,Price,Change %,Bars\n2024-01-02,Low,10.00,,\n2024-01-03,High (open),20.00,100.00,1\n")},
        {"cr.csv", "C.UTF-8",
         QStringLiteral("Date,Swing,Price,Change %,Bars\n2024-01-02,Low,10.00,,\n2024-01-03,High (open),20.00,100.00,1\n")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        Options o;
        o.cLocale = false;
        const calcprocess::Run r = calcprocess::shell(QStringLiteral("exec env LC_ALL=%1 $B swings $D/%2 --csv --iso")
                                             .arg(QLatin1String(c.locale), QLatin1String(c.file)),
                                         dir.path(), o);
        ASSERT_TRUE(r.ended) << r;
        EXPECT_EQ(r.exitCode, 0) << r;
        EXPECT_EQ(r.outText(), c.expected) << r;
        // Every row has the header's five cells, a price with a decimal comma among them.
        for (const QStringList& row : calcprocess::csvRows(r.outText()))
            EXPECT_EQ(row.size(), 5) << row.join(QLatin1Char('|')).toStdString();
    }
}

// A column whose values read only one way beside others that read only the other way is no
// history: the message names the column and a value of each kind with its line.
TEST_F(HostileHistories, AColumnWrittenTwoWaysIsRefusedByName)
{
    write("mixed.csv", "Date;Open;High;Low;Close\n02.01.2024;1;10.25;1;1\n03.01.2024;1;10,5;1;1\n");
    Options o;
    o.cLocale = false;
    const calcprocess::Run r = calcprocess::shell(QStringLiteral("exec env LC_ALL=de_DE.UTF-8 $B swings $D/mixed.csv"), dir.path(), o);
    ASSERT_TRUE(r.ended) << r;
    EXPECT_EQ(r.exitCode, 2) << r;
    EXPECT_TRUE(r.errText().startsWith(QStringLiteral(
        "mixed.csv: the High column writes its numbers two ways: \"10.25\" on line 2")))
        << r;
}

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
