/*
 * Builds an error box from a table of positions and the text lines of one order check, and centres
 * it over its owner. The constructor lays out the icon, panel, lines and OK button, and leaves the
 * pictures and the centring of the lines to callbacks for the first show. It also sets outerSize_,
 * which showEvent() later hands to centreOverOwner(): empty keeps the size the window has,
 * otherwise the window takes that size with its frame.
 */
#include "app/OopsDialog.h"

#include "toolkit/AppInfo.h"
#include "toolkit/Artwork.h"
#include "toolkit/BevelPanel.h"
#include "toolkit/Palette.h"
#include "toolkit/WidgetEvents.h"
#include "toolkit/DesignScale.h"
#include "app/WindowSystem.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

namespace app {

// Works on outer rectangles, frames included. When there is neither a visible owner nor a screen,
// the window stays where it is.
void centreOverOwner(QWidget* window, QSize outer)
{
    // Every dialog of the program is owned by the main window.
    const QWidget* owner = window->parentWidget();
    QRect over;
    if (owner && owner->isVisible())
        over = outerGeometry(owner->window());
    else if (const QScreen* screen = window->screen())
        over = screen->availableGeometry();
    else
        return;
    // A default QSize is not valid, so the window's present outer size is used and only its place
    // changes.
    setOuterGeometry(window, centredIn(outer.isValid() ? outer : outerGeometry(window).size(), over));
}

// The layout is read only during construction; the callbacks copy the numbers they need.
OopsDialog::OopsDialog(core::sheets::Dialog dialog, const OopsLayout& layout, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint
                         | Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint)
{
    const core::sheets::DialogText& text = core::sheets::dialogText(dialog);
    setObjectName(QLatin1String(text.className));
    setWindowTitle(QStringLiteral("Error"));
    setModal(true);
    if (layout.fixedFrame)
        toolkit::whenFirstShown(this, [this] { setWindowIcon(QIcon(toolkit::frowningFace())); });
    else
        setWindowIcon(toolkit::appIcon());
    setBackgroundRole(QPalette::Button);
    toolkit::setBackground(this, toolkit::colour::buttonFace);

    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("Image1"));
    icon->setGeometry(QRect(layout.icon, QSize(36, 33)));
    toolkit::whenFirstShown(icon, [icon] { icon->setPixmap(toolkit::frowningFace()); });
    icon->setAlignment(Qt::AlignCenter);

    auto* panel = new toolkit::BevelPanel(toolkit::Bevel::Lowered, toolkit::Bevel::None, this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setGeometry(layout.panel);
    // White, not the button face around it (which it would take from the dialog's role).
    panel->setBackgroundRole(QPalette::Window);
    toolkit::setBackground(panel, toolkit::colour::white);
    const QStringList lines = text.lines();
    // The assertion is gone in release builds. There a missing text line gives an empty label
    // through value(), and lines beyond the layout's places are not shown.
    Q_ASSERT(static_cast<std::size_t>(lines.size()) == layout.lines.size());
    for (std::size_t i = 0; i < layout.lines.size(); ++i) {
        const auto& line = layout.lines[i];
        auto* label = new QLabel(lines.value(static_cast<qsizetype>(i)), panel);
        label->setObjectName(QStringLiteral("Label%1").arg(i + 1));
        // Past the first line, arialLines chooses both the face and the weight.
        label->setFont(i == 0 ? toolkit::designFont(toolkit::Face::Arial, 20, true)
                              : toolkit::designFont(layout.arialLines ? toolkit::Face::Arial : toolkit::Face::Sans, 16,
                                           layout.arialLines));
        toolkit::setFontColour(label, toolkit::colour::blue);
        // Each line is centred on the panel; its design left is where that puts it.
        toolkit::whenFirstShown(label, [label, width = layout.panel.width(), top = line.top] {
            // The label must take the size of its text before its width is used: on a panel 225
            // wide, a label 101 wide lands at 62.
            label->adjustSize();
            label->move((width - label->width()) / 2, top);
        });
    }

    ok_ = new QPushButton(QStringLiteral("OK"), this);
    ok_->setObjectName(QStringLiteral("OKBtn"));
    ok_->setGeometry(QRect(layout.okButton, QSize(75, 25)));
    ok_->setDefault(true);
    ok_->setFocus();
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);

    // A fixed frame is given its client size here for good. Otherwise the size in the layout
    // includes the frame, so resize() is only a first value until showEvent() applies the outer
    // size.
    if (layout.fixedFrame) {
        setFixedSize(layout.size);
        outerSize_ = QSize();
    } else {
        resize(layout.size);
        outerSize_ = layout.size;
    }
}

// Runs at each show event, so a box opened again is centred over where its owner is by then, with
// the focus back on OK.
void OopsDialog::showEvent(QShowEvent* event)
{
    placeByFrame(this, [this] { centreOverOwner(this, outerSize_); });
    ok_->setFocus();
    QDialog::showEvent(event);
}

} // namespace app
