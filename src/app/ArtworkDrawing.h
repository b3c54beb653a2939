#pragma once

#include <QImage>
#include <array>

// The lettered pictures, drawn with the design's fonts. Drawing them takes large type at
// several sizes, which is slow, so the build draws them once into PNG files that the program
// carries as resources (see Artwork.h); this is what draws them.
namespace app::artwork {

enum class Id { Title, SplashTitle, BannerTitle, LogoDark, LogoLight };
inline constexpr std::size_t kPictureCount = 5;

struct Picture {
    const char* file; // under the resource prefix :/artwork/
    QImage (*draw)();
};

// Indexed by Id.
const std::array<Picture, kPictureCount>& pictures();
inline const Picture& picture(Id id) { return pictures()[static_cast<std::size_t>(id)]; }

} // namespace app::artwork
