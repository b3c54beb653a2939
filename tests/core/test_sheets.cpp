// The sheets and their runner, independent of the window: every worked example through the
// runner, the order of what a run hands on (results, dialogs, what a failed check empties),
// the colour rules, the names and captions the front ends read, and the clipboard's rows.
#include "cases/WorkedCases.h"
#include "support/Printers.h"
#include "core/DayNumber.h"
#include "core/SheetRunner.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <map>
#include <set>

namespace {

namespace sheets = core::sheets;
using core::projection::Trend;

// Everything a run hands on, in order.
struct Recording : sheets::Delivery {
    // The meaning of index depends on kind: a result for Result, Colour and EmptyResult, an input
    // for EmptyInput, and the Dialog enumerator as an int for Dialog. The text holds the written
    // text or the colour's name and stays empty for the other kinds.
    struct Event {
        enum Kind { Result, Colour, Dialog, EmptyInput, EmptyResult } kind;
        int index;
        QString text;
    };
    std::vector<Event> events;

    // A result without a value must come with an empty text. It is still recorded, so it counts as
    // written and its place in the order can be checked.
    void result(int index, std::optional<double> value, const QString& text) override
    {
        if (!value) {
            EXPECT_TRUE(text.isEmpty()) << index;
        }
        events.push_back({Event::Result, index, text});
    }
    void colour(int index, sheets::Colour colour) override
    {
        events.push_back({Event::Colour, index, sheets::colourName(colour)});
    }
    void failed(const sheets::Check& check) override
    {
        // Only the dialog's number is kept. The worked-example test casts it back and looks up the
        // check in the sheet to learn what should have been emptied.
        events.push_back({Event::Dialog, static_cast<int>(check.dialog), QString()});
    }
    void emptyInput(int index) override { events.push_back({Event::EmptyInput, index, QString()}); }
    void emptyResult(int index) override { events.push_back({Event::EmptyResult, index, QString()}); }

