#pragma once

#include <QImage>
#include <QRect>
#include <QString>
#include <string>

namespace desktop {

// Pixels of a colour within a rectangle of an image, each channel within tolerance.
int countColour(const QImage& image, const QRect& area, QRgb colour, int tolerance = 40);

// What the splash window shows when it is painted: its red border around the black panel, the
// yellow title lettering and the red warning line (positions within the 534 × 423 window).
bool showsSplashPicture(const QImage& splash);

// "w x h at (x, y)", for messages.
std::string describe(const QRect& r);

// Keeps a picture the tests took when HELIXOR_DESKTOP_SHOTS names a folder, for a person to
// look at when a test fails.
void keepShot(const QImage& image, const QString& name);

} // namespace desktop
