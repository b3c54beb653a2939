#include "app/Artwork.h"

#include "app/AppInfo.h"
#include "app/ArtworkDrawing.h"

#include <QPainter>

namespace app {
namespace {

// The lettered pictures come ready drawn with the program; each is decoded on first use.
const QPixmap& loaded(artwork::Id id)
{
    static std::array<QPixmap, artwork::kPictureCount> cache;
    QPixmap& pix = cache[static_cast<std::size_t>(id)];
    if (pix.isNull())
        pix.load(QStringLiteral(":/artwork/") + QLatin1String(artwork::picture(id).file));
    return pix;
}

} // namespace

const QPixmap& titlePicture() { return loaded(artwork::Id::Title); }
const QPixmap& splashTitlePicture() { return loaded(artwork::Id::SplashTitle); }
const QPixmap& bannerTitlePicture() { return loaded(artwork::Id::BannerTitle); }
const QPixmap& makerLogoDark() { return loaded(artwork::Id::LogoDark); }
const QPixmap& makerLogoLight() { return loaded(artwork::Id::LogoLight); }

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
        QPixmap rule(375, 5);
        rule.fill(colour::black);
        QPainter p(&rule);
        p.setPen(colour::red);
        p.drawLine(0, 2, 374, 2);
        return rule;
    }();
    return pix;
}

const QIcon& appIcon()
{
    // The desktop's icon files up to the size of a task-bar entry: each file is decoded as it
    // is added, and the larger ones would cost start-up more than all the others together.
    static const QIcon icon = [] {
        QIcon i;
        for (int size : {16, 32, 48, 64})
            i.addFile(QStringLiteral(":/icons/%1/helixor3.png").arg(size), QSize(size, size));
        return i;
    }();
    return icon;
}

} // namespace app