    // The last text written into each result.
    std::map<int, QString> texts() const
    {
        // Later writes replace earlier ones: a result written as 0.000 and then 0.143 is reported
        // as 0.143. Only Result events count, so a text that a failed check empties afterwards
        // still appears here, and emptying has to be checked on the events themselves.
        std::map<int, QString> last;
        for (const Event& e : events)
            if (e.kind == Event::Result)
                last[e.index] = e.text;
        return last;
    }
};

// The C locale fixes the decimal point as a dot, which the expected texts rely on, whatever the
// locale of the machine running the tests.
sheets::Formatting cFormatting() { return sheets::Formatting{QLocale::c()}; }

// Turns an example's input texts into what the runner takes. Date sheets get day numbers made from
// ISO dates. The others get the text as typed, so turning it into a number is left to the run and
// is tested with it.
std::vector<sheets::Entry> entriesOf(const sheets::Sheet& sheet, const QStringList& inputs)
{
    std::vector<sheets::Entry> entries;
    for (const QString& text : inputs) {
        if (sheet.kind == sheets::Kind::Date)
            entries.emplace_back(core::dayNumber(cases::isoDate(text)));
        else
            entries.emplace_back(text);
    }
    return entries;
}

// What is left after a run. A run that faults has an error and no outcome, while the recording
// keeps whatever was handed on before the fault.
struct RunRecord {
    Recording recording;
    std::optional<sheets::Outcome> outcome;
    QString error;
};

// Runs a sheet as a button press unless told otherwise. The recording is passed in and filled
// during the run, not returned by it, which is why its events survive a CalcError. Other
// exceptions are not caught and fail the test.
RunRecord runSheet(const sheets::Sheet& sheet, const QStringList& inputs,
        sheets::Purpose purpose = sheets::Purpose::Press)
{
    RunRecord r;
    try {
        r.outcome = sheets::run(sheet, entriesOf(sheet, inputs), cFormatting(), r.recording, purpose);
    } catch (const core::CalcError& e) {
        r.error = e.message();
    }
    return r;
}

TEST(Sheets, EveryWorkedExampleThroughTheRunner)
{
    for (const cases::WorkedCase& c : cases::workedCases()) {
        SCOPED_TRACE(c.what);
        const sheets::Sheet& sheet = *c.sheet;
        ASSERT_EQ(c.inputs.size(), sheet.inputCount());
        // The error is compared for every example, so one that expects no fault fails if the run
        // reports a message, and one that expects a fault fails if the run completes.
        const RunRecord r = runSheet(sheet, c.inputs);
        EXPECT_EQ(r.error, c.error);

        const std::map<int, QString> texts = r.recording.texts();
        for (const cases::Expect& e : c.results) {
            // Only the results an example lists are compared. Others may be written without
            // failing, but a listed one that was never written stops the test here, before its
            // missing entry is read.
            const auto found = texts.find(e.result);
            ASSERT_NE(found, texts.end()) << "result " << e.result << " not written";
            EXPECT_EQ(found->second, e.text) << "result " << e.result;
        }

        // Each dialog is followed by what its check empties, inputs first, in the sheet's order.
        std::vector<sheets::Dialog> dialogs;
        const auto& events = r.recording.events;
        for (std::size_t i = 0; i < events.size(); ++i) {
            if (events[i].kind != Recording::Event::Dialog)
                continue;
            const auto dialog = static_cast<sheets::Dialog>(events[i].index);
            dialogs.push_back(dialog);
            // The sheet's own check says what must be emptied, so the expectation follows the
            // sheet's data and is not repeated in the examples. The lookup goes by dialog, which
            // assumes that a sheet's checks use different dialogs.
            const sheets::Check* check = nullptr;
            for (const sheets::Check& k : sheet.checks)
                if (k.dialog == dialog)
                    check = &k;
            ASSERT_NE(check, nullptr);
            // Walks the events straight after the dialog. With two emptied inputs and three
            // results, the next five events must be exactly those, in that order. The bounds are
            // asserted before each read because a run that emptied too little would end early.
            std::size_t next = i + 1;
            for (int input : check->emptiedInputs) {
                ASSERT_LT(next, events.size());
                EXPECT_EQ(events[next].kind, Recording::Event::EmptyInput);
                EXPECT_EQ(events[next++].index, input);
            }
            for (int result : check->emptiedResults) {
                ASSERT_LT(next, events.size());
                EXPECT_EQ(events[next].kind, Recording::Event::EmptyResult);
                EXPECT_EQ(events[next++].index, result);
            }
            // For a stopping check, next now points just past the last emptied field, so any
            // further event, such as a result still being written, makes the sizes differ.
            if (check->stops) {
                EXPECT_EQ(next, events.size()) << "a check that stops ends the run";
                EXPECT_EQ(r.outcome, sheets::Outcome::Stopped);
            }
        }
        EXPECT_EQ(dialogs, c.dialogs);

        // Finds the last colour given to any result and turns its recorded name back into the
        // enumerator to compare it with the example's. Without a Colour event it stays empty,
        // which must match an example that names no colour.
        std::optional<std::pair<int, sheets::Colour>> coloured;
        for (const auto& e : events)
            if (e.kind == Recording::Event::Colour) {
                for (sheets::Colour colour : {sheets::Colour::Black, sheets::Colour::Lime,
                                              sheets::Colour::Red, sheets::Colour::Yellow})
                    if (sheets::colourName(colour) == e.text)
                        coloured = std::pair(e.index, colour);
            }
        EXPECT_EQ(coloured, c.colour);
    }
}

// The checks of the gap pages: going up the targets come first and each failed check empties
// the set; going down the dialogs come first, empty nothing, and the targets follow.
TEST(Sheets, WhenTheGapChecksComeAndWhatTheyEmpty)
{
    using Kind = Recording::Event::Kind;
    // Reduces a run to the kinds of its events, so that the comparisons below concern order and
    // number alone and not texts or indices.
    const auto kinds = [](const RunRecord& r) {
        std::vector<Kind> k;
        for (const auto& e : r.recording.events)
            k.push_back(e.kind);
        return k;
    };
    // These prices fail both checks of the sheet. The run is therefore three results and then the
    // same block of seven events twice, 17 in all. The second check still runs after the first has
    // emptied everything, and the outcome is Completed because neither check stops the run.
    const RunRecord up = runSheet(sheets::gap(core::gap::Direction::Up), {"20", "18", "15"});
    const std::vector<Kind> emptied{Kind::Dialog, Kind::EmptyInput, Kind::EmptyInput,
                                    Kind::EmptyInput, Kind::EmptyResult, Kind::EmptyResult,
                                    Kind::EmptyResult};
    std::vector<Kind> expected{Kind::Result, Kind::Result, Kind::Result};
    expected.insert(expected.end(), emptied.begin(), emptied.end());
    expected.insert(expected.end(), emptied.begin(), emptied.end());
    EXPECT_EQ(kinds(up), expected);
    EXPECT_EQ(up.outcome, sheets::Outcome::Completed);

    // Both checks fail here too, but no emptying event follows the dialogs and the three results
    // are still written.
    const RunRecord down = runSheet(sheets::gap(core::gap::Direction::Down), {"15", "17", "20"});
    EXPECT_EQ(kinds(down), (std::vector<Kind>{Kind::Dialog, Kind::Dialog, Kind::Result, Kind::Result,
                                              Kind::Result}));

    // The projection pages check before anything is written, and a failed check stops there.
    const RunRecord trend = runSheet(sheets::trend(Trend::Down), {"10", "20"});
    // The High is typed first going down, so 10 and 20 mean a High of 10 under a Low of 20. No
    // Result event may appear at all.
    EXPECT_EQ(kinds(trend), (std::vector<Kind>{Kind::Dialog, Kind::EmptyInput, Kind::EmptyInput}));
    // The Low box is emptied first: going down it is the second box typed.
    EXPECT_EQ(trend.recording.events[1].index, 1);
    EXPECT_EQ(trend.outcome, sheets::Outcome::Stopped);
}

TEST(Sheets, ResultsAreHandedOnInWritingOrderAsTheyAreStored)
{
    // The projection: the eleven bounce values, then the cells column by column.
    const RunRecord r = runSheet(sheets::trend(Trend::Up), {"10", "20"});
    // The count is exact, so a colour or a dialog among the events would fail as well. After that
    // the position of each event must equal its result index.
    ASSERT_EQ(r.recording.events.size(), std::size_t(core::projection::kResults));
    for (int i = 0; i < core::projection::kResults; ++i)
        EXPECT_EQ(r.recording.events[static_cast<std::size_t>(i)].index, i);

    // The STF value is written twice (0 before the "above" case is worked out), and the
    // average's colour comes before its text.
    const RunRecord five = runSheet(sheets::fiveDay(), {"10", "11", "12", "13", "14"});
    // Colours and texts go into one list, with colours marked by a word in front, so that their
    // order relative to each other is compared too.
    std::vector<std::pair<int, QString>> seen;
    for (const auto& e : five.recording.events)
        seen.emplace_back(e.index, e.kind == Recording::Event::Colour ? QStringLiteral("colour ") + e.text : e.text);
    // The average of 10 to 14 is 12 and the last close is 14, which is above it, hence lime. The
    // value is (14 - 12) / 14 = 0.143.
    EXPECT_EQ(seen, (std::vector<std::pair<int, QString>>{
                        {0, "colour lime"}, {0, "12.00"}, {1, "0.000"}, {1, "0.143"}}));

    // A last price of 0 above a negative average: 0 stands before the division fails.
    const RunRecord fault = runSheet(sheets::fiveDay(), {"-5", "-5", "-5", "-5", "0"});
    // The average is -20 / 5 = -4. The close of 0 is above it and is the divisor, so the final
    // value is never written and the 0.000 from the first write remains.
    EXPECT_EQ(fault.error, QLatin1String(core::kDivisionByZeroMessage));
    EXPECT_EQ(fault.recording.texts(), (std::map<int, QString>{{0, "-4.00"}, {1, "0.000"}}));
}

// A press never colours the STF value; a printout's refresh makes it black under 0.0001 and
// yellow above, and colours the average as a press does.
TEST(Sheets, PrintRefreshShadesTheStfValue)
{
    struct Case {
        QStringList closes;
        sheets::Purpose purpose;
        std::vector<QString> colours; // "result colour" in order
    };
    // Closes of 10 to 14 give 0.143 and closes of 14 to 10 give (12 - 10) / 12 = 0.167, both
    // shaded yellow in print. Five zeros put the last close level with the average, so the average
    // gets no colour and nothing is divided. The value stays 0, which is black in print.
    const Case cases[] = {
        {{"10", "11", "12", "13", "14"}, sheets::Purpose::Press, {"0 lime"}},
        {{"10", "11", "12", "13", "14"}, sheets::Purpose::Print, {"0 lime", "1 yellow"}},
        {{"14", "13", "12", "11", "10"}, sheets::Purpose::Print, {"0 red", "1 yellow"}},
        {{"0", "0", "0", "0", "0"}, sheets::Purpose::Print, {"1 black"}},
        {{"0", "0", "0", "0", "0"}, sheets::Purpose::Press, {}},
    };
    for (const Case& c : cases) {
        const RunRecord r = runSheet(sheets::fiveDay(), c.closes, c.purpose);
        std::vector<QString> colours;
        for (const auto& e : r.recording.events)
            if (e.kind == Recording::Event::Colour)
                colours.push_back(QString::number(e.index) + QLatin1Char(' ') + e.text);
        // The whole list is compared, so a press that coloured result 1 would fail just as a print
        // that left it out would.
        EXPECT_EQ(colours, c.colours) << c.closes.join(' ').toStdString();
    }
}

TEST(Sheets, DialogLinesAndMessages)
{
    struct Case {
        sheets::Dialog dialog;
        const char* className;
        QStringList lines;
        const char* message;
    };
    // The lines are joined differently by dialog. The two lines after OOPS in OKRight form one
    // sentence and are joined by a space, while in the other two each line is a statement of its
    // own and is joined by a full stop and a space. No message ends in a full stop.
    const Case cases[] = {
        {sheets::Dialog::OKRight, "TOKRightDlg", {"OOPS", "The High must be Greater", "Then the Low"},
         "OOPS The High must be Greater Then the Low"},
        {sheets::Dialog::Oops2, "TOops2",
         {"OOPS", "Reversal Must be Lowest", "Gap Low is Higher than Reversal", "Gap High Must Be Highest of All"},
         "OOPS Reversal Must be Lowest. Gap Low is Higher than Reversal. Gap High Must Be Highest of All"},
        {sheets::Dialog::Oops3, "TOops3",
         {"OOPS", "Reversal Must be Highest", "Gap High is Lower than Reversal", "Gap Low Must Be Lowest of All"},
         "OOPS Reversal Must be Highest. Gap High is Lower than Reversal. Gap Low Must Be Lowest of All"},
    };
    for (const Case& c : cases) {
        const sheets::DialogText& text = sheets::dialogText(c.dialog);
        EXPECT_STREQ(text.className, c.className);
        EXPECT_EQ(text.lines(), c.lines);
        EXPECT_EQ(text.message(), QLatin1String(c.message));
    }
}

// What the front ends read from a sheet holds together: every set names every input and
// result, each result stands in its rows once, no two controls share a name, and the trigger
// is where the event says.
TEST(Sheets, EverySheetIsWhole)
{
    // Filled across all sheets and sets, so a name used by two different sheets fails just as one
    // used twice within a set does.
    std::set<QString> names;
    for (const sheets::Sheet* sheet : sheets::all()) {
        SCOPED_TRACE(sheet->title.toStdString());
        // A sorted copy must read 0, 1, 2 and so on, which shows that no input is left out of the
        // conversion whatever order the sheet chooses.
        std::vector<int> order = sheet->conversionOrder;
        std::sort(order.begin(), order.end());
        for (int i = 0; i < sheet->inputCount(); ++i)
            EXPECT_EQ(order[static_cast<std::size_t>(i)], i);
        EXPECT_LE(sheet->inputCount(), sheets::kMostInputs);
        for (const sheets::Check& check : sheet->checks)
            for (int input : check.emptiedInputs)
                EXPECT_LT(input, sheet->inputCount());
        for (const sheets::ColourRule& rule : sheet->colours)
            EXPECT_LT(rule.result, sheet->resultCount());
        for (const sheets::Set& set : sheet->sets) {
            EXPECT_EQ(static_cast<int>(set.inputs.size()), sheet->inputCount());
            ASSERT_EQ(static_cast<int>(set.results.size()), sheet->resultCount());
            // Counts how often each result stands in the rows. Cells marked colour are passed over
            // because they show a result's colour, not its text: the five-day rows have a Colour
            // row between the average and the STF value. An index outside the results makes at()
            // throw.
            std::vector<int> shown(set.results.size());
            for (const sheets::Row& row : set.layout.rows)
                for (const sheets::Cell& cell : row.cells)
                    if (!cell.colour)
                        ++shown.at(static_cast<std::size_t>(cell.result));
            EXPECT_EQ(shown, std::vector<int>(set.results.size(), 1));

            // Gathers the names this set adds. The note is optional, while inputs and results must
            // all have one. The trigger joins them only for Press, since for the other events it
            // is an input that is already in the list.
            std::vector<QString> own;
            if (!set.note.isEmpty())
                own.push_back(set.note);
            for (const sheets::Box& box : set.inputs) {
                own.push_back(box.name);
                EXPECT_FALSE(box.argument.isEmpty()) << box.name.toStdString();
            }
            for (const sheets::Label& label : set.results)
                own.push_back(label.name);
            QStringList inputNames;
            for (const sheets::Box& box : set.inputs)
                inputNames << box.name;
            // Enter fires from the last input. For Change the trigger alone is compared with the
            // whole list of inputs, so such a sheet must have exactly one. For Press the trigger
            // is a separate control and must not be an input.
            switch (sheet->event) {
            case sheets::Event::Enter: EXPECT_EQ(set.trigger, inputNames.last()); break;
            case sheets::Event::Change: EXPECT_EQ(QStringList{set.trigger}, inputNames); break;
            case sheets::Event::Press:
                EXPECT_FALSE(inputNames.contains(set.trigger));
                own.push_back(set.trigger);
                break;
            }
            for (const QString& name : own) {
                EXPECT_FALSE(name.isEmpty());
                // insert() reports false in second when the name is already there, so the check
                // and the registration are one step.
                EXPECT_TRUE(names.insert(name).second) << name.toStdString() << " twice";
            }
        }
    }
}

TEST(Sheets, HandlersAreNamedControlPlusEvent)
{
    // The list follows the order of sheets::all() and, within a sheet, the order of its sets.
    // Moving a sheet or set changes this list even if no name changes. The first two entries show
    // the rule: the trend sheets fire from their last input, the High going up and the Low going
    // down.
    QStringList handlers;
    for (const sheets::Sheet* sheet : sheets::all())
        for (std::size_t s = 0; s < sheet->sets.size(); ++s)
            handlers << sheet->handlerName(static_cast<int>(s));
    EXPECT_EQ(handlers, (QStringList{
                            "UInputHighKeyPress", "DInputLowKeyPress", "FUlInputLow2KeyPress",
                            "FULInputLow2bKeyPress", "FDLInputLow1KeyPress", "FDLInputLow1bKeyPress",
                            "DateTimePicker3KeyPress", "DateTimePicker1Change", "DateTimePicker4Change",
                            "DateTimePicker5Change", "MlpKeyPress", "Button3Click", "Button9Click",
                            "Button1Click", "Button2Click", "Button5Click", "Button7Click",
                            "Button4Click", "Button10Click", "Button6Click", "Button11Click"}));
}

TEST(Sheets, ProjectionNamesFollowTheColumnAndRowCodes)
{
    namespace names = sheets::trendnames;
    // The arguments are trend, column and row, and the two codes are run together without a
    // separator. Rows have 1.000 at index 5 and columns do not, so from there on a ratio's row
    // index is one more than its column index: 1.236 is column 5 but row 6.
    EXPECT_EQ(names::cell(Trend::Up, 0, 1), QStringLiteral("UT2438"));
    EXPECT_EQ(names::cell(Trend::Up, 5, 6), QStringLiteral("UT12124"));
    EXPECT_EQ(names::cell(Trend::Down, 10, 9), QStringLiteral("DT201618"));
    EXPECT_EQ(names::cell(Trend::Down, 0, 5), QStringLiteral("DT24100"));
    EXPECT_EQ(names::bounce(Trend::Up, 5), QStringLiteral("UB124"));
    EXPECT_EQ(names::bounce(Trend::Down, 10), QStringLiteral("DB200"));
    // Two headers of the UpTrend page are spelt apart from their columns' codes.
    EXPECT_EQ(names::header(Trend::Up, 5), QStringLiteral("LblU123"));
    EXPECT_EQ(names::header(Trend::Up, 8), QStringLiteral("LblU168"));
    EXPECT_EQ(names::header(Trend::Down, 5), QStringLiteral("LblD124"));
    EXPECT_EQ(names::header(Trend::Down, 8), QStringLiteral("LblD162"));
    // Column -1 stands for the caption to the left of the ratio columns.
    EXPECT_EQ(names::header(Trend::Up, -1), QStringLiteral("LblURetrace"));
    EXPECT_EQ(names::rowCaption(Trend::Down, 5), QStringLiteral("LblD1000"));
    EXPECT_EQ(names::bounceCaption(Trend::Up), QStringLiteral("LblUBounce"));
    const sheets::Set& up = sheets::trend(Trend::Up).sets[0];
    // Ties the naming functions to the sheet: the label stored at cellIndex(10, 9) must carry the
    // name of column 10 and row 9, so a change of the cell order on one side alone fails here.
    EXPECT_EQ(up.results[core::projection::cellIndex(10, 9)].name, QStringLiteral("UT201618"));
    EXPECT_EQ(up.inputs[0].name, QStringLiteral("UInputLow"));
    EXPECT_EQ(sheets::trend(Trend::Down).sets[0].inputs[0].name, QStringLiteral("DInputHigh"));
}

TEST(Sheets, CaptionsOfTheRows)
{
    const auto captions = [](const sheets::Set& set) {
        QStringList c;
        for (const sheets::Row& row : set.layout.rows)
            c << row.caption;
        return c;
    };
    const sheets::Set& up = sheets::trend(Trend::Up).sets[0];
    // The header has eleven ratios after its caption. The rows have the bounce row and twelve
    // ratios, because 1.000 is a row only.
    EXPECT_EQ(up.layout.header, (QStringList{"Retrace", ".236", ".382", ".500", ".618", ".786", "1.236",
                                             "1.382", "1.500", "1.618", "1.786", "2.000"}));
    EXPECT_EQ(captions(up), (QStringList{"BOUNCE", ".236", ".382", ".500", ".618", ".786", "1.000",
                                         "1.236", "1.382", "1.500", "1.618", "1.786", "2.000"}));
    const QStringList ratios = captions(sheets::datesByRatio().sets[0]);
    EXPECT_EQ(ratios.mid(0, 6), (QStringList{".236", ".382", ".500", ".618", ".786", "1.000"}));
    // mid(16) runs to the end of the list, so these eight captions also fix the number of rows at
    // 24.
    EXPECT_EQ(ratios.mid(16), (QStringList{"2.786", "3.000", "3.236", "3.382", "3.500", "3.618", "3.786", "4.000"}));
    EXPECT_EQ(captions(sheets::datesBySequence().sets[2]),
              (QStringList{"13 DAYS", "21 DAYS", "34 DAYS", "55 DAYS", "89 DAYS", "144 DAYS", "233 DAYS", "377 DAYS"}));
    const QStringList steps = captions(sheets::scalpTable().sets[0]);
    // Asserted before the indexing below. Row k stands for 5 * (k + 1) cents, so row 18 is .95,
    // row 19 is 1.00 and row 59 is 3.00. Amounts under one are written without a leading zero.
    ASSERT_EQ(steps.size(), 60);
    EXPECT_EQ(steps.first(), QStringLiteral(".05"));
    EXPECT_EQ(steps[18], QStringLiteral(".95"));
    EXPECT_EQ(steps[19], QStringLiteral("1.00"));
    EXPECT_EQ(steps.last(), QStringLiteral("3.00"));
    EXPECT_EQ(captions(sheets::fiveDay().sets[1]), (QStringList{"5 DMA", "Colour", "STF"}));
    EXPECT_EQ(captions(sheets::stfRatio().sets[0]), (QStringList{"Range", "Ratio"}));
    EXPECT_EQ(captions(sheets::riskPlan().sets[3]), (QStringList{"Ratio", "$Target", "$Risk", "$Scalp"}));

    // The share-count sets share a formula, not their captions.
    const sheets::Sheet& shares = sheets::shareCount();
    // The formula is capital times margin divided by the third input. Dividing by a price gives a
    // number of shares and dividing by a number of shares gives a price, so the two captions
    // simply change places between the sets.
    EXPECT_EQ(shares.sets[0].inputs[2].caption, QStringLiteral("Price"));
    EXPECT_EQ(shares.sets[0].results[0].caption, QStringLiteral("Shares"));
    EXPECT_EQ(shares.sets[1].inputs[2].caption, QStringLiteral("Shares"));
    EXPECT_EQ(shares.sets[1].results[0].caption, QStringLiteral("Price"));
    EXPECT_EQ(shares.sets[0].inputs[1].caption, QStringLiteral("Margin    X"));
    // The first "50%Down" set's caption is spelt as the page has always shown it; the row is
    // named as everywhere else.
    const sheets::Label& gapHigh = sheets::gap(core::gap::Direction::Down).sets[0].results[0];
    // A label can show a caption that differs from the one it is known by. Code that needs the
    // row's name reads caption, and code that draws the page reads shownCaption().
    EXPECT_EQ(gapHigh.caption, QStringLiteral("Gap High"));
    EXPECT_EQ(gapHigh.shownCaption(), QStringLiteral("Gap HIgh"));
    EXPECT_EQ(sheets::gap(core::gap::Direction::Down).sets[1].results[0].shownCaption(), QStringLiteral("Gap High"));
}

// Copy Page lays a sheet out as helixor-calc does, with the inputs in a column beside it.
TEST(Sheets, CopyTextPutsTheInputsBesideTheRows)
{
    const sheets::Sheet& up = sheets::trend(Trend::Up);
    const RunRecord r = runSheet(up, {"10", "20"});
    const std::map<int, QString> texts = r.recording.texts();
    // textRows() asks the callback for the text of each cell. Here at() throws for a result the
    // run did not write, so a gap in the projection fails the test and does not pass as an empty
    // cell.
    const auto rows = sheets::textRows(up.sets[0].layout, [&](const sheets::Cell& c) { return texts.at(c.result); });
    const QStringList lines = sheets::copyText(up.sets[0], "IBM", {"10", "20"}, rows).split('\n');
    // One header row, the bounce row and twelve ratio rows. Every row ends in a line break, so the
    // split yields an empty fifteenth piece.
    ASSERT_EQ(lines.size(), 15); // 14 rows and the end of the last
    EXPECT_EQ(lines[0], QStringLiteral("Symbol\tIBM\tRetrace\t.236\t.382\t.500\t.618\t.786\t1.236\t1.382\t1.500\t1.618\t1.786\t2.000"));
    // The bounce values come down from the High: 20 - .236 * 10 = 17.64, and 20 - 2.000 * 10 =
    // 0.00.
    EXPECT_EQ(lines[1], QStringLiteral("LOW\t10\tBOUNCE\t17.64\t16.18\t15.00\t13.82\t12.14\t7.64\t6.18\t5.00\t3.82\t2.14\t0.00"));
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("HIGH\t20\t.236\t20.00\t18.54\t"))) << lines[2].toStdString();
    // Below the last input the two leading columns are empty but their tabs remain, otherwise the
    // ratios would slide left under the inputs.
    EXPECT_TRUE(lines[3].startsWith(QStringLiteral("\t\t.382\t21.46\t"))) << lines[3].toStdString();
    EXPECT_TRUE(lines[14].isEmpty());

    // Going down the High box is typed first; a page never computed gives empty cells.
    const sheets::Sheet& down = sheets::trend(Trend::Down);
    const auto blank = sheets::textRows(down.sets[0].layout, [](const sheets::Cell&) { return QString(); });
    const QStringList empty = sheets::copyText(down.sets[0], QString(), {QString(), QString()}, blank).split('\n');
    // An empty input keeps its tab, and the eleven tabs after the caption stand for eleven empty
    // cells, so a blank page has the same shape as a computed one.
    EXPECT_EQ(empty[1], QStringLiteral("HIGH\t\tBOUNCE") + QString(11, QLatin1Char('\t')));
    EXPECT_EQ(empty[13], QStringLiteral("\t\t2.000") + QString(11, QLatin1Char('\t')));
}

