// A history followed as it grows: the rule of where a look starts and what it reads
// (bars/LiveFile.h), on its own and on real files written step by step: appended bars, a line
// still being written, a rewritten, shortened or replaced file, a repeated last bar, a daily
// history grown by intraday bars, a decimal comma.
#include "bars/LiveFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <cstdio>
#include <sys/stat.h>

namespace {

using bars::Bar;
using bars::History;
using namespace bars::live;

// Every bar but the last must be equal in both histories. The last may have other prices but must
// keep its time, and more bars may follow it: day 3 closing at 12.5 instead of 12 goes on, day 5
// in its place does not.
TEST(LiveFileRule, AHistoryGoesOnFromTheOneBeforeIt)
{
    // What a chart may keep its view across: the same bars, the last written again, new bars.
    const auto bar = [](qint64 day, double close) { return Bar{day * 86400, close, close + 1, close - 1, close, 10}; };
    const History before{QStringLiteral("X"), {bar(1, 10), bar(2, 11), bar(3, 12)}, false};
    const auto with = [&](std::vector<Bar> bars, QString symbol = QStringLiteral("X")) {
        return History{symbol, std::move(bars), false};
    };
    struct Case {
        const char* what;
        History after;
        bool goesOn;
    };
    const Case cases[] = {
        {"the same bars", before, true},
        {"a bar appended", with({bar(1, 10), bar(2, 11), bar(3, 12), bar(4, 13)}), true},
        {"the last written again", with({bar(1, 10), bar(2, 11), bar(3, 12.5)}), true},
        {"the last written again, one appended", with({bar(1, 10), bar(2, 11), bar(3, 12.5), bar(4, 13)}), true},
        {"an earlier bar changed", with({bar(1, 10), bar(2, 11.5), bar(3, 12), bar(4, 13)}), false},
        {"the last at another time", with({bar(1, 10), bar(2, 11), bar(5, 12)}), false},
        {"shortened", with({bar(1, 10), bar(2, 11)}), false},
        {"another first bar", with({bar(0, 9), bar(1, 10), bar(2, 11), bar(3, 12)}), false},
        {"another symbol", with({bar(1, 10), bar(2, 11), bar(3, 12)}, QStringLiteral("Y")), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(bars::goesOn(before, c.after), c.goesOn);
    }
    // The order of the arguments matters: the history already held comes first, the newly read one
    // second.
    EXPECT_FALSE(bars::goesOn(History{}, before)) << "nothing shown: nothing to keep";
}

// The length counts bytes up to and including the last line end, so it is also the offset where
// the unfinished rest begins. In "a\nb" that is 2, and with no line end at all it is 0, which
// leaves nothing to read yet.
TEST(LiveFileRule, CompleteLengthEndsAtTheLastLineEnd)
{
    struct Case {
        const char* bytes;
        qsizetype length;
    } cases[] = {
        {"", 0},
        {"2024-01-02,1,2,0.5,1.5", 0},        // a line being written
        {"a\n", 2},
        {"a\nb", 2},                         // the second line waits
        {"a\r\nb\r\n", 6},
        {"a\rb", 2},                         // CR alone ends a line
        {"a\r", 2},                          // CR of a CR LF whose LF is still to come
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(completeLength(QByteArrayView(c.bytes)), c.length);
    }
}

TEST(LiveFileRule, LookTellsTailFromRewrite)
{
    // The mark stands for a file read up to byte 100 whose last line is the text just before that
    // byte. The line is 23 bytes long and so starts at byte 77; a file cut to 90 bytes has 13 of
    // them left, hence left(13) in the shortened case.
    Mark mark;
    mark.end = 100;
    mark.lastLine = "2024-01-02,1,2,0.5,1.5\n";
    mark.identity = 7;
    const QByteArray same = mark.lastLine;
    // Identity 8 against the mark's 7 forces a whole read even though the last line matches. An
    // identity of -1 is unknown and decides nothing, so the size and the last line settle that
    // case.
    struct Case {
        const char* what;
        qint64 size, identity;
        QByteArray atMark;
        Look look;
    } cases[] = {
        {"nothing new", 100, 7, same, Look::Unchanged},
        {"grown", 140, 7, same, Look::Tail},
        {"shortened", 90, 7, same.left(13), Look::Whole},
        {"last line changed", 140, 7, "2024-01-02,1,2,0.5,1.6\n", Look::Whole},
        {"replaced by another file", 140, 8, same, Look::Whole},
        {"identity unknown", 140, -1, same, Look::Tail},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(look(mark, c.size, c.identity, c.atMark), c.look);
    }
    mark.wide = true;
    EXPECT_EQ(look(mark, 140, 7, same), Look::Whole) << "UTF-16 is read whole at every change";
    // The wide flag matters only once something has changed: at size 100 with the same last line
    // there is still nothing to read.
    EXPECT_EQ(look(mark, 100, 7, same), Look::Unchanged);
}

// The time is the day number in seconds, 86400 to a day, and all four prices are the close, so
// comparing closes is enough to tell bars apart.
Bar bar(qint64 day, double close) { return Bar{day * 86400, close, close, close, close, 0}; }

// The first fresh bar is a check and is not added: it must match the last bar of the history,
// which proves that the new lines join on where reading stopped. A further bar at that same time
// takes the last bar's place and sets replaced; later ones are added.
TEST(LiveFileRule, AppendBarsKeepsTheLoadersRule)
{
    History base;
    base.bars = {bar(10, 1), bar(11, 2)};
    struct Case {
        const char* what;
        std::vector<Bar> fresh; // the last line read again first
        bool withTimes;
        bool ok;
        std::vector<double> closes;
        bool replaced;
    } cases[] = {
        {"new bars after the last", {bar(11, 2), bar(12, 3), bar(13, 4)}, false, true, {1, 2, 3, 4}, false},
        {"the last bar repeated", {bar(11, 2), bar(11, 2.5)}, false, true, {1, 2.5}, true},
        {"repeated, then a new one", {bar(11, 2), bar(11, 2.5), bar(12, 3)}, false, true, {1, 2.5, 3}, true},
        {"a bar before the last", {bar(11, 2), bar(9, 3)}, false, false, {1, 2}, false},
        {"the line read again is not the last bar", {bar(12, 2), bar(13, 3)}, false, false, {1, 2}, false},
        {"intraday lines after daily bars", {bar(11, 2), bar(12, 3)}, true, false, {1, 2}, false},
        {"only the line read again", {bar(11, 2)}, false, true, {1, 2}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // appendBars changes the history it is given, so each case works on its own copy of the
        // base.
        History h = base;
        bool replaced = false;
        EXPECT_EQ(appendBars(h, c.fresh, c.withTimes, replaced), c.ok);
        std::vector<double> closes;
        for (const Bar& b : h.bars)
            closes.push_back(b.close);
        // Checked for the refused cases too: closes of {1, 2} there show that a refusal leaves no
        // part of the fresh bars behind, even when an earlier one was acceptable.
        EXPECT_EQ(closes, c.closes);
        EXPECT_EQ(replaced, c.replaced);
    }
}

// A file in a temporary folder, written the way a platform writes: appended to, or replaced.
struct Written {
    // dir must be declared before path, whose initializer uses it. The folder is removed with its
    // contents when the struct goes out of scope.
    QTemporaryDir dir;
    // The base name counts: the price lines carry no symbol, and the tests expect EURUSD from the
    // history.
    QString path = dir.filePath(QStringLiteral("EURUSD.csv"));
    // The return type must stay void because ASSERT_TRUE returns from the function on failure. The
    // file is closed at the end of the scope, so the bytes are written out before the next follow
    // looks at it.
    void put(const QByteArray& bytes) const
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    void add(const QByteArray& bytes) const
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Append));
        f.write(bytes);
    }
};

