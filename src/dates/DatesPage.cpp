#include "dates/DatesPage.h"

#include "toolkit/Artwork.h"
#include "toolkit/CalcGuard.h"
#include "core/DayNumber.h"
#include "core/Sheets.h"

#include <QLocale>
#include <QPainter>
#include <QSignalBlocker>
#include <algorithm>
#include <limits>

namespace dates {

using toolkit::Align;
using toolkit::Face;
namespace colour = toolkit::colour;
namespace pd = core::pivotdates;

namespace {

// A result label shows twelve blanks until its first date.
const char* const kBlank = "            ";

// One row of the ratio grid: where its caption and its date stand. The caption, the date's
// name and the ratio are the sheet's row of the same index.
struct RatioRow {
    int captionLeft;
    int resultLeft;
    int top;
};

const RatioRow kRatioGrid[pd::kRatioRows] = {
    {174, 244, 81},  {174, 244, 102}, {174, 244, 123}, {174, 244, 144}, {174, 244, 165},
    {165, 244, 186}, {165, 244, 215}, {165, 244, 236}, {165, 244, 257}, {165, 244, 278},
    {165, 244, 299}, {165, 244, 320}, {327, 408, 81},  {327, 408, 102}, {327, 408, 123},
    {327, 408, 144}, {328, 408, 165}, {328, 408, 186}, {328, 408, 215}, {328, 408, 236},
    {328, 408, 257}, {328, 408, 278}, {328, 408, 299}, {328, 408, 320},
};

// A ratio's caption label: LblDR and its caption's digits (LblDR236, LblDR1000).
QByteArray ratioCaptionName(const QString& caption)
{
    return "LblDR" + QString(caption).remove(QLatin1Char('.')).toLatin1();
}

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
    int pickerTop;
    int tabOrder;
    int upperCaption, upperResult, lowerCaption, lowerResult;
    void (DatesPage::*change)();
};

const SequenceBlock kSequenceBlocks[DatesPage::kSequencePivots] = {
    {251, 2, 82, 102, 122, 142, &DatesPage::DateTimePicker1Change},
    {290, 3, 170, 190, 209, 229, &DatesPage::DateTimePicker4Change},
    {330, 4, 258, 278, 299, 319, &DatesPage::DateTimePicker5Change},
};

constexpr int kSequenceCaptionHeight = 16;
constexpr int kSequenceResultWidth = 49;
constexpr int kSequenceResultHeight = 16;

constexpr int kPickerLeft = 6;
constexpr int kPickerWidth = 110;
constexpr int kPickerHeight = 27;

// The page's bands (DatesPage::Band), left to right: the pickers; captions and dates of the
// ratio grid's left column, then of its right column; the four columns of the sequence table.
constexpr int kSequenceColumnsShown = 4;
constexpr std::size_t kFirstSequenceBand = 5;
constexpr std::size_t kBandCount = kFirstSequenceBand + kSequenceColumnsShown;
// The least room, in design pixels, between a band and the one on its left: a little within a
// column of the ratio grid and between the sequence table's columns, more between the two
// columns of the ratio grid and between the two halves of the page, where captions follow
// dates.
constexpr int kGapWithin = 8;
constexpr int kGapBetween = 12;

constexpr int kRuleWidth = 377;

// The red rule drawn along a given width.
QPixmap ruleOfWidth(int width)
{
    const QPixmap& rule = toolkit::redRulePicture();
    QPixmap wide(width, rule.height());
    QPainter painter(&wide);
    painter.drawTiledPixmap(wide.rect(), rule);
    return wide;
}

// The width the widest date of the locale's short format takes in a result label: every month
// (their names differ in width), two-digit days, and every weekday when the format names them.
int widestDate(const QLabel* label, const QLocale& locale)
{
    const bool weekdays = core::shortDateFormat(locale).contains(QLatin1String("ddd"));
    int widest = 0;
    for (int year : {2000, 2888})
        for (int month = 1; month <= 12; ++month)
            for (int day = weekdays ? 22 : 28; day <= 28; ++day)
                widest = std::max(widest, toolkit::resultWidth(label, core::dateText(
                                               core::dayNumber(QDate(year, month, day)), locale)));
    return widest;
}

QByteArray latin1(const QString& text) { return text.toLatin1(); }

} // namespace

