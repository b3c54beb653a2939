// helixor-calc confluence and time-confluence as a process: the three output forms and the
// batch say the same, options stand anywhere, and wrong lines are usage errors.
#include "process/CalcProcess.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>
#include <algorithm>

namespace {

using calcprocess::csvRows;
using Outcome = calcprocess::Run;

// Runs the calculator once with these arguments. The second parameter is the text the --batch -
// tests feed in; the other tests leave it empty.
Outcome calc(const QStringList& args, const QByteArray& input = {})
{
    return calcprocess::run(args, {input});
}

// Three swings, each a page word and its prices: two for uptrend, two for downtrend, three for
// gap-up. The list starts with the command word and holds no option, so a test can put options
// before or after it.
const QStringList kSwings{"confluence", "uptrend", "10", "20", "downtrend", "30", "25", "gap-up", "5", "8", "10"};

// The CSV rows serve as the reference: the JSON cells and then the table cells are compared with
// them one by one.
TEST(ConfluenceCommand, TableCsvAndJsonSayTheSame)
{
    // --csv stands before the command here and --json after it below, so both positions of an
    // option are exercised.
    const Outcome csv = calc(QStringList{QStringLiteral("--csv")} + kSwings);
    ASSERT_EQ(csv.exitCode, 0) << csv.err.toStdString();
    const std::vector<QStringList> rows = csvRows(csv.outText());
    // The header and at least three clusters. Without this a run that found nothing would pass the
    // loops below without comparing a cell.
    ASSERT_GT(rows.size(), 3u);
    EXPECT_EQ(rows[0], (QStringList{"Cluster", "Low", "High", "Middle", "Levels", "Pages", "Ratios"}));

    const Outcome json = calc(kSwings + QStringList{QStringLiteral("--json")});
    ASSERT_EQ(json.exitCode, 0);
    const QJsonObject o = QJsonDocument::fromJson(json.out).object();
    EXPECT_EQ(o.value("command").toString(), QStringLiteral("confluence"));
    const QJsonArray jsonRows = o.value("rows").toArray();
    // The JSON rows carry no header, hence one fewer than the CSV. The assertion also keeps the
    // index r + 1 below inside rows.
    ASSERT_EQ(static_cast<std::size_t>(jsonRows.size()), rows.size() - 1);
    for (qsizetype r = 0; r < jsonRows.size(); ++r) {
        QStringList cells;
        // toString() gives an empty string for a value that is not a string, so a cell written as
        // a JSON number would fail the comparison.
        for (const QJsonValue& v : jsonRows[r].toArray())
            cells << v.toString();
        EXPECT_EQ(cells, rows[static_cast<std::size_t>(r + 1)]);
    }

    // The table: the same cells, the ratios left-aligned after two blanks.
    const Outcome table = calc(kSwings);
    ASSERT_EQ(table.exitCode, 0);
    const QStringList tableLines = table.outLines();
    // One table line for each CSV row, header included, so the same index addresses both.
    ASSERT_EQ(static_cast<std::size_t>(tableLines.size()), rows.size());
    for (std::size_t r = 1; r < rows.size(); ++r) {
        const QString& line = tableLines[static_cast<qsizetype>(r)];
        // The ratios contain blanks themselves, so the last column can't be found by splitting. It
        // is matched as the end of the line and then cut off by its length.
        EXPECT_TRUE(line.endsWith(QStringLiteral("  ") + rows[r][6])) << line.toStdString();
        // Skipping the empty parts drops the padding between the columns and leaves the six cells
        // before the ratios.
        const QStringList numbers = line.left(line.size() - rows[r][6].size()).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        EXPECT_EQ(numbers, rows[r].mid(0, 6));
    }
}

TEST(ConfluenceCommand, ABatchLineEqualsTheCommandLine)
{
    const Outcome line = calc({"--csv", "--tolerance", "0.05", "confluence", "uptrend", "10", "20", "gap-up", "10", "15", "17"});
    ASSERT_EQ(line.exitCode, 0);
    const Outcome batch = calc({"--csv", "--batch", "-"},
                           "# two swings\nconfluence,uptrend,10,20,gap-up,10,15,17,--tolerance=0.05\n"
                           "confluence,--tolerance,0.05,uptrend,10,20,gap-up,10,15,17\n");
    ASSERT_EQ(batch.exitCode, 0) << batch.err.toStdString();
    // A batch puts the number of the input line before each output line, the header included, so
    // the single run's lines get "2," in front to match.
    QStringList expected;
    for (const QString& l : line.outLines())
        expected << QStringLiteral("2,") + l;
    QStringList second;
    for (const QString& l : batch.outLines())
        if (l.startsWith(QStringLiteral("3,")))
            second << QStringLiteral("2,") + l.mid(2);
    QStringList first;
    for (const QString& l : batch.outLines())
        if (l.startsWith(QStringLiteral("2,")))
            first << l;
    EXPECT_EQ(first, expected);
    EXPECT_EQ(second, expected);
    // The command line's --tolerance holds for every line of a batch.
    const Outcome global = calc({"--csv", "--tolerance", "0.05", "--batch", "-"}, "confluence,uptrend,10,20,gap-up,10,15,17\n");
    // This batch has one line and no filter is applied: any additional output line would make the
    // lists differ. mid(2) relies on a line number of one digit.
    QStringList all;
    for (const QString& l : global.outLines())
        all << QStringLiteral("2,") + l.mid(2);
    EXPECT_EQ(all, expected);
}

TEST(ConfluenceCommand, TheToleranceDecidesWhatJoins)
{
    // Exactly equal prices only, then within a cent, then a wide 2 %: no zone is wider than
    // its tolerance, and each draws on both swings.
    const QStringList swings{"confluence", "uptrend", "10", "20", "downtrend", "30", "25"};
    const Outcome exact = calc(QStringList{"--csv"} + swings + QStringList{"--tolerance", "0"});
    const Outcome cent = calc(QStringList{"--csv"} + swings + QStringList{"--tolerance", "0.01"});
    const Outcome wide = calc(QStringList{"--csv", "--tolerance=2%"} + swings);
    ASSERT_EQ(exact.exitCode, 0);
    ASSERT_EQ(wide.exitCode, 0) << wide.err.toStdString();
    // A tolerance without a percent sign is an amount in price, one with it is relative. Each run
    // fills one of the two fields and leaves the other at 0, so a single formula bounds them all.
    const struct {
        const Outcome& outcome;
        double tolerance, percent;
    } runs[] = {{exact, 0, 0}, {cent, 0.01, 0}, {wide, 0, 2}};
    for (const auto& run : runs) {
        const std::vector<QStringList> rows = csvRows(run.outcome.outText());
        ASSERT_GT(rows.size(), 1u) << run.outcome.out.toStdString();
        for (std::size_t r = 1; r < rows.size(); ++r) {
            const double low = rows[r][1].toDouble(), high = rows[r][2].toDouble();
            // With 2 % and a High of 20.00 the zone may be 0.40 wide; with 0.01 it may be one cent
            // wide at any price. The 1e-9 absorbs the rounding of the subtraction in double.
            EXPECT_LE(high - low, run.tolerance + run.percent / 100 * high + 1e-9) << rows[r].join(',').toStdString();
            EXPECT_EQ(rows[r][5], QStringLiteral("2"));
        }
    }
    // Both sizes include a header, so this limits the cent run to two more zones than the exact
    // run.
    EXPECT_LE(csvRows(cent.outText()).size(), csvRows(exact.outText()).size() + 2);
    // Column 4 is Levels: the first zone of the wide run must gather more of them than the first
    // zone of the exact run. Index 1 exists because the loop above asserted a row after the header
    // in each run.
    EXPECT_GT(csvRows(wide.outText())[1][4].toInt(), csvRows(exact.outText())[1][4].toInt());
}

// One swing agrees only with itself: no zone, the exit status 0, and one line on standard
// error that says why; the dates of one pivot likewise.
TEST(ConfluenceCommand, OneSwingAloneHasNoZone)
{
    // Even 5% or 30 days must not let the levels or dates of a single source form a zone among
    // themselves.
    const QStringList lines[] = {{"--csv", "confluence", "uptrend", "10", "20"},
                                 {"--csv", "confluence", "gap-up", "10", "15", "17", "--tolerance", "5%"},
                                 {"--csv", "time-confluence", "pivot", "2002-01-01", "--days", "30"}};
    for (const QStringList& args : lines) {
        SCOPED_TRACE(args.join(' ').toStdString());
        const Outcome r = calc(args);
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_EQ(csvRows(r.outText()).size(), 1u) << r.out.toStdString(); // the header alone
        const QStringList said = r.errText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        ASSERT_EQ(said.size(), 1) << r.err.toStdString();
        // Just the shared beginning is compared, so one check serves the swings and the pivot.
        EXPECT_TRUE(said[0].startsWith(QStringLiteral("note: no zone: one "))) << said[0].toStdString();
    }
    // Two swings that do not meet say so too, and a line that finds zones says nothing.
    const Outcome apart = calc({"--csv", "confluence", "uptrend", "10", "20", "uptrend", "1000", "1100"});
    EXPECT_EQ(apart.exitCode, 0);
    // No --tolerance was given, so the 0.25% in the note is the default.
    EXPECT_EQ(apart.errText().trimmed(), QStringLiteral("note: no zone: no levels of two swings lie within 0.25% of each other"));
    const Outcome meet = calc(QStringList{"--csv"} + kSwings);
    EXPECT_TRUE(meet.err.isEmpty()) << meet.err.toStdString();
}

// A grid's identities are one level: the UpTrend page's High 20.00, shown in eleven cells,
// meets the DownTrend page's 20.00 as a zone of two levels of two pages, its names all of
// the cells that show it.
TEST(ConfluenceCommand, APagesEqualLevelsAreOneLevel)
{
    const Outcome r = calc({"--csv", "confluence", "uptrend", "10", "20", "uptrend", "15", "20", "--tolerance", "0"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const std::vector<QStringList> rows = csvRows(r.outText());
    ASSERT_GT(rows.size(), 1u);
    // Finds the zone by its Low cell as printed, past the header; the size check above makes
    // begin() + 1 valid.
    const auto at20 = std::find_if(rows.begin() + 1, rows.end(), [](const QStringList& row) {
        return row[1] == QLatin1String("20.00");
    });
    ASSERT_NE(at20, rows.end());
    EXPECT_EQ((*at20)[2], QStringLiteral("20.00"));
    EXPECT_EQ((*at20)[4], QStringLiteral("2"));
    EXPECT_EQ((*at20)[5], QStringLiteral("2"));
    // Levels are separated by "; ", while the names of one and the same level are joined by " = ".
    // Splitting at the former therefore counts levels, not names.
    const QStringList levels = (*at20)[6].split(QStringLiteral("; "));
    ASSERT_EQ(levels.size(), 2);
    EXPECT_TRUE(levels[0].startsWith(QStringLiteral("UpTrend ")));
    // A second page of the same kind is told apart by its number, here #2.
    EXPECT_TRUE(levels[1].startsWith(QStringLiteral("UpTrend #2 ")));
    EXPECT_TRUE(levels[0].contains(QStringLiteral(" = UpTrend .382 × .382"))) << levels[0].toStdString();
    for (const QStringList& row : rows)
        EXPECT_NE(row[5], QStringLiteral("1"));
}

TEST(ConfluenceCommand, WrongLinesAreRefused)
{
    // One refused line: the exit status and a piece of text that standard error must contain.
    struct Case {
        QStringList args;
        int exitCode;
        const char* message;
    };
    // Status 2 marks a line of the wrong form: a missing value, an unknown word, too many dates.
    // Status 1 marks a well-formed line whose prices are refused, such as a High of 10 under a Low
    // of 20, or "1O" with a letter O for the zero.
    const Case cases[] = {
        {{"confluence"}, 2, "confluence takes swings"},
        {{"confluence", "sideways", "1", "2"}, 2, "'sideways' is no page word"},
        {{"confluence", "uptrend", "10"}, 2, "uptrend takes 2 prices"},
        {{"confluence", "gap-up", "10", "15", "17", "uptrend", "10"}, 2, "uptrend takes 2 prices"},
        {{"confluence", "uptrend", "10", "20", "--tolerance", "-1"}, 2, "--tolerance takes a percentage"},
        {{"confluence", "uptrend", "10", "20", "--tolerance", "abc%"}, 2, "--tolerance takes a percentage"},
        {{"confluence", "uptrend", "10", "20", "--tolerance"}, 2, "--tolerance takes a value"},
        {{"confluence", "uptrend", "20", "10"}, 1, "OOPS The High must be Greater Then the Low"},
        {{"confluence", "uptrend", "1O", "20"}, 1, "1O"},
        {{"time-confluence"}, 2, "time-confluence takes"},
        {{"time-confluence", "pivot", "2002-01-01", "pivot", "2002-01-01", "pivot", "2002-01-01", "pivot",
          "2002-01-01"},
         2, "time-confluence takes"},
        {{"time-confluence", "ratio", "2002-01-01", "2002-02-01", "ratio", "2002-01-01", "2002-02-01"}, 2,
         "time-confluence takes"},
        {{"time-confluence", "pivot", "2002-1-01"}, 2, "not a date in the form YYYY-MM-DD"},
        {{"time-confluence", "pivot", "2002-01-01", "--days", "-1"}, 2, "--days takes a whole number"},
        {{"time-confluence", "week", "2002-01-01"}, 2, "'week' is neither ratio nor pivot"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(QLatin1Char(' ')).toStdString());
        const Outcome r = calc(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode);
        EXPECT_TRUE(r.errText().contains(QLatin1String(c.message))) << r.err.toStdString();
        // A refused line leaves standard output empty, so a reader of the CSV gets no partial
        // result.
        EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
    }
}

TEST(ConfluenceCommand, AWarningOfAPageIsReportedBesideTheClusters)
{
    // Going down the gap page only warns about the order and shows its targets.
    const Outcome r = calc({"--csv", "confluence", "gap-down", "15", "20", "17", "gap-down", "15", "20", "17"});
    // Status 1 comes with rows here, unlike the refused lines above, which print none.
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.errText().contains(QStringLiteral("OOPS"))) << r.err.toStdString();
    EXPECT_EQ(csvRows(r.outText()).size(), 4u); // the header, then the three targets twice over
}

TEST(ConfluenceCommand, NegativePricesStayPrices)
{
    // "-20" begins with a dash as options do and must still be read as a price. Both swings span
    // -20 to -10, the uptrend naming the Low first and the downtrend the High, so they share
    // levels even at tolerance 0.
    const Outcome r = calc({"--csv", "confluence", "uptrend", "-20", "-10", "downtrend", "-10", "-20", "--tolerance", "0"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_GT(csvRows(r.outText()).size(), 1u);
}

TEST(TimeConfluenceCommand, PivotsAndRatioDatesJoinWithinTheDays)
{
    // Two pivots a day apart: their eight dates pair up within one day, not within none.
    const Outcome one = calc({"--csv", "--iso", "time-confluence", "pivot", "2002-01-01", "pivot", "2002-01-02"});
    ASSERT_EQ(one.exitCode, 0) << one.err.toStdString();
    const std::vector<QStringList> rows = csvRows(one.outText());
    // The header and eight zones, one for each date of a pivot paired with the same step of the
    // other.
    ASSERT_EQ(rows.size(), 9u);
    EXPECT_EQ(rows[0], (QStringList{"Cluster", "From", "To", "Dates", "Sources"}));
    // 2002-01-01 plus 13 days is 2002-01-14, and 2002-01-02 plus 13 is 2002-01-15: one day apart,
    // so they join without --days being given.
    EXPECT_EQ(rows[1], (QStringList{"1", "2002-01-14", "2002-01-15", "2", "Pivot 1 +13; Pivot 2 +13"}));
    const Outcome none = calc({"--csv", "time-confluence", "pivot", "2002-01-01", "pivot", "2002-01-02", "--days", "0"});
    EXPECT_EQ(csvRows(none.outText()).size(), 1u);
    const Outcome ratio = calc({"--csv", "--iso", "time-confluence", "ratio", "2002-01-01", "2002-03-01", "pivot", "2002-02-01"});
    ASSERT_EQ(ratio.exitCode, 0);
    // One row is enough whose Sources cell names both a ratio and the pivot; the header row
    // contains neither word.
    bool mixed = false;
    for (const QStringList& row : csvRows(ratio.outText()))
        mixed = mixed || (row[4].contains(QStringLiteral("Ratio")) && row[4].contains(QStringLiteral("Pivot 1")));
    EXPECT_TRUE(mixed) << ratio.out.toStdString();
}

} // namespace

// A main of its own, so that a QCoreApplication exists for as long as the tests run.
int main(int argc, char** argv)
{
    // Qt keeps a reference to argc, so argc and argv must outlive the application object; main's
    // parameters do.
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
