// helixor-calc against the window: one table of cases drives both, and the command line must
// print exactly the texts the pages show. Then its own error paths, exit codes and batches.
#include "support/Harness.h"

#include <QDateEdit>
#include <QProcess>
#include <QTemporaryFile>
#include <QTest>

namespace {

struct CalcRun {
    int exitCode = -1;
    QString out;
    QString err;
};

CalcRun runCalc(const QStringList& args, const QByteArray& input = {})
{
    QProcess p;
    p.start(QStringLiteral(HELIXOR_CALC), args);
    if (!input.isEmpty()) {
        p.write(input);
    }
    p.closeWriteChannel();
    p.waitForFinished(30000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// The value cells of the CSV output, row by row, without the row names and the header row.
QStringList valueCells(const QString& csv, bool hasHeader)
{
    QStringList cells;
    QStringList lines = csv.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (hasHeader && !lines.isEmpty())
        lines.removeFirst();
    for (const QString& line : lines)
        cells += line.split(QLatin1Char(',')).mid(1);
    return cells;
}

using Fixture = testing_support::WindowTest;

struct Case {
    QStringList cli;
    const char* page;
    std::vector<std::pair<const char*, const char*>> boxes; // typed in order
    const char* press;      // box to press ENTER in, or strip to click
    bool click;
    QStringList labels;     // label per value cell; empty name: a cell the window shows as colour
};

QStringList trendLabels(char p)
{
    const char* const bounce[] = {"24", "38", "50", "62", "79", "124", "138", "150", "162", "179", "200"};
    const char* const col[] = {"24", "38", "50", "62", "79", "12", "13", "15", "16", "17", "20"};
    const char* const row[] = {"24", "38", "50", "62", "79", "100", "124", "138", "150", "1618", "1786", "2000"};
    QStringList names;
    for (const char* b : bounce)
        names << QStringLiteral("%1B%2").arg(QLatin1Char(p)).arg(QLatin1String(b));
    for (const char* r : row)
        for (const char* c : col)
            names << QStringLiteral("%1T%2%3").arg(QLatin1Char(p)).arg(QLatin1String(c), QLatin1String(r));
    return names;
}

QStringList scalpLabels()
{
    QStringList names;
    for (int cents = 5; cents <= 300; cents += 5)
        names << QStringLiteral("S%1").arg(cents, 2, 10, QLatin1Char('0'));
    return names;
}

QStringList ratioDateLabels()
{
    return {"R124", "R138", "R150", "R162", "R179", "R1100", "R1124", "R1138", "R1150", "R1162",
            "R1179", "R1200", "R1224", "R1238", "R1250", "R1262", "R1279", "R1300", "R1324",
            "R1338", "R1350", "R1362", "R1379", "R1400"};
}

QStringList sequenceLabels(int pivot)
{
    QStringList names;
    for (int d : {13, 21, 34, 55, 89, 144, 233, 377})
        names << QStringLiteral("P%1Date%2").arg(pivot).arg(d);
    return names;
}

const std::vector<Case>& cases()
{
    static const std::vector<Case> table = {
        {{"uptrend", "10", "20"}, "TabSheet1", {{"UInputLow", "10"}, {"UInputHigh", "20"}}, "UInputHigh", false, trendLabels('U')},
        {{"uptrend", "-5", "10"}, "TabSheet1", {{"UInputLow", "-5"}, {"UInputHigh", "10"}}, "UInputHigh", false, trendLabels('U')},
        {{"downtrend", "30", "10"}, "TabSheet2", {{"DInputHigh", "30"}, {"DInputLow", "10"}}, "DInputLow", false, trendLabels('D')},
        {{"gap-up", "10", "15", "17"}, "TabSheet3", {{"FULInputLow1", "10"}, {"FUHInputHigh1", "15"}, {"FUlInputLow2", "17"}}, "FUlInputLow2", false,
         {"Lbl50UGapHigh", "Lbl50UCenter", "Lbl50UGapLow"}},
        {{"gap-down", "100", "40", "30"}, "TabSheet4", {{"FDHInputHigh1", "100"}, {"FDHInputHigh2", "40"}, {"FDLInputLow1", "30"}}, "FDLInputLow1", false,
         {"Lbl50DGapHigh", "Lbl50DGapCenter", "Lbl50DGapLow"}},
        {{"scalp", "333", "4.95", "3"}, "TabSheet6", {{"Shares", "333"}, {"Fees", "4.95"}, {"Mlp", "3"}}, "Mlp", false, scalpLabels()},
        {{"shares", "5000", "4", "33"}, "TabSheet6", {{"PlanA3", "5000"}, {"PlanB3", "4"}, {"PlanC3", "33"}}, "Button3", true, {"NoSH"}},
        {{"price", "5000", "1", "300"}, "TabSheet6", {{"PlanA3a", "5000"}, {"PlanB3b", "1"}, {"PlanC3c", "300"}}, "Button9", true, {"NoSHa"}},
        {{"risk", "25.40", "24.90", "26.65", "300", "9.99"}, "TabSheet7",
         {{"PlanA", "25.40"}, {"PlanC", "24.90"}, {"PlanB", "26.65"}, {"PlanD", "300"}, {"PlanE", "9.99"}}, "Button1", true, {"P1", "P2", "P3", "P4"}},
        {{"risk", "50", "52", "44", "200", "10"}, "TabSheet7",
         {{"PlanA2", "50"}, {"PlanC2", "52"}, {"PlanB2", "44"}, {"PlanD2", "200"}, {"PlanE2", "10"}}, "Button2", true, {"P1B", "P2B", "P3B", "P4B"}},
        {{"ma5", "31.5", "30.75", "30.2", "29.9", "29.4"}, "TabSheet7",
         {{"MA1", "31.5"}, {"MA2", "30.75"}, {"MA3", "30.2"}, {"MA4", "29.9"}, {"MA5", "29.4"}}, "Button4", true, {"MATOTAL", "", "Percent1"}},
        {{"stf", "26.4", "24.9"}, "TabSheet7", {{"MAD1", "26.4"}, {"MAD2", "24.9"}}, "Button6", true, {"MDD", "MD"}},
    };
    return table;
}

class CalcMatchesWindow : public Fixture, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(CalcMatchesWindow, SameTexts)
{
    const Case& c = cases()[GetParam()];
    openPage(c.page);
    for (const auto& [box, value] : c.boxes)
        type(box, QString::fromLatin1(value));
    if (c.click)
        QTest::mouseClick(find(c.press), Qt::LeftButton);
    else
        enter(c.press);
    ASSERT_TRUE(dialogs.seen.empty()) << dialogs.seen.front().text.toStdString();

    const CalcRun run = runCalc(QStringList{QStringLiteral("--csv")} + c.cli);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const bool header = c.cli.first().endsWith(QLatin1String("trend"));
    const QStringList cells = valueCells(run.out, header);
    ASSERT_EQ(cells.size(), c.labels.size()) << run.out.toStdString();
    for (int i = 0; i < cells.size(); ++i) {
        if (c.labels[i].isEmpty())
            continue;
        EXPECT_EQ(cells[i], text(c.labels[i].toLatin1().constData()).trimmed()) << c.labels[i].toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(WorkedExamples, CalcMatchesWindow, ::testing::Range<std::size_t>(0, 12));

class CalcDates : public Fixture {};

TEST_F(CalcDates, SameDatesAsTheDatesPage)
{
    openPage("TabSheet5");
    find<QDateEdit>("DateTimePicker2")->setDate(QDate(2002, 1, 11));
    find<QDateEdit>("DateTimePicker3")->setDate(QDate(2002, 1, 1));
    enter("DateTimePicker3");
    CalcRun run = runCalc({"--csv", "dates-ratio", "2002-01-11", "2002-01-01"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    QStringList cells = valueCells(run.out, false);
    const QStringList ratio = ratioDateLabels();
    ASSERT_EQ(cells.size(), ratio.size());
    for (int i = 0; i < cells.size(); ++i)
        EXPECT_EQ(cells[i], text(ratio[i].toLatin1().constData()).trimmed()) << ratio[i].toStdString();
    EXPECT_EQ(cells.last(), QStringLiteral("22 Nov 2001"));

    find<QDateEdit>("DateTimePicker4")->setDate(QDate(2004, 2, 20));
    run = runCalc({"--csv", "dates-seq", "2004-02-20"});
    cells = valueCells(run.out, false);
    const QStringList seq = sequenceLabels(2);
    ASSERT_EQ(cells.size(), seq.size());
    for (int i = 0; i < cells.size(); ++i)
        EXPECT_EQ(cells[i], text(seq[i].toLatin1().constData()).trimmed()) << seq[i].toStdString();
    EXPECT_EQ(runCalc({"--csv", "--iso", "dates-seq", "2004-02-20"}).out.section(QLatin1Char('\n'), 0, 0),
              QStringLiteral("13 DAYS,2004-03-04"));
}

TEST(CalcCommandLine, ErrorsAndExitCodes)
{
    struct Expect { QStringList args; int exit; const char* errContains; };
    const Expect cases[] = {
        {{"uptrend", "20", "10"}, 1, "OOPS The High must be Greater Then the Low"},
        {{"uptrend", "x", "y"}, 1, "'x' is not a valid floating point value."},
        {{"gap-up", "20", "15", "17"}, 1, "Reversal Must be Lowest"},
        {{"gap-down", "15", "20", "18"}, 1, "Reversal Must be Highest"},
        {{"shares", "100", "2", "0"}, 1, "Floating point division by zero."},
        {{"price", "0", "2", "0"}, 1, "Invalid floating point operation."},
        {{"scalp", "1e300", "0", "1e300"}, 1, "Floating point overflow."},
        {{"dates-seq", "2004-13-01"}, 2, "not a date"},
        {{"uptrend", "10"}, 2, "uptrend takes 2"},
        {{"bogus"}, 2, "unknown command"},
        {{}, 2, "Usage:"},
        {{"--nonsense"}, 2, "unknown option"},
    };
    for (const Expect& e : cases) {
        const CalcRun r = runCalc(e.args);
        EXPECT_EQ(r.exitCode, e.exit) << e.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(QLatin1String(e.errContains)))
            << e.args.join(' ').toStdString() << ": " << r.err.toStdString();
    }
    // A down gap out of order still shows its results, as the page does.
    const CalcRun down = runCalc({"--csv", "gap-down", "15", "20", "18"});
    EXPECT_EQ(down.out, QStringLiteral("Gap High,25.00\nCenter,23.00\nGap Low,21.00\n"));
}

TEST(CalcCommandLine, HelpDocumentsEveryCommandWithAnExample)
{
    const CalcRun r = runCalc({"--help"});
    EXPECT_EQ(r.exitCode, 0);
    for (const char* c : {"uptrend", "downtrend", "gap-up", "gap-down", "dates-ratio", "dates-seq",
                          "scalp", "shares", "price", "risk", "ma5", "stf"})
        EXPECT_TRUE(r.out.contains(QStringLiteral("example: helixor-calc %1 ").arg(QLatin1String(c)))) << c;
}

TEST(CalcCommandLine, JsonOutput)
{
    const CalcRun r = runCalc({"--json", "stf", "40", "50"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out.trimmed(), QStringLiteral(
        R"({"arguments":["40","50"],"command":"stf","rows":[["Range","-10.00"],["Ratio","0.800"]]})"));
}

TEST(CalcCommandLine, BatchReportsBadLinesAndComputesTheRest)
{
    QTemporaryFile file;
    ASSERT_TRUE(file.open());
    file.write("# watch list\n"
               "uptrend,10,20\n"
               "gap-up,20,15,17\n"
               "\n"
               "stf,50,40\n"
               "stf,50,x\n"
               "nonsense,1\n"
               "shares,10000,2,25\n");
    file.close();
    const CalcRun r = runCalc({"--csv", "--batch", file.fileName()});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QLatin1String("line 3: OOPS Reversal Must be Lowest")));
    EXPECT_TRUE(r.err.contains(QLatin1String("line 6: 'x' is not a valid floating point value.")));
    EXPECT_TRUE(r.err.contains(QLatin1String("line 7: unknown command 'nonsense'")));
    EXPECT_TRUE(r.out.contains(QLatin1String("2,BOUNCE,17.64,16.18")));
    EXPECT_TRUE(r.out.contains(QLatin1String("5,Ratio,0.200")));
    EXPECT_TRUE(r.out.contains(QLatin1String("8,Shares,800.00")));
    EXPECT_FALSE(r.out.contains(QLatin1String("\n3,")));

    const CalcRun fromStdin = runCalc({"--batch", "-"}, "ma5,10,11,12,13,14\n");
    EXPECT_EQ(fromStdin.exitCode, 0);
    EXPECT_TRUE(fromStdin.out.contains(QLatin1String("5 DMA   12.00")));
    EXPECT_TRUE(fromStdin.out.contains(QLatin1String("Colour   lime")));
}

} // namespace
