#pragma once

#include <QIcon>
#include <QPixmap>

// The program's pictures. The drawn ones come ready with the program (ArtworkDrawing.h) and
// are decoded when asked for, so a window that is never shown never holds its pictures; the
// page title and the red rule are made once and shared.
namespace toolkit {

// The product's name in yellow on black, 113 × 41: top-left of every page.
const QPixmap& titlePicture();
// The large title with the figure 3, 309 × 126: the splash window.
QPixmap splashTitlePicture();
// The banner title, 417 × 55: About and Disclaimer boxes.
QPixmap bannerTitlePicture();
// The maker's logo in yellow and white on black, 235 × 67: splash and Disclaimer.
QPixmap makerLogoDark();
// The maker's logo in dark blue and black on white, 253 × 66: About box.
QPixmap makerLogoLight();
// The yellow frowning face of the error dialogs, 32 × 32, on a transparent ground.
QPixmap frowningFace();
// A thin red line on black, 375 × 5, its middle row red: separators on Dates and Scalp.
const QPixmap& redRulePicture();
// The application's icon: the desktop's icon files.
const QIcon& appIcon();

} // namespace toolkit