// The tests compare these vectors exactly, so a price read from the file must give the same double
// as the literal in the test.
std::vector<double> closes(const LiveFile& f)
{
    std::vector<double> out;
    for (const Bar& b : f.history().bars)
        out.push_back(b.close);
    return out;
}

// Both bars end with a line end, so a first read takes both. The header line is 25 bytes long, a
// length the replaced file test relies on.
const QByteArray kHead = "Date,Open,High,Low,Close\n"
                         "2024-01-01,1.1,1.2,1.0,1.1000\n"
                         "2024-01-02,1.1,1.2,1.0,1.1010\n";

TEST(LiveFile, AppendedBarsAreReadFromTheMarkOn)
{
    Written w;
    w.put(kHead);
    LiveFile f(w.path);
    // With no earlier read to go on from, the first follow takes the whole file and reports
    // Reloaded.
    EXPECT_EQ(f.follow().kind, Update::Reloaded);
    EXPECT_EQ(closes(f), (std::vector<double>{1.1, 1.101}));
    EXPECT_EQ(f.history().symbol, QStringLiteral("EURUSD"));
    EXPECT_EQ(f.follow().kind, Update::None) << "nothing written";

    w.add("2024-01-03,1.1,1.2,1.0,1.1020\n2024-01-04,1.1,1.2,1.0,1.1030\n");
    const Update u = f.follow();
    EXPECT_EQ(u.kind, Update::Appended);
    // Only new bars are counted, not the earlier last line that is read again as a check.
    EXPECT_EQ(u.added, 2);
    EXPECT_EQ(closes(f), (std::vector<double>{1.1, 1.101, 1.102, 1.103}));
    // The last line is complete, so the mark stands at the end of the file and the next look
    // starts there.
    EXPECT_EQ(f.mark().end, QFileInfo(w.path).size());
}

