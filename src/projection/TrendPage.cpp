#include "projection/TrendPage.h"

#include "core/Sheets.h"

#include <QString>

namespace projection {

using core::projection::Trend;
using core::projection::kColumns;
using core::projection::kRows;
using toolkit::Align;
namespace colour = toolkit::colour;

namespace {

// A column's geometry; its caption and the codes of its names are the sheet's.
struct Column {
    int headerLeft, headerWidth;
    int left; // bounce label and cells
    // Column markers on a 96 pixels-per-inch screen, panel pixels; -1: left marker hidden.
    int markerLeft, markerRight;
};

const Column kColumnTable[kColumns] = {
    {188, 43, 181, 135, 191}, {257, 43, 250, 191, 247}, {326, 43, 319, 247, 303},
    {394, 43, 388, 303, 359}, {463, 43, 457, 359, 415}, {533, 55, 538, 425, 480},
    {602, 55, 607, 480, 536}, {670, 55, 676, 536, 592}, {739, 55, 745, 592, 648},
    {807, 55, 813, 648, 704},
    // The last column gets one line only, at its left edge.
    {875, 55, 880, -1, 704},
};

// Where a row's caption stands; its cells share its Top.
struct Row {
    int left, top;
};

const Row kRowTable[kRows] = {
    {129, 108}, {129, 128}, {129, 148}, {129, 175}, {126, 194}, {121, 214},
    {117, 241}, {121, 261}, {121, 281}, {117, 308}, {121, 327}, {121, 347},
};

constexpr int kHeaderTop = 49;
constexpr int kBounceTop = 79;
constexpr int kCellWidth = 49;
constexpr int kCellHeight = 16;
// How wide a cell's text may grow to the left: up to a few pixels short of the next cell on the
// left (the columns stand 69 apart).
constexpr int kCellRoom = 65;

// What a trend decides: the letter of its names, its colours and its input boxes.
struct TrendLook {
    char letter;
    const char* panel;
    const char* picture;
    QColor title, headers, cells, highLow;
    int boxHeight;
    // The captions of the first and the second box typed: name, Left, Top.
    struct { const char* name; int left, top; } boxCaptions[2];
};

const TrendLook kUp{'U', "Panel1", "Image1", colour::lime, colour::red, colour::lime,
                    colour::lime, 24, {{"LblULow", 17, 129}, {"LblUHigh", 16, 186}}};
const TrendLook kDown{'D', "Panel2", "Image2", colour::red, colour::lime, colour::red,
                      colour::red, 21, {{"LblDHigh", 15, 130}, {"LblDLow", 17, 187}}};

const TrendLook& look(Trend trend) { return trend == Trend::Up ? kUp : kDown; }

// The boxes stand one above the other, the first typed on top.
constexpr int kBoxTops[2] = {154, 210};

QByteArray latin1(const QString& text) { return text.toLatin1(); }

// Names are built as the design spells them: prefix, page letter, suffix.
QByteArray name(const char* prefix, char letter, const char* suffix)
{
    return QByteArray(prefix) + letter + suffix;
}

// Pixels measured on a 96 pixels-per-inch screen, at this screen's scale.
int screenPixels(const toolkit::DesignScale& scale, int pixelsAt96)
{
    return (pixelsAt96 * scale.textHeight() + 6) / 13;
}

} // namespace

int separatorWidth(const toolkit::DesignScale& scale, bool wide)
{
    return screenPixels(scale, wide ? 685 : 341);
}

TrendPage::TrendPage(toolkit::PageHost& host, Trend trend)
    : Page(host, core::sheets::trend(trend).page, look(trend).panel, look(trend).picture,
           QFrame::Sunken),
      trend_(trend), sheet_(*this, core::sheets::trend(trend), 0)
{}

void TrendPage::build()
{
    const TrendLook& t = look(trend_);
    const char L = t.letter;
    const bool up = trend_ == Trend::Up;
    const core::sheets::Set& names = sheet_.names();
    const core::sheets::Layout& layout = names.layout;

    const QByteArray title = up ? "LblUTrend" : "LblDDown";
    const QByteArray retrace = latin1(core::sheets::trendnames::header(trend_, -1));
    const QByteArray bounce = latin1(core::sheets::trendnames::bounceCaption(trend_));
    const QByteArray symbolCaption = name("Lbl", L, "Symbol");
    const QByteArray retraceCaption = latin1(layout.header.first());
    const QByteArray bounceCaption = latin1(layout.rows.front().caption);
    const QByteArray firstCaption = latin1(names.inputs[0].caption);
    const QByteArray secondCaption = latin1(names.inputs[1].caption);
    const QByteArray titleText = latin1(sheet_.sheet().title);
    addLabel({title.constData(), up ? 274 : 261, 11, titleText.constData(), 23, t.title, Align::Left,
              up ? 0 : 137});
    QLabel* retraceHeader =
        addLabel({retrace.constData(), 85, 49, retraceCaption.constData(), 20, t.headers, Align::Right});
    addLabels({
        {bounce.constData(), 95, 79, bounceCaption.constData(), 15, colour::white, Align::Right},
        {symbolCaption.constData(), 6, 76, core::sheets::kNoteCaption, 17, colour::white},
    });
    // The Low's caption first, then the High's, wherever they stand.
    for (int k : up ? std::array{0, 1} : std::array{1, 0})
        addLabel({t.boxCaptions[k].name, t.boxCaptions[k].left, t.boxCaptions[k].top,
                  (k == 0 ? firstCaption : secondCaption).constData(), 17, t.highLow});
    sheet_.bindNote(addNoteBox(latin1(names.note).constData(), 6, 97, 63, t.boxHeight, 2, 15));

    // Going up the Low is typed first, going down the High; the box typed last computes.
    toolkit::PriceEdit* boxes[2] = {};
    for (int k : up ? std::array{0, 1} : std::array{1, 0})
        boxes[k] = sheet_.bindInput(k, addInput({latin1(names.inputs[k].name).constData(), 7, kBoxTops[k], 63,
                                                 t.boxHeight, k, 15, toolkit::Face::Sans, "", false}));
    computing_ = boxes[1];
    computing_->setEnterHandler(up ? std::function<void()>([this] { UInputHighKeyPress(); })
                                   : std::function<void()>([this] { DInputLowKeyPress(); }));

    toolkit::setClickHandler(retraceHeader, [this] { markColumn(-1); });
    buildGrid();
    sheet_.bind();
    // A price at many decimals is set smaller rather than cover the cell on its left.
    const QFont cellFont = sheet_.label(0)->font();
    const int room = host().scale()(kCellRoom);
    sheet_.setWriter([cellFont, room](QLabel* label, const QString& text) {
        toolkit::writeFitting(label, text, cellFont, room);
    });

    // Column markers and the separator under the bounce row stand in front of the grid.
    leftMarker_ = addLine(name("", L, "GB1").constData(), 166, 39, 3, 330, 3, false);
    rightMarker_ = addLine(name("", L, "GB2").constData(), 235, 39, 3, 330, 4, false);
    separator_ = addLine(name("", L, "GB0").constData(), 91, 98, 420, 3, 5, true);
    leftMarker_->hide();
    rightMarker_->hide();

    // Spoken names: the page, what the control is, and its ratios.
    const QString page = sheet_.sheet().title;
    boxes[core::sheets::trendLowInput(trend_)]->setAccessibleName(page + QStringLiteral(" Low price"));
    boxes[core::sheets::trendHighInput(trend_)]->setAccessibleName(page + QStringLiteral(" High price"));
    for (int c = 0; c < kColumns; ++c) {
        const QString retrace = QStringLiteral(", retracement ") + layout.header[1 + c];
        sheet_.label(core::projection::bounceIndex(c))->setAccessibleName(page + QStringLiteral(" bounce") + retrace);
        for (int r = 0; r < kRows; ++r)
            sheet_.label(core::projection::cellIndex(c, r))->setAccessibleName(
                page + QStringLiteral(" target") + retrace + QStringLiteral(", projection ")
                + layout.rows[1 + r].caption);
    }
}

QString TrendPage::copyText() const
{
    // The input column beside the grid: Symbol, then the boxes in the order they are typed.
    const core::sheets::Set& names = sheet_.names();
    const QString symbol = sheet_.note()->text();
    QStringList inputs;
    for (int k = 0; k < 2; ++k)
        inputs << sheet_.box(k)->text();
    const auto rows = core::sheets::textRows(names.layout, [this](const core::sheets::Cell& cell) {
        return sheet_.label(cell.result)->text().trimmed();
    });
    return core::sheets::copyText(names, symbol, inputs, rows);
}

void TrendPage::buildGrid()
{
    const TrendLook& t = look(trend_);
    const core::sheets::Layout& layout = sheet_.names().layout;
    for (int c = 0; c < kColumns; ++c) {
        const Column& col = kColumnTable[c];
        const QByteArray header = latin1(core::sheets::trendnames::header(trend_, c));
        const QByteArray caption = latin1(layout.header[1 + c]);
        QLabel* h = addLabel({header.constData(), col.headerLeft, kHeaderTop, caption.constData(),
                              20, t.headers, Align::Right, col.headerWidth});
        toolkit::setClickHandler(h, [this, c] { markColumn(c); });
        sheet_.bindResult(core::projection::bounceIndex(c),
                          addLabel({latin1(core::sheets::trendnames::bounce(trend_, c)).constData(), col.left,
                                    kBounceTop, "", 15, colour::white, Align::Right, kCellWidth, kCellHeight}));
    }
    for (int r = 0; r < kRows; ++r) {
        const Row& row = kRowTable[r];
        addLabel({latin1(core::sheets::trendnames::rowCaption(trend_, r)).constData(), row.left,
                  row.top, latin1(layout.rows[1 + r].caption).constData(), 15, colour::aqua});
    }
    for (int c = 0; c < kColumns; ++c) {
        for (int r = 0; r < kRows; ++r) {
            sheet_.bindResult(core::projection::cellIndex(c, r),
                              addLabel({latin1(core::sheets::trendnames::cell(trend_, c, r)).constData(),
                                        kColumnTable[c].left, kRowTable[r].top, "", 15, t.cells,
                                        Align::Right, kCellWidth, kCellHeight}));
        }
    }
}

void TrendPage::UInputHighKeyPress() { pressGrid(); }

void TrendPage::DInputLowKeyPress() { pressGrid(); }

void TrendPage::pressGrid()
{
    // The focus moves on even when the press stops at a bad text or at the order check.
    enterRule(computing_);
    sheet_.run();
}

void TrendPage::enterMove(const QString& symbol, const QString& low, const QString& high, std::optional<int> quotedDecimals)
{
    sheet_.note()->setText(symbol);
    sheet_.box(core::sheets::trendLowInput(trend_))->setText(low);
    sheet_.box(core::sheets::trendHighInput(trend_))->setText(high);
    if (quotedDecimals)
        sheet_.filledFromHistory(*quotedDecimals);
    computing_->pressEnter();
}

void TrendPage::applyModes(const toolkit::WindowModes& modes)
{
    if (modes.wideSeparators)
        separator_->resize(separatorWidth(host().scale(), *modes.wideSeparators),
                           separator_->height());
}

void TrendPage::markColumn(int column)
{
    if (column < 0) {
        leftMarker_->hide();
        rightMarker_->hide();
        return;
    }
    const Column& col = kColumnTable[column];
    const toolkit::DesignScale& s = host().scale();
    leftMarker_->setVisible(col.markerLeft >= 0);
    rightMarker_->setVisible(true);
    if (col.markerLeft >= 0)
        leftMarker_->move(screenPixels(s, col.markerLeft), leftMarker_->y());
    rightMarker_->move(screenPixels(s, col.markerRight), rightMarker_->y());
}

void TrendPage::rewritePrices()
{
    if (isBuilt())
        sheet_.rewritePrices();
}

std::vector<TrendPage::BounceLevel> TrendPage::bounceLevels() const
{
    std::vector<BounceLevel> levels;
    if (!isBuilt() || !sheet_.lastRunCompleted())
        return levels;
    const QStringList& ratios = sheet_.names().layout.header; // "Retrace", then the columns
    for (int c = 0; c < kColumns; ++c)
        if (const std::optional<double> price = sheet_.value(core::projection::bounceIndex(c)))
            levels.push_back({ratios[1 + c], *price});
    return levels;
}

std::vector<const toolkit::SheetSet*> TrendPage::sheetSets() const
{
    return isBuilt() ? std::vector<const toolkit::SheetSet*>{&sheet_} : std::vector<const toolkit::SheetSet*>{};
}

} // namespace projection
