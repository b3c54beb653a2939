/*
 * Paints a tab strip by hand and installs it in a tab widget. Hover events set hovered_, whose
 * change triggers a repaint; sizes come from a cache keyed by caption, which lives until the font
 * changes.
 */
#include "app/PageControl.h"

#include "toolkit/AppInfo.h"
#include "toolkit/Palette.h"

#include <QHoverEvent>
#include <QPainter>

namespace app {
namespace {

const QColor kTabFace(0xe8, 0xe8, 0xe8);
const QColor kOpenTabFace(0xff, 0xff, 0xff);
const QColor kHoveredTabFace(0xcc, 0xe4, 0xf7);
const QColor kRule(0xa0, 0xa0, 0xa0);

// Caption padding inside a tab: left and right, above and below.
constexpr int kPadX = 4;
constexpr int kPadTop = 2;
constexpr int kPadBottom = 3;

} // namespace

PageTabBar::PageTabBar(QWidget* parent) : QTabBar(parent)
{
    setAttribute(Qt::WA_Hover);
}

QSize PageTabBar::tabSizeHint(int index) const
{
    // The caption, its padding, and one rule on the right and one below.
    const QString text = tabText(index);
    auto it = sizes_.constFind(text);
    // Measured on the first request only: a caption 40 wide in a font 16 high gives 49 × 22.
    if (it == sizes_.constEnd()) {
        const QFontMetrics fm = fontMetrics();
        it = sizes_.insert(text, QSize(fm.horizontalAdvance(text) + 2 * kPadX + 1,
                                       fm.height() + kPadTop + kPadBottom + 1));
    }
    return *it;
}

void PageTabBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setFont(font());
    for (int i = 0; i < count(); ++i) {
        const QRect r = tabRect(i);
        // The open tab keeps its own face even while the mouse is over it.
        p.fillRect(r, i == currentIndex() ? kOpenTabFace
                      : i == hovered_     ? kHoveredTabFace
                                          : kTabFace);
        p.setPen(kRule);
        p.drawLine(r.bottomLeft(), r.bottomRight());
        p.drawLine(r.topRight(), r.bottomRight());
        // Later tabs get their left edge from the right rule of the tab before.
        if (i == 0)
            p.drawLine(r.topLeft(), r.bottomLeft());
        p.setPen(toolkit::colour::blue);
        p.drawText(r.adjusted(kPadX, kPadTop, -kPadX - 1, -kPadBottom - 1), Qt::AlignCenter,
                   tabText(i));
    }
}

bool PageTabBar::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::HoverEnter:
    case QEvent::HoverMove:
        // tabAt gives -1 beyond the last tab, which clears the highlight.
        setHovered(tabAt(static_cast<QHoverEvent*>(event)->position().toPoint()));
        break;
    case QEvent::HoverLeave:
        setHovered(-1);
        break;
    case QEvent::FontChange:
        // Dropped before the base class sees the event, so that anything it measures uses the new
        // font.
        sizes_.clear();
        break;
    default:
        break;
    }
    return QTabBar::event(event);
}

void PageTabBar::setHovered(int index)
{
    // Hover moves arrive in quick succession; only a change of tab costs a repaint.
    if (index == hovered_)
        return;
    hovered_ = index;
    update();
}

PageControl::PageControl(QWidget* parent) : QTabWidget(parent)
{
    // QTabWidget requires its tab bar to be replaced before any page is added.
    setTabBar(new PageTabBar(this));
}

} // namespace app
