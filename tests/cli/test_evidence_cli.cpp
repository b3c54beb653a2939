// helixor-calc evidence as a process: one row per history and the row All of their sum, the
// same seed giving the same figures, --by-ratio, the three output forms, a history too short
// for a turn, an unreadable file among readable ones and none readable, a bad option value.
#include "cases/RandomWalkCsv.h"
#include "process/CalcProcess.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using Outcome = calcprocess::Run;

// Runs the program and records a failure if the process did not end by itself. The check is an
// EXPECT, so the caller still gets the outcome and goes on to its own assertions.
Outcome run(const QStringList& args)
{
    Outcome r = calcprocess::run(args);
    EXPECT_TRUE(r.ended) << r;
    return r;
}

// GoogleTest builds a new fixture object for each test, so each starts with an empty folder and
// file names cannot clash between tests.
class EvidenceCli : public ::testing::Test {
protected:
    // Returns the full path, ready to be passed as an argument. The local QFile closes as the
    // function returns, which flushes the text before a child process opens the file.
    QString write(const QString& name, const QByteArray& text)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        return path;
    }
    // Deleted with its contents when the fixture is destroyed. The first test also passes the
    // whole folder as a source, so a further file written there would add a row.
    QTemporaryDir dir;
};

// Splits at every comma and knows nothing of quotes, so it suits only output whose cells hold no
// commas. The header is row 0.
QList<QStringList> csvRows(const Outcome& r)
{
    QList<QStringList> rows;
    for (const QString& line : r.outLines())
        rows << line.split(QLatin1Char(','));
    return rows;
}

TEST_F(EvidenceCli, RowsPerHistoryAndTheirSum)
{
    const QString a = write(QStringLiteral("AAA.csv"), cases::randomWalkCsv(1, 1500, 50));
    const QString b = write(QStringLiteral("BBB.csv"), cases::randomWalkCsv(2, 1200, 80));
    const Outcome r = run({QStringLiteral("--csv"), QStringLiteral("evidence"), dir.path(), QStringLiteral("--trials"),
                           QStringLiteral("200")});
    ASSERT_EQ(r.exitCode, 0) << r;
    const QList<QStringList> rows = csvRows(r);
    // The header, two histories and the sum make 4. The ASSERT stops the test here, before the
    // indexing below could run past the end.
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[0].join(QLatin1Char(',')),
              QStringLiteral("Symbol,Turns,Level Hits,Level %,Random Level %,Random Level Low %,Random Level High %,"
                             "Level p,Zone Turns,Zone Hits,Zone %,Random Zone %,Random Zone Low %,Random Zone High %,Zone p"));
    EXPECT_EQ(rows[1][0], QStringLiteral("AAA"));
    EXPECT_EQ(rows[2][0], QStringLiteral("BBB"));
    EXPECT_EQ(rows[3][0], QStringLiteral("All"));
    // Turns, Level Hits, Zone Turns and Zone Hits are counts, so they add up across histories;
    // percentages and p values do not.
    for (int column : {1, 2, 8, 9})
        EXPECT_EQ(rows[3][column].toInt(), rows[1][column].toInt() + rows[2][column].toInt()) << column;
    EXPECT_TRUE(r.errText().contains(QStringLiteral("these histories"))) << r;

    // The same seed, the same figures; one history alone, its own row as before.
    const Outcome again = run({QStringLiteral("--csv"), QStringLiteral("evidence"), a, b, QStringLiteral("--trials"),
                               QStringLiteral("200")});
    // The first run got the folder and this one the two files by name, so equality also needs the
    // folder to be read in the order AAA, BBB.
    EXPECT_EQ(again.out, r.out);
    const Outcome other = run({QStringLiteral("--csv"), QStringLiteral("evidence"), a, b, QStringLiteral("--trials"),
                               QStringLiteral("200"), QStringLiteral("--seed"), QStringLiteral("2")});
    EXPECT_NE(other.out, r.out);
    const Outcome alone = run({QStringLiteral("--csv"), QStringLiteral("evidence"), a, QStringLiteral("--trials"),
                               QStringLiteral("200")});
    ASSERT_EQ(alone.exitCode, 0) << alone;
    // The header and one history: no All row for a single source.
    ASSERT_EQ(csvRows(alone).size(), 2);
    // The row matches the one from the folder run, so a history's random figures must not depend
    // on which others are tested with it.
    EXPECT_EQ(csvRows(alone)[1], rows[1]);
    EXPECT_TRUE(alone.errText().contains(QStringLiteral("this history"))) << alone;

    // JSON: the same header and rows.
    const Outcome json = run({QStringLiteral("--json"), QStringLiteral("evidence"), a, QStringLiteral("--trials"),
                              QStringLiteral("200")});
    ASSERT_EQ(json.exitCode, 0) << json;
    const QJsonObject o = QJsonDocument::fromJson(json.out).object();
    EXPECT_EQ(o.value(QStringLiteral("header")).toArray().size(), 15);
    EXPECT_EQ(o.value(QStringLiteral("rows")).toArray().at(0).toArray().at(0).toString(), QStringLiteral("AAA"));

    // By ratio: eleven rows a history.
    const Outcome ratios = run({QStringLiteral("--csv"), QStringLiteral("evidence"), a, QStringLiteral("--trials"),
                                QStringLiteral("50"), QStringLiteral("--by-ratio")});
    ASSERT_EQ(ratios.exitCode, 0) << ratios;
    const QList<QStringList> ratioRows = csvRows(ratios);
    ASSERT_EQ(ratioRows.size(), 12);
    EXPECT_EQ(ratioRows[0].join(QLatin1Char(',')), QStringLiteral("Symbol,Ratio,Turns Near,%,Random %"));
    // With the header at index 0, this is the fourth ratio, written without a leading zero.
    EXPECT_EQ(ratioRows[4][1], QStringLiteral(".618"));
}

