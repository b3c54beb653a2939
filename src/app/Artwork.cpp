#include "app/Artwork.h"

#include "app/AppInfo.h"
#include "app/DesignScale.h"

#include <QPainter>
#include <QPainterPath>

namespace app {
namespace {

QPixmap canvas(int w, int h, const QColor& fill)
{
    QPixmap pix(w, h);
    pix.fill(fill);
    return pix;
}

// "Helixor 3" with the 3 set large, over "Fibonacci Calculator" when there is room.
QPixmap drawTitle(int w, int h, bool withSubtitle)
{
    QPixmap pix = canvas(w, h, colour::black);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setPen(colour::yellow);
    const int nameHeight = withSubtitle ? h * 11 / 20 : h * 3 / 4;
    QFont name = designFont(Face::Arial, nameHeight * 3 / 4, true);
    name.setItalic(true);
    QFont three = designFont(Face::Arial, withSubtitle ? h * 9 / 10 : h, true);
    const QFontMetrics nm(name), tm(three);
    const QString word = QStringLiteral("Helixor");
    const int gap = std::max(2, w / 60);
    const int total = nm.horizontalAdvance(word) + gap + tm.horizontalAdvance(QStringLiteral("3"));
    const int x0 = std::max(2, (w - total) / 2);
    p.setFont(name);
    p.drawText(QRect(x0, 0, w, nameHeight), Qt::AlignLeft | Qt::AlignVCenter, word);
    p.setFont(three);
    p.drawText(QRect(x0 + nm.horizontalAdvance(word) + gap, 0, w, h),
               Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("3"));
    if (withSubtitle) {
        p.setFont(designFont(Face::Arial, h / 5, true));
        p.drawText(QRect(0, nameHeight, x0 + nm.horizontalAdvance(word), h - nameHeight),
                   Qt::AlignRight | Qt::AlignTop, QStringLiteral("Fibonacci Calculator"));
    }
    return pix;
}

QPixmap drawLogo(int w, int h, const QColor& back, const QColor& mark, const QColor& text)
{
    QPixmap pix = canvas(w, h, back);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    // A spiral of quarter arcs with Fibonacci radii, beside the maker's name.
    p.setPen(QPen(mark, 2));
    const int cx = h / 2 + 4, cy = h / 2;
    const int radii[] = {2, 3, 5, 8, 13, 21};
    QPointF centre(cx, cy);
    for (int i = 0; i < 6; ++i) {
        const int r = radii[i] * h / 48;
        p.drawArc(QRectF(centre.x() - r, centre.y() - r, 2 * r, 2 * r), 90 * 16 * i, 90 * 16);
    }
    p.setPen(text);
    p.setFont(designFont(Face::Arial, h * 2 / 5, true));
    p.drawText(QRect(h + 4, 0, w - h - 6, h * 2 / 3), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Helixor"));
    p.setPen(mark);
    p.setFont(designFont(Face::Arial, h / 5, false));
    p.drawText(QRect(h + 4, h * 3 / 5, w - h - 6, h * 2 / 5), Qt::AlignLeft | Qt::AlignTop,
               makerSiteName());
    return pix;
}

} // namespace

const QPixmap& titlePicture()
{
    static const QPixmap pix = drawTitle(113, 41, false);
    return pix;
}

const QPixmap& splashTitlePicture()
{
    static const QPixmap pix = drawTitle(309, 126, true);
    return pix;
}

const QPixmap& bannerTitlePicture()
{
    static const QPixmap pix = drawTitle(417, 55, true);
    return pix;
}

const QPixmap& makerLogoDark()
{
    static const QPixmap pix = drawLogo(235, 67, colour::black, colour::yellow, colour::white);
    return pix;
}

const QPixmap& makerLogoLight()
{
    static const QPixmap pix = drawLogo(253, 66, colour::white, QColor(0, 0, 128), colour::black);
    return pix;
}

const QPixmap& frowningFace()
{
    static const QPixmap pix = [] {
        QPixmap face(32, 32);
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
        return face;
    }();
    return pix;
}

const QPixmap& redRulePicture()
{
    static const QPixmap pix = [] {
        QPixmap rule = canvas(375, 5, colour::black);
        QPainter p(&rule);
        p.setPen(colour::red);
        p.drawLine(0, 2, 374, 2);
        return rule;
    }();
    return pix;
}

QIcon appIcon()
{
    QIcon icon;
    for (int size : {16, 32, 48, 64, 128}) {
        QPixmap pix = canvas(size, size, colour::black);
        QPainter p(&pix);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(colour::yellow);
        p.setFont(designFont(Face::Arial, size * 4 / 5, true));
        p.drawText(pix.rect(), Qt::AlignCenter, QStringLiteral("3"));
        icon.addPixmap(pix);
    }
    return icon;
}

} // namespace app
