/*
 * Lays out three calculators from tables of pixel positions and runs them when their strips are
 * pressed. Each build function hands the widgets of a set to its SheetSet, calls bind() and then
 * gives the boxes, strip and results their spoken names. A strip calls a ButtonNClick slot through
 * a member pointer kept in the table, and the slot runs the set of the same index. Result wording
 * and widget names come from the sheets in core, so the order of the table entries has to follow
 * the order of the sheets' inputs and results. Tab stops run on from one calculator to the next.
 */
#include "planning/RiskPage.h"

#include "toolkit/AppInfo.h"
#include "toolkit/Palette.h"
#include "core/Risk.h"
#include "core/Sheets.h"

#include <QString>
#include <utility>

namespace planning {

using toolkit::Align;
using toolkit::Face;
namespace colour = toolkit::colour;

namespace {

// Result labels start with ten blanks; a plan without a risk amount shows them again.
const char* const kBlanks = "          ";

// ---------------------------------------------------------------------------------------------
// Risk / return plans.

// Box rows on the page, top to bottom: Price, Stop, Target, Shares, Cost.
constexpr int kBoxRows = 5;
// The five-day sets put their boxes on these rows too, so a change here moves both calculators,
// and core::risk::kDays must not exceed kBoxRows.
constexpr int kBoxTops[kBoxRows] = {119, 149, 178, 208, 238};
constexpr int kBoxHeight = 24;
constexpr int kNoteTop = 80;
constexpr int kNoteHeight = 21;
// The strip fits between boxes and results: the last plan box ends at 238 + 24 = 262, the strip
// covers 271 up to 278, and the first result starts at 281 or 282.
constexpr int kStripTop = 271;
constexpr int kStripHeight = 7;
constexpr int kResultWidth = 51;
constexpr int kResultHeight = 20;

// The row captions beside the plan columns: the five boxes', then the four results', with
// their names and places.
struct RowCaption {
    // The widget's name only; the wording shown is read from the sheet when the label is built.
    const char* name;
    int left, top;
    QColor colour;
};
// Entry i is paired with inputs[i] of the sheet, so the order here decides which wording lands
// beside which box row.
const RowCaption kBoxCaptions[kBoxRows] = {
    {"LblPrice", 62, 123, colour::aqua}, {"LblStop", 62, 153, colour::red},
    {"LblTarget", 62, 182, colour::lime}, {"LblShares", 62, 212, colour::aqua},
    {"LblCost", 64, 241, colour::aqua},
};
// Paired by index with results[r] of the sheet, and with kResultInk and resultTops below; the four
// lists have to be reordered together.
const RowCaption kResultCaptions[core::risk::kPlanResults] = {
    {"LblRR", 52, 278, colour::aqua}, {"LblTarget2", 52, 298, colour::lime},
    {"LblRisk", 52, 318, colour::red}, {"LblScalp", 52, 336, colour::lime},
};
// Colours of Ratio, $Target, $Risk, $Scalp.
const QColor kResultInk[core::risk::kPlanResults] = {colour::yellow, colour::lime, colour::red, colour::lime};

// Horizontal places of one column. The result tops are kept per column because they differ by a
// pixel or two: the second result is at 300 in the first column and at 302 in the second.
struct PlanColumn {
    int boxLeft, boxWidth;
    int stripLeft, stripWidth;
    int resultLeft;
    int resultTops[core::risk::kPlanResults];
    // The slot the strip calls; holding it here lets one loop build columns whose slot numbers do
    // not follow each other.
    void (RiskPage::*press)();
};

// Entry c belongs to plans_[c], and its slot must run that same index: the third entry names
// Button5Click, which runs plans_[2].
const PlanColumn kPlanTable[RiskPage::kPlanColumns] = {
    {143, 55, 154, 34, 150, {281, 300, 320, 340}, &RiskPage::Button1Click},
    {231, 57, 242, 35, 239, {282, 302, 321, 341}, &RiskPage::Button2Click},
    {322, 56, 334, 34, 329, {281, 300, 320, 340}, &RiskPage::Button5Click},
    {411, 57, 422, 35, 419, {282, 302, 321, 341}, &RiskPage::Button7Click},
};
// Each column takes six tab stops: its five boxes and its strip.
constexpr int kPlanTabStops = kBoxRows + 1;
// The note boxes come last in the tab order. Boxes and strips of the whole page use 0 to 41, the
// plan notes take 42 to 45, the five-day notes 46 and 47, the STF ratio notes 48 and 49.
constexpr int kPlanNoteTab = 42;

// ---------------------------------------------------------------------------------------------
// Five-day moving average.

constexpr int kFiveDayBoxWidth = 55;
constexpr int kFiveDayBoxHeight = 21;

// Places and tab stops of one five-day set; the rows are shared between the sets, so no vertical
// place is kept here.
struct FiveDaySet {
    int noteTab;
    int boxLeft;
    int firstTab; // boxes, then the strip
    int stripLeft, stripWidth;
    int labelLeft;
    void (RiskPage::*press)();
};

// The plan columns use 4 × 6 = 24 stops, 0 to 23, so the first set starts at 24. With five boxes
// and a strip it ends at 29, and the second starts at 30.
const FiveDaySet kFiveDayTable[RiskPage::kFiveDaySets] = {
    {46, 601, 24, 613, 34, 605, &RiskPage::Button4Click},
    {47, 683, 30, 695, 35, 687, &RiskPage::Button10Click},
};
// The average's row, then the STF value's: captions and results.
constexpr int kFiveDayTops[2] = {282, 303};
// Paired by index with results[0] and results[1] of the five-day sheet.
const RowCaption kFiveDayCaptions[2] = {{"LblProject", 524, 278, colour::aqua},
                                        {"LblDMASTF", 544, 302, colour::aqua}};

// ---------------------------------------------------------------------------------------------
// STF ratio.

struct StfRatioSet {
    // The two sets stand one above the other, so the vertical places are kept per set and the
    // horizontal ones are the constants below the table.
    int noteTop, noteTab;
    const char* captions[2]; // High, Low
    int captionTops[2];
    int boxTops[2];
    int firstTab; // High, Low, then the strip
    int stripTop;
    int rangeTop, ratioTop; // result labels: the range on the High row, the ratio on the Low row
    void (RiskPage::*press)();
};

// Three stops a set, following the five-day sets' last one, 35: the first set takes 36 and 37 for
// its boxes and 38 for its strip, the second 39 to 41.
const StfRatioSet kStfRatioTable[RiskPage::kStfRatioSets] = {
    {80, 48, {"LblRHigh", "LblRLow"}, {123, 153}, {118, 148}, 36, 181, 123, 153, &RiskPage::Button6Click},
    {223, 49, {"LblRHighb", "LblRLowb"}, {267, 297}, {261, 290}, 39, 325, 266, 295, &RiskPage::Button11Click},
};
// Horizontal places and sizes common to both sets: captions, then boxes, then the results to the
// right of the boxes.
constexpr int kStfRatioCaptionLeft = 761;
constexpr int kStfRatioBoxLeft = 811;
constexpr int kStfRatioBoxWidth = 55;
constexpr int kStfRatioBoxHeight = 24;
constexpr int kStfRatioNoteWidth = 57;
constexpr int kStfRatioStripLeft = 822;
constexpr int kStfRatioStripWidth = 35;
constexpr int kStfRatioResultLeft = 872;
constexpr int kStfRatioResultWidth = 50;
constexpr int kStfRatioResultHeight = 19;

// The callers take constData() of the returned temporary, which lives until the end of the full
// expression. The pointer is therefore good during the addLabel or addInput call and must not be
// kept in a variable. Characters outside Latin-1 do not survive the conversion.
QByteArray latin1(const QString& text) { return text.toLatin1(); }

// The sets 0 … N-1 of a sheet on the page.
template <std::size_t... I>
std::array<toolkit::SheetSet, sizeof...(I)> setsOf(RiskPage& page, const core::sheets::Sheet& sheet,
                                                   std::index_sequence<I...>)
{
    // Each set is constructed with its own index as the array element itself, so the array needs
    // no default-constructed sets that are filled in later.
    return {toolkit::SheetSet(page, sheet, static_cast<int>(I))...};
}

// Turns a count into the index list the overload above expands: N = 4 makes the sets 0, 1, 2 and
// 3.
template <std::size_t N>
std::array<toolkit::SheetSet, N> setsOf(RiskPage& page, const core::sheets::Sheet& sheet)
{
    return setsOf(page, sheet, std::make_index_sequence<N>());
}

} // namespace

// The sets get their page, sheet and index here but no widgets; those are bound in build(). The
// Page base is constructed before the members, so the sets can be given *this.
RiskPage::RiskPage(toolkit::PageHost& host)
    : Page(host, core::sheets::riskPlan().page, "Panel8", "Image11", {toolkit::Bevel::Lowered, toolkit::Bevel::None}),
      plans_(setsOf<kPlanColumns>(*this, core::sheets::riskPlan())),
      fiveDays_(setsOf<kFiveDaySets>(*this, core::sheets::fiveDay())),
      stfRatios_(setsOf<kStfRatioSets>(*this, core::sheets::stfRatio()))
{}

void RiskPage::build()
{
    buildPlans();
    buildFiveDay();
    buildStfRatio();
}

void RiskPage::buildPlans()
{
    // The columns share their row captions.
    const core::sheets::Set& rows = plans_[0].names();
    // Title and row captions are added once, outside the column loop, as they serve all four
    // columns.
    addLabel({"LblRTitle", 199, 6, latin1(plans_[0].sheet().title).constData(), 23, colour::lime});
    addLabel({"LblRSym", 59, 87, core::sheets::kNoteCaption, 17, colour::white});
    for (int row = 0; row < kBoxRows; ++row) {
        const RowCaption& c = kBoxCaptions[row];
        addLabel({c.name, c.left, c.top, latin1(rows.inputs[row].caption).constData(), 17, c.colour});
    }
    for (int r = 0; r < core::risk::kPlanResults; ++r) {
        const RowCaption& c = kResultCaptions[r];
        addLabel({c.name, c.left, c.top, latin1(rows.results[r].caption).constData(), 17, c.colour});
    }

    for (int c = 0; c < kPlanColumns; ++c) {
        const PlanColumn& col = kPlanTable[c];
        const core::sheets::Set& names = plans_[c].names();
        // Column 2, for example, starts at 2 × 6 = 12: its boxes take 12 to 16 and its strip takes
        // 17.
        const int firstTab = c * kPlanTabStops;
        toolkit::SheetSet& column = plans_[c];
        // The widgets are handed over first, by the index they have in the sheet, and bind()
        // follows once note, inputs, trigger and results are all in place.
        column.bindNote(addNoteBox(latin1(names.note).constData(), col.boxLeft, kNoteTop, col.boxWidth,
                                   kNoteHeight, kPlanNoteTab + c));
        for (int row = 0; row < kBoxRows; ++row)
            column.bindInput(row, addInput({latin1(names.inputs[row].name).constData(), col.boxLeft,
                                            kBoxTops[row], col.boxWidth, kBoxHeight, firstTab + row, 17,
                                            Face::Arial}));
        // The lambda copies the slot's pointer out of the table, so it does not depend on the
        // loop's local names when a press comes later.
        QWidget* strip = column.bindTrigger(addStrip(latin1(names.trigger).constData(), col.stripLeft,
                                                     kStripTop, col.stripWidth, kStripHeight,
                                                     firstTab + kBoxRows,
                                                     [this, press = col.press] { (this->*press)(); }));
        // Right-aligned in a fixed width, the amounts of a column end at one edge: in the first
        // column at 150 + 51 = 201.
        for (int r = 0; r < core::risk::kPlanResults; ++r)
            column.bindResult(r, addLabel({latin1(names.results[r].name).constData(), col.resultLeft,
                                           col.resultTops[r], kBlanks, 17, kResultInk[r], Align::Right,
                                           kResultWidth, kResultHeight}));
        plans_[c].bind();

        // Spoken names: which plan, which row.
        const QString plan = QStringLiteral("Risk plan %1: ").arg(c + 1);
        for (int row = 0; row < kBoxRows; ++row)
            plans_[c].input(row)->setAccessibleName(plan + names.inputs[row].caption);
        // The strip shows no text, so its purpose is told by the spoken name alone, as in "Risk
        // plan 1: calculate".
        strip->setAccessibleName(plan + QStringLiteral("calculate"));
        for (int r = 0; r < core::risk::kPlanResults; ++r)
            plans_[c].label(r)->setAccessibleName(plan + names.results[r].caption);
    }
}

void RiskPage::buildFiveDay()
{
    // Both sets have the same results, so the first one's wording captions the rows for both.
    const core::sheets::Set& rows = fiveDays_[0].names();
    addLabel({"Lbl5DMA", 610, 36, latin1(fiveDays_[0].sheet().title).constData(), 23,
              colour::yellow, Align::Left, 0, 0, Face::Arial});
    addLabel({"LblRSymb", 523, 82, core::sheets::kNoteCaption, 17, colour::white});
    for (int r = 0; r < 2; ++r) {
        const RowCaption& c = kFiveDayCaptions[r];
        addLabel({c.name, c.left, c.top, latin1(rows.results[r].caption).constData(), 17, c.colour});
    }
    for (int s = 0; s < kFiveDaySets; ++s) {
        const FiveDaySet& set = kFiveDayTable[s];
        const core::sheets::Set& names = fiveDays_[s].names();
        toolkit::SheetSet& fiveDay = fiveDays_[s];
        fiveDay.bindNote(addNoteBox(latin1(names.note).constData(), set.boxLeft, kNoteTop,
                                    kFiveDayBoxWidth, kNoteHeight, set.noteTab));
        // Box d stands on plan row d but is 21 pixels high instead of 24, and the boxes have no
        // captions on the page.
        for (int d = 0; d < core::risk::kDays; ++d)
            fiveDay.bindInput(d, addInput({latin1(names.inputs[d].name).constData(), set.boxLeft,
                                           kBoxTops[d], kFiveDayBoxWidth, kFiveDayBoxHeight,
                                           set.firstTab + d, 15, Face::Sans, "0"}));
        // The strip's stop comes right after the boxes: with five days the first set's strip gets
        // 24 + 5 = 29.
        QWidget* strip = fiveDay.bindTrigger(addStrip(latin1(names.trigger).constData(), set.stripLeft,
                                                      kStripTop, set.stripWidth, kStripHeight,
                                                      set.firstTab + core::risk::kDays,
                                                      [this, press = set.press] { (this->*press)(); }));
        for (int r = 0; r < 2; ++r)
            fiveDay.bindResult(r, addLabel({latin1(names.results[r].name).constData(), set.labelLeft,
                                            kFiveDayTops[r], kBlanks, 17, colour::yellow, Align::Right,
                                            kResultWidth, kResultHeight}));
        fiveDays_[s].bind();

        const QString name = QStringLiteral("Risk five-day set %1: ").arg(s + 1);
        // The days are counted from 1 in speech, so box 0 of the first set reads "Risk five-day
        // set 1: price 1".
        for (int d = 0; d < core::risk::kDays; ++d)
            fiveDays_[s].input(d)->setAccessibleName(name + QStringLiteral("price %1").arg(d + 1));
        strip->setAccessibleName(name + QStringLiteral("calculate"));
        for (int r = 0; r < 2; ++r)
            fiveDays_[s].label(r)->setAccessibleName(name + names.results[r].caption);
    }
}

void RiskPage::buildStfRatio()
{
    addLabel({"LblRSTF", 761, 36, latin1(stfRatios_[0].sheet().title).constData(), 23, colour::yellow});
    // Unlike the plan columns, these sets do not share row captions: each has its own High and Low
    // labels, added in the loop.
    for (int s = 0; s < kStfRatioSets; ++s) {
        const StfRatioSet& set = kStfRatioTable[s];
        const core::sheets::Set& names = stfRatios_[s].names();
        toolkit::SheetSet& stf = stfRatios_[s];
        stf.bindNote(addNoteBox(latin1(names.note).constData(), kStfRatioBoxLeft, set.noteTop,
                                kStfRatioNoteWidth, kNoteHeight, set.noteTab));
        for (int b = 0; b < 2; ++b)
            addLabel({set.captions[b], kStfRatioCaptionLeft, set.captionTops[b],
                      latin1(names.inputs[b].caption).constData(), 17, colour::aqua});
        for (int b = 0; b < 2; ++b)
            stf.bindInput(b, addInput({latin1(names.inputs[b].name).constData(), kStfRatioBoxLeft,
                                       set.boxTops[b], kStfRatioBoxWidth, kStfRatioBoxHeight,
                                       set.firstTab + b, 17, Face::Arial}));
        QWidget* strip = stf.bindTrigger(addStrip(latin1(names.trigger).constData(), kStfRatioStripLeft,
                                                  set.stripTop, kStfRatioStripWidth, kStripHeight,
                                                  set.firstTab + 2,
                                                  [this, press = set.press] { (this->*press)(); }));
        using core::sheets::StfRatioRange;
        using core::sheets::StfRatioRatio;
        // The sheet's enumerators pick the results here, so the range and the ratio stay on their
        // rows whatever their order in the sheet.
        stf.bindResult(StfRatioRange,
                       addLabel({latin1(names.results[StfRatioRange].name).constData(), kStfRatioResultLeft,
                                 set.rangeTop, kBlanks, 17, colour::lime, Align::Right,
                                 kStfRatioResultWidth, kStfRatioResultHeight, Face::Arial}));
        stf.bindResult(StfRatioRatio,
                       addLabel({latin1(names.results[StfRatioRatio].name).constData(), kStfRatioResultLeft,
                                 set.ratioTop, kBlanks, 17, colour::yellow, Align::Right,
                                 kStfRatioResultWidth, kStfRatioResultHeight, Face::Arial}));
        stfRatios_[s].bind();

        const QString name = QStringLiteral("Risk STF ratio set %1: ").arg(s + 1);
        for (int b = 0; b < 2; ++b)
            stfRatios_[s].input(b)->setAccessibleName(name + names.inputs[b].caption);
        strip->setAccessibleName(name + QStringLiteral("calculate"));
        // No caption label stands beside these two results, so their spoken names are written out
        // here.
        stfRatios_[s].label(StfRatioRange)->setAccessibleName(name + QStringLiteral("range"));
        stfRatios_[s].label(StfRatioRatio)->setAccessibleName(name + QStringLiteral("ratio"));
    }
}

// A plan without a stop above zero has no risk amount: its label goes blank rather than
// repeat the $Target amount under the $Risk caption.
void RiskPage::Button1Click() { plans_[0].run(); }
void RiskPage::Button2Click() { plans_[1].run(); }
void RiskPage::Button5Click() { plans_[2].run(); }
void RiskPage::Button7Click() { plans_[3].run(); }

// The average's colour is the one thing a press carries over: a level close leaves it as an
// earlier press (or a printout) set it.
void RiskPage::Button4Click() { fiveDays_[0].run(); }
void RiskPage::Button10Click() { fiveDays_[1].run(); }

// The upper set, then the lower one, in the order of kStfRatioTable.
void RiskPage::Button6Click() { stfRatios_[0].run(); }
void RiskPage::Button11Click() { stfRatios_[1].run(); }

void RiskPage::refreshAfterPrint()
{
    // Only the five-day sets are run again; plans and STF ratios keep what they show.
    for (int set = 0; set < kFiveDaySets; ++set)
        refreshFiveDay(set);
}

void RiskPage::refreshFiveDay(int set)
{
    // Purpose::Print sets this run apart from a press, which calls run() without a purpose. The
    // index is not checked: it has to be 0 or 1.
    fiveDays_[static_cast<std::size_t>(set)].run(core::sheets::Purpose::Print);
}

std::vector<const QLabel*> RiskPage::valueColouredLabels() const
{
    // One label for each colour rule of the sheet in each five-day set, found by the rule's result
    // index. A colour rule added to the plan or STF ratio sheet would not be seen here.
    std::vector<const QLabel*> labels;
    for (const toolkit::SheetSet& set : fiveDays_)
        for (const core::sheets::ColourRule& rule : set.sheet().colours)
            labels.push_back(set.label(rule.result));
    return labels;
}

std::vector<const toolkit::SheetSet*> RiskPage::sheetSets() const
{
    std::vector<const toolkit::SheetSet*> sets;
    // Before build() the sets have no widgets bound, so the list stays empty.
    if (!isBuilt())
        return sets;
    // The pointers lead into the page's own arrays: the page keeps ownership, and they are valid
    // as long as it lives.
    for (const toolkit::SheetSet& set : plans_)
        sets.push_back(&set);
    for (const toolkit::SheetSet& set : fiveDays_)
        sets.push_back(&set);
    for (const toolkit::SheetSet& set : stfRatios_)
        sets.push_back(&set);
    return sets;
}

} // namespace planning
