/*
 * The constructor turns the two bevels into QFrame settings, whose line width insets the contents,
 * while paintEvent draws the bevels itself from the outside inwards, without calling QFrame's own
 * painting.
 */
#include "toolkit/BevelPanel.h"

#include "toolkit/AppInfo.h"
#include "toolkit/Palette.h"

#include <QPainter>

namespace toolkit {

namespace {

// One bevel of width one along the edges of r.
void drawBevel(QPainter& p, const QRect& r, Bevel bevel)
{
    const bool lowered = bevel == Bevel::Lowered;
    const QColor topLeft = lowered ? colour::buttonShadow : colour::buttonHighlight;
    const QColor bottomRight = lowered ? colour::buttonHighlight : colour::buttonShadow;
    p.setPen(topLeft);
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    // Drawn last, so the bottom-left and top-right corner pixels, shared with the first two lines,
    // take this colour.
    p.setPen(bottomRight);
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
}

} // namespace

BevelPanel::BevelPanel(Bevel outer, Bevel inner, QWidget* parent)
    : QFrame(parent), outer_(outer), inner_(inner)
{
    const Bevel outermost = outer != Bevel::None ? outer : inner;
    const int bevels = (outer != Bevel::None) + (inner != Bevel::None);
    setFrameShape(bevels ? QFrame::Panel : QFrame::NoFrame);
    setFrameShadow(outermost == Bevel::Raised ? QFrame::Raised : QFrame::Sunken);
    setLineWidth(bevels); // keeps the contents inside the bevels
}

void BevelPanel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QRect r = rect();
    for (Bevel bevel : {outer_, inner_}) {
        if (bevel == Bevel::None)
            continue;
        drawBevel(p, r, bevel);
        // Only a drawn bevel shrinks r: in a 100 × 50 panel a second one gets 98 × 48 at (1, 1).
        r.adjust(1, 1, -1, -1);
    }
}

} // namespace toolkit
