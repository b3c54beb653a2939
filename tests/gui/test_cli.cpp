// helixor-calc against the window: one table of cases drives both, and the command line must
// print exactly the texts the pages show. Then its own error paths, exit codes and batches.
#include "cases/WorkedCases.h"
#include "cli/CommandTable.h"
#include "process/CalcProcess.h"
#include "support/Harness.h"

#include <QDateEdit>
#include <QTemporaryFile>
#include <QTest>
#include <cctype>
#include <map>
#include <set>

namespace {

using calcprocess::csvRows;
using CalcRun = calcprocess::Run;

// helixor-calc in the test's own locale, the one the window reads and writes in.
CalcRun runCalc(const QStringList& args, const QByteArray& input = {})
{
    calcprocess::Options options;
    options.input = input;
    options.cLocale = false;
    return calcprocess::run(args, options);
}

// The value cells of the CSV output, row by row, without the row names and the header row.
QStringList valueCells(const QString& csv, bool hasHeader)
{
    QStringList cells;
    std::vector<QStringList> rows = csvRows(csv);
    // The emptiness check matters because erasing begin() of an empty vector is undefined, and a
    // run that failed prints no rows at all.
    if (hasHeader && !rows.empty())
        rows.erase(rows.begin());
    for (const QStringList& row : rows)
        cells += row.mid(1);
    return cells;
}

using Fixture = testing_support::WindowTest;
namespace sheets = core::sheets;

// The sub-command that prints a set of a sheet: the set's own, or else the one of the sheet's
// first set (twin sets share their formula).
const cli::Command& commandFor(const sheets::Sheet* sheet, int set)
{
    // An exact match on the set replaces an earlier fallback, while the fallback to set 0 is taken
    // only while nothing has been found. With commands for sets 0 and 1, asking for set 1 first
    // picks set 0 and then moves on to set 1; asking for set 2 stays with set 0.
    const cli::Command* found = nullptr;
    for (const cli::Command& c : cli::commands())
        if (c.sheet == sheet && (c.set == set || (!found && c.set == 0)))
            found = &c;
    EXPECT_NE(found, nullptr) << sheet->title.toStdString();
    return *found;
}

// The parameter is an index into cases::workedCases(), not the case itself, so the test body looks
// the case up again and the test name can start with the index.
class CalcMatchesWindow : public Fixture, public ::testing::WithParamInterface<std::size_t> {
protected:
    // Types the case into its set on the page, the way a trader does, and runs the set.
    void press(const cases::WorkedCase& c)
    {
        const sheets::Sheet& sheet = *c.sheet;
        const sheets::Set& set = sheet.sets[static_cast<std::size_t>(c.set)];
        openPage(sheet.page.toLatin1().constData());
        // The case's inputs are matched to the boxes by position, so c.inputs has to hold a text
        // for each input of the set, in the set's own order.
        for (std::size_t i = 0; i < set.inputs.size(); ++i) {
            const QByteArray box = set.inputs[i].name.toLatin1();
            const QString& text = c.inputs[static_cast<qsizetype>(i)];
            if (sheet.kind == sheets::Kind::Date)
                find<QDateEdit>(box.constData())->setDate(cases::isoDate(text)); // a change computes
            else
                type(box.constData(), text);
        }
        // A sheet whose event is neither Press nor Enter needs nothing more here: setting its date
        // in the loop above has already run it.
        const QByteArray trigger = set.trigger.toLatin1();
        if (sheet.event == sheets::Event::Press)
            QTest::mouseClick(find(trigger.constData()), Qt::LeftButton);
        else if (sheet.event == sheets::Event::Enter)
            enter(trigger.constData());
    }
};

// A worked example typed into the window and given to helixor-calc: both show the same texts,
// the texts of the example, and the same dialogs and errors.
TEST_P(CalcMatchesWindow, SameTexts)
{
    const cases::WorkedCase& c = cases::workedCases()[GetParam()];
    SCOPED_TRACE(c.what);
    const sheets::Sheet& sheet = *c.sheet;
    const sheets::Set& set = sheet.sets[static_cast<std::size_t>(c.set)];
    press(c);

    // The window: the order dialogs, then the error box of a fault.
    std::vector<QString> expectedDialogs;
    // Results that a failed order check blanks on the page. Their labels must be empty even where
    // the case lists a text for them.
    std::set<int> emptied;
    // Becomes true when a check behind one of the dialogs stops the calculation or empties
    // results. The command line then prints no rows, even if the page still shows some of its
    // labels. A dialog that does neither is only a warning.
    bool leavesNoResults = false;
    for (sheets::Dialog d : c.dialogs) {
        expectedDialogs.push_back(QLatin1String(sheets::dialogText(d).className));
        for (const sheets::Check& check : sheet.checks)
            if (check.dialog == d) {
                emptied.insert(check.emptiedResults.begin(), check.emptiedResults.end());
                leavesNoResults = leavesNoResults || check.stops || !check.emptiedResults.empty();
            }
    }
    if (!c.error.isEmpty())
        expectedDialogs.push_back(QStringLiteral("ErrorBox"));
    // The comparison covers order as well as content: the order dialogs in the sequence of the
    // case, with the error box last.
    EXPECT_EQ(dialogNames(), expectedDialogs);
    // The expectation above does not end the test when it fails, so the list may be empty here,
    // and back() needs at least one entry.
    if (!c.error.isEmpty() && !dialogs.seen.empty()) {
        EXPECT_EQ(dialogs.seen.back().text, c.error);
    }
    // Reads the page's label for a result index. Trimming turns a label of blanks into an empty
    // text, which compares equal to the QString() expected for emptied results.
    const auto label = [&](int result) {
        return text(set.results[static_cast<std::size_t>(result)].name.toLatin1().constData()).trimmed();
    };
    for (const cases::Expect& e : c.results)
        EXPECT_EQ(label(e.result), emptied.count(e.result) ? QString() : e.text) << e.result;

    // The command line.
    const cli::Command& command = commandFor(c.sheet, c.set);
    const CalcRun run = runCalc(QStringList{QStringLiteral("--csv"), QLatin1String(command.name)} + c.inputs);
    // A refused calculation ends with code 1, nothing on standard output and exactly one line on
    // standard error. When a dialog's check left no results, that line is the first dialog's
    // message; otherwise it is the error text.
    if (leavesNoResults || !c.error.isEmpty()) {
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.errText(), (leavesNoResults ? sheets::dialogText(c.dialogs.front()).message() : c.error)
                               + QLatin1Char('\n'));
        EXPECT_TRUE(run.outText().isEmpty()) << run.outText().toStdString();
        return;
    }
    QString warnings;
    for (sheets::Dialog d : c.dialogs)
        warnings += sheets::dialogText(d).message() + QLatin1Char('\n');
    // A warning still gives exit code 1 although the results are printed, so the code alone does
    // not tell whether there is output.
    EXPECT_EQ(run.exitCode, c.dialogs.empty() ? 0 : 1) << run.errText().toStdString();
    EXPECT_EQ(run.errText(), warnings);

