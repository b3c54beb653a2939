#include "planning/RiskPage.h"

#include "toolkit/AppInfo.h"
#include "toolkit/Palette.h"
#include "core/NumberFormat.h"
#include "core/PriceText.h"

#include <QString>

namespace planning {

using toolkit::Align;
using toolkit::Face;
namespace colour = toolkit::colour;

namespace {

// Result labels start with ten blanks; a plan without a risk amount shows them again.
const char* const kBlanks = "          ";

// ---------------------------------------------------------------------------------------------
// Risk / return plans.

// Box rows on the sheet, top to bottom: Price, Stop, Target, Shares, Cost.
enum BoxRow { PriceRow, StopRow, TargetRow, SharesRow, CostRow, kBoxRows };
constexpr int kBoxTops[kBoxRows] = {119, 149, 178, 208, 238};
constexpr int kBoxHeight = 24;
constexpr int kNoteTop = 80;
constexpr int kNoteHeight = 21;
constexpr int kStripTop = 271;
constexpr int kStripHeight = 7;
constexpr int kResultWidth = 51;
constexpr int kResultHeight = 20;

// Colours of Ratio, $Target, $Risk, $Scalp.
const QColor kResultInk[core::risk::kPlanResults] = {colour::yellow, colour::lime, colour::red, colour::lime};

struct PlanColumn {
    const char* note;
    const char* boxes[kBoxRows]; // in row order
    const char* strip;
    const char* results[core::risk::kPlanResults];
    int boxLeft, boxWidth;
    int stripLeft, stripWidth;
    int resultLeft;
    int resultTops[core::risk::kPlanResults];
};

const PlanColumn kPlanTable[RiskPage::kPlanColumns] = {
    {"Edit1", {"PlanA", "PlanC", "PlanB", "PlanD", "PlanE"}, "Button1", {"P1", "P2", "P3", "P4"},
     143, 55, 154, 34, 150, {281, 300, 320, 340}},
    {"Edit2", {"PlanA2", "PlanC2", "PlanB2", "PlanD2", "PlanE2"}, "Button2",
     {"P1B", "P2B", "P3B", "P4B"}, 231, 57, 242, 35, 239, {282, 302, 321, 341}},
    {"Edit3", {"PlanA4", "PlanC4", "PlanB4", "PlanD4", "PlanE4"}, "Button5",
     {"P1C", "P2C", "P3C", "P4C"}, 322, 56, 334, 34, 329, {281, 300, 320, 340}},
    {"Edit9", {"PlanA5", "PlanC5", "PlanB5", "PlanD5", "PlanE5"}, "Button7",
     {"P1D", "P2D", "P3D", "P4D"}, 411, 57, 422, 35, 419, {282, 302, 321, 341}},
};
// Each column takes six tab stops: its five boxes and its strip.
constexpr int kPlanTabStops = kBoxRows + 1;
constexpr int kPlanNoteTab = 42;

// ---------------------------------------------------------------------------------------------
// Five-day moving average.

constexpr int kFiveDayBoxWidth = 55;
constexpr int kFiveDayBoxHeight = 21;

struct FiveDaySet {
    const char* note;
    int noteTab;
    const char* boxes[core::risk::kDays];
    int boxLeft;
    int firstTab; // boxes, then the strip
    const char* strip;
    int stripLeft, stripWidth;
    const char* average;
    const char* stf;
    int labelLeft;
};

const FiveDaySet kFiveDayTable[RiskPage::kFiveDaySets] = {
    {"Edit4", 46, {"MA1", "MA2", "MA3", "MA4", "MA5"}, 601, 24, "Button4", 613, 34, "MATOTAL",
     "Percent1", 605},
    {"Edit7", 47, {"MA1b", "MA2b", "MA3b", "MA4b", "MA5b"}, 683, 30, "Button10", 695, 35,
     "MATOTALb", "Percent1b", 687},
};
constexpr int kAverageTop = 282;
constexpr int kStfTop = 303;

// ---------------------------------------------------------------------------------------------
// STF ratio.

struct StfRatioSet {
    const char* note;
    int noteTop, noteTab;
    const char* highCaption;
    const char* lowCaption;
    const char* high;
    const char* low;
    int highTop, lowTop; // boxes
    int firstTab;        // High, Low, then the strip
    const char* strip;
    int stripTop;
    const char* range;
    const char* ratio;
    int rangeTop, ratioTop;      // result labels
    int highCaptionTop, lowCaptionTop;
};

const StfRatioSet kStfRatioTable[RiskPage::kStfRatioSets] = {
    {"Edit5", 80, 48, "LblRHigh", "LblRLow", "MAD1", "MAD2", 118, 148, 36, "Button6", 181, "MDD",
     "MD", 123, 153, 123, 153},
    {"Edit16", 223, 49, "LblRHighb", "LblRLowb", "MAD1b", "MAD2b", 261, 290, 39, "Button11", 325,
     "MDDb", "MDb", 266, 295, 267, 297},
};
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

} // namespace

RiskPage::RiskPage(toolkit::Shell& shell)
    : Page(shell, "TabSheet7", "Panel8", "Image11", {toolkit::Bevel::Lowered, toolkit::Bevel::None})
{}

void RiskPage::build()
{
    buildPlans();
    buildFiveDay();
    buildStfRatio();
}

void RiskPage::buildPlans()
{
    addLabels({
        {"LblRTitle", 199, 6, "Risk / Return Ratio", 23, colour::lime},
        {"LblRSym", 59, 87, "Symbol", 17, colour::white},
        {"LblPrice", 62, 123, "Price", 17, colour::aqua},
        {"LblStop", 62, 153, "Stop", 17, colour::red},
        {"LblTarget", 62, 182, "Target", 17, colour::lime},
        {"LblShares", 62, 212, "Shares", 17, colour::aqua},
        {"LblCost", 64, 241, "Cost", 17, colour::aqua},
        {"LblRR", 52, 278, "Ratio", 17, colour::aqua},
        {"LblTarget2", 52, 298, "$Target", 17, colour::lime},
        {"LblRisk", 52, 318, "$Risk", 17, colour::red},
        {"LblScalp", 52, 336, "$Scalp", 17, colour::lime},
    });

    for (int c = 0; c < kPlanColumns; ++c) {
        const PlanColumn& col = kPlanTable[c];
        const int firstTab = c * kPlanTabStops;
        addNoteBox(col.note, col.boxLeft, kNoteTop, col.boxWidth, kNoteHeight, kPlanNoteTab + c);
        for (int row = 0; row < kBoxRows; ++row)
            plans_[c].boxes[row] = addInput({col.boxes[row], col.boxLeft, kBoxTops[row],
                                             col.boxWidth, kBoxHeight, firstTab + row, 17,
                                             Face::Arial});
        QWidget* strip = addStrip(col.strip, col.stripLeft, kStripTop, col.stripWidth,
                                  kStripHeight, firstTab + kBoxRows, [this, c] { planPress(c); });
        for (int r = 0; r < core::risk::kPlanResults; ++r)
            plans_[c].results[r] =
                addLabel({col.results[r], col.resultLeft, col.resultTops[r], kBlanks, 17,
                          kResultInk[r], Align::Right, kResultWidth, kResultHeight});

        // Spoken names: which plan, which row.
        const QString plan = QStringLiteral("Risk plan %1: ").arg(c + 1);
        const char* const boxRows[kBoxRows] = {"Price", "Stop", "Target", "Shares", "Cost"};
        const char* const resultRows[core::risk::kPlanResults] = {"Ratio", "$Target", "$Risk", "$Scalp"};
        for (int row = 0; row < kBoxRows; ++row)
            plans_[c].boxes[row]->setAccessibleName(plan + QLatin1String(boxRows[row]));
        strip->setAccessibleName(plan + QStringLiteral("calculate"));
        for (int r = 0; r < core::risk::kPlanResults; ++r)
            plans_[c].results[r]->setAccessibleName(plan + QLatin1String(resultRows[r]));
    }
}

void RiskPage::buildFiveDay()
{
    addLabels({
        {"Lbl5DMA", 610, 36, "5 Day MA", 23, colour::yellow, Align::Left, 0, 0, Face::Arial},
        {"LblRSymb", 523, 82, "Symbol", 17, colour::white},
        {"LblProject", 524, 278, "5 DMA", 17, colour::aqua},
        {"LblDMASTF", 544, 302, "STF", 17, colour::aqua},
    });
    for (int s = 0; s < kFiveDaySets; ++s) {
        const FiveDaySet& set = kFiveDayTable[s];
        addNoteBox(set.note, set.boxLeft, kNoteTop, kFiveDayBoxWidth, kNoteHeight, set.noteTab);
        for (int d = 0; d < core::risk::kDays; ++d)
            fiveDays_[s].boxes[d] =
                addInput({set.boxes[d], set.boxLeft, kBoxTops[d], kFiveDayBoxWidth,
                          kFiveDayBoxHeight, set.firstTab + d, 15, Face::Sans, "0"});
        QWidget* strip = addStrip(set.strip, set.stripLeft, kStripTop, set.stripWidth, kStripHeight,
                                  set.firstTab + core::risk::kDays,
                                  [this, s] { fiveDay(s, FiveDayMode::Press); });
        fiveDays_[s].average = addLabel({set.average, set.labelLeft, kAverageTop, kBlanks, 17,
                                         colour::yellow, Align::Right, kResultWidth, kResultHeight});
        fiveDays_[s].stf = addLabel({set.stf, set.labelLeft, kStfTop, kBlanks, 17, colour::yellow,
                                     Align::Right, kResultWidth, kResultHeight});

        const QString name = QStringLiteral("Risk five-day set %1: ").arg(s + 1);
        for (int d = 0; d < core::risk::kDays; ++d)
            fiveDays_[s].boxes[d]->setAccessibleName(name + QStringLiteral("price %1").arg(d + 1));
        strip->setAccessibleName(name + QStringLiteral("calculate"));
        fiveDays_[s].average->setAccessibleName(name + QStringLiteral("5 DMA"));
        fiveDays_[s].stf->setAccessibleName(name + QStringLiteral("STF"));
    }
}

void RiskPage::buildStfRatio()
{
    addLabel({"LblRSTF", 761, 36, "STF Ratio", 23, colour::yellow});
    for (int s = 0; s < kStfRatioSets; ++s) {
        const StfRatioSet& set = kStfRatioTable[s];
        addNoteBox(set.note, kStfRatioBoxLeft, set.noteTop, kStfRatioNoteWidth, kNoteHeight,
                   set.noteTab);
        addLabels({
            {set.highCaption, kStfRatioCaptionLeft, set.highCaptionTop, "High", 17, colour::aqua},
            {set.lowCaption, kStfRatioCaptionLeft, set.lowCaptionTop, "Low", 17, colour::aqua},
        });
        StfRatioControls& ctl = stfRatios_[s];
        ctl.high = addInput({set.high, kStfRatioBoxLeft, set.highTop, kStfRatioBoxWidth,
                             kStfRatioBoxHeight, set.firstTab, 17, Face::Arial});
        ctl.low = addInput({set.low, kStfRatioBoxLeft, set.lowTop, kStfRatioBoxWidth,
                            kStfRatioBoxHeight, set.firstTab + 1, 17, Face::Arial});
        QWidget* strip = addStrip(set.strip, kStfRatioStripLeft, set.stripTop, kStfRatioStripWidth,
                                  kStripHeight, set.firstTab + 2, [this, s] { stfRatioPress(s); });
        ctl.range = addLabel({set.range, kStfRatioResultLeft, set.rangeTop, kBlanks, 17,
                              colour::lime, Align::Right, kStfRatioResultWidth,
                              kStfRatioResultHeight, Face::Arial});
        ctl.ratio = addLabel({set.ratio, kStfRatioResultLeft, set.ratioTop, kBlanks, 17,
                              colour::yellow, Align::Right, kStfRatioResultWidth,
                              kStfRatioResultHeight, Face::Arial});

        const QString name = QStringLiteral("Risk STF ratio set %1: ").arg(s + 1);
        ctl.high->setAccessibleName(name + QStringLiteral("High"));
        ctl.low->setAccessibleName(name + QStringLiteral("Low"));
        strip->setAccessibleName(name + QStringLiteral("calculate"));
        ctl.range->setAccessibleName(name + QStringLiteral("range"));
        ctl.ratio->setAccessibleName(name + QStringLiteral("ratio"));
    }
}

void RiskPage::planPress(int column)
{
    const PlanControls& ctl = plans_[column];
    const QString sep = toolkit::decimalSeparator();
    // All five texts are taken first, then converted in the order Price, Target, Stop, Shares,
    // Cost: the first that is no number is the one the message names.
    const auto [price, target, stop, shares, cost] = toolkit::readPrices(
        {ctl.boxes[PriceRow], ctl.boxes[TargetRow], ctl.boxes[StopRow], ctl.boxes[SharesRow],
         ctl.boxes[CostRow]},
        sep);
    core::risk::Plan plan;
    plan.price = price;
    plan.target = target;
    plan.stop = stop;
    plan.shares = shares;
    plan.cost = cost;

    core::risk::plan(plan, [&](core::risk::PlanResult which, std::optional<double> value) {
        QLabel* label = ctl.results[static_cast<int>(which)];
        // Without a stop above zero there is no risk amount to show: the label goes blank
        // rather than repeat the $Target amount under the $Risk caption.
        toolkit::writeResult(label, value ? core::money(*value, sep) : QString::fromLatin1(kBlanks));
    });
}

void RiskPage::fiveDay(int set, FiveDayMode mode)
{
    const FiveDayControls& ctl = fiveDays_[set];
    const QString sep = toolkit::decimalSeparator();
    const core::risk::Closes closes = toolkit::readPrices(
        {ctl.boxes[0], ctl.boxes[1], ctl.boxes[2], ctl.boxes[3], ctl.boxes[4]}, sep);

    // The average's colour is the one thing a press carries over: a level close leaves it as
    // an earlier press (or a printout) set it. It lives in the label's font colour, so the
    // label's screen colour stays the design's yellow.
    const auto onAverage = [&](double average, core::risk::Side side) {
        if (side == core::risk::Side::Above)
            toolkit::setFontColour(ctl.average, toolkit::colour::lime);
        else if (side == core::risk::Side::Below)
            toolkit::setFontColour(ctl.average, toolkit::colour::red);
        toolkit::writeResult(ctl.average, core::money(average, sep));
    };
    // The strip never colours the STF value; a printout's refresh shades it by its size.
    const auto onStf = [&](double stf, core::risk::StfWrite when) {
        if (mode == FiveDayMode::Print && when == core::risk::StfWrite::Final) {
            switch (core::risk::printShade(stf)) {
            case core::risk::StfShade::Black: toolkit::setFontColour(ctl.stf, toolkit::colour::black); break;
            case core::risk::StfShade::Yellow: toolkit::setFontColour(ctl.stf, toolkit::colour::yellow); break;
            case core::risk::StfShade::Keep: break;
            }
        }
        toolkit::writeResult(ctl.stf, core::ratio(stf, sep));
    };
    core::risk::fiveDay(closes, onAverage, onStf);
}

void RiskPage::stfRatioPress(int set)
{
    const StfRatioControls& ctl = stfRatios_[set];
    const QString sep = toolkit::decimalSeparator();
    const auto [high, low] = toolkit::readPrices({ctl.high, ctl.low}, sep);
    toolkit::writeResult(ctl.ratio, core::ratio(core::risk::stfRatio(high, low), sep));
    toolkit::writeResult(ctl.range, core::money(core::risk::stfRange(high, low), sep));
}

void RiskPage::refreshAfterPrint()
{
    for (int set = 0; set < kFiveDaySets; ++set)
        fiveDay(set, FiveDayMode::Print);
}

std::vector<const QLabel*> RiskPage::valueColouredLabels() const
{
    std::vector<const QLabel*> labels;
    for (const FiveDayControls& set : fiveDays_) {
        labels.push_back(set.average);
        labels.push_back(set.stf);
    }
    return labels;
}

void runFiveDay(toolkit::Page* riskPage, int set, FiveDayMode mode)
{
    auto* page = qobject_cast<RiskPage*>(riskPage);
    Q_ASSERT(page);
    Q_ASSERT(set >= 0 && set < RiskPage::kFiveDaySets);
    if (page)
        page->fiveDay(set, mode);
}

toolkit::Page* createRiskPage(toolkit::Shell& shell) { return new RiskPage(shell); }

} // namespace planning
