#include "dates/DatesPage.h"

#include "app/Artwork.h"
#include "app/CalcGuard.h"
#include "core/DayNumber.h"

#include <QLocale>

namespace dates {

using app::Align;
using app::Face;
using app::Ink;
namespace pd = core::pivotdates;

namespace {

// A result label shows twelve blanks until its first date.
const char* const kBlank = "            ";

// One row of the ratio grid; the ratio itself is the formula's constant of the same row.
struct RatioRow {
    const char* caption;
    const char* captionName;
    int captionLeft;
    const char* resultName;
    int resultLeft;
    int top;
};

const RatioRow kRatioGrid[pd::kRatioRows] = {
    {".236", "LblDR236", 174, "R124", 244, 81},     {".382", "LblDR382", 174, "R138", 244, 102},
    {".500", "LblDR500", 174, "R150", 244, 123},    {".618", "LblDR618", 174, "R162", 244, 144},
    {".786", "LblDR786", 174, "R179", 244, 165},    {"1.000", "LblDR1000", 165, "R1100", 244, 186},
    {"1.236", "LblDR1236", 165, "R1124", 244, 215}, {"1.382", "LblDR1382", 165, "R1138", 244, 236},
    {"1.500", "LblDR1500", 165, "R1150", 244, 257}, {"1.618", "LblDR1618", 165, "R1162", 244, 278},
    {"1.786", "LblDR1786", 165, "R1179", 244, 299}, {"2.000", "LblDR2000", 165, "R1200", 244, 320},
    {"2.236", "LblDR2236", 327, "R1224", 408, 81},  {"2.382", "LblDR2382", 327, "R1238", 408, 102},
    {"2.500", "LblDR2500", 327, "R1250", 408, 123}, {"2.618", "LblDR2618", 327, "R1262", 408, 144},
    {"2.786", "LblDR2786", 328, "R1279", 408, 165}, {"3.000", "LblDR3000", 328, "R1300", 408, 186},
    {"3.236", "LblDR3236", 328, "R1324", 408, 215}, {"3.382", "LblDR3382", 328, "R1338", 408, 236},
    {"3.500", "LblDR3500", 328, "R1350", 408, 257}, {"3.618", "LblDR3618", 328, "R1362", 408, 278},
    {"3.786", "LblDR3786", 328, "R1379", 408, 299}, {"4.000", "LblDR4000", 328, "R1400", 408, 320},
};

constexpr int kRatioCaptionHeight = 19;
constexpr int kRatioResultWidth = 60;
constexpr int kRatioResultHeight = 19;

// One column of a sequence block; the day count is the formula's constant of the same column.
struct SequenceColumn {
    bool lower; // the block's lower row
    int captionLeft, captionWidth;
    int resultLeft;
};

const SequenceColumn kSequenceColumns[pd::kDayCounts] = {
    {false, 546, 62, 559}, {false, 644, 62, 657}, {false, 747, 62, 760}, {false, 845, 62, 858},
    {true, 546, 62, 559},  {true, 636, 70, 657},  {true, 739, 70, 760},  {true, 837, 70, 858},
};

struct SequenceBlock {
    const char* picker;
    int pickerTop;
    int tabOrder;
    int upperCaption, upperResult, lowerCaption, lowerResult;
};

const SequenceBlock kSequenceBlocks[DatesPage::kSequencePivots] = {
    {"DateTimePicker1", 251, 2, 82, 102, 122, 142},
    {"DateTimePicker4", 290, 3, 170, 190, 209, 229},
    {"DateTimePicker5", 330, 4, 258, 278, 299, 319},
};

constexpr int kSequenceCaptionHeight = 16;
constexpr int kSequenceResultWidth = 49;
constexpr int kSequenceResultHeight = 16;

constexpr int kPickerLeft = 6;
constexpr int kPickerWidth = 110;
constexpr int kPickerHeight = 27;

} // namespace

DatesPage::DatesPage(app::Shell& shell)
    : Page(shell, "TabSheet5", "Panel6", "Image7", QFrame::Sunken)
{}

void DatesPage::build()
{
    buildRatioHalf();
    buildSequenceHalf();
}

void DatesPage::buildRatioHalf()
{
    addLabels({
        {"LblDR", 213, 11, "Pivot Dates by Ratio", 23, Ink::Yellow, Align::Left, 0, 0, Face::Arial},
        {"LblDRSymbol", 6, 76, "Symbol", 17, Ink::White},
    });
    addNoteBox("LblDRPSymbol", 6, 97, 63, 21, 5, 15);

    // Pivot 1 only moves on (the ENTER rule of addPicker); pivot 2 computes.
    pivot1_ = addPicker("DateTimePicker2", kPickerLeft, 138, kPickerWidth, kPickerHeight, 0);
    pivot2_ = addPicker("DateTimePicker3", kPickerLeft, 177, kPickerWidth, kPickerHeight, 1);
    pivot2_->setEnterHandler([this] { DateTimePicker3KeyPress(); });
    pivot1_->setAccessibleName(QStringLiteral("Dates: pivot 1 by ratio"));
    pivot2_->setAccessibleName(QStringLiteral("Dates: pivot 2 by ratio"));

    for (int r = 0; r < pd::kRatioRows; ++r) {
        const RatioRow& row = kRatioGrid[r];
        QLabel* caption =
            addLabel({row.captionName, row.captionLeft, row.top, row.caption, 17, Ink::Aqua,
                      Align::Right, pd::kRatio[r] < 1 ? 32 : 41, kRatioCaptionHeight, Face::Arial});
        // A face a little wider than the design's must not clip the leading digit: the
        // caption keeps its right edge and widens to the left.
        app::writeResult(caption, caption->text());
        ratioResults_[r] = addLabel({row.resultName, row.resultLeft, row.top, kBlank, 17,
                                     Ink::Yellow, Align::Right, kRatioResultWidth,
                                     kRatioResultHeight, Face::Arial});
    }
}

void DatesPage::buildSequenceHalf()
{
    addLabel({"DDP", 586, 11, "Pivot Dates by Sequence", 23, Ink::Yellow, Align::Left, 0, 0,
              Face::Arial});
    addPicture("Image9", 528, 161, 377, 4, app::redRulePicture());
    addPicture("Image10", 528, 250, 377, 4, app::redRulePicture());

    for (int n = 0; n < kSequencePivots; ++n) {
        const SequenceBlock& block = kSequenceBlocks[n];
        const QByteArray pivot = QByteArray::number(n + 1);
        for (int c = 0; c < pd::kDayCounts; ++c) {
            const SequenceColumn& col = kSequenceColumns[c];
            const QByteArray days = QByteArray::number(pd::kDayCount[c]);
            const QByteArray captionName = "LblDD" + pivot + days;
            const QByteArray caption = days + " DAYS";
            const QByteArray resultName = "P" + pivot + "Date" + days;
            // Pivot 3's last caption sits one pixel further right in the design.
            const int captionLeft = col.captionLeft + (n == 2 && c == pd::kDayCounts - 1 ? 1 : 0);
            QLabel* captionLabel =
                addLabel({captionName.constData(), captionLeft,
                          col.lower ? block.lowerCaption : block.upperCaption, caption.constData(),
                          15, Ink::Aqua, Align::Right, col.captionWidth, kSequenceCaptionHeight});
            app::writeResult(captionLabel, captionLabel->text());
            sequenceResults_[n][c] =
                addLabel({resultName.constData(), col.resultLeft,
                          col.lower ? block.lowerResult : block.upperResult, kBlank, 15,
                          Ink::Yellow, Align::Right, kSequenceResultWidth, kSequenceResultHeight});
            sequenceResults_[n][c]->setAccessibleName(
                QStringLiteral("Dates: sequence pivot %1, %2 days").arg(n + 1).arg(pd::kDayCount[c]));
        }

        // ENTER only moves on: pivot 1 to 2, 2 to 3, 3 back to the first ratio pivot.
        app::DatePicker* picker = addPicker(block.picker, kPickerLeft, block.pickerTop,
                                            kPickerWidth, kPickerHeight, block.tabOrder);
        picker->hide();
        picker->setAccessibleName(QStringLiteral("Dates: sequence pivot %1").arg(n + 1));
        sequencePickers_[n] = picker;
        // Connected after the picker has its starting date, so nothing is filled at start:
        // only the trader's own changes (keyboard steps, typed sections, calendar picks) count.
        connect(picker, &QDateEdit::dateChanged, this,
                [this, n] { app::runGuarded([this, n] { sequenceChange(n); }); });
    }
}

void DatesPage::DateTimePicker3KeyPress()
{
    enterRule(pivot2_);

    const QLocale locale;
    const double picked1 = core::dayNumber(pivot1_->date());
    const double picked2 = core::dayNumber(pivot2_->date());
    const pd::Pivots pivots = pd::makePivots(picked1, picked2);
    pd::projectByRatio(pivots, [&](int row, double day) {
        app::writeResult(ratioResults_[row], core::dateText(day, locale));
    });
}

void DatesPage::sequenceChange(int pivot)
{
    const QLocale locale;
    const double value = core::dayNumber(sequencePickers_[pivot]->date());
    pd::projectBySequence(value, [&](int column, double day) {
        app::writeResult(sequenceResults_[pivot][column], core::dateText(day, locale));
    });
}

app::Page* createDatesPage(app::Shell& shell)
{
    return new DatesPage(shell);
}

} // namespace dates