    // Every cell of every row the same text as its label on the page.
    std::vector<QStringList> rows = csvRows(run.outText());
    // The header is compared and then removed, so that row r of the output lines up with row r of
    // the layout in the loop below.
    if (!set.layout.header.isEmpty()) {
        ASSERT_FALSE(rows.empty());
        EXPECT_EQ(rows.front(), set.layout.header);
        rows.erase(rows.begin());
    }
    // This and the cell count check inside the loop are assertions because the code after them
    // indexes by the layout's sizes and would run past the end of shorter output.
    ASSERT_EQ(rows.size(), set.layout.rows.size()) << run.outText().toStdString();
    // Remembers the printed text by result index, since the layout may place results in another
    // order than the case lists them.
    std::map<int, QString> printed;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const sheets::Row& row = set.layout.rows[r];
        ASSERT_EQ(rows[r].size(), static_cast<qsizetype>(row.cells.size()) + 1) << run.outText().toStdString();
        EXPECT_EQ(rows[r].first(), row.caption);
        for (std::size_t i = 0; i < row.cells.size(); ++i) {
            const sheets::Cell& cell = row.cells[i];
            // Cell 0 of a printed row is its caption, so layout cell i is found at position i + 1.
            const QString& shown = rows[r][static_cast<qsizetype>(i) + 1];
            // A colour cell has no label to compare with, so it is checked against the colour's
            // name; a case without a colour expects the name of Keep.
            if (cell.colour) {
                EXPECT_EQ(shown, sheets::colourName(c.colour ? c.colour->second : sheets::Colour::Keep));
                continue;
            }
            EXPECT_EQ(shown, label(cell.result)) << set.results[static_cast<std::size_t>(cell.result)].name.toStdString();
            printed[cell.result] = shown;
        }
    }
    // A result without a cell in the layout yields an empty text from the map, so it fails here
    // unless the example expects an empty text.
    for (const cases::Expect& e : c.results)
        EXPECT_EQ(printed[e.result], e.text) << e.result;
}

