/*
 * Builds a fixed-size dialog from absolute coordinates: a white panel holding a banner, text lines
 * and a logo, with an OK button below. The constructor makes the widgets once; addText turns an
 * AboutText into a label and returns it, so that links can be given a cursor and a click handler.
 * Those handlers lead to the Click methods, which hand a target to the shell and leave the dialog
 * open. Each show places the box again and puts the focus on OK.
 */
#include "app/About.h"

#include "toolkit/AppInfo.h"
#include "toolkit/Artwork.h"
#include "toolkit/BevelPanel.h"
#include "toolkit/Palette.h"
#include "toolkit/WidgetEvents.h"
#include "toolkit/DesignScale.h"
#include "app/OopsDialog.h"
#include "app/ShellOpen.h"
#include "app/WindowSystem.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

namespace {

// The box is laid out in screen pixels at 96 pixels per inch.
struct AboutText {
    // Becomes the label's object name, read as Latin-1.
    const char* name;
    QPoint at;       // within the white panel
    QString text;
    int font;        // character height
    bool bold;
    QColor colour;
};

// The panel owns the label, so callers may keep the pointer while the dialog lives and must not
// delete it. Positions count from the panel's corner: the panel starts at (6, 4), so a text at
// (92, 80) lands at (98, 84) in the dialog.
QLabel* addText(QWidget* panel, const AboutText& t)
{
    auto* label = new QLabel(t.text, panel);
    label->setObjectName(QLatin1String(t.name));
    label->setFont(toolkit::designFont(toolkit::Face::Sans, t.font, t.bold));
    toolkit::setFontColour(label, t.colour);
    label->move(t.at);
    // adjustSize() keeps the top left corner, so the label can be moved into place before its size
    // is known.
    toolkit::whenFirstShown(label, [label] { label->adjustSize(); });
    return label;
}

} // namespace

TAboutBox::TAboutBox(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint
                         | Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint)
{
    setObjectName(QStringLiteral("TAboutBox"));
    setWindowTitle(QStringLiteral("About Helixor"));
    // No layout manages the children, so their coordinates hold only while the size stays fixed.
    setFixedSize(442, 343);
    toolkit::setBackground(this, toolkit::colour::black);

    auto* panel = new toolkit::BevelPanel(toolkit::Bevel::Lowered, toolkit::Bevel::Lowered, this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setGeometry(6, 4, 432, 285);
    toolkit::setBackground(panel, toolkit::colour::white);

    auto* banner = new toolkit::BevelPanel(toolkit::Bevel::None, toolkit::Bevel::Raised, panel);
    banner->setObjectName(QStringLiteral("Panel2"));
    // Reaches past the 432-pixel panel on purpose of its coordinates: a child is clipped to its
    // parent, so 3 pixels are cut at the left, 3 at the right (-3 + 438 = 435) and 2 at the top.
    banner->setGeometry(-3, -2, 438, 74);
    toolkit::setBackground(banner, toolkit::colour::black);
    auto* title = new QLabel(banner);
    title->setObjectName(QStringLiteral("ProgramIcon"));
    title->setGeometry(10, 8, 417, 57);
    title->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    toolkit::whenFirstShown(title, [title] { title->setPixmap(toolkit::bannerTitlePicture()); });

    const QColor ink = toolkit::colour::black; // the window-text colour
    addText(panel, {"ProductName", {92, 80}, QStringLiteral("A Stock Price Anticipation Tool"), 16,
                    true, ink});
    addText(panel, {"Comments", {79, 186}, QStringLiteral("Email Comments to:"), 16, false, ink});
    addText(panel, {"Version", {281, 186}, QStringLiteral("Version: 3.0.2.100"), 16, false, ink});
    QLabel* mail = addText(panel, {"Label5", {42, 205}, toolkit::makerEmail(), 16, false,
                                   toolkit::colour::blue});
    QLabel* licence = addText(panel, {"LblLicense", {326, 208}, QStringLiteral("License"), 13,
                                      false, toolkit::colour::blue});
    // A label's font cannot be changed in place: the copy keeps the face and size set by addText,
    // gains the underline and is set back.
    QFont underlined = licence->font();
    underlined.setUnderline(true);
    licence->setFont(underlined);
    addText(panel, {"Copyright", {59, 258},
                    QStringLiteral("Results are arithmetic, not advice: every trading decision "
                                   "is your own."),
                    11, false, ink});

    auto* logo = new QLabel(panel);
    logo->setObjectName(QStringLiteral("Image1"));
    // The label does not scale its picture; it is drawn from the top left corner, and whatever
    // exceeds 257 by 65 is cut off.
    logo->setGeometry(87, 113, 257, 65);
    logo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    toolkit::whenFirstShown(logo, [logo] { logo->setPixmap(toolkit::makerLogoLight()); });

    for (QLabel* link : {logo, mail, licence})
        link->setCursor(Qt::PointingHandCursor);
    toolkit::setClickHandler(logo, [this] { Image1Click(); });
    toolkit::setClickHandler(mail, [this] { Label5Click(); });
    toolkit::setClickHandler(licence, [this] { LblLicenseClick(); });

    ok_ = new QPushButton(QStringLiteral("OK"), this);
    ok_->setObjectName(QStringLiteral("OKButton"));
    // Centred across the dialog, (442 - 75) / 2 = 183 rounded down, and below the panel, which
    // ends at 4 + 285 = 289.
    ok_->setGeometry(183, 305, 75, 25);
    // As the default button it answers Enter; holding the focus as well, it answers the space bar.
    ok_->setDefault(true);
    ok_->setFocus();
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
}

void TAboutBox::Image1Click() { app::shellOpen(app::makerHomePage()); }

void TAboutBox::Label5Click() { app::shellOpen(app::makerMailto()); }

void TAboutBox::LblLicenseClick() { app::shellOpen(app::licenceDocument()); }

// Runs on every show, not just the first, so a box that is shown again is placed afresh and starts
// with the focus on OK.
void TAboutBox::showEvent(QShowEvent* event)
{
    app::placeByFrame(this, [this] { app::centreOverOwner(this); });
    ok_->setFocus();
    QDialog::showEvent(event);
}