TEST_F(EvidenceCli, FilesItCannotTestAndValuesItRefuses)
{
    const QString good = write(QStringLiteral("GOOD.csv"), cases::randomWalkCsv(3, 800, 50));
    const QString shortOne = write(QStringLiteral("SHORT.csv"), cases::randomWalkCsv(4, 3, 50));
    // Only the path is made, never the file, so reading it must fail.
    const QString missing = dir.filePath(QStringLiteral("NONE.csv"));
    const Outcome r = run({QStringLiteral("evidence"), good, shortOne, missing, QStringLiteral("--trials"),
                           QStringLiteral("20")});
    // Exit code 1 means some histories were answered and some not; with none readable, as below,
    // it is 2.
    EXPECT_EQ(r.exitCode, 1) << r;
    EXPECT_TRUE(r.errText().contains(QStringLiteral("NONE.csv"))) << r;
    EXPECT_TRUE(r.outText().contains(QStringLiteral("too few swings"))) << r;
    EXPECT_TRUE(r.outText().contains(QStringLiteral("GOOD"))) << r;

    const Outcome none = run({QStringLiteral("evidence"), missing});
    EXPECT_EQ(none.exitCode, 2) << none;
    // Each bad value follows a readable history, so exit code 2 here comes from the option and not
    // from the file.
    for (const QStringList& bad : {QStringList{QStringLiteral("--trials"), QStringLiteral("0")},
                                   QStringList{QStringLiteral("--seed"), QStringLiteral("-3")},
                                   QStringList{QStringLiteral("--threshold"), QStringLiteral("0")}}) {
        const Outcome refused = run(QStringList{QStringLiteral("evidence"), good} + bad);
        EXPECT_EQ(refused.exitCode, 2) << refused;
        // bad[0] is the option's name with its dashes; a message with the bare word threshold is
        // accepted too.
        EXPECT_TRUE(refused.errText().contains(bad[0])  || refused.errText().contains(QStringLiteral("threshold"))) << refused;
    }
}

} // namespace

int main(int argc, char** argv)
{
    // Lives on main's stack, so it exists before the first test and until the last has finished.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
