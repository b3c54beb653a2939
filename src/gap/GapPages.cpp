#include "gap/GapPages.h"

#include "core/Sheets.h"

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

// The names of one set's caption labels: "Symbol", the three boxes' captions top to bottom,
// the three results' captions in writing order. The boxes and results are the sheet's.
struct CaptionNames {
    const char* symbol;
    const char* boxes[3];
    const char* results[core::gap::kResults];
};

// What a direction decides: its names, the side's colour and the handlers of its sets.
struct PageLook {
    const char* panel;
    const char* picture;
    const char* title;
    int titleLeft;
    QColor side;
    CaptionNames captions[2];
    void (GapPage::*press[2])();
};

const PageLook kUp{
    "Panel3", "Image3", "LblU50Phen", 206, colour::lime,
    {{"LblU50Symbol", {"LblU50Reversal", "LblU50Center", "LblU50High2"},
      {"LblU50GapHigh", "LblUCenter", "LblU50GapLow"}},
     {"LblU50bSymbol", {"LblU50bReversal", "LblU50bCenter", "LblU50bHigh2"},
      {"LblU50bGapHigh", "LblUbCenter", "LblU50bGapLow"}}},
    {&GapPage::FUlInputLow2KeyPress, &GapPage::FULInputLow2bKeyPress}};

const PageLook kDown{
    "Panel5", "Image15", "LblD50Phen", 186, colour::red,
    {{"LblD50Symbol", {"LblD50High", "LblD50Center", "LblD50Low"},
      {"LblD501236", "LblD50000", "LblD50236"}},
     {"LblD50bSymbol", {"LblD50bHigh", "LblD50bCenter", "LblD50bLow"},
      {"LblD50b1236", "LblD50b000", "LblD50b236"}}},
    {&GapPage::FDLInputLow1KeyPress, &GapPage::FDLInputLow1bKeyPress}};

const PageLook& look(Direction d) { return d == Direction::Up ? kUp : kDown; }

// The rows of a set, top to bottom: the boxes, and the results in writing order beside them.
constexpr int kBoxTops[3] = {138, 194, 251};
constexpr int kBoxCaptionTops[3] = {139, 196, 254};
struct ResultRow {
    int captionTop, resultTop, font, captionWidth;
};
constexpr ResultRow kResultRows[core::gap::kResults] = {
    {139, 140, 20, 88}, {180, 181, 23, 75}, {223, 223, 20, 84}};

// How wide a result's text may grow to the left: up to a few pixels short of its caption.
constexpr int kResultRoom = 114;

// Tab order: the six price boxes first, set by set, then the two note boxes.
constexpr int kBoxesPerSet = 3;
constexpr int kFirstNoteBox = 6;

QByteArray latin1(const QString& text) { return text.toLatin1(); }

} // namespace

GapPage::GapPage(toolkit::PageHost& host, Direction direction)
    : Page(host, core::sheets::gap(direction).page, look(direction).panel, look(direction).picture,
           QFrame::Sunken),
      direction_(direction),
      sets_{toolkit::SheetSet(*this, core::sheets::gap(direction), 0),
            toolkit::SheetSet(*this, core::sheets::gap(direction), 1)}
{}

void GapPage::build()
{
    const PageLook& p = look(direction_);
    addLabel({p.title, p.titleLeft, 11, latin1(sets_[0].sheet().title).constData(), 23, p.side,
              Align::Left, 0, 0, toolkit::Face::Arial});
    for (int i = 0; i < 2; ++i)
        buildSet(i);
}

void GapPage::buildSet(int index)
{
    const PageLook& p = look(direction_);
    const CaptionNames& n = p.captions[index];
    const SetColumns& c = kColumns[index];
    const toolkit::Face arial = toolkit::Face::Arial;
    toolkit::SheetSet& set = sets_[index];
    const core::sheets::Set& names = set.names();

    addLabel({n.symbol, c.symbol, 76, core::sheets::kNoteCaption, 17, colour::white});
    for (int b = 0; b < kBoxesPerSet; ++b)
        addLabel({n.boxes[b], c.caption, kBoxCaptionTops[b],
                  latin1(names.inputs[b].caption).constData(), 17, p.side, Align::Left, 0, 0, arial});
    const int captionLefts[core::gap::kResults] = {c.gapHighCaption, c.centerCaption, c.gapLowCaption};
    for (int r = 0; r < core::gap::kResults; ++r) {
        const ResultRow& row = kResultRows[r];
        addLabel({n.results[r], captionLefts[r], row.captionTop,
                  latin1(names.results[r].shownCaption()).constData(), row.font, colour::aqua,
                  Align::Right, row.captionWidth, 0, arial});
    }
    set.bindNote(addNoteBox(latin1(names.note).constData(), c.symbol, 97, 63, 21, kFirstNoteBox + index, 15));

    const int firstTab = index * kBoxesPerSet;
    toolkit::PriceEdit* bottom = nullptr;
    for (int b = 0; b < kBoxesPerSet; ++b)
        bottom = set.bindInput(b, addInput({latin1(names.inputs[b].name).constData(), c.box, kBoxTops[b],
                                            c.boxWidth, 21, firstTab + b, 15}));
    bottom->setEnterHandler([this, press = p.press[index]] { (this->*press)(); });

    for (int r = 0; r < core::gap::kResults; ++r) {
        const ResultRow& row = kResultRows[r];
        set.bindResult(r, addLabel({latin1(names.results[r].name).constData(), c.result, row.resultTop,
                                    kBlankResult, row.font, p.side, Align::Right, 96, 0, arial}));
    }
    set.bind();
    // A price at many decimals is set smaller rather than run into its caption.
    const QFont resultFont[core::gap::kResults] = {set.label(0)->font(), set.label(1)->font(), set.label(2)->font()};
    const int room = host().scale()(kResultRoom);
    set.setWriter([&set, resultFont, room](QLabel* label, const QString& text) {
        for (int r = 0; r < core::gap::kResults; ++r)
            if (set.label(r) == label)
                toolkit::writeFitting(label, text, resultFont[r], room);
    });
}

void GapPage::applyModes(const toolkit::WindowModes& modes)
{
    for (int b = 0; b < kBoxesPerSet; ++b)
        sets_[1].input(b)->setVisible(modes.secondGapSets);
}

void GapPage::FUlInputLow2KeyPress() { pressSet(0); }
void GapPage::FULInputLow2bKeyPress() { pressSet(1); }
void GapPage::FDLInputLow1KeyPress() { pressSet(0); }
void GapPage::FDLInputLow1bKeyPress() { pressSet(1); }

void GapPage::pressSet(int index)
{
    toolkit::SheetSet& set = sets_[index];
    // The focus has moved on even when the press stops or empties the boxes.
    enterRule(set.input(kBoxesPerSet - 1));
    set.run();
}

void GapPage::rewritePrices()
{
    if (!isBuilt())
        return;
    for (toolkit::SheetSet& set : sets_)
        set.rewritePrices();
}

std::vector<const toolkit::SheetSet*> GapPage::sheetSets() const
{
    if (!isBuilt())
        return {};
    return {&sets_[0], &sets_[1]};
}

} // namespace gap
