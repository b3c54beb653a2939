#include "toolkit/Caption.h"

#include "toolkit/Palette.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QHash>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace toolkit {

Caption::Caption(QWidget* parent) : QLabel(parent) {}

void Caption::setScreenColour(const QColor& colour)
{
    screenColour_ = colour;
    setFontColour(this, colour);
}

QColor screenColour(const QLabel* label)
{
    const auto* caption = qobject_cast<const Caption*>(label);
    return caption ? caption->screenColour() : QColor();
}

namespace {

// The characters results are written with: digits, signs, decimal separators, the exponent's
// E, blanks and the separators of a short date.
constexpr char kResultChars[] = "0123456789.,-+E/ ";
constexpr int kResultCharCount = sizeof kResultChars - 1;

// A result text's width as the sum of its characters' advances in the label's font, or -1
// when it holds another character (a month's name, say). Shaping every text as a whole would
// cost a press more than writing its labels; the advances are measured once per font.
qreal quickWidth(const QFont& font, const QWidget* device, const QString& text)
{
    using Advances = std::array<qreal, kResultCharCount>;
    static QHash<QFont, Advances> advancesOfFont;
    // A press writes label after label in one font: the last font's advances are kept at hand,
    // as comparing two fonts costs far less than hashing one.
    static QFont lastFont;
    static Advances last{};
    static bool haveLast = false;
    if (!haveLast || !(font == lastFont)) {
        auto it = advancesOfFont.find(font);
        if (it == advancesOfFont.end()) {
            const QFontMetricsF fm(font, device);
            Advances advances{};
            for (int i = 0; i < kResultCharCount; ++i)
                advances[i] = fm.horizontalAdvance(QLatin1Char(kResultChars[i]));
            it = advancesOfFont.insert(font, advances);
        }
        lastFont = font;
        last = *it;
        haveLast = true;
    }
    qreal width = 0;
    for (const QChar ch : text) {
        const char* at = ch.unicode() > 0 && ch.unicode() < 128
                             ? std::strchr(kResultChars, static_cast<char>(ch.unicode()))
                             : nullptr;
        if (!at)
            return -1;
        width += last[at - kResultChars];
    }
    return width;
}

qreal quickWidth(const QLabel* label, const QString& text)
{
    return quickWidth(label->font(), label, text);
}

// Wide enough for the text as a whole, with a pixel to spare, and for the quick check's sum of
// advances, so that the same text written again passes that check unmeasured.
int grownWidth(int needed, qreal quick)
{
    const int quickNeeded = quick >= 0 ? static_cast<int>(std::ceil(quick)) + 2 : 0;
    return std::max(needed, quickNeeded);
}

} // namespace

int resultWidth(const QLabel* label, const QString& text)
{
    return grownWidth(label->fontMetrics().horizontalAdvance(text) + 1, quickWidth(label, text));
}

void writeResult(QLabel* label, const QString& text)
{
    label->setText(text);
    if (!(label->alignment() & Qt::AlignRight))
        return;
    const QRect g = label->geometry();
    // A text that fits by its characters' advances, with a pixel to spare for rounding and
    // kerning, fits: only a text that may not is measured as a whole.
    const qreal quick = quickWidth(label, text);
    if (quick >= 0 && std::ceil(quick) + 2 <= g.width())
        return;
    const int needed = label->fontMetrics().horizontalAdvance(text) + 1;
    if (needed > g.width()) {
        const int width = grownWidth(needed, quick);
        label->setGeometry(g.right() + 1 - width, g.y(), width, g.height());
    }
}

void writeFitting(QLabel* label, const QString& text, const QFont& font, int room)
{
    QFont fitted = font;
    // A text that fits by its characters' advances needs no measuring as a whole: every price
    // at two decimals, most at more.
    const qreal quick = quickWidth(font, label, text);
    if (font.pixelSize() > 0 && !(quick >= 0 && std::ceil(quick) + 2 <= room)) {
        const int width = QFontMetrics(font, label).horizontalAdvance(text) + 2;
        if (width > room)
            fitted.setPixelSize(std::max(1, font.pixelSize() * room / width));
    }
    if (!(label->font() == fitted))
        label->setFont(fitted);
    writeResult(label, text);
}

} // namespace toolkit