DatesPage::DatesPage(toolkit::PageHost& host)
    : Page(host, core::sheets::datesByRatio().page, "Panel6", "Image7", QFrame::Sunken),
      ratio_(*this, core::sheets::datesByRatio(), 0),
      sequence_{toolkit::SheetSet(*this, core::sheets::datesBySequence(), 0),
                toolkit::SheetSet(*this, core::sheets::datesBySequence(), 1),
                toolkit::SheetSet(*this, core::sheets::datesBySequence(), 2)}
{
    // A date wider than its column moves the columns apart.
    const auto write = [this](QLabel* label, const QString& text) { writeDate(label, text); };
    ratio_.setWriter(write);
    for (toolkit::SheetSet& set : sequence_)
        set.setWriter(write);
}

void DatesPage::build()
{
    buildRatioHalf();
    buildSequenceHalf();
    planBands();
    fitDates();
}

void DatesPage::buildRatioHalf()
{
    const core::sheets::Set& names = ratio_.names();
    addLabel({"LblDR", 213, 11, latin1(ratio_.sheet().title).constData(), 23, colour::yellow,
              Align::Left, 0, 0, Face::Arial});
    symbolCaption_ = addLabel({"LblDRSymbol", 6, 76, core::sheets::kNoteCaption, 17, colour::white});
    ratio_.bindNote(addNoteBox(latin1(names.note).constData(), 6, 97, 63, 21, 5, 15));

    // Pivot 1 only moves on (the ENTER rule of addPicker); pivot 2 computes.
    pivot1_ = ratio_.bindInput(0, addPicker(latin1(names.inputs[0].name).constData(), kPickerLeft, 138,
                                            kPickerWidth, kPickerHeight, 0));
    pivot2_ = ratio_.bindInput(1, addPicker(latin1(names.inputs[1].name).constData(), kPickerLeft, 177,
                                            kPickerWidth, kPickerHeight, 1));
    pivot2_->setEnterHandler([this] { DateTimePicker3KeyPress(); });
    pivot1_->setAccessibleName(QStringLiteral("Dates: pivot 1 by ratio"));
    pivot2_->setAccessibleName(QStringLiteral("Dates: pivot 2 by ratio"));

    for (int r = 0; r < pd::kRatioRows; ++r) {
        const RatioRow& row = kRatioGrid[r];
        const core::sheets::Label& result = names.results[r];
        QLabel* caption =
            addLabel({ratioCaptionName(result.caption).constData(), row.captionLeft, row.top,
                      latin1(result.caption).constData(), 17, colour::aqua, Align::Right,
                      pd::kRatio[r] < 1 ? 32 : 41, kRatioCaptionHeight, Face::Arial});
        // A face a little wider than the design's must not clip the leading digit: the
        // caption keeps its right edge and widens to the left.
        toolkit::writeResult(caption, caption->text());
        ratioCaptions_[r] = caption;
        ratio_.bindResult(r, addLabel({latin1(result.name).constData(), row.resultLeft, row.top, kBlank, 17,
                                       colour::yellow, Align::Right, kRatioResultWidth,
                                       kRatioResultHeight, Face::Arial}));
    }
    ratio_.bind();
}

