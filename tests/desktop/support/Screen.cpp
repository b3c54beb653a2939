/*
 * Judges screen pictures by counting pixels near a given colour, and keeps them as PNG files on
 * request. The splash check is built on the counter: exact for the border, lower bounds for
 * lettering and background, whose pixels vary with fonts and smoothing.
 */
#include "support/Screen.h"

#include <QDir>
#include <cstdlib>

namespace desktop {

int countColour(const QImage& image, const QRect& area, QRgb colour, int tolerance)
{
    int count = 0;
    // Clipping keeps pixel() inside the image; an area wholly outside it, or a null image, counts
    // 0.
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (std::abs(qRed(p) - qRed(colour)) <= tolerance
                && std::abs(qGreen(p) - qGreen(colour)) <= tolerance
                && std::abs(qBlue(p) - qBlue(colour)) <= tolerance)
                ++count;
        }
    return count;
}

bool showsSplashPicture(const QImage& splash)
{
    if (splash.size() != QSize(534, 423))
        return false;
    const QRgb red = qRgb(255, 0, 0), yellow = qRgb(255, 255, 0), black = qRgb(0, 0, 0);
    // The 2-pixel border, all round.
    const int border = countColour(splash, QRect(0, 0, 534, 2), red)
                       + countColour(splash, QRect(0, 421, 534, 2), red)
                       + countColour(splash, QRect(0, 2, 2, 419), red)
                       + countColour(splash, QRect(532, 2, 2, 419), red);
    // The side strips leave out the corners, so no pixel counts twice: 2 * 1068 + 2 * 838 = 3812,
    // and every one must be red.
    const int borderPixels = 2 * (2 * 534) + 2 * (2 * 419);
    return border == borderPixels
           && countColour(splash, QRect(112, 10, 306, 128), yellow, 80) > 1000
           && countColour(splash, QRect(52, 167, 430, 30), red, 60) > 300
           && countColour(splash, QRect(2, 2, 530, 419), black, 10) > 530 * 419 / 2;
}

std::string describe(const QRect& r)
{
    return std::to_string(r.width()) + " x " + std::to_string(r.height()) + " at ("
           + std::to_string(r.x()) + ", " + std::to_string(r.y()) + ")";
}

void keepShot(const QImage& image, const QString& name)
{
    const QByteArray folder = qgetenv("HELIXOR_DESKTOP_SHOTS");
    // With the variable unset or empty, nothing is written.
    if (folder.isEmpty() || image.isNull())
        return;
    QDir().mkpath(QString::fromLocal8Bit(folder));
    image.save(QString::fromLocal8Bit(folder) + QLatin1Char('/') + name + QStringLiteral(".png"));
}

} // namespace desktop
