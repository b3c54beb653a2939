#include "gap/GapPages.h"

#include "core/NumberFormat.h"
#include "core/PriceText.h"

#include <QString>

namespace gap {

using toolkit::Align;
namespace colour = toolkit::colour;
using core::gap::Direction;

namespace {

// A result label starts with sixteen blanks, so a fresh page shows nothing yet.
const char* const kBlankResult = "                ";

// Where a set's controls stand, in design pixels. The second set repeats the first set's
// rows further right; its offsets are not uniform, so each set has its own columns.
struct SetColumns {
    int symbol;        // "Symbol" caption and the note box under it
    int caption;       // REVERSAL / GAP … captions
    int box;           // the three price boxes
    int boxWidth;
    int gapHighCaption, centerCaption, gapLowCaption; // right-aligned result captions
    int result;        // right-aligned results, 96 wide
};

const SetColumns kColumns[2] = {
    {60, 62, 160, 63, 254, 267, 258, 364},
    {519, 522, 617, 62, 718, 731, 722, 828},
};

// The names of one set's controls, top to bottom, then the result rows.
struct SetNames {
    const char* symbolCaption;
    const char* symbol;
    const char* topCaption;
    const char* top;
    const char* middleCaption;
    const char* middle;
    const char* bottomCaption;
    const char* bottom;
    const char* gapHighCaption;
    const char* gapHighCaptionText;
    const char* gapHigh;
    const char* centerCaption;
    const char* center;
    const char* gapLowCaption;
    const char* gapLow;
};

// What a direction decides: names, captions of the gap boxes and the side's colour. The
// middle box always holds the gap edge nearer to the reversal: the gap low going up, the gap
// high going down.
struct PageLook {
    const char* sheet;
    const char* panel;
    const char* picture;
    const char* title;
    int titleLeft;
    const char* titleText;
    QColor side;
    const char* middleText;
    const char* bottomText;
    SetNames sets[2];
};

const PageLook kUp{
    "TabSheet3", "Panel3", "Image3", "LblU50Phen", 206, "50% Phenomenon Up", colour::lime,
    "GAP LOW", "GAP HIGH",
    {{"LblU50Symbol", "U50Symbol", "LblU50Reversal", "FULInputLow1", "LblU50Center",
      "FUHInputHigh1", "LblU50High2", "FUlInputLow2", "LblU50GapHigh", "Gap High",
      "Lbl50UGapHigh", "LblUCenter", "Lbl50UCenter", "LblU50GapLow", "Lbl50UGapLow"},
     {"LblU50bSymbol", "Edit8", "LblU50bReversal", "FULInputLow1b", "LblU50bCenter",
      "FUHInputHigh1b", "LblU50bHigh2", "FULInputLow2b", "LblU50bGapHigh", "Gap High",
      "Lbl50UGapHighb", "LblUbCenter", "Lbl50UCenterb", "LblU50bGapLow", "Lbl50UGapLowb"}}};

const PageLook kDown{
    "TabSheet4", "Panel5", "Image15", "LblD50Phen", 186, "50% Phenomenon Down", colour::red,
    "GAP HIGH", "GAP LOW",
    // The first set's caption reads "Gap HIgh", as the page has always shown it.
    {{"LblD50Symbol", "D50Symbol", "LblD50High", "FDHInputHigh1", "LblD50Center",
      "FDHInputHigh2", "LblD50Low", "FDLInputLow1", "LblD501236", "Gap HIgh", "Lbl50DGapHigh",
      "LblD50000", "Lbl50DGapCenter", "LblD50236", "Lbl50DGapLow"},
     {"LblD50bSymbol", "Edit12", "LblD50bHigh", "FDHInputHigh1b", "LblD50bCenter",
      "FDHInputHigh2b", "LblD50bLow", "FDLInputLow1b", "LblD50b1236", "Gap High",
      "Lbl50DGapHighb", "LblD50b000", "Lbl50DGapCenterb", "LblD50b236", "Lbl50DGapLowb"}}};

const PageLook& look(Direction d) { return d == Direction::Up ? kUp : kDown; }

// Tab order: the six price boxes first, set by set, then the two note boxes.
constexpr int kBoxesPerSet = 3;
constexpr int kFirstNoteBox = 6;

} // namespace

GapPage::GapPage(toolkit::Shell& shell, Direction direction)
    : Page(shell, look(direction).sheet, look(direction).panel, look(direction).picture,
           QFrame::Sunken),
      direction_(direction)
{}

void GapPage::build()
{
    const PageLook& p = look(direction_);
    addLabel({p.title, p.titleLeft, 11, p.titleText, 23, p.side, Align::Left, 0, 0,
              toolkit::Face::Arial});
    for (int i = 0; i < 2; ++i)
        buildSet(i);
}

void GapPage::buildSet(int index)
{
    const PageLook& p = look(direction_);
    const SetNames& n = p.sets[index];
    const SetColumns& c = kColumns[index];
    const toolkit::Face arial = toolkit::Face::Arial;

    addLabels({
        {n.symbolCaption, c.symbol, 76, "Symbol", 17, colour::white},
        {n.topCaption, c.caption, 139, "REVERSAL", 17, p.side, Align::Left, 0, 0, arial},
        {n.middleCaption, c.caption, 196, p.middleText, 17, p.side, Align::Left, 0, 0, arial},
        {n.bottomCaption, c.caption, 254, p.bottomText, 17, p.side, Align::Left, 0, 0, arial},
        {n.gapHighCaption, c.gapHighCaption, 139, n.gapHighCaptionText, 20, colour::aqua,
         Align::Right, 88, 0, arial},
        {n.centerCaption, c.centerCaption, 180, "Center", 23, colour::aqua, Align::Right, 75, 0,
         arial},
        {n.gapLowCaption, c.gapLowCaption, 223, "Gap Low", 20, colour::aqua, Align::Right, 84, 0,
         arial},
    });
    addNoteBox(n.symbol, c.symbol, 97, 63, 21, kFirstNoteBox + index, 15);

    GapSet& set = sets_[index];
    const int firstTab = index * kBoxesPerSet;
    set.top = addInput({n.top, c.box, 138, c.boxWidth, 21, firstTab, 15});
    set.middle = addInput({n.middle, c.box, 194, c.boxWidth, 21, firstTab + 1, 15});
    set.bottom = addInput({n.bottom, c.box, 251, c.boxWidth, 21, firstTab + 2, 15});
    set.bottom->setEnterHandler([this, index] { computeKeyPress(index); });

    set.results = {
        addLabel({n.gapHigh, c.result, 140, kBlankResult, 20, p.side, Align::Right, 96, 0, arial}),
        addLabel({n.center, c.result, 181, kBlankResult, 23, p.side, Align::Right, 96, 0, arial}),
        addLabel({n.gapLow, c.result, 223, kBlankResult, 20, p.side, Align::Right, 96, 0, arial}),
    };
}

void GapPage::applyModes(const toolkit::WindowModes& modes)
{
    const GapSet& second = sets_[1];
    for (toolkit::PriceEdit* box : {second.top, second.middle, second.bottom})
        box->setVisible(modes.secondGapSets);
}

void GapPage::computeKeyPress(int setIndex)
{
    const GapSet& set = sets_[setIndex];
    enterRule(set.bottom);

    // All three texts are taken first, then converted top to bottom; the first that is no
    // number stops the press before anything on the page changes.
    const QString sep = toolkit::decimalSeparator();
    const auto [reversal, middle, bottom] = toolkit::readPrices({set.top, set.middle, set.bottom}, sep);

    if (direction_ == Direction::Up)
        computeUp(set, core::gap::makeGap(Direction::Up, reversal, middle, bottom), sep);
    else
        computeDown(set, core::gap::makeGap(Direction::Down, reversal, bottom, middle), sep);
}

void GapPage::computeUp(const GapSet& set, const core::gap::Gap& gap, const QString& sep)
{
    // The targets are on the screen, behind the dialog, before a failed check clears them.
    writeTargets(set, gap, sep);
    for (const bool failed : core::gap::failedChecks(Direction::Up, gap)) {
        if (!failed)
            continue;
        shell().showOrderDialog(toolkit::OrderDialog::Oops2);
        // The trader types the three prices again from scratch.
        set.top->setText(QString());
        set.middle->setText(QString());
        set.bottom->setText(QString());
        for (QLabel* result : set.results)
            toolkit::writeResult(result, QString());
    }
}

void GapPage::computeDown(const GapSet& set, const core::gap::Gap& gap, const QString& sep)
{
    for (const bool failed : core::gap::failedChecks(Direction::Down, gap)) {
        if (failed)
            shell().showOrderDialog(toolkit::OrderDialog::Oops3);
    }
    writeTargets(set, gap, sep);
}

void GapPage::writeTargets(const GapSet& set, const core::gap::Gap& gap, const QString& sep)
{
    core::gap::project(direction_, gap, [&](core::gap::Result which, double value) {
        toolkit::writeResult(set.results[static_cast<int>(which)], core::money(value, sep));
    });
}

toolkit::Page* createGapUpPage(toolkit::Shell& shell) { return new GapPage(shell, Direction::Up); }

toolkit::Page* createGapDownPage(toolkit::Shell& shell) { return new GapPage(shell, Direction::Down); }

} // namespace gap
