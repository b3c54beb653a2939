#pragma once

#include <QImage>
#include <array>

// The program's drawn pictures: the lettered ones, drawn with the design's fonts, and the
// error dialogs' face. Drawing them takes large type at several sizes and curves, which is
// slow and pulls in code nothing else needs, so the build draws them once into PNG files that
// the program carries as resources (see Artwork.h); this is what draws them.
namespace toolkit::artwork {

enum class Id { Title, SplashTitle, BannerTitle, LogoDark, LogoLight, FrowningFace };
inline constexpr std::size_t kPictureCount = 6;

struct Picture {
    const char* file; // under the resource prefix :/artwork/
    QImage (*draw)();
};

// Indexed by Id.
const std::array<Picture, kPictureCount>& pictures();
inline const Picture& picture(Id id) { return pictures()[static_cast<std::size_t>(id)]; }

} // namespace toolkit::artwork
