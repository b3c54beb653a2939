#include "toolkit/Artwork.h"

#include "toolkit/AppInfo.h"
#include "toolkit/Palette.h"
#include "toolkit/ArtworkDrawing.h"

#include <QPainter>

namespace toolkit {
namespace {

// The drawn pictures come ready with the program: each is decoded when asked for. (Read as an
// image, not as a pixmap file, which the global pixmap cache would keep after its window.)
QPixmap carried(artwork::Id id)
{
    return QPixmap::fromImage(
        QImage(QStringLiteral(":/artwork/") + QLatin1String(artwork::picture(id).file)));
}

} // namespace

const QPixmap& titlePicture()
{
    static const QPixmap pix = carried(artwork::Id::Title); // on every page
    return pix;
}

QPixmap splashTitlePicture() { return carried(artwork::Id::SplashTitle); }
QPixmap bannerTitlePicture() { return carried(artwork::Id::BannerTitle); }
QPixmap makerLogoDark() { return carried(artwork::Id::LogoDark); }
QPixmap makerLogoLight() { return carried(artwork::Id::LogoLight); }
QPixmap frowningFace() { return carried(artwork::Id::FrowningFace); }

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

} // namespace toolkit
