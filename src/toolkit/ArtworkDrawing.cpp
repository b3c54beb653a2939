#include "toolkit/ArtworkDrawing.h"

#include "toolkit/AppInfo.h"
#include "toolkit/Palette.h"
#include "toolkit/DesignScale.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace toolkit::artwork {
namespace {

QImage canvas(int w, int h, const QColor& fill)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(fill);
    return image;
}

// The largest pixel size, at most `start`, at which the text fits the width.
QFont fitted(QFont font, int start, const QString& text, int width)
{
    // Text width grows in proportion to the size: one measurement gives the size, and a step
    // or two down absorbs the rounding of hinted metrics. Each size tried loads a font
    // engine, which is what start-up pays for.
    font.setPixelSize(start);
    const int atStart = QFontMetrics(font).horizontalAdvance(text);
    int size = atStart <= width ? start : std::max(6, start * width / std::max(1, atStart));
    for (; size > 6; --size) {
        font.setPixelSize(size);
        if (QFontMetrics(font).horizontalAdvance(text) <= width)
            return font;
    }
    font.setPixelSize(6);
    return font;
}

// "Helixor" in bold italic beside a large figure 3 as high as the picture; when there is
// room, "Fibonacci Calculator" under the name, as wide as the name. Yellow on black, the
// whole lettering centred.
QImage drawTitle(int w, int h, bool withSubtitle)
{
    QImage pix = canvas(w, h, colour::black);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setPen(colour::yellow);

    const QString word = QStringLiteral("Helixor");
    const QString figure = QStringLiteral("3");
    const QString subtitle = QStringLiteral("Fibonacci Calculator");

    // The figure: its digit as high as the picture allows.
    QFont three = designFont(Face::Arial, h, true);
    const int inkRoom = h - std::max(2, h / 12);
    const int inkAtH = std::max(1, QFontMetrics(three).tightBoundingRect(figure).height());
    for (int size = std::min(h * 3 / 2, h * inkRoom / inkAtH + 1); size > 6; --size) {
        three.setPixelSize(size);
        if (QFontMetrics(three).tightBoundingRect(figure).height() <= inkRoom)
            break;
    }
    const QFontMetrics tm(three);
    const QRect threeInk = tm.tightBoundingRect(figure);
    const int gap = std::max(2, h / 12);
    const int margin = std::max(2, w / 40);
    const int nameRoom = w - 2 * margin - threeInk.width() - gap;

    // The name above the subtitle, both as wide as the room beside the figure allows.
    const int nameShare = withSubtitle ? h * 58 / 100 : h * 80 / 100;
    QFont name = designFont(Face::Arial, nameShare, true);
    name.setItalic(true);
    name = fitted(name, nameShare * 4 / 3, word, nameRoom);
    const QFontMetrics nm(name);
    const QRect nameInk = nm.tightBoundingRect(word);
    QFont sub = designFont(Face::Arial, h / 4, true);
    QRect subInk;
    if (withSubtitle) {
        sub = fitted(sub, h * 30 / 100, subtitle, nameInk.width());
        subInk = QFontMetrics(sub).tightBoundingRect(subtitle);
    }
    const int blockWidth = std::max(nameInk.width(), subInk.width());
    const int x0 = (w - (blockWidth + gap + threeInk.width())) / 2;

    // Vertically: the figure fills the height; the name and subtitle stand centred beside it.
    const int subGap = withSubtitle ? std::max(2, h / 14) : 0;
    const int blockHeight = nameInk.height() + (withSubtitle ? subGap + subInk.height() : 0);
    const int y0 = (h - blockHeight) / 2;
    p.setFont(name);
    p.drawText(QPoint(x0 + (blockWidth - nameInk.width()) / 2 - nameInk.left(),
                      y0 - nameInk.top()),
               word);
    if (withSubtitle) {
        p.setFont(sub);
        p.drawText(QPoint(x0 + (blockWidth - subInk.width()) / 2 - subInk.left(),
                          y0 + nameInk.height() + subGap - subInk.top()),
                   subtitle);
    }
    p.setFont(three);
    p.drawText(QPoint(x0 + blockWidth + gap - threeInk.left(),
                      (h - threeInk.height()) / 2 - threeInk.top()),
               figure);
    p.end();
    return pix;
}