TEST(LiveFile, AHalfWrittenLineWaitsForItsEnd)
{
    Written w;
    // The cut price 1.1 is a valid number in itself. Taken too early it would give a believable
    // but wrong close, since the finished line says 1.1050.
    w.put(kHead + "2024-01-03,1.1,1.2,1.0,1.1");
    LiveFile f(w.path);
    f.follow();
    EXPECT_EQ(closes(f), (std::vector<double>{1.1, 1.101})) << "the first read stops at the last line end too";

    w.add("0");
    // The file has grown by a byte but holds no new line end, so there is no update.
    EXPECT_EQ(f.follow().kind, Update::None);
    EXPECT_EQ(f.history().bars.size(), 2u);

    // This write finishes one line and starts another: 1.1, 0 and 50 join to 1.1050, while the
    // line ending in 1.09 has to wait.
    w.add("50\n2024-01-04,1.1,1.2,1.0,1.09");
    const Update u = f.follow();
    EXPECT_EQ(u.kind, Update::Appended);
    EXPECT_EQ(closes(f), (std::vector<double>{1.1, 1.101, 1.105})) << "1.1050 whole, the next line waiting";
}

TEST(LiveFile, ARepeatedLastBarReplacesIt)
{
    Written w;
    w.put(kHead);
    LiveFile f(w.path);
    f.follow();
    w.add("2024-01-02,1.1,1.2,1.0,1.1015\n");
    const Update u = f.follow();
    EXPECT_EQ(u.kind, Update::Appended);
    // An update can be Appended with no bar added: the history still has two bars, and only the
    // replaced flag tells that the last one changed.
    EXPECT_EQ(u.added, 0);
    EXPECT_TRUE(u.replaced);
    EXPECT_EQ(closes(f), (std::vector<double>{1.1, 1.1015}));
}

TEST(LiveFile, ARewrittenShortenedOrReplacedFileIsReadWhole)
{
    Written w;
    w.put(kHead + "2024-01-03,1.1,1.2,1.0,1.1020\n");
    LiveFile f(w.path);
    f.follow();
    ASSERT_EQ(f.history().bars.size(), 3u);

    // Rewritten in place with another last bar and more after it.
    w.put(kHead + "2024-01-03,1.1,1.2,1.0,1.2020\n2024-01-04,1.1,1.3,1.0,1.2030\n");
    // The file is longer than before, as after a plain append. The line at the mark gives the
    // rewrite away, with 1.2020 where 1.1020 was read.
    EXPECT_EQ(f.follow().kind, Update::Reloaded);
    EXPECT_EQ(closes(f), (std::vector<double>{1.1, 1.101, 1.202, 1.203}));

    // Shortened.
    w.put(kHead);
    // The file now ends before the mark, so there is no tail to read.
    EXPECT_EQ(f.follow().kind, Update::Reloaded);
    EXPECT_EQ(closes(f), (std::vector<double>{1.1, 1.101}));

    // A new file renamed over the old one, longer and with the same last line read.
    const QString next = w.dir.filePath(QStringLiteral("next.csv"));
    {
        QFile n(next);
        ASSERT_TRUE(n.open(QIODevice::WriteOnly));
        // mid(25) drops the header of kHead, which is already written here. The inner scope closes
        // the file before it is renamed.
        n.write("Date,Open,High,Low,Close\n2023-12-29,1,1,1,1.0900\n" + kHead.mid(25));
    }
    // std::rename replaces an existing file on POSIX systems, whereas QFile::rename refuses when
    // the target name is taken.
    ASSERT_EQ(std::rename(QFile::encodeName(next).constData(), QFile::encodeName(w.path).constData()), 0);
    EXPECT_EQ(f.follow().kind, Update::Reloaded);
    EXPECT_EQ(closes(f), (std::vector<double>{1.09, 1.1, 1.101}));
}

