#include "projection/TrendPage.h"

#include "core/NumberFormat.h"
#include "core/PriceText.h"

#include <QString>

namespace projection {

using core::projection::Trend;
using core::projection::kColumns;
using core::projection::kRows;
using toolkit::Align;
namespace colour = toolkit::colour;

namespace {

struct Column {
    const char* caption;
    int headerLeft, headerWidth;
    int left;              // bounce label and cells
    const char* cellCode;  // part of the cell names
    const char* upHeader;  // LblU… suffix
    const char* downHeader;
    const char* bounce;    // UB…/DB… suffix
    // Column markers on a 96 pixels-per-inch screen, panel pixels; -1: left marker hidden.
    int markerLeft, markerRight;
};

const Column kColumnTable[kColumns] = {
    {".236", 188, 43, 181, "24", "24", "24", "24", 135, 191},
    {".382", 257, 43, 250, "38", "38", "38", "38", 191, 247},
    {".500", 326, 43, 319, "50", "50", "50", "50", 247, 303},
    {".618", 394, 43, 388, "62", "62", "62", "62", 303, 359},
    {".786", 463, 43, 457, "79", "79", "79", "79", 359, 415},
    {"1.236", 533, 55, 538, "12", "123", "124", "124", 425, 480},
    {"1.382", 602, 55, 607, "13", "138", "138", "138", 480, 536},
    {"1.500", 670, 55, 676, "15", "150", "150", "150", 536, 592},
    {"1.618", 739, 55, 745, "16", "168", "162", "162", 592, 648},
    {"1.786", 807, 55, 813, "17", "179", "179", "179", 648, 704},
    // The last column gets one line only, at its left edge.
    {"2.000", 875, 55, 880, "20", "200", "200", "200", -1, 704},
};

struct Row {
    const char* caption;
    const char* label;    // LblU…/LblD… suffix
    int left, top;
    const char* cellCode;
};

const Row kRowTable[kRows] = {
    {".236", "236", 129, 108, "24"},    {".382", "382", 129, 128, "38"},
    {".500", "500", 129, 148, "50"},    {".618", "618", 129, 175, "62"},
    {".786", "786", 126, 194, "79"},    {"1.000", "1000", 121, 214, "100"},
    {"1.236", "1236", 117, 241, "124"}, {"1.382", "1382", 121, 261, "138"},
    {"1.500", "1500", 121, 281, "150"}, {"1.618", "1618", 117, 308, "1618"},
    {"1.786", "1786", 121, 327, "1786"}, {"2.000", "2000", 121, 347, "2000"},
};

constexpr int kHeaderTop = 49;
constexpr int kBounceTop = 79;
constexpr int kCellWidth = 49;
constexpr int kCellHeight = 16;

// What a trend decides: the letter of its names, its colours and its input boxes.
struct TrendLook {
    char letter;
    const char* sheet;
    const char* panel;
    const char* picture;
    QColor title, headers, cells, highLow;
    int boxHeight;
};

const TrendLook kUp{'U', "TabSheet1", "Panel1", "Image1", colour::lime, colour::red, colour::lime, colour::lime, 24};
const TrendLook kDown{'D', "TabSheet2", "Panel2", "Image2", colour::red, colour::lime, colour::red, colour::red, 21};

const TrendLook& look(Trend trend) { return trend == Trend::Up ? kUp : kDown; }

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

TrendPage::TrendPage(toolkit::Shell& shell, Trend trend)
    : Page(shell, look(trend).sheet, look(trend).panel, look(trend).picture, QFrame::Sunken),
      trend_(trend)
{}

void TrendPage::build()
{
    const TrendLook& t = look(trend_);
    const char L = t.letter;
    const bool up = trend_ == Trend::Up;

    const QByteArray title = up ? "LblUTrend" : "LblDDown";
    const QByteArray retrace = name("Lbl", L, "Retrace");
    const QByteArray bounce = name("Lbl", L, "Bounce");
    const QByteArray symbolCaption = name("Lbl", L, "Symbol");
    const QByteArray lowCaption = name("Lbl", L, "Low");
    const QByteArray highCaption = name("Lbl", L, "High");
    addLabels({
        {title.constData(), up ? 274 : 261, 11, up ? "UpTrend" : "DownTrend", 23, t.title,
         Align::Left, up ? 0 : 137},
        {retrace.constData(), 85, 49, "Retrace", 20, t.headers, Align::Right},
        {bounce.constData(), 95, 79, "BOUNCE", 15, colour::white, Align::Right},
        {symbolCaption.constData(), 6, 76, "Symbol", 17, colour::white},
        {lowCaption.constData(), 17, up ? 129 : 187, "LOW", 17, t.highLow},
        {highCaption.constData(), up ? 16 : 15, up ? 186 : 130, "HIGH", 17, t.highLow},
    });
    addNoteBox(name("", L, "Symbol").constData(), 6, 97, 63, t.boxHeight, 2, 15);

    // Going up the Low is typed first, going down the High; the second box computes.
    const QByteArray lowName = name("", L, "InputLow");
    const QByteArray highName = name("", L, "InputHigh");
    low_ = addInput({lowName.constData(), 7, up ? 154 : 210, 63, t.boxHeight, up ? 0 : 1, 15,
                     toolkit::Face::Sans, "", false});
    high_ = addInput({highName.constData(), 7, up ? 210 : 154, 63, t.boxHeight, up ? 1 : 0, 15,
                      toolkit::Face::Sans, "", false});
    toolkit::PriceEdit* computing = up ? high_ : low_;
    computing->setEnterHandler([this] { computeKeyPress(); });

    toolkit::setClickHandler(toolkit::control<QLabel>(this, retrace.constData()), [this] { headerClick(-1); });
    buildGrid();

    // Column markers and the separator under the bounce row stand in front of the grid.
    leftMarker_ = addLine(name("", L, "GB1").constData(), 166, 39, 3, 330, 3, false);
    rightMarker_ = addLine(name("", L, "GB2").constData(), 235, 39, 3, 330, 4, false);
    separator_ = addLine(name("", L, "GB0").constData(), 91, 98, 420, 3, 5, true);
    leftMarker_->hide();
    rightMarker_->hide();

    // Spoken names: the page, what the control is, and its ratios.
    const QString page = up ? QStringLiteral("UpTrend") : QStringLiteral("DownTrend");
    low_->setAccessibleName(page + QStringLiteral(" Low price"));
    high_->setAccessibleName(page + QStringLiteral(" High price"));
    for (int c = 0; c < kColumns; ++c) {
        const QString retrace = QStringLiteral(", retracement ") + QLatin1String(kColumnTable[c].caption);
        results_[core::projection::bounceIndex(c)]->setAccessibleName(page + QStringLiteral(" bounce") + retrace);
        for (int r = 0; r < kRows; ++r)
            results_[core::projection::cellIndex(c, r)]->setAccessibleName(
                page + QStringLiteral(" target") + retrace + QStringLiteral(", projection ")
                + QLatin1String(kRowTable[r].caption));
    }
}

QString TrendPage::copyText() const
{
    const bool up = trend_ == Trend::Up;
    const QLatin1Char tab('\t');
    auto trimmed = [](const QLabel* l) { return l->text().trimmed(); };
    // The input column beside the grid: Symbol, then the boxes in the order they are typed.
    const QString symbol = toolkit::control<QLineEdit>(this, up ? "USymbol" : "DSymbol")->text();
    const QStringList inputs[] = {
        {QStringLiteral("Symbol"), symbol},
        {up ? QStringLiteral("LOW") : QStringLiteral("HIGH"), (up ? low_ : high_)->text()},
        {up ? QStringLiteral("HIGH") : QStringLiteral("LOW"), (up ? high_ : low_)->text()},
    };
    QStringList lines;
    QStringList header{inputs[0].join(tab), QStringLiteral("Retrace")};
    for (const Column& col : kColumnTable)
        header << QLatin1String(col.caption);
    lines << header.join(tab);
    QStringList bounceRow{inputs[1].join(tab), QStringLiteral("BOUNCE")};
    for (int c = 0; c < kColumns; ++c)
        bounceRow << trimmed(results_[core::projection::bounceIndex(c)]);
    lines << bounceRow.join(tab);
    for (int r = 0; r < kRows; ++r) {
        QStringList row{r == 0 ? inputs[2].join(tab) : QString(tab), QLatin1String(kRowTable[r].caption)};
        for (int c = 0; c < kColumns; ++c)
            row << trimmed(results_[core::projection::cellIndex(c, r)]);
        lines << row.join(tab);
    }
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

void TrendPage::buildGrid()
{
    const TrendLook& t = look(trend_);
    const char L = t.letter;
    const bool up = trend_ == Trend::Up;
    for (int c = 0; c < kColumns; ++c) {
        const Column& col = kColumnTable[c];
        const QByteArray header = name("Lbl", L, up ? col.upHeader : col.downHeader);
        QLabel* h = addLabel({header.constData(), col.headerLeft, kHeaderTop, col.caption, 20,
                              t.headers, Align::Right, col.headerWidth});
        toolkit::setClickHandler(h, [this, c] { headerClick(c); });
        results_[core::projection::bounceIndex(c)] =
            addLabel({name("", L, "B").append(col.bounce).constData(), col.left, kBounceTop, "",
                      15, colour::white, Align::Right, kCellWidth, kCellHeight});
    }
    for (int r = 0; r < kRows; ++r) {
        const Row& row = kRowTable[r];
        addLabel({name("Lbl", L, row.label).constData(), row.left, row.top, row.caption, 15,
                  colour::aqua});
    }
    for (int c = 0; c < kColumns; ++c) {
        for (int r = 0; r < kRows; ++r) {
            const QByteArray cell =
                name("", L, "T").append(kColumnTable[c].cellCode).append(kRowTable[r].cellCode);
            results_[core::projection::cellIndex(c, r)] =
                addLabel({cell.constData(), kColumnTable[c].left, kRowTable[r].top, "", 15,
                          t.cells, Align::Right, kCellWidth, kCellHeight});
        }
    }
}

void TrendPage::computeKeyPress()
{
    toolkit::PriceEdit* computing = trend_ == Trend::Up ? high_ : low_;
    enterRule(computing);

    const QString sep = toolkit::decimalSeparator();
    // The Low is converted first on both pages, whichever box was typed first.
    const auto [low, high] = toolkit::readPrices({low_, high_}, sep);
    const core::projection::Move move = core::projection::makeMove(trend_, low, high);

    if (!core::projection::inOrder(move)) {
        shell().showOrderDialog(toolkit::OrderDialog::OKRight);
        low_->setText(QString());
        high_->setText(QString());
        return;
    }
    core::projection::project(trend_, move, [&](int index, double value) {
        toolkit::writeResult(results_[index], core::money(value, sep));
    });
}

void TrendPage::enterMove(const QString& symbol, const QString& low, const QString& high)
{
    toolkit::control<QLineEdit>(this, trend_ == Trend::Up ? "USymbol" : "DSymbol")->setText(symbol);
    low_->setText(low);
    high_->setText(high);
    (trend_ == Trend::Up ? high_ : low_)->pressEnter();
}

void TrendPage::applyModes(const toolkit::WindowModes& modes)
{
    if (modes.wideSeparators)
        separator_->resize(separatorWidth(shell().scale(), *modes.wideSeparators),
                           separator_->height());
}

void TrendPage::headerClick(int column)
{
    if (column < 0) {
        leftMarker_->hide();
        rightMarker_->hide();
        return;
    }
    const Column& col = kColumnTable[column];
    const toolkit::DesignScale& s = shell().scale();
    leftMarker_->setVisible(col.markerLeft >= 0);
    rightMarker_->setVisible(true);
    if (col.markerLeft >= 0)
        leftMarker_->move(screenPixels(s, col.markerLeft), leftMarker_->y());
    rightMarker_->move(screenPixels(s, col.markerRight), rightMarker_->y());
}

} // namespace projection
