#pragma once

#include <QFont>
#include <QRect>

namespace toolkit {

// The main window is laid out in design pixels (120 pixels per inch, text height 16) and
// shown scaled by the screen's text height over 16: 13/16 on a 96 pixels-per-inch screen.
// Edges are scaled, not sizes, so neighbouring controls keep meeting where they met.
class DesignScale {
public:
    explicit DesignScale(int textHeight = 13) : textHeight_(textHeight) {}
    static DesignScale forScreen();

    int textHeight() const { return textHeight_; }
    int operator()(int design) const;
    QRect rect(int left, int top, int width, int height) const;
    QPoint point(int left, int top) const { return {(*this)(left), (*this)(top)}; }

private:
    int textHeight_;
};

// Type faces of the design, with metric-compatible substitutes where they are missing.
enum class Face {
    Sans,  // the window's sans-serif face ("MS Sans Serif" in the design)
    Arial,
};

QFont designFont(Face face, int pixelHeight, bool bold);

} // namespace toolkit