TEST(LiveFile, ABarBeforeTheLastReadsTheFileWhole)
{
    Written w;
    w.put(kHead);
    LiveFile f(w.path);
    f.follow();
    // The date lies before the last bar, a case appendBars refuses, so the update has to come from
    // a whole read that puts this bar first.
    w.add("2023-12-29,1,1,1,1.0900\n");
    EXPECT_EQ(f.follow().kind, Update::Reloaded);
    EXPECT_EQ(closes(f), (std::vector<double>{1.09, 1.1, 1.101})) << "sorted as the loader sorts a file";
}

TEST(LiveFile, IntradayBarsKeepTheirTimesOneAtATime)
{
    Written w;
    w.put("Date,Time,Open,High,Low,Close\n"
          "2024.01.02,10:00,1,1,1,1.1000\n"
          "2024.01.02,10:05,1,1,1,1.1005\n");
    LiveFile f(w.path);
    f.follow();
    ASSERT_TRUE(f.history().withTimes);
    // The new text has no header of its own, yet its second column must still be taken as a time.
    w.add("2024.01.02,10:10,1,1,1,1.1010\n");
    const Update u = f.follow();
    EXPECT_EQ(u.kind, Update::Appended);
    ASSERT_EQ(f.history().bars.size(), 3u);
    // 10:10 is 36000 + 600 = 36600 seconds after midnight.
    EXPECT_EQ(f.history().bars.back().secondsOfDay(), 10 * 3600 + 600);
}

TEST(LiveFile, ADecimalCommaStaysAComma)
{
    Written w;
    w.put("Date;Open;High;Low;Close\n"
          "2024-01-01;1,1;1,2;1,0;1,1000\n"
          "2024-01-02;1,1;1,2;1,0;1,1010\n");
    LiveFile f(w.path);
    f.follow();
    // The semicolon between fields leaves the comma free for decimals, so 1,1000 is 1.1. This must
    // hold before the ambiguous line is added.
    ASSERT_EQ(closes(f), (std::vector<double>{1.1, 1.101}));
    // 1,105 alone reads as a decimal comma or as thousands grouped: the history says which.
    w.add("2024-01-03;1,1;1,2;1,0;1,105\n");
    EXPECT_EQ(f.follow().kind, Update::Appended);
    // Taken as grouped thousands, the last close would be 1105.
    EXPECT_EQ(closes(f), (std::vector<double>{1.1, 1.101, 1.105}));
}

TEST(LiveFile, AFileThatCannotBeReadIsAFailureAndTheHistoryStays)
{
    Written w;
    // Written creates only the folder, so before the first put there is no file at this path.
    LiveFile missing(w.path);
    const Update u = missing.follow();
    EXPECT_EQ(u.kind, Update::Failed);
    EXPECT_FALSE(u.error.isEmpty());
    EXPECT_FALSE(missing.loaded());

    w.put(kHead);
    LiveFile f(w.path);
    f.follow();
    ASSERT_TRUE(QFile::remove(w.path));
    EXPECT_EQ(f.follow().kind, Update::Failed);
    // A failed follow after a good one keeps the two bars already read, so a file that disappears
    // does not empty the history.
    EXPECT_EQ(f.history().bars.size(), 2u);
}

// What is no regular file is refused at once and never opened: a FIFO without a writer (its
// open would wait for one), a device that never ends, a folder.
TEST(LiveFile, APipeADeviceOrAFolderIsRefusedUnopened)
{
    const QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("prices.fifo"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    for (const QString& path : {fifo, QStringLiteral("/dev/zero"), dir.path()}) {
        SCOPED_TRACE(path.toStdString());
        LiveFile f(path);
        const Update u = f.follow();
        EXPECT_EQ(u.kind, Update::Failed);
        // The start of the message tells this refusal apart from another kind of failure, which
        // would also give Update::Failed.
        EXPECT_TRUE(u.error.startsWith(QStringLiteral("cannot follow "))) << u.error.toStdString();
        EXPECT_FALSE(f.loaded());
    }
}

} // namespace
