#pragma once

#include <QIcon>
#include <QPixmap>

// The program's pictures, made once on first use and cached: the lettered ones come ready
// drawn with the program (ArtworkDrawing.h), the plain ones are drawn here.
namespace app {

// The product's name in yellow on black, 113 × 41: top-left of every page.
const QPixmap& titlePicture();
// The large title with the figure 3, 309 × 126: the splash window.
const QPixmap& splashTitlePicture();
// The banner title, 417 × 55: About and Disclaimer boxes.
const QPixmap& bannerTitlePicture();
// The maker's logo in yellow and white on black, 235 × 67: splash and Disclaimer.
const QPixmap& makerLogoDark();
// The maker's logo in dark blue and black on white, 253 × 66: About box.
const QPixmap& makerLogoLight();
// The yellow frowning face of the error dialogs, 32 × 32.
const QPixmap& frowningFace();
// A thin red line on black, 375 × 5, its middle row red: separators on Dates and Scalp.
const QPixmap& redRulePicture();
// The application's icon: the desktop's icon files.
const QIcon& appIcon();

} // namespace app
