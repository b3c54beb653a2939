// The " Risk" page through the keyboard: the sheet's controls, the ENTER walk onto the strips,
// the four plan columns, the two five-day sets with the average's colour, the two STF ratio
// sets, their failures, and the five-day run that printing asks for.
#include "cases/WorkedCases.h"
#include "support/Harness.h"
#include "support/SheetControls.h"

#include "toolkit/AppInfo.h"
#include "toolkit/Palette.h"
#include "toolkit/Page.h"
#include "core/CalcError.h"
#include "core/Sheets.h"
#include "planning/RiskPage.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <array>

namespace {

using testing_support::WindowTest;

// Text of a result label before its set is pressed, and of a $Risk that has no amount. Labels are
// compared with it exactly, so the number of spaces matters, and an empty string would not match.
const QString kBlanks = QStringLiteral("          ");

namespace sheets = core::sheets;
using testing_support::controlsOf;

// Copies the leading N names into a fixed array. Because of at(), a sheet with fewer than N names
// throws std::out_of_range instead of reading past the end; names beyond N are dropped without
// notice.
template <std::size_t N>
std::array<const char*, N> first(const std::vector<const char*>& names)
{
    std::array<const char*, N> out{};
    for (std::size_t i = 0; i < N; ++i)
        out[i] = names.at(i);
    return out;
}

// A plan column: its names are the sheet's, its places the design's.
struct Column {
    // The box above the column's inputs; it shares their left edge and width and takes no part in
    // the calculation.
    const char* note;
    // Same index order as Plan, so values[i] goes into boxes[i]. This is also the order of the
    // ENTER walk, but not the order of conversion, which takes Target before Stop.
    std::array<const char*, 5> boxes; // Price, Stop, Target, Shares, Cost
    const char* strip;
    // The index is also the offset within the column's four entries of allResults() and the index
    // into the expected label colours.
    std::array<const char*, 4> results; // Ratio, $Target, $Risk, $Scalp
    // Places are in design units and must go through the form's scale before they are compared
    // with a widget's geometry.
    int boxLeft, boxWidth, stripLeft, stripWidth, resultLeft;
    // One top for each result, because the rows are not evenly spaced: 281 to 300 is 19 units, 300
    // to 320 is 20.
    std::array<int, 4> resultTops;
};

// Joins the control names, taken from the sheet description, with places written out by hand.
// Names thus follow the sheet, while a moved control still shows up as a geometry failure.
const std::array<Column, 4>& columns()
{
    // The fields have the order in which they are handed on to Column below.
    struct Place { int boxLeft, boxWidth, stripLeft, stripWidth, resultLeft; std::array<int, 4> resultTops; };
    // Indexed by column number. The columns have no constant step (143, 231, 322, 411) and differ
    // by a unit or two in width and top, so the places cannot be calculated from the first one.
    const Place places[4] = {
        {143, 55, 154, 34, 150, {281, 300, 320, 340}},
        {231, 57, 242, 35, 239, {282, 302, 321, 341}},
        {322, 56, 334, 34, 329, {281, 300, 320, 340}},
        {411, 57, 422, 35, 419, {282, 302, 321, 341}},
    };
    // Filled on the first call and reused afterwards. The lambda takes places by reference, which
    // holds because it runs at once, while that local array still exists.
    static const std::array<Column, 4> table = [&] {
        std::array<Column, 4> t{};
        for (std::size_t c = 0; c < 4; ++c) {
            // The set is a temporary of this loop pass, but the name pointers copied from it stay
            // in the static table, so the text they point to must live as long as the program uses
            // the table.
            const testing_support::SetControls set = controlsOf(sheets::riskPlan(), static_cast<int>(c));
            const Place& p = places[c];
            // Positional initialisation: the values must keep the order of Column's members.
            // Swapping two neighbouring ints would still compile.
            t[c] = {set.note, first<5>(set.inputs), set.trigger, first<4>(set.results),
                    p.boxLeft, p.boxWidth, p.stripLeft, p.stripWidth, p.resultLeft, p.resultTops};
        }
        return t;
    }();
    return table;
}
// Tops of the five input boxes in design units, shared by the four columns. The second gap is 29
// units, the others 30.
const int kBoxTops[5] = {119, 149, 178, 208, 238};

// One moving-average set. The fifth box holds the last close, which is compared with the average
// of all five to choose the colour and the STF value.
struct FiveDaySet {
    std::array<const char*, 5> boxes;
    const char* strip;
    const char* average;
    const char* stf;
};
// Index 0 is the set with plain names, index 1 the one whose names end in b. The two results are
// picked by the sheet's own index constants, not by position in a list kept here.
const std::array<FiveDaySet, 2>& fiveDaySets()
{
    static const std::array<FiveDaySet, 2> table = [] {
        std::array<FiveDaySet, 2> t{};
        for (std::size_t s = 0; s < 2; ++s) {
            const testing_support::SetControls set = controlsOf(sheets::fiveDay(), static_cast<int>(s));
            t[s] = {first<5>(set.inputs), set.trigger, set.results.at(sheets::FiveDayAverage),
                    set.results.at(sheets::FiveDayStf)};
        }
        return t;
    }();
    return table;
}

// One High/Low pair with its results. For 50 and 40 the range is 10.00 and the ratio 10 / 50 =
// 0.200.
struct StfRatioSet {
    const char* high;
    const char* low;
    const char* strip;
    const char* range;
    const char* ratio;
};
// Relies on the sheet listing High before Low; swapped inputs would turn the range's sign and fail
// the worked examples.
const std::array<StfRatioSet, 2>& stfRatioSets()
{
    static const std::array<StfRatioSet, 2> table = [] {
        std::array<StfRatioSet, 2> t{};
        for (std::size_t s = 0; s < 2; ++s) {
            const testing_support::SetControls set = controlsOf(sheets::stfRatio(), static_cast<int>(s));
            t[s] = {set.inputs.at(0), set.inputs.at(1), set.trigger,
                    set.results.at(sheets::StfRatioRange), set.results.at(sheets::StfRatioRatio)};
        }
        return t;
    }();
    return table;
}

using Plan = std::array<QString, 5>; // Price, Stop, Target, Shares, Cost
using Closes = std::array<QString, 5>;

// Drives the page as a user does: a press helper types a set's boxes, leaves the last one with
// ENTER and presses the strip, after which the test reads the labels. The helpers never clear
// dialogs.seen, so a test that expects an error has to clear earlier ones itself.
class RiskPage : public WindowTest {
protected:
    // The base class must run first, since opening the page needs the window it provides.
    void SetUp() override
    {
        WindowTest::SetUp();
        openPage("TabSheet7");
    }