// GoogleTest accepts only letters, digits and underscores in these names, so other characters
// become underscores. The index in front keeps names unique when two descriptions come out alike:
// "a b" at index 3 becomes "3_a_b".
INSTANTIATE_TEST_SUITE_P(WorkedExamples, CalcMatchesWindow,
                         ::testing::Range<std::size_t>(0, cases::workedCases().size()),
                         [](const auto& info) {
                             std::string name;
                             for (char ch : std::string(cases::workedCases()[info.param].what))
                                 name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                             return std::to_string(info.param) + '_' + name;
                         });

class CalcDates : public Fixture {};

// The names of a set's result labels, in writing order.
QStringList resultNames(const sheets::Sheet& sheet, int set)
{
    QStringList names;
    for (const sheets::Label& label : sheet.sets[static_cast<std::size_t>(set)].results)
        names << label.name;
    return names;
}

// The CSV cells are compared with the labels by position, so the order of resultNames() must be
// the order in which the command prints its rows.
TEST_F(CalcDates, SameDatesAsTheDatesPage)
{
    openPage("TabSheet5");
    find<QDateEdit>("DateTimePicker2")->setDate(QDate(2002, 1, 11));
    find<QDateEdit>("DateTimePicker3")->setDate(QDate(2002, 1, 1));
    enter("DateTimePicker3");
    CalcRun run = runCalc({"--csv", "dates-ratio", "2002-01-11", "2002-01-01"});
    ASSERT_EQ(run.exitCode, 0) << run.errText().toStdString();
    QStringList cells = valueCells(run.outText(), false);
    const QStringList ratio = resultNames(sheets::datesByRatio(), 0);
    ASSERT_EQ(cells.size(), ratio.size());
    for (int i = 0; i < cells.size(); ++i)
        EXPECT_EQ(cells[i], text(ratio[i].toLatin1().constData()).trimmed()) << ratio[i].toStdString();
    // A fixed date catches the case where window and command line agree on a wrong one. The second
    // pivot lies 10 days before the first, so the last ratio, 4.000, counts 40 days back from 1
    // Jan 2002 to 22 Nov 2001.
    EXPECT_EQ(cells.last(), QStringLiteral("22 Nov 2001"));

    // This picker belongs to the second sequence pivot, set index 1, and computes on the change
    // itself, so no ENTER follows.
    find<QDateEdit>("DateTimePicker4")->setDate(QDate(2004, 2, 20));
    run = runCalc({"--csv", "dates-seq", "2004-02-20"});
    cells = valueCells(run.outText(), false);
    const QStringList seq = resultNames(sheets::datesBySequence(), 1);
    ASSERT_EQ(cells.size(), seq.size());
    for (int i = 0; i < cells.size(); ++i)
        EXPECT_EQ(cells[i], text(seq[i].toLatin1().constData()).trimmed()) << seq[i].toStdString();
    // With --iso the output date is written year first. The count crosses a leap day: 9 days from
    // 20 Feb reach 29 Feb 2004, and the other 4 reach 4 Mar.
    EXPECT_EQ(runCalc({"--csv", "--iso", "dates-seq", "2004-02-20"}).outText().section(QLatin1Char('\n'), 0, 0),
              QStringLiteral("13 DAYS,2004-03-04"));
}