TEST(Sheets, FormatsOfTheResults)
{
    const sheets::Formatting comma{QLocale(QLocale::German, QLocale::Germany)};
    EXPECT_EQ(comma.decimalPoint, QStringLiteral(","));
    // The decimal comma comes from the locale, but no thousands separator is added.
    EXPECT_EQ(sheets::formatted(sheets::Format::Money, 1234.5, comma), QStringLiteral("1234,50"));
    EXPECT_EQ(sheets::formatted(sheets::Format::Ratio, 0.14286, comma), QStringLiteral("0,143"));
    // A half is rounded away from zero here: -8.5 becomes -9, not -8.
    EXPECT_EQ(sheets::formatted(sheets::Format::Whole, -8.5, comma), QStringLiteral("-9"));
    const sheets::Formatting c = cFormatting();
    // A day number may carry a fraction of a day. The added 0.36 must not move the date on.
    EXPECT_EQ(sheets::formatted(sheets::Format::Date, core::dayNumber(QDate(2002, 1, 13)) + 0.36, c),
              QStringLiteral("13 Jan 2002"));
    // Every result of a sheet has one format: the Scalp table alone writes whole amounts, the
    // dates pages alone dates.
    for (const sheets::Sheet* sheet : sheets::all())
        for (sheets::Format f : sheet->formats) {
            // Both sides are truth values, so this fails if another sheet uses Whole and also if
            // the Scalp table uses anything else. The sheet is recognised by its address, which
            // requires scalpTable() to return the very object that all() lists.
            EXPECT_EQ(f == sheets::Format::Whole, sheet == &sheets::scalpTable()) << sheet->title.toStdString();
            EXPECT_EQ(f == sheets::Format::Date, sheet->kind == sheets::Kind::Date) << sheet->title.toStdString();
        }
}

} // namespace