    // ENTER on the strip the focus landed on.
    void enterOnStrip(const char* strip)
    {
        // keyClick sends the key to the named widget whether or not it has the focus, so without
        // this check a broken ENTER walk would go unnoticed. Being an EXPECT, it still lets the
        // press go ahead.
        EXPECT_EQ(focusName(), QLatin1String(strip));
        QTest::keyClick(find(strip), Qt::Key_Return);
    }

    // Types the five boxes, ENTER from the Cost box onto the strip, then ENTER on the strip.
    void pressPlan(int column, const Plan& values)
    {
        activate();
        const Column& c = columns()[column];
        // All five boxes are retyped, also with empty texts, so no value from an earlier press can
        // take part.
        for (int i = 0; i < 5; ++i)
            type(c.boxes[i], values[i]);
        // ENTER is sent from the last box alone; the steps between the other boxes have their own
        // test.
        enter(c.boxes[4]);
        enterOnStrip(c.strip);
    }
    // Same sequence as pressPlan. closes[4] is the last price, the one measured against the
    // average.
    void pressFiveDay(int set, const Closes& closes)
    {
        activate();
        const FiveDaySet& s = fiveDaySets()[set];
        for (int i = 0; i < 5; ++i)
            type(s.boxes[i], closes[i]);
        enter(s.boxes[4]);
        enterOnStrip(s.strip);
    }
    // Types High, then Low; ENTER in Low has to lead to the strip.
    void pressStfRatio(int set, const QString& high, const QString& low)
    {
        activate();
        const StfRatioSet& s = stfRatioSets()[set];
        type(s.high, high);
        type(s.low, low);
        enter(s.low);
        enterOnStrip(s.strip);
    }

    // Ratio, $Target, $Risk and $Scalp in that order, ready to compare with an expected list.
    QStringList results(int column) const
    {
        QStringList r;
        for (const char* name : columns()[column].results)
            r << text(name);
        return r;
    }
    // Every result of the page: the sixteen plan results, the five-day and the STF ratio labels.
    QStringList allResults() const
    {
        // The layout is fixed: plan column c at 4c to 4c + 3, five-day set s from 16 + 2s, STF
        // ratio set s from 20 + 2s, 24 entries in all. Tests overwrite single entries by these
        // offsets, so a change of order here must be carried over to them.
        QStringList r;
        for (int c = 0; c < 4; ++c)
            r += results(c);
        for (const FiveDaySet& s : fiveDaySets())
            r << text(s.average) << text(s.stf);
        for (const StfRatioSet& s : stfRatioSets())
            r << text(s.range) << text(s.ratio);
        return r;
    }
    // Gives the colour the label has now, which a press or a print run may have changed;
    // toolkit::screenColour is a separate value.
    QColor colourOf(const char* label) const { return toolkit::fontColour(find(label)); }
    toolkit::Page* page() const { return find<toolkit::Page>("TabSheet7"); }
    // The same widget as page(), seen as its own class so that tests can call refreshFiveDay
    // directly.
    planning::RiskPage* riskPage() const { return find<planning::RiskPage>("TabSheet7"); }

