/*
 * Converts design pixels to screen pixels by the ratio textHeight_/16 and builds the shared fonts.
 * Page puts its positions and font heights through one scale before it calls designFont(), so text
 * and controls shrink together.
 */
#include "toolkit/DesignScale.h"

#include <QGuiApplication>
#include <QHash>
#include <QScreen>
#include <QStringList>
#include <cmath>

namespace toolkit {
namespace {

constexpr int kDesignTextHeight = 16;

// MulDiv: the product over the divisor, rounded half away from zero.
int mulDiv(int value, int numerator, int denominator)
{
    // The product is taken in 64 bits so that it cannot overflow. At 13/16, 100 gives (1300 + 8) /
    // 16 = 81, and -100 gives -81.
    const long long p = static_cast<long long>(value) * numerator;
    const long long half = denominator / 2;
    return static_cast<int>(p >= 0 ? (p + half) / denominator : -((-p + half) / denominator));
}

} // namespace

DesignScale DesignScale::forScreen()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
    return DesignScale(std::max(1, static_cast<int>(std::lround(13.0 * dpi / 96.0))));
}

int DesignScale::operator()(int design) const
{
    return mulDiv(design, textHeight_, kDesignTextHeight);
}

QRect DesignScale::rect(int left, int top, int width, int height) const
{
    const int x = (*this)(left);
    const int y = (*this)(top);
    // At 13/16, left 1 and width 2 put the edges at 1 and 2: the width becomes 1, though 2 scaled
    // alone gives 2.
    return QRect(x, y, (*this)(left + width) - x, (*this)(top + height) - y);
}

QFont designFont(Face face, int pixelHeight, bool bold)
{
    // Fonts are shared: the hundreds of labels of a few sizes each hold one of a few fonts.
    static QHash<int, QFont> made;
    const int size = std::max(1, pixelHeight);
    // The two low bits hold face and weight, so each combination has its own key: bold Arial at 13
    // is 52 + 2 + 1 = 55.
    const int key = (size << 2) | (face == Face::Arial ? 2 : 0) | (bold ? 1 : 0);
    auto it = made.find(key);
    if (it == made.end()) {
        QFont font;
        if (face == Face::Arial)
            font.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans"),
                              QStringLiteral("DejaVu Sans")});
        else
            font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"),
                              QStringLiteral("DejaVu Sans")});
        font.setPixelSize(size);
        font.setBold(bold);
        it = made.insert(key, font);
    }
    return *it;
}

} // namespace toolkit