void DatesPage::buildSequenceHalf()
{
    sequenceTitle_ = addLabel({"DDP", 586, 11, latin1(sequence_[0].sheet().title).constData(), 23,
                               colour::yellow, Align::Left, 0, 0, Face::Arial});
    rules_ = {addPicture("Image9", 528, 161, kRuleWidth, 4, toolkit::redRulePicture()),
              addPicture("Image10", 528, 250, kRuleWidth, 4, toolkit::redRulePicture())};

    for (int n = 0; n < kSequencePivots; ++n) {
        const SequenceBlock& block = kSequenceBlocks[n];
        const core::sheets::Set& names = sequence_[n].names();
        const QByteArray pivot = QByteArray::number(n + 1);
        for (int c = 0; c < pd::kDayCounts; ++c) {
            const SequenceColumn& col = kSequenceColumns[c];
            const core::sheets::Label& result = names.results[c];
            const QByteArray captionName = "LblDD" + pivot + QByteArray::number(pd::kDayCount[c]);
            // Pivot 3's last caption sits one pixel further right in the design.
            const int captionLeft = col.captionLeft + (n == 2 && c == pd::kDayCounts - 1 ? 1 : 0);
            QLabel* captionLabel =
                addLabel({captionName.constData(), captionLeft,
                          col.lower ? block.lowerCaption : block.upperCaption,
                          latin1(result.caption).constData(), 15, colour::aqua, Align::Right,
                          col.captionWidth, kSequenceCaptionHeight});
            toolkit::writeResult(captionLabel, captionLabel->text());
            sequenceCaptions_[n][c] = captionLabel;
            QLabel* date = sequence_[n].bindResult(
                c, addLabel({latin1(result.name).constData(), col.resultLeft,
                             col.lower ? block.lowerResult : block.upperResult, kBlank, 15,
                             colour::yellow, Align::Right, kSequenceResultWidth, kSequenceResultHeight}));
            date->setAccessibleName(
                QStringLiteral("Dates: sequence pivot %1, %2 days").arg(n + 1).arg(pd::kDayCount[c]));
        }

        // ENTER only moves on: pivot 1 to 2, 2 to 3, 3 back to the first ratio pivot.
        toolkit::DatePicker* picker = sequence_[n].bindInput(
            0, addPicker(latin1(names.inputs[0].name).constData(), kPickerLeft, block.pickerTop,
                         kPickerWidth, kPickerHeight, block.tabOrder));
        picker->hide();
        picker->setAccessibleName(QStringLiteral("Dates: sequence pivot %1").arg(n + 1));
        sequencePickers_[n] = picker;
        sequence_[n].bind();
        // Connected after the picker has its starting date, so nothing is filled at start:
        // only the trader's own changes (keyboard steps, typed sections, calendar picks) count.
        connect(picker, &QDateEdit::dateChanged, this, [this, change = block.change] {
            toolkit::runGuarded([this, change] { (this->*change)(); });
        });
    }
}

void DatesPage::applyModes(const toolkit::WindowModes& modes)
{
    for (toolkit::DatePicker* picker : sequencePickers_)
        picker->setVisible(modes.sequencePickers);
}

void DatesPage::enterPivots(const QString& symbol, const QDate& first, const QDate& second)
{
    ratio_.note()->setText(symbol);
    pivot1_->setDate(first);
    pivot2_->setDate(second);
    pivot2_->pressEnter();
}

void DatesPage::enterSequencePivot(const QString& symbol, const QDate& pivot)
{
    ratio_.note()->setText(symbol);
    {
        // Filled once below, not a second time by the picker's own change.
        const QSignalBlocker quiet(sequencePickers_[0]);
        sequencePickers_[0]->setDate(pivot);
    }
    toolkit::runGuarded([this] { DateTimePicker1Change(); });
}

namespace {

// Tells that the page has written dates once a run ends, also one a fault ended: the dates
// it wrote before the fault stand.
struct TellProjected {
    DatesPage& page;
    ~TellProjected() { emit page.datesProjected(); }
};

} // namespace

void DatesPage::DateTimePicker3KeyPress()
{
    enterRule(pivot2_);
    TellProjected tell{*this};
    ratio_.run();
}

// Each fills its pivot's eight labels.
void DatesPage::DateTimePicker1Change()
{
    TellProjected tell{*this};
    sequence_[0].run();
}
void DatesPage::DateTimePicker4Change()
{
    TellProjected tell{*this};
    sequence_[1].run();
}
void DatesPage::DateTimePicker5Change()
{
    TellProjected tell{*this};
    sequence_[2].run();
}

std::vector<ProjectedDate> DatesPage::projectedDates() const
{
    std::vector<ProjectedDate> dates;
    if (!isBuilt())
        return dates;
    const auto take = [&dates](const toolkit::SheetSet& set, int count, bool byRatio) {
        for (int i = 0; i < count; ++i)
            if (const std::optional<double> day = set.value(i))
                dates.push_back({core::dateOfDayNumber(*day), set.names().results[std::size_t(i)].caption, byRatio});
    };
    take(ratio_, pd::kRatioRows, true);
    for (const toolkit::SheetSet& set : sequence_)
        take(set, pd::kDayCounts, false);
    return dates;
}