    // Expects exactly one dialog since the last clear. The ASSERT protects seen[0] but leaves just
    // this helper, so the calling test carries on with its own checks.
    void expectOneError(const QString& message)
    {
        ASSERT_EQ(dialogs.seen.size(), 1u);
        EXPECT_EQ(dialogs.seen[0].objectName, QStringLiteral("ErrorBox"));
        EXPECT_EQ(dialogs.seen[0].title, QStringLiteral("Helixor 3 Fibonacci Calculator"));
        EXPECT_EQ(dialogs.seen[0].text, message);
    }
};

// Checks the page before any input. Expected places are design numbers passed through the form's
// scale, so they hold at whatever scale the window is built.
TEST_F(RiskPage, SheetControlsAndTabOrder)
{
    const toolkit::DesignScale& s = form->scale();
    auto* panel = find<QFrame>("Panel8");
    EXPECT_EQ(panel->frameShadow(), QFrame::Sunken);
    EXPECT_EQ(toolkit::background(panel), toolkit::colour::black);
    EXPECT_EQ(find("Image11")->geometry(), s.rect(1, 1, 139, 48));

    struct Caption { const char* name; const char* text; QColor colour; };
    const Caption captions[] = {
        {"LblRTitle", "Risk / Return Ratio", toolkit::colour::lime}, {"LblRSym", "Symbol", toolkit::colour::white},
        {"LblPrice", "Price", toolkit::colour::aqua},   {"LblStop", "Stop", toolkit::colour::red},
        {"LblTarget", "Target", toolkit::colour::lime}, {"LblShares", "Shares", toolkit::colour::aqua},
        {"LblCost", "Cost", toolkit::colour::aqua},     {"LblRR", "Ratio", toolkit::colour::aqua},
        {"LblTarget2", "$Target", toolkit::colour::lime}, {"LblRisk", "$Risk", toolkit::colour::red},
        {"LblScalp", "$Scalp", toolkit::colour::lime},  {"Lbl5DMA", "5 Day MA", toolkit::colour::yellow},
        {"LblRSymb", "Symbol", toolkit::colour::white}, {"LblProject", "5 DMA", toolkit::colour::aqua},
        {"LblDMASTF", "STF", toolkit::colour::aqua},    {"LblRSTF", "STF Ratio", toolkit::colour::yellow},
        {"LblRHigh", "High", toolkit::colour::aqua},    {"LblRLow", "Low", toolkit::colour::aqua},
        {"LblRHighb", "High", toolkit::colour::aqua},   {"LblRLowb", "Low", toolkit::colour::aqua},
    };
    for (const Caption& c : captions) {
        EXPECT_EQ(text(c.name), QLatin1String(c.text)) << c.name;
        EXPECT_EQ(colourOf(c.name), c.colour) << c.name;
    }

    // Indexed like Column::results and the same for all four columns.
    const QColor resultInk[4] = {toolkit::colour::yellow, toolkit::colour::lime, toolkit::colour::red,
                                 toolkit::colour::lime};
    for (const Column& c : columns()) {
        EXPECT_EQ(find(c.note)->geometry(), s.rect(c.boxLeft, 80, c.boxWidth, 21)) << c.note;
        for (int i = 0; i < 5; ++i) {
            auto* box = find<QLineEdit>(c.boxes[i]);
            EXPECT_EQ(box->geometry(), s.rect(c.boxLeft, kBoxTops[i], c.boxWidth, 24)) << c.boxes[i];
            EXPECT_TRUE(box->text().isEmpty());
            EXPECT_EQ(toolkit::background(box), toolkit::colour::yellow);
        }
        auto* strip = find<QPushButton>(c.strip);
        EXPECT_EQ(strip->geometry(), s.rect(c.stripLeft, 271, c.stripWidth, 7));
        EXPECT_TRUE(strip->text().isEmpty());
        for (int r = 0; r < 4; ++r) {
            auto* label = find<QLabel>(c.results[r]);
            EXPECT_EQ(label->geometry(), s.rect(c.resultLeft, c.resultTops[r], 51, 20)) << c.results[r];
            EXPECT_EQ(label->text(), kBlanks);
            // Tested as a flag, because alignment() may carry a vertical part as well.
            EXPECT_TRUE(label->alignment() & Qt::AlignRight);
            EXPECT_EQ(toolkit::fontColour(label), resultInk[r]) << c.results[r];
        }
    }
    for (const FiveDaySet& set : fiveDaySets()) {
        // Unlike the plan boxes, which start empty, these start at 0, so a first press calculates
        // instead of failing on an empty text.
        for (const char* box : set.boxes)
            EXPECT_EQ(text(box), QStringLiteral("0")) << box;
        EXPECT_EQ(text(set.average), kBlanks);
        EXPECT_EQ(text(set.stf), kBlanks);
        EXPECT_EQ(colourOf(set.average), toolkit::colour::yellow);
        EXPECT_EQ(colourOf(set.stf), toolkit::colour::yellow);
    }
    // Spot checks with names and places written out, so they do not depend on the tables above.
    EXPECT_EQ(find("MA3b")->geometry(), s.rect(683, 178, 55, 21));
    EXPECT_EQ(find("Button10")->geometry(), s.rect(695, 271, 35, 7));
    EXPECT_EQ(find("MATOTALb")->geometry(), s.rect(687, 282, 51, 20));
    EXPECT_EQ(find("Percent1")->geometry(), s.rect(605, 303, 51, 20));
    EXPECT_EQ(find("MAD2b")->geometry(), s.rect(811, 290, 55, 24));
    EXPECT_EQ(find("Button11")->geometry(), s.rect(822, 325, 35, 7));
    EXPECT_EQ(find("MDb")->geometry(), s.rect(872, 295, 50, 19));
    EXPECT_EQ(find("Edit16")->geometry(), s.rect(811, 223, 57, 21));
    for (const StfRatioSet& set : stfRatioSets()) {
        EXPECT_TRUE(text(set.high).isEmpty());
        EXPECT_EQ(text(set.range), kBlanks);
        EXPECT_EQ(text(set.ratio), kBlanks);
        EXPECT_EQ(colourOf(set.range), toolkit::colour::lime);
        EXPECT_EQ(colourOf(set.ratio), toolkit::colour::yellow);
    }

    // Tab order 0 … 49: columns, five-day sets, STF ratio sets, then the note boxes, which
    // are no tab stops.
    const QStringList expected = {
        "PlanA", "PlanC", "PlanB", "PlanD", "PlanE", "Button1",
        "PlanA2", "PlanC2", "PlanB2", "PlanD2", "PlanE2", "Button2",
        "PlanA4", "PlanC4", "PlanB4", "PlanD4", "PlanE4", "Button5",
        "PlanA5", "PlanC5", "PlanB5", "PlanD5", "PlanE5", "Button7",
        "MA1", "MA2", "MA3", "MA4", "MA5", "Button4",
        "MA1b", "MA2b", "MA3b", "MA4b", "MA5b", "Button10",
        "MAD1", "MAD2", "Button6", "MAD1b", "MAD2b", "Button11",
        "Edit1", "Edit2", "Edit3", "Edit9", "Edit4", "Edit7", "Edit5", "Edit16"};
    QStringList order;
    for (QWidget* w : page()->tabOrder()) {
        order << w->objectName();
        // Note boxes are recognised by their name: of the controls in this list they alone start
        // with Edit. They appear in the tab order list although the Tab key must skip them.
        EXPECT_EQ(bool(w->focusPolicy() & Qt::TabFocus), !w->objectName().startsWith("Edit"))
            << w->objectName().toStdString();
    }
    // Comparing the complete list also catches a missing, extra or doubled control.
    EXPECT_EQ(order, expected);
}

TEST_F(RiskPage, EnterWalksOntoTheStripsAndComputesNothingOnTheWay)
{
    // Every box of the page, ENTER by ENTER: onto the next box, or onto the set's strip.
    const std::vector<std::vector<const char*>> chains = {
        {"PlanA", "PlanC", "PlanB", "PlanD", "PlanE", "Button1"},
        {"PlanA2", "PlanC2", "PlanB2", "PlanD2", "PlanE2", "Button2"},
        {"PlanA4", "PlanC4", "PlanB4", "PlanD4", "PlanE4", "Button5"},
        {"PlanA5", "PlanC5", "PlanB5", "PlanD5", "PlanE5", "Button7"},
        {"MA1", "MA2", "MA3", "MA4", "MA5", "Button4"},
        {"MA1b", "MA2b", "MA3b", "MA4b", "MA5b", "Button10"},
        {"MAD1", "MAD2", "Button6"},
        {"MAD1b", "MAD2b", "Button11"},
    };
    for (const auto& chain : chains) {
        // The focus is set by hand for the first box alone; from there on each ENTER has to move
        // it.
        find(chain[0])->setFocus();
        // Stops one short of the end: the last name is the strip, and ENTER there would press it
        // and fill the results.
        for (std::size_t i = 0; i + 1 < chain.size(); ++i) {
            QTest::keyClick(find(chain[i]), Qt::Key_Return);
            EXPECT_EQ(focusName(), QLatin1String(chain[i + 1]));
        }
    }
    // No strip was pressed, so a number here would mean that ENTER in a box had started a
    // calculation.
    for (const QString& t : allResults())
        EXPECT_EQ(t, kBlanks);
    EXPECT_TRUE(dialogs.seen.empty());
    // Other keys are typed as usual.
    type("PlanA", "12.5");
    EXPECT_EQ(text("PlanA"), QStringLiteral("12.5"));
}

// Takes a snapshot of the whole page around each press, so that a column writing into another
// one's labels is caught along with wrong values.
TEST_F(RiskPage, PlanWorkedValuesInEveryColumn)
{
    // The worked plans of the shared table, in every column; a plan without a risk amount
    // shows the label's blanks.
    struct Case {
        Plan inputs;
        QStringList expected;
    };
    std::vector<Case> cases;
    for (const cases::WorkedCase* w : cases::plainExamples(sheets::riskPlan())) {
        // The table's inputs must come in Plan's order: Price, Stop, Target, Shares, Cost.
        Case c{{w->inputs[0], w->inputs[1], w->inputs[2], w->inputs[3], w->inputs[4]}, {}};
        // The table marks a result without an amount by an empty text, while the label shows
        // blanks.
        for (const cases::Expect& e : w->results)
            c.expected << (e.text.isEmpty() ? kBlanks : e.text);
        cases.push_back(c);
    }
    // Guards against a table that yields few or no examples, with which the loops below would pass
    // without testing anything.
    ASSERT_GE(cases.size(), 6u);
    for (int column = 0; column < 4; ++column) {
        for (const Case& c : cases) {
            const QStringList before = allResults();
            pressPlan(column, c.inputs);
            EXPECT_EQ(results(column), c.expected) << "column " << column;
            // The press stays on the strip and touches no other column or set.
            EXPECT_EQ(focusName(), QLatin1String(columns()[column].strip));
            QStringList after = allResults();
            // Puts the pressed column's own entries back to their old texts, for column 2 those at
            // 8 to 11. A difference that remains is a side effect on another set.
            for (int r = 0; r < 4; ++r)
                after[column * 4 + r] = before[column * 4 + r];
            EXPECT_EQ(after, before) << "column " << column;
        }
    }
    EXPECT_TRUE(dialogs.seen.empty());
}

TEST_F(RiskPage, ColumnsAreIndependent)
{
    // Worked through: Ratio (13 - 10) / (10 - 9) = 3.00, $Target 100 x 3 less twice the cost =
    // 290.00, $Risk 100 x 1 plus twice the cost = 110.00, and $Scalp 300 / 100 = 3.00.
    pressPlan(0, {"10", "9", "13", "100", "5"});
    // Target below and Stop above the price: the amounts become negative, yet the cost still
    // reduces the gain, -(1200 - 20) = -1180.00, and adds to the loss, -(400 + 20) = -420.00.
    pressPlan(1, {"50", "52", "44", "200", "10"});
    pressPlan(3, {"12", "11.5", "12.75", "400", "0"});
    // Pressing Button5 changes P1C … P4C only, even with every other column's boxes changed.
    for (int c : {0, 1, 3})
        for (const char* box : columns()[c].boxes)
            type(box, "77");
    pressPlan(2, {"25.40", "24.90", "26.65", "300", "9.99"});
    // The boxes of this column now all read 77. Had the press recalculated it, Stop equal to Price
    // would have raised an error and the final dialog check would fail.
    EXPECT_EQ(results(0), QStringList({"3.00", "290.00", "110.00", "3.00"}));
    EXPECT_EQ(results(1), QStringList({"3.00", "-1180.00", "-420.00", "-6.00"}));
    EXPECT_EQ(results(2), QStringList({"2.50", "355.02", "169.98", "1.25"}));
    EXPECT_EQ(results(3), QStringList({"1.50", "300.00", "200.00", "0.75"}));
    // A click and the space bar press a strip as ENTER does.
    for (const char* box : columns()[3].boxes)
        type(box, "");
    type("PlanA5", "10"), type("PlanC5", "9"), type("PlanB5", "13"), type("PlanD5", "100"),
        type("PlanE5", "5");
    // The click goes straight to the strip, without the ENTER walk and its focus change.
    QTest::mouseClick(find("Button7"), Qt::LeftButton);
    EXPECT_EQ(results(3), QStringList({"3.00", "290.00", "110.00", "3.00"}));
    // A new share count makes the next press visible: 200 x 3 - 10 = 590.00 and 200 x 1 + 10 =
    // 210.00, while Ratio and $Scalp do not depend on it.
    type("PlanD5", "200");
    find("Button7")->setFocus();
    QTest::keyClick(find("Button7"), Qt::Key_Space);
    EXPECT_EQ(results(3), QStringList({"3.00", "590.00", "210.00", "3.00"}));
    EXPECT_TRUE(dialogs.seen.empty());
}

TEST_F(RiskPage, PlanFaultsChangeOnlyWhatWasWrittenBefore)
{
    struct Case {
        int column;
        Plan inputs;
        const char* message;
        int written; // results rewritten before the fault
        QStringList expected; // the column afterwards
    };
    // What the valid press before each case leaves in the column; a fault that comes before the
    // first result must keep all four.
    const QStringList earlier = {"3.00", "290.00", "110.00", "3.00"};
    // Rows with several bad texts pin down the order: with x9 in Stop and 1.3. in Target, Target
    // is named. The two rows with Stop at the price differ in their message because 3 / 0 is a
    // division by zero and 0 / 0 an invalid operation.
    const Case cases[] = {
        // Conversion order: Price, Target, Stop, Shares, Cost.
        {0, {"10", "9", "13", "100", ""}, "'' is not a valid floating point value.", 0, earlier},
        {1, {"10", "x9", "1.3.", "100", "5"}, "'1.3.' is not a valid floating point value.", 0, earlier},
        {2, {"10", "x9", "13", "1OO", "5"}, "'x9' is not a valid floating point value.", 0, earlier},
        {3, {"10.000000005", "9", "13", "100", "-"}, "'-' is not a valid floating point value.", 0, earlier},
        // Stop at the price: the ratio fails before any result.
        {0, {"10", "10", "13", "100", "5"}, "Floating point division by zero.", 0, earlier},
        {1, {"10", "10", "10", "100", "5"}, "Invalid floating point operation.", 0, earlier},
        // No shares: three results written, $Scalp keeps its text.
        {2, {"10", "9", "13", "0", "5"}, "Invalid floating point operation.", 3,
         {"3.00", "-10.00", "10.00", "3.00"}},
        {3, {"50", "52", "44", "0", "10"}, "Invalid floating point operation.", 3,
         {"3.00", "20.00", "-20.00", "3.00"}},
    };
    // Fills the whole page first, so that a column wrongly written to would lose numbers and not
    // just blanks.
    for (int c = 0; c < 4; ++c)
        pressPlan(c, {"10", "9", "13", "100", "5"});
    for (const Case& c : cases) {
        // Resets the column, since the table uses each column twice and an earlier case may have
        // rewritten some of its results.
        pressPlan(c.column, {"10", "9", "13", "100", "5"});
        const QStringList before = allResults();
        dialogs.clear();
        pressPlan(c.column, c.inputs);
        expectOneError(QLatin1String(c.message));
        EXPECT_EQ(results(c.column), c.expected) << c.message;
        QStringList after = allResults();
        // Excludes just the results written before the fault. With three written, $Scalp is still
        // compared with its old text.
        for (int r = 0; r < c.written; ++r)
            after[c.column * 4 + r] = before[c.column * 4 + r];
        EXPECT_EQ(after, before) << c.message;
        // The texts in the boxes stay as typed.
        EXPECT_EQ(text(columns()[c.column].boxes[0]), c.inputs[0]);
    }
    // The Shares fault shows itself: the $Scalp kept from an earlier, different press.
    pressPlan(0, {"10", "9", "11", "100", "5"});
    dialogs.clear();
    pressPlan(0, {"10", "9", "13", "0", "5"});
    // In the table the kept 3.00 equals what Target 13 would give, so it proves little. Here 1.00
    // can come from nothing but the earlier press with Target 11.
    EXPECT_EQ(results(0), QStringList({"3.00", "-10.00", "10.00", "1.00"}));
}

TEST_F(RiskPage, StopAtOrBelowZeroLeavesTheRiskBlank)
{
    // Puts 110.00 into $Risk first, so the blanks expected next show that the label is cleared and
    // not merely left alone.
    pressPlan(0, {"10", "9", "13", "100", "5"});
    pressPlan(0, {"10", "0", "13", "100", "5"});
    // The other results are still calculated: the ratio is 3 / (10 - 0) = 0.30.
    EXPECT_EQ(results(0), QStringList({"0.30", "290.00", kBlanks, "3.00"}));
    pressPlan(1, {"50", "-2", "44", "200", "10"});
    // The ratio is -6 / (50 + 2), about -0.115, shown as -0.12.
    EXPECT_EQ(results(1), QStringList({"-0.12", "-1180.00", kBlanks, "-6.00"}));
    // A stop above zero brings the amount back.
    pressPlan(0, {"10", "0.01", "13", "100", "5"});
    // 100 x (10 - 0.01) + 10 = 1009.00.
    EXPECT_EQ(text("P3"), QStringLiteral("1009.00"));
    EXPECT_TRUE(dialogs.seen.empty());
}

TEST_F(RiskPage, NoteBoxesTakeCapitalsAndChangeNoResult)
{
    pressPlan(0, {"10", "9", "13", "100", "5"});
    const QStringList before = allResults();
    for (const char* note : {"Edit1", "Edit2", "Edit3", "Edit9", "Edit4", "Edit7", "Edit5", "Edit16"}) {
        QWidget* box = find(note);
        box->setFocus();
        QTest::keyClicks(box, "ibm1");
        // Typed in small letters with a digit at the end: the letters turn into capitals, the
        // digit stays as it is.
        EXPECT_EQ(text(note), QStringLiteral("IBM1")) << note;
    }
    EXPECT_EQ(allResults(), before);
}

// ---------------------------------------------------------------------------------------------

TEST_F(RiskPage, FiveDayWorkedValuesAndTheAverageColour)
{
    // As at start: zeros everywhere, the average stays yellow.
    find("Button4")->setFocus();
    // Sent straight to the strip with the boxes as they start. Average and last price are both 0,
    // which counts as level, so there is no error from a zero divisor.
    QTest::keyClick(find("Button4"), Qt::Key_Return);
    EXPECT_EQ(text("MATOTAL"), QStringLiteral("0.00"));
    EXPECT_EQ(text("Percent1"), QStringLiteral("0.000"));
    EXPECT_EQ(colourOf("MATOTAL"), toolkit::colour::yellow);

    // The colour is the one after the press. A level step keeps the colour of the step before it,
    // so the order of the steps matters.
    struct Step {
        Closes closes;
        const char* average;
        QColor colour;
        const char* stf;
    };
    // The distance is divided by the larger of last price and average: 2 / 14 = 0.143 when the
    // price ends at 14 above 12, and 2 / 12 = 0.167 when it ends at 10 below 12.
    const Step steps[] = {
        {{"10", "11", "12", "13", "14"}, "12.00", toolkit::colour::lime, "0.143"},
        {{"14", "13", "12", "11", "10"}, "12.00", toolkit::colour::red, "0.167"},
        {{"20", "20", "20", "20", "20"}, "20.00", toolkit::colour::red, "0.000"}, // level: kept
        {{"25.1", "25.3", "24.9", "25.6", "26.2"}, "25.42", toolkit::colour::lime, "0.030"},
        {{"0", "0", "0", "0", "0"}, "0.00", toolkit::colour::lime, "0.000"},      // level: kept
        {{"31.5", "30.75", "30.2", "29.9", "29.4"}, "30.35", toolkit::colour::red, "0.031"},
    };
    for (int set = 0; set < 2; ++set) {
        const FiveDaySet& s = fiveDaySets()[set];
        const FiveDaySet& other = fiveDaySets()[1 - set];
        for (const Step& step : steps) {
            // Saved before each press, because in the second round the other set already holds
            // results from the first.
            const QString otherAverage = text(other.average);
            const QString otherStf = text(other.stf);
            const QColor otherColour = colourOf(other.average);
            pressFiveDay(set, step.closes);
            EXPECT_EQ(text(s.average), QLatin1String(step.average)) << set;
            EXPECT_EQ(colourOf(s.average), step.colour) << set << " " << step.average;
            EXPECT_EQ(text(s.stf), QLatin1String(step.stf)) << set;
            // The press never colours the STF value, and keeps the label's screen colour.
            EXPECT_EQ(colourOf(s.stf), toolkit::colour::yellow);
            EXPECT_EQ(toolkit::screenColour(find<QLabel>(s.average)), toolkit::colour::yellow);
            EXPECT_EQ(focusName(), QLatin1String(s.strip));
            // The other set keeps its texts and its colour.
            EXPECT_EQ(text(other.average), otherAverage);
            EXPECT_EQ(text(other.stf), otherStf);
            EXPECT_EQ(colourOf(other.average), otherColour);
        }
    }
    // The plan and STF ratio results were never touched.
    for (int c = 0; c < 4; ++c)
        for (const QString& t : results(c))
            EXPECT_EQ(t, kBlanks);
    EXPECT_EQ(text("MD"), kBlanks);
    EXPECT_TRUE(dialogs.seen.empty());
}

TEST_F(RiskPage, FiveDayFaults)
{
    // Leaves 12.00 in lime and 0.143, the state that the faults below are measured against.
    pressFiveDay(0, {"10", "11", "12", "13", "14"});
    ASSERT_EQ(colourOf("MATOTAL"), toolkit::colour::lime);

    // A text that is no number: the first one in reading order is named; nothing changes.
    struct Conversion { Closes closes; const char* message; };
    // Both rows have falling prices, so a set recoloured before the conversion fails would turn
    // red and be noticed.
    const Conversion conversions[] = {
        {{"14", "13", "", "11", "1x"}, "'' is not a valid floating point value."},
        {{"14", "13", "12", "11", "10..5"}, "'10..5' is not a valid floating point value."},
    };
    for (const Conversion& c : conversions) {
        dialogs.clear();
        pressFiveDay(0, c.closes);
        expectOneError(QLatin1String(c.message));
        EXPECT_EQ(text("MATOTAL"), QStringLiteral("12.00"));
        EXPECT_EQ(text("Percent1"), QStringLiteral("0.143"));
        EXPECT_EQ(colourOf("MATOTAL"), toolkit::colour::lime);
    }

    // An average of 0 with the last price below it: the average is recoloured and written,
    // the STF value keeps its text.
    dialogs.clear();
    // The average is (4 - 4) / 5 = 0 and, being larger than the last price of -4, is the divisor:
    // 4 / 0.
    pressFiveDay(0, {"1", "1", "1", "1", "-4"});
    expectOneError(QStringLiteral("Floating point division by zero."));
    EXPECT_EQ(text("MATOTAL"), QStringLiteral("0.00"));
    EXPECT_EQ(colourOf("MATOTAL"), toolkit::colour::red);
    EXPECT_EQ(text("Percent1"), QStringLiteral("0.143"));

    // A last price of 0 above the average: the STF value shows 0.000.
    dialogs.clear();
    // The average is -20 / 5 = -4 and the last price of 0 above it is the divisor, so 4 / 0 again,
    // but here the STF label has already been overwritten.
    pressFiveDay(0, {"-5", "-5", "-5", "-5", "0"});
    expectOneError(QStringLiteral("Floating point division by zero."));
    EXPECT_EQ(text("MATOTAL"), QStringLiteral("-4.00"));
    EXPECT_EQ(colourOf("MATOTAL"), toolkit::colour::lime);
    EXPECT_EQ(text("Percent1"), QStringLiteral("0.000"));
    // The second set saw nothing of it.
    EXPECT_EQ(text("MATOTALb"), kBlanks);
    EXPECT_EQ(colourOf("MATOTALb"), toolkit::colour::yellow);
}

// Printing paints every label black, prints, and then has the five-day sets recomputed: the
// average coloured as a press does, the STF value shaded by its size.
TEST_F(RiskPage, PrintRunColoursTheStfValueByItsSize)
{
    struct Case {
        Closes closes;
        const char* average;
        QColor averageColour;
        const char* stf;
        QColor stfColour;
    };
    // The limit applies to the unrounded value: 0.08 / 1000.1 is about 0.00008 and stays black,
    // 0.4 / 1000.5 is about 0.0004 and turns yellow, though both read 0.000.
    const Case cases[] = {
        {{"10", "11", "12", "13", "14"}, "12.00", toolkit::colour::lime, "0.143", toolkit::colour::yellow},
        {{"14", "13", "12", "11", "10"}, "12.00", toolkit::colour::red, "0.167", toolkit::colour::yellow},
        // Level: the average keeps the black of the printout, the STF value is too small to show.
        {{"0", "0", "0", "0", "0"}, "0.00", toolkit::colour::black, "0.000", toolkit::colour::black},
        {{"20", "20", "20", "20", "20"}, "20.00", toolkit::colour::black, "0.000", toolkit::colour::black},
        // A distance below 0.0001 prints black however it is written.
        {{"1000", "1000", "1000", "1000", "1000.1"}, "1000.02", toolkit::colour::lime, "0.000",
         toolkit::colour::black},
        // … and one above it shows, even where its text still reads 0.000.
        {{"1000", "1000", "1000", "1000", "1000.5"}, "1000.10", toolkit::colour::lime, "0.000",
         toolkit::colour::yellow},
        {{"1000", "1000", "1000", "1000", "999.5"}, "999.90", toolkit::colour::red, "0.000",
         toolkit::colour::yellow},
    };
    for (int set = 0; set < 2; ++set) {
        const FiveDaySet& s = fiveDaySets()[set];
        for (const Case& c : cases) {
            // The boxes are typed without ENTER or a press, so the results below come from the
            // refresh alone.
            for (int i = 0; i < 5; ++i)
                type(s.boxes[i], c.closes[i]);
            // Puts the two labels in the state printing leaves them in. Without it a level average
            // would keep the colour of the case before.
            toolkit::setFontColour(find(s.average), toolkit::colour::black);
            toolkit::setFontColour(find(s.stf), toolkit::colour::black);
            // Called directly, so the colouring is tested without a printer or a file.
            riskPage()->refreshFiveDay(set);
            EXPECT_EQ(text(s.average), QLatin1String(c.average));
            EXPECT_EQ(colourOf(s.average), c.averageColour) << set << " " << c.average;
            EXPECT_EQ(text(s.stf), QLatin1String(c.stf));
            EXPECT_EQ(colourOf(s.stf), c.stfColour) << set << " " << c.average;
        }
    }
    // A press after a printout writes its STF value in the colour the printout left.
    toolkit::setFontColour(find("Percent1"), toolkit::colour::black);
    pressFiveDay(0, {"10", "11", "12", "13", "14"});
    EXPECT_EQ(text("Percent1"), QStringLiteral("0.143"));
    EXPECT_EQ(colourOf("Percent1"), toolkit::colour::black);
    EXPECT_TRUE(dialogs.seen.empty());
}

TEST_F(RiskPage, PrintRunFaultsPropagateAndLeaveWhatWasWritten)
{
    // Gives the second set known texts, 12.00 and 0.143, so that kept and rewritten labels can be
    // told apart.
    pressFiveDay(1, {"10", "11", "12", "13", "14"});
    toolkit::setFontColour(find("MATOTALb"), toolkit::colour::black);
    toolkit::setFontColour(find("Percent1b"), toolkit::colour::black);
    type("MA2b", "abc");
    try {
        riskPage()->refreshFiveDay(1);
        // Reached when the refresh returns normally, which would mean the fault was swallowed.
        ADD_FAILURE() << "no error";
    } catch (const core::CalcError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("'abc' is not a valid floating point value."));
    }
    EXPECT_EQ(text("MATOTALb"), QStringLiteral("12.00"));
    EXPECT_EQ(colourOf("MATOTALb"), toolkit::colour::black);

