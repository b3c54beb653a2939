#pragma once

#include <QColor>

class QWidget;

namespace toolkit {

// The window's palette of meaning: lime and red the upward and downward sides, white the
// bounce levels and symbol captions, aqua the ratio captions, yellow dates, ratios and inputs.
namespace colour {
inline const QColor black{0, 0, 0};
inline const QColor white{255, 255, 255};
inline const QColor lime{0, 255, 0};
inline const QColor red{255, 0, 0};
inline const QColor aqua{0, 255, 255};
inline const QColor yellow{255, 255, 0};
inline const QColor blue{0, 0, 255};
inline const QColor silver{192, 192, 192};
inline const QColor maroon{128, 0, 0};
inline const QColor buttonFace{240, 240, 240};
// The two sides of a bevel: the shaded one of a lowered bevel's top and left edges, the lit one
// of its bottom and right edges (the other way round for a raised bevel).
inline const QColor buttonShadow{160, 160, 160};
inline const QColor buttonHighlight{255, 255, 255};
} // namespace colour

// Colours as the window's design fixes them; printing reads them back to restore the screen.
void setFontColour(QWidget* widget, const QColor& colour);
QColor fontColour(const QWidget* widget);
void setBackground(QWidget* widget, const QColor& colour);
QColor background(const QWidget* widget);

} // namespace toolkit