// The maker's logo: a golden rectangle tiled into Fibonacci squares with the spiral their
// quarter arcs trace, on the left; the name and the web-site name on the right, kept low so
// that a button may overlap the logo's top edge.
QImage drawLogo(int w, int h, const QColor& back, const QColor& mark, const QColor& text)
{
    QImage pix = canvas(w, h, back);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    const double phi = (1.0 + std::sqrt(5.0)) / 2.0;
    const double side = h - 6;
    QRectF rest(3.5, 3.5, side * phi, side);
    const double golden = rest.right();
    QColor faint = mark;
    faint.setAlphaF(0.45f);
    QPainterPath spiral;
    // Squares are cut from the left, top, right and bottom in turn; each carries a quarter arc
    // from the previous one's end, centred on its inner corner.
    const double starts[] = {180, 90, 0, 270};
    for (int i = 0; i < 9 && rest.width() > 1 && rest.height() > 1; ++i) {
        QRectF square;
        QPointF centre;
        switch (i % 4) {
        case 0: { const double s = rest.height();
            square = QRectF(rest.left(), rest.top(), s, s);
            centre = square.bottomRight(); rest.setLeft(square.right()); break; }
        case 1: { const double s = rest.width();
            square = QRectF(rest.left(), rest.top(), s, s);
            centre = square.bottomLeft(); rest.setTop(square.bottom()); break; }
        case 2: { const double s = rest.height();
            square = QRectF(rest.right() - s, rest.top(), s, s);
            centre = square.topLeft(); rest.setRight(square.left()); break; }
        default: { const double s = rest.width();
            square = QRectF(rest.left(), rest.bottom() - s, s, s);
            centre = square.topRight(); rest.setBottom(square.top()); break; }
        }
        p.setPen(QPen(faint, 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(square);
        const double r = square.width();
        const QRectF circle(centre.x() - r, centre.y() - r, 2 * r, 2 * r);
        if (i == 0)
            spiral.arcMoveTo(circle, starts[0]);
        spiral.arcTo(circle, starts[i % 4], -90);
    }
    p.setPen(QPen(mark, std::max(2.0, h / 24.0), Qt::SolidLine, Qt::RoundCap));
    p.drawPath(spiral);

    const int textLeft = static_cast<int>(golden) + 8;
    const int room = w - textLeft - 3;
    const QFont name = fitted(designFont(Face::Arial, h / 2, true), h * 45 / 100,
                              QStringLiteral("Helixor"), room);
    p.setPen(text);
    p.setFont(name);
    const int baseline = h * 64 / 100;
    p.drawText(QPoint(textLeft, baseline), QStringLiteral("Helixor"));
    const QFont site = fitted(designFont(Face::Arial, h / 5, true), h / 5, makerSiteName(), room);
    p.setPen(mark);
    p.setFont(site);
    p.drawText(QPoint(textLeft + 1, baseline + QFontMetrics(site).ascent() + h / 20),
               makerSiteName());
    p.end();
    return pix;
}

// The yellow frowning face of the error dialogs, on a transparent ground.
QImage drawFrowningFace()
{
    QImage face(32, 32, QImage::Format_ARGB32_Premultiplied);
    face.fill(Qt::transparent);
    QPainter p(&face);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1.5));
    p.setBrush(colour::yellow);
    p.drawEllipse(QRectF(1, 1, 30, 30));
    p.setBrush(Qt::black);
    p.drawEllipse(QRectF(9, 9, 4, 5));
    p.drawEllipse(QRectF(19, 9, 4, 5));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::black, 2));
    p.drawArc(QRectF(8, 19, 16, 10), 20 * 16, 140 * 16); // the frown
    p.end();
    return face;
}

} // namespace

const std::array<Picture, kPictureCount>& pictures()
{
    static const std::array<Picture, kPictureCount> all = {{
        {"title.png", [] { return drawTitle(113, 41, false); }},
        {"splash-title.png", [] { return drawTitle(309, 126, true); }},
        {"banner-title.png", [] { return drawTitle(417, 55, true); }},
        {"logo-dark.png", [] { return drawLogo(235, 67, colour::black, colour::yellow, colour::white); }},
        {"logo-light.png", [] { return drawLogo(253, 66, colour::white, QColor(0, 0, 128), colour::black); }},
        {"frowning-face.png", drawFrowningFace},
    }};
    return all;
}

} // namespace toolkit::artwork