    // A zero divisor in the "above" case: the average written and coloured, the STF value
    // written as 0.000 and left black.
    for (int i = 0; i < 5; ++i)
        type(fiveDaySets()[1].boxes[i], i < 4 ? "-5" : "0");
    try {
        riskPage()->refreshFiveDay(1);
        ADD_FAILURE() << "no error";
    } catch (const core::CalcError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Floating point division by zero."));
    }
    EXPECT_EQ(text("MATOTALb"), QStringLiteral("-4.00"));
    EXPECT_EQ(colourOf("MATOTALb"), toolkit::colour::lime);
    // The text was 0.143 after the press at the start, so the zeros were written by this run
    // before its division failed.
    EXPECT_EQ(text("Percent1b"), QStringLiteral("0.000"));
    EXPECT_EQ(colourOf("Percent1b"), toolkit::colour::black);
    // The refresh hands its error to the caller as an exception; showing a message is not its job.
    EXPECT_TRUE(dialogs.seen.empty());
}

// ---------------------------------------------------------------------------------------------

TEST_F(RiskPage, StfRatioWorkedValuesAndIndependence)
{
    // The worked STF ratios of the shared table; with no range the ratio is 0 as well.
    struct Case { QString high, low, range, ratio; };
    std::vector<Case> cases;
    // The results are taken by the sheet's index constants, so the order in the table's list is
    // not assumed here.
    for (const cases::WorkedCase* w : cases::plainExamples(sheets::stfRatio()))
        cases.push_back({w->inputs[0], w->inputs[1], w->results.at(sheets::StfRatioRange).text,
                         w->results.at(sheets::StfRatioRatio).text});
    ASSERT_GE(cases.size(), 6u);
    for (int set = 0; set < 2; ++set) {
        const StfRatioSet& s = stfRatioSets()[set];
        const StfRatioSet& other = stfRatioSets()[1 - set];
        for (const Case& c : cases) {
            const QStringList before = allResults();
            pressStfRatio(set, c.high, c.low);
            EXPECT_EQ(text(s.range), c.range) << set;
            EXPECT_EQ(text(s.ratio), c.ratio) << set;
            EXPECT_EQ(focusName(), QLatin1String(s.strip));
            EXPECT_EQ(colourOf(s.range), toolkit::colour::lime);
            EXPECT_EQ(colourOf(s.ratio), toolkit::colour::yellow);
            QStringList after = allResults();
            // Place of this set's range in allResults(): 16 plan results, 4 five-day results, then
            // 2 for each set, giving 20 or 22. The ratio follows directly. The name hides the
            // first template inside this loop.
            const int first = 4 * 4 + 2 * 2 + set * 2;
            after[first] = before[first];
            after[first + 1] = before[first + 1];
            EXPECT_EQ(after, before);
            EXPECT_EQ(text(other.range), before[4 * 4 + 2 * 2 + (1 - set) * 2]);
        }
    }
    EXPECT_TRUE(dialogs.seen.empty());
}

TEST_F(RiskPage, StfRatioFaultsChangeNeitherLabel)
{
    // Leaves 10.00 and 0.200, which the faults below must not change.
    pressStfRatio(0, "50", "40");
    struct Case { const char* high; const char* low; const char* message; };
    // In the two division rows the larger of the prices is 0 and the range is not, once with the
    // zero in High and once in Low, so either box can supply the failing divisor.
    const Case cases[] = {
        {"", "40", "'' is not a valid floating point value."},
        {"5O", "4O", "'5O' is not a valid floating point value."}, // High first
        {"0", "-5", "Floating point division by zero."},
        {"-5", "0", "Floating point division by zero."},
    };
    for (const Case& c : cases) {
        dialogs.clear();
        pressStfRatio(0, c.high, c.low);
        expectOneError(QLatin1String(c.message));
        // The range could be calculated in the division cases, so its old text shows that neither
        // label is written until both values are known.
        EXPECT_EQ(text("MDD"), QStringLiteral("10.00"));
        EXPECT_EQ(text("MD"), QStringLiteral("0.200"));
    }
}

} // namespace