TEST(CalcCommandLine, ErrorsAndExitCodes)
{
    struct Expect { QStringList args; int exit; const char* errContains; };
    // Exit code 1 stands for input the calculation refuses, 2 for a call that is malformed. A text
    // that is no number counts as the first kind, a text that is no date as the second.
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
        EXPECT_TRUE(r.errText().contains(QLatin1String(e.errContains)))
            << e.args.join(' ').toStdString() << ": " << r.errText().toStdString();
    }
    // A down gap out of order still shows its results, as the page does.
    const CalcRun down = runCalc({"--csv", "gap-down", "15", "20", "18"});
    EXPECT_EQ(down.outText(), QStringLiteral("Gap High,25.00\nCenter,23.00\nGap Low,21.00\n"));
}

TEST(CalcCommandLine, HelpDocumentsEveryCommandWithAnExample)
{
    const CalcRun r = runCalc({"--help"});
    EXPECT_EQ(r.exitCode, 0);
    // The blank after the command name in the searched text makes sure the whole name is matched
    // and that something follows it in the example.
    for (const char* c : {"uptrend", "downtrend", "gap-up", "gap-down", "dates-ratio", "dates-seq",
                          "scalp", "shares", "price", "risk", "ma5", "stf"})
        EXPECT_TRUE(r.outText().contains(QStringLiteral("example: helixor-calc %1 ").arg(QLatin1String(c)))) << c;
}

TEST(CalcCommandLine, JsonOutput)
{
    const CalcRun r = runCalc({"--json", "stf", "40", "50"});
    EXPECT_EQ(r.exitCode, 0);
    // The whole text is compared, so key order and spacing count too. Values are strings, which
    // keeps their trailing zeros: 40 - 50 is "-10.00".
    EXPECT_EQ(r.outText().trimmed(), QStringLiteral(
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
    // Closing flushes the text to disk before the other process reads it; the file itself stays
    // until the object is destroyed.
    file.close();
    const CalcRun r = runCalc({"--csv", "--batch", file.fileName()});
    // One bad line is enough for exit code 1, and an unknown command inside a batch does not raise
    // it to the 2 it gives on its own.
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.errText().contains(QLatin1String("line 3: OOPS Reversal Must be Lowest")));
    EXPECT_TRUE(r.errText().contains(QLatin1String("line 6: 'x' is not a valid floating point value.")));
    EXPECT_TRUE(r.errText().contains(QLatin1String("line 7: unknown command 'nonsense'")));
    // CSV rows of a batch start with the number of their input line. For 10 and 20 the values are
    // 20 - 10 * 0.236 = 17.64 and 20 - 10 * 0.382 = 16.18.
    EXPECT_TRUE(r.outText().contains(QLatin1String("2,BOUNCE,17.64,16.18")));
    EXPECT_TRUE(r.outText().contains(QLatin1String("5,Ratio,0.200")));
    EXPECT_TRUE(r.outText().contains(QLatin1String("8,Shares,800.00")));
    // The leading newline ties the 3 to the start of a row, so a 3 before a comma elsewhere cannot
    // match; the refused line must leave no row.
    EXPECT_FALSE(r.outText().contains(QLatin1String("\n3,")));

    // A dash as the file name reads the batch from standard input. The average is (10 + 11 + 12 +
    // 13 + 14) / 5 = 12.00, here in the plain text layout because --csv is absent.
    const CalcRun fromStdin = runCalc({"--batch", "-"}, "ma5,10,11,12,13,14\n");
    EXPECT_EQ(fromStdin.exitCode, 0);
    EXPECT_TRUE(fromStdin.outText().contains(QLatin1String("5 DMA   12.00")));
    EXPECT_TRUE(fromStdin.outText().contains(QLatin1String("Colour   lime")));
}

} // namespace
