#include "planning/ScalpPage.h"

#include "toolkit/Artwork.h"
#include "core/NumberFormat.h"
#include "core/PriceText.h"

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

constexpr int kCaptionRight[kColumnsPerBlock] = {121, 229, 337, 448};
constexpr int kCellRight[kColumnsPerBlock] = {176, 284, 393, 503};
constexpr int kRowTop[3][kRowsPerColumn] = {
    {82, 101, 118, 137, 155},
    {180, 198, 215, 234, 252},
    {278, 297, 314, 332, 351},
};

// Cells the design sets a little lower than their row.
struct Nudge {
    int cents;
    int top;
};
constexpr Nudge kCellNudge[] = {{70, 138}, {140, 217}, {270, 334}};

constexpr int kCaptionHeight = 16;
constexpr int kShortCaptionWidth = 21; // ".05" … ".95"
constexpr int kLongCaptionWidth = 29;  // "1.00" … "3.00"
constexpr int kCellWidth = 33;
constexpr int kCellHeight = 16;

// A step as its caption shows it: two decimals, no leading zero below one.
QByteArray stepCaption(int cents)
{
    const QByteArray decimals = QByteArray::number(cents % 100).rightJustified(2, '0');
    return cents < 100 ? "." + decimals : QByteArray::number(cents / 100) + "." + decimals;
}

// The step code of the names: two digits below one (05 … 95), three from one on.
QByteArray stepCode(int cents)
{
    return QByteArray::number(cents).rightJustified(2, '0');
}

int cellTop(int step)
{
    const int cents = stepCents(step);
    for (const Nudge& n : kCellNudge)
        if (n.cents == cents)
            return n.top;
    return kRowTop[step / kStepsPerBlock][step % kRowsPerColumn];
}

} // namespace

ScalpPage::ScalpPage(toolkit::Shell& shell)
    : Page(shell, "TabSheet6", "Panel7", "Image8", {toolkit::Bevel::Lowered, toolkit::Bevel::None})
{}

void ScalpPage::build()
{
    addLabels({
        {"SCTitle", 258, 14, "ScalpCalc", 23, colour::lime},
        {"SCShares", 12, 82, "Shares", 17, colour::lime, Align::Left, 0, 0, Face::Arial},
        {"SCCost", 22, 140, "Cost", 17, colour::lime, Align::Left, 0, 0, Face::Arial},
        {"SCRound", 15, 201, "Round", 17, colour::lime, Align::Left, 0, 0, Face::Arial},
        {"SCTrips", 21, 219, "Trips", 17, colour::lime, Align::Left, 0, 0, Face::Arial},
    });
    shares_ = addInput({"Shares", 10, 106, 61, 24, 0, 17, Face::Arial});
    fees_ = addInput({"Fees", 10, 164, 61, 24, 1, 17, Face::Arial});
    mlp_ = addInput({"Mlp", 28, 242, 25, 24, 2, 17, Face::Arial, "1"});
    mlp_->setEnterHandler([this] { mlpKeyPress(); });

    // Red rules between the three blocks of the table, the bitmap unscaled from its corner.
    addPicture("Image13", 82, 172, 429, 4, toolkit::redRulePicture());
    addPicture("Image14", 82, 271, 429, 3, toolkit::redRulePicture());

    buildTable();
    buildShareSets();
}

void ScalpPage::buildTable()
{
    for (int k = 0; k < kSteps; ++k) {
        const int cents = stepCents(k);
        const int column = (k % kStepsPerBlock) / kRowsPerColumn;
        const int top = kRowTop[k / kStepsPerBlock][k % kRowsPerColumn];
        const QByteArray caption = stepCaption(cents);
        const QByteArray code = stepCode(cents);
        // The caption of 1.35 is spelt in capitals in the design.
        const QByteArray captionName = cents == 135 ? QByteArray("LBL135") : "Lbl" + code;
        const int captionWidth = cents < 100 ? kShortCaptionWidth : kLongCaptionWidth;
        addLabel({captionName.constData(), kCaptionRight[column] - captionWidth, top,
                  caption.constData(), 15, colour::aqua, Align::Right, captionWidth,
                  kCaptionHeight});
        const QByteArray cellName = "S" + code;
        cells_[k] = addLabel({cellName.constData(), kCellRight[column] - kCellWidth, cellTop(k),
                              "        ", 15, colour::lime, Align::Right, kCellWidth, kCellHeight});
    }
}

void ScalpPage::buildShareSets()
{
    addLabels({
        {"SCbTitle", 639, 80, "Number of Shares", 23, colour::lime},
        {"SCSCapital", 538, 148, "Capital", 17, colour::aqua},
        {"SCSMargin", 538, 177, "Margin    X", 17, colour::aqua},
        {"SCSPrice", 538, 207, "Price", 17, colour::aqua},
        {"SCSShares", 538, 246, "Shares", 17, colour::aqua},
        {"SCSbCapital", 745, 148, "Capital", 17, colour::aqua},
        {"SCSbMargin", 745, 177, "Margin    X", 17, colour::aqua},
        {"SCSbShares", 745, 207, "Shares", 17, colour::aqua},
        {"SCSbPRice", 745, 246, "Price", 17, colour::aqua},
    });

    first_.capital = addInput({"PlanA3", 610, 144, 106, 24, 3, 17, Face::Arial});
    first_.margin = addInput({"PlanB3", 650, 174, 31, 24, 4, 17, Face::Arial, "2"});
    first_.third = addInput({"PlanC3", 625, 204, 56, 24, 5, 17, Face::Arial});
    addStrip("Button3", 638, 238, 34, 7, 6, [this] { button3Click(); });
    first_.result = addLabel({"NoSH", 638, 247, "          ", 17, colour::yellow, Align::Right, 51, 20});

    second_.capital = addInput({"PlanA3a", 817, 144, 106, 24, 7, 17, Face::Arial});
    second_.margin = addInput({"PlanB3b", 857, 174, 30, 24, 8, 17, Face::Arial, "2"});
    second_.third = addInput({"PlanC3c", 832, 204, 55, 24, 9, 17, Face::Arial});
    addStrip("Button9", 844, 238, 35, 7, 10, [this] { button9Click(); });
    second_.result = addLabel({"NoSHa", 845, 247, "          ", 17, colour::lime, Align::Right, 51, 20});
}

void ScalpPage::mlpKeyPress()
{
    enterRule(mlp_);

    const QString sep = toolkit::decimalSeparator();
    const auto [shares, roundTrips, cost] = toolkit::readPrices({shares_, mlp_, fees_}, sep);

    core::scalp::table(shares, roundTrips, cost, [&](int step, double value) {
        toolkit::writeResult(cells_[step], core::whole(value, sep));
    });
}

void ScalpPage::button3Click() { computeShareSet(first_); }

void ScalpPage::button9Click() { computeShareSet(second_); }

void ScalpPage::computeShareSet(const ShareSet& set)
{
    const QString sep = toolkit::decimalSeparator();
    const auto [capital, margin, third] = toolkit::readPrices({set.capital, set.margin, set.third}, sep);
    toolkit::writeResult(set.result, core::money(core::scalp::shareCount(capital, margin, third), sep));
}

toolkit::Page* createScalpPage(toolkit::Shell& shell) { return new ScalpPage(shell); }

} // namespace planning