void DatesPage::planBands()
{
    const QLocale locale;
    const auto place = [](auto* w) { return std::pair(w, w->geometry()); };
    bands_.assign(kBandCount, Band{});

    // Left of everything the pickers, the symbol and its note box: they never move.
    Band& left = bands_[0];
    for (QWidget* w : {static_cast<QWidget*>(pivot1_), static_cast<QWidget*>(pivot2_),
                       static_cast<QWidget*>(symbolCaption_), static_cast<QWidget*>(ratio_.note())})
        left.controls.push_back(place(w));
    for (toolkit::DatePicker* picker : sequencePickers_)
        left.controls.push_back(place(picker));

    // The ratio grid: the captions and the dates of its left and its right column.
    const int half = pd::kRatioRows / 2;
    for (int r = 0; r < pd::kRatioRows; ++r) {
        const int column = r < half ? 0 : 1;
        bands_[1 + 2 * column].controls.push_back(place(ratioCaptions_[r]));
        bands_[2 + 2 * column].dates.push_back(place(ratio_.label(r)));
    }

    // The sequence table: four columns of captions over dates, the title and the red rules
    // moving with the first.
    for (int n = 0; n < kSequencePivots; ++n)
        for (int c = 0; c < pd::kDayCounts; ++c) {
            Band& band = bands_[kFirstSequenceBand + c % kSequenceColumnsShown];
            band.controls.push_back(place(sequenceCaptions_[n][c]));
            band.dates.push_back(place(sequence_[n].label(c)));
        }
    Band& firstSequence = bands_[kFirstSequenceBand];
    firstSequence.riders.push_back(place(sequenceTitle_));
    for (QLabel* rule : rules_)
        firstSequence.riders.push_back(place(rule));

    for (Band& band : bands_) {
        band.gap = kGapWithin;
        if (!band.dates.empty())
            band.widestDate = widestDate(band.dates.front().first, locale);
    }
    bands_[3].gap = kGapBetween;
    bands_[kFirstSequenceBand].gap = kGapBetween;
}

void DatesPage::fitDates()
{
    const toolkit::DesignScale& scale = host().scale();
    std::vector<int> shifts;
    int reached = 0; // the right edge of the bands placed so far
    for (const Band& band : bands_) {
        int width = band.widestDate;
        for (const auto& [label, design] : band.dates)
            width = std::max({width, design.width(), label->width()});
        int leftmost = std::numeric_limits<int>::max();
        for (const auto& [w, design] : band.controls)
            leftmost = std::min(leftmost, design.left());
        for (const auto& [w, design] : band.riders)
            leftmost = std::min(leftmost, design.left());
        for (const auto& [label, design] : band.dates)
            leftmost = std::min(leftmost, design.right() + 1 - width);

        const int shift = shifts.empty() ? 0 : std::max(0, reached + scale(band.gap) - leftmost);
        int right = std::numeric_limits<int>::min();
        for (const auto& [w, design] : band.controls) {
            w->move(design.left() + shift, design.top());
            right = std::max(right, design.right() + 1 + shift);
        }
        for (const auto& [w, design] : band.riders)
            w->move(design.left() + shift, design.top());
        for (const auto& [label, design] : band.dates) {
            label->setGeometry(design.right() + 1 + shift - width, design.top(), width,
                               design.height());
            right = std::max(right, design.right() + 1 + shift);
        }
        reached = right;
        shifts.push_back(shift);
    }

    // Columns of the sequence table moved apart: the red rules between its blocks reach as
    // much further as the last column moved beyond the first.
    const int spread = shifts.back() - shifts[kFirstSequenceBand];
    const int width = scale.rect(528, 0, kRuleWidth, 1).width() + spread;
    for (QLabel* rule : rules_)
        if (width != rule->width()) {
            rule->setPixmap(spread > 0 ? ruleOfWidth(width) : toolkit::redRulePicture());
            rule->resize(width, rule->height());
        }
}

void DatesPage::writeDate(QLabel* label, const QString& text)
{
    const int width = label->width();
    toolkit::writeResult(label, text);
    if (label->width() != width)
        fitDates();
}

std::vector<const toolkit::SheetSet*> DatesPage::sheetSets() const
{
    if (!isBuilt())
        return {};
    return {&ratio_, &sequence_[0], &sequence_[1], &sequence_[2]};
}

} // namespace dates
