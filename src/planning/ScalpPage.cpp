/*
 * Builds a price table of equal steps and two share-count calculators, and runs them. The table
 * has no strip: Enter in its third box runs it, while each share-count set runs from its own strip
 * through a ButtonNClick slot. Positions come from the constants below, names and captions from
 * the sheets in core. Widgets are handed to a SheetSet by index and bind() follows, so the tables
 * here have to keep the order of the sheets' inputs and results.
 */
#include "planning/ScalpPage.h"

#include "toolkit/Artwork.h"
#include "core/Scalp.h"
#include "core/Sheets.h"

#include <QString>

namespace planning {

using toolkit::Align;
using toolkit::Face;
namespace colour = toolkit::colour;
using core::scalp::kSteps;
using core::scalp::stepCents;

namespace {

// The table: three blocks (.05–1.00, 1.05–2.00, 2.05–3.00) of four columns of five rows; the
// steps run down a column, then on to the next column, then on to the next block.
constexpr int kRowsPerColumn = 5;
constexpr int kColumnsPerBlock = 4;
constexpr int kStepsPerBlock = kRowsPerColumn * kColumnsPerBlock;

// Right edges, one per column, for the captions and for the values. The left edge is found by
// subtracting the width, so short and long captions end at the same place.
constexpr int kCaptionRight[kColumnsPerBlock] = {121, 229, 337, 448};
constexpr int kCellRight[kColumnsPerBlock] = {176, 284, 393, 503};
constexpr int kRowTop[3][kRowsPerColumn] = {
    {82, 101, 118, 137, 155},
    {180, 198, 215, 234, 252},
    {278, 297, 314, 332, 351},
};

// Cells the design sets a little lower than their row.
struct Nudge {
    // The step's value in cents, not its index; cellTop() compares it with stepCents().
    int cents;
    int top;
};
// Each is one or two pixels below its row: 70 cents is step 13, row 3 of the first block, whose
// top is 137, and stands at 138 instead.
constexpr Nudge kCellNudge[] = {{70, 138}, {140, 217}, {270, 334}};

constexpr int kCaptionHeight = 16;
constexpr int kShortCaptionWidth = 21; // ".05" … ".95"
constexpr int kLongCaptionWidth = 29;  // "1.00" … "3.00"
constexpr int kCellWidth = 33;
constexpr int kCellHeight = 16;

// The step's caption label: Lbl and the step code of its cell (S05 … S300).
QByteArray captionName(const QString& cellName)
{
    // The caption of 1.35 is spelt in capitals in the design.
    return cellName == QLatin1String("S135") ? QByteArray("LBL135") : "Lbl" + cellName.mid(1).toLatin1();
}

// The boxes of the table in the order they are typed, with their captions; the round trips'
// caption stands on two lines, a label each.
struct TableBox {
    int left, top, width;
    const char* text;
    // Room for two lines, so a caption in the sheet may have at most two words; the second entry
    // stays empty and unread for a caption of one word.
    struct { const char* name; int left, top; } captionLines[2];
};
const TableBox kTableBoxes[3] = {
    {10, 106, 61, "", {{"SCShares", 12, 82}, {}}},
    {10, 164, 61, "", {{"SCCost", 22, 140}, {}}},
    {28, 242, 25, "1", {{"SCRound", 15, 201}, {"SCTrips", 21, 219}}},
};
constexpr int kBoxHeight = 24;

// A share-count set: its caption labels (the three boxes', then the result's), its columns
// and its strip.
struct ShareSetLook {
    // Entries 0 to 2 go with inputs 0 to 2 of the set, entry 3 with its result.
    const char* captions[4];
    int captionLeft;
    struct { int left, width; const char* text; } boxes[3];
    int stripLeft, stripWidth;
    int resultLeft;
    QColor resultColour;
    void (ScalpPage::*press)();
};
// Entry s dresses shareSets_[s], and its slot must run that same set. In the first the third box
// is a price and the result a share count; in the second they change places.
const ShareSetLook kShareSets[2] = {
    {{"SCSCapital", "SCSMargin", "SCSPrice", "SCSShares"}, 538,
     {{610, 106, ""}, {650, 31, "2"}, {625, 56, ""}}, 638, 34, 638, colour::yellow,
     &ScalpPage::Button3Click},
    {{"SCSbCapital", "SCSbMargin", "SCSbShares", "SCSbPRice"}, 745,
     {{817, 106, ""}, {857, 30, "2"}, {832, 55, ""}}, 844, 35, 845, colour::lime,
     &ScalpPage::Button9Click},
};
// With a box height of 24 the last box ends at 228, which leaves room for the strip at 238 and the
// result at 247.
constexpr int kShareBoxTops[3] = {144, 174, 204};
constexpr int kShareCaptionTops[4] = {148, 177, 207, 246};
// The table's boxes hold the tab stops 0 to 2.
constexpr int kFirstShareTab = 3;

QByteArray latin1(const QString& text) { return text.toLatin1(); }

// Top of a value cell, with the nudge if there is one. The caption does not come through here and
// stays on the plain row.
int cellTop(int step)
{
    const int cents = stepCents(step);
    for (const Nudge& n : kCellNudge)
        if (n.cents == cents)
            return n.top;
    return kRowTop[step / kStepsPerBlock][step % kRowsPerColumn];
}

} // namespace

// The order of the two share sets has to match the values of SharesForPrice and PriceForShares, as
// the click slots use these as indexes.
ScalpPage::ScalpPage(toolkit::PageHost& host)
    : Page(host, core::sheets::scalpTable().page, "Panel7", "Image8", {toolkit::Bevel::Lowered, toolkit::Bevel::None}),
      table_(*this, core::sheets::scalpTable(), 0),
      shareSets_{toolkit::SheetSet(*this, core::sheets::shareCount(), core::sheets::SharesForPrice),
                 toolkit::SheetSet(*this, core::sheets::shareCount(), core::sheets::PriceForShares)}
{}

void ScalpPage::build()
{
    const core::sheets::Set& names = table_.names();
    addLabel({"SCTitle", 258, 14, latin1(table_.sheet().title).constData(), 23, colour::lime});
    for (int b = 0; b < 3; ++b) {
        // One label per word, each at its own place.
        const QStringList lines = names.inputs[b].caption.split(QLatin1Char(' '));
        for (int l = 0; l < lines.size(); ++l) {
            const auto& at = kTableBoxes[b].captionLines[l];
            addLabel({at.name, at.left, at.top, latin1(lines[l]).constData(), 17, colour::lime,
                      Align::Left, 0, 0, Face::Arial});
        }
    }
    // Overwritten on each pass, so after the loop it is the third box, the one that gets the Enter
    // handler.
    toolkit::PriceEdit* mlp = nullptr;
    for (int b = 0; b < 3; ++b) {
        const TableBox& box = kTableBoxes[b];
        mlp = table_.bindInput(b, addInput({latin1(names.inputs[b].name).constData(), box.left, box.top,
                                            box.width, kBoxHeight, b, 17, Face::Arial, box.text}));
    }
    mlp->setEnterHandler([this] { MlpKeyPress(); });

    // Red rules between the three blocks of the table, the bitmap unscaled from its corner.
    addPicture("Image13", 82, 172, 429, 4, toolkit::redRulePicture());
    // Each rule lies in the gap between two blocks: this one covers 271 up to 274, after the
    // second block's last row ends at 252 + 16 = 268 and before the third starts at 278.
    addPicture("Image14", 82, 271, 429, 3, toolkit::redRulePicture());

    buildTable();
    buildShareSets();
}

void ScalpPage::buildTable()
{
    const core::sheets::Set& names = table_.names();
    for (int k = 0; k < kSteps; ++k) {
        const int cents = stepCents(k);
        // Step 33, for example, is 13 within its block, so column 13 / 5 = 2; its block is 33 / 20
        // = 1 and its row 33 % 5 = 3, which gives a top of 234.
        const int column = (k % kStepsPerBlock) / kRowsPerColumn;
        const int top = kRowTop[k / kStepsPerBlock][k % kRowsPerColumn];
        const core::sheets::Label& cell = names.results[k];
        // From 1.00 on the caption has one more digit and needs the wider label: 1.00 starts at
        // 448 - 29 = 419.
        const int captionWidth = cents < 100 ? kShortCaptionWidth : kLongCaptionWidth;
        addLabel({captionName(cell.name).constData(), kCaptionRight[column] - captionWidth, top,
                  latin1(cell.caption).constData(), 15, colour::aqua, Align::Right, captionWidth,
                  kCaptionHeight});
        table_.bindResult(k, addLabel({latin1(cell.name).constData(), kCellRight[column] - kCellWidth,
                                       cellTop(k), "        ", 15, colour::lime, Align::Right,
                                       kCellWidth, kCellHeight}));
    }
    table_.bind();
}

void ScalpPage::buildShareSets()
{
    addLabel({"SCbTitle", 639, 80, latin1(shareSets_[0].sheet().title).constData(), 23, colour::lime});
    for (int s = 0; s < 2; ++s) {
        const core::sheets::Set& names = shareSets_[s].names();
        const ShareSetLook& look = kShareSets[s];
        for (int c = 0; c < 4; ++c) {
            // The fourth caption belongs to the result, not to a box.
            const QString& caption = c < 3 ? names.inputs[c].caption : names.results[0].caption;
            addLabel({look.captions[c], look.captionLeft, kShareCaptionTops[c],
                      latin1(caption).constData(), 17, colour::aqua});
        }
    }
    for (int s = 0; s < 2; ++s) {
        const core::sheets::Set& names = shareSets_[s].names();
        const ShareSetLook& look = kShareSets[s];
        // Three boxes and a strip make four stops a set: 3 to 6, then 7 to 10.
        const int firstTab = kFirstShareTab + 4 * s;
        toolkit::SheetSet& set = shareSets_[s];
        for (int b = 0; b < 3; ++b)
            set.bindInput(b, addInput({latin1(names.inputs[b].name).constData(), look.boxes[b].left,
                                       kShareBoxTops[b], look.boxes[b].width, kBoxHeight, firstTab + b,
                                       17, Face::Arial, look.boxes[b].text}));
        set.bindTrigger(addStrip(latin1(names.trigger).constData(), look.stripLeft, 238, look.stripWidth,
                                 7, firstTab + 3, [this, press = look.press] { (this->*press)(); }));
        set.bindResult(0, addLabel({latin1(names.results[0].name).constData(), look.resultLeft, 247,
                                    "          ", 17, look.resultColour, Align::Right, 51, 20}));
        set.bind();
    }
}

void ScalpPage::MlpKeyPress()
{
    // The focus has moved on even when a text is no number.
    enterRule(table_.input(2));
    // Works out all the steps at once from the three boxes.
    table_.run();
}

void ScalpPage::Button3Click() { shareSets_[core::sheets::SharesForPrice].run(); }

void ScalpPage::Button9Click() { shareSets_[core::sheets::PriceForShares].run(); }

std::vector<const toolkit::SheetSet*> ScalpPage::sheetSets() const
{
    // Nothing is listed until the widgets are bound; afterwards the pointers lead to members of
    // the page, which keeps owning them.
    if (!isBuilt())
        return {};
    return {&table_, &shareSets_[0], &shareSets_[1]};
}

} // namespace planning
