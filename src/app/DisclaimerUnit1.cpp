/*
 * Shows the risk disclaimer as a fixed-size dialog that stays on top: a picture and two warning
 * lines, a scrolling text, the maker's logo and an OK button. The constructor lays everything out
 * at fixed pixel positions and fills the text box from disclaimerText, while text measuring and
 * picture loading are put off until the widgets are first shown. Showing the dialog places it and
 * gives OK the focus, so ENTER closes it at once. A click on the logo leads through Image2Click to
 * the maker's home page.
 */
#include "app/DisclaimerUnit1.h"

#include "toolkit/AppInfo.h"
#include "toolkit/Artwork.h"
#include "toolkit/Palette.h"
#include "toolkit/WidgetEvents.h"
#include "toolkit/DesignScale.h"
#include "app/OopsDialog.h"
#include "app/ShellOpen.h"
#include "app/WindowSystem.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// Makes a label owned by the dialog. The size in `geometry` chooses between two layouts: a real
// size gives a fixed box in which the text wraps, while a zero width or height gives a position
// alone and leaves the size to the text.
QLabel* addLabel(QWidget* owner, const char* name, const QRect& geometry, const QString& text,
                 int font, bool bold, const QColor& colour, Qt::Alignment align)
{
    auto* label = new QLabel(text, owner);
    label->setObjectName(QLatin1String(name));
    label->setFont(toolkit::designFont(toolkit::Face::Sans, font, bold));
    toolkit::setFontColour(label, colour);
    label->setAlignment(align);
    label->setWordWrap(true);
    // QSize::isEmpty is true as soon as either side is zero or less. {92, 67, 0, 0} therefore puts
    // the label's top left corner at (92, 67), and wrapping goes off so that the text stays on one
    // line when the label is fitted to it.
    if (geometry.size().isEmpty()) {
        label->setWordWrap(false);
        label->move(geometry.topLeft());
        toolkit::whenFirstShown(label, [label] { label->adjustSize(); });
    } else {
        label->setGeometry(geometry);
    }
    return label;
}

} // namespace

QString TDisclaimer::disclaimerText()
{
    const QStringList paragraphs = {
        QStringLiteral(
            "HELIXOR 3 FIBONACCI CALCULATOR IS PROVIDED \"AS IS\", WITHOUT WARRANTY OF ANY KIND, "
            "EXPRESS OR IMPLIED, AND YOU USE IT ENTIRELY AT YOUR OWN RISK. THE AUTHOR CANNOT BE "
            "HELD LIABLE FOR ANY TRADING DECISION YOU MAKE ON THE STRENGTH OF ITS RESULTS OR OF "
            "ITS INSTRUCTIONS."),
        QStringLiteral(
            "Trading securities is not for everyone. The rewards it can bring are large, and so "
            "are its risks: a trader can lose every dollar put into the market."),
        QStringLiteral(
            "You, and you alone, are responsible for any losses you suffer. Every cost and every "
            "risk of trading on the strategies this calculator computes, or on those its "
            "instruction files describe, is yours to bear."),
        QStringLiteral(
            "Helixor is only a mathematical tool. It puts the market's emotions, as prices show "
            "them, into an orderly set of levels and dates, and it cannot be the only thing you "
            "rely on. Every decision to buy, to sell or to stay out rests with you."),
        QStringLiteral(
            "Never put money at risk unless you understand what you are doing and why you are "
            "doing it."),
        QStringLiteral(
            "No chart pattern works every time. Before you enter a trade, know how you will "
            "leave it: place a protective stop-loss order or settle on an exit strategy first."),
        QStringLiteral(
            "Do your own research, and test any new technique thoroughly before you trade with "
            "it."),
        QStringLiteral(
            "Helixor rests on classic Fibonacci trading theory. It is offered for information "
            "only, and it may also reflect methods of the author's own that go beyond that "
            "theory."),
        QStringLiteral(
            "According to SEC regulations, the Author must disclose, at a minimum, that:\n"
            "\n"
            "1. The Author is not a professional financial advisor.\n"
            "\n"
            "2. Helixor is for entertainment purposes only; nothing in it is financial advice.\n"
            "\n"
            "3. The Author may or may not trade the securities mentioned in the help files.\n"
            "\n"
            "4. Traders should consult their own financial advisors, and each trader is "
            "responsible for his or her own trading decisions."),
        QStringLiteral("Please report any problem you find, or any suggestion you have, by "
                       "e-mail to %1. Thank you.")
            .arg(toolkit::makerEmail()),
    };
    // Ten paragraphs get nine blank lines between them. The numbered points are a single paragraph
    // and carry their own line breaks, so a point added there must bring its own blank line.
    return paragraphs.join(QStringLiteral("\n\n"));
}

TDisclaimer::TDisclaimer(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint
                         | Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint)
{
    setObjectName(QStringLiteral("TDisclaimer"));
    setWindowTitle(QStringLiteral("Disclaimer"));
    setFixedSize(523, 468); // laid out in screen pixels at 96 pixels per inch
    toolkit::setBackground(this, toolkit::colour::black);

    auto* title = new QLabel(this);
    title->setObjectName(QStringLiteral("Image1"));
    title->setGeometry(53, 9, 418, 54);
    title->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    toolkit::whenFirstShown(title, [title] { title->setPixmap(toolkit::bannerTitlePicture()); });

    addLabel(this, "Label1", {92, 67, 0, 0}, QStringLiteral("TRADING STOCKS INVOLVES RISK"), 20,
             true, toolkit::colour::red, Qt::AlignLeft | Qt::AlignTop);
    addLabel(this, "Label2", {29, 92, 462, 40},
             QStringLiteral("The Author cannot be held liable for any trading decisions based "
                            "on Helixor results or Instructions."),
             16, true, toolkit::colour::red, Qt::AlignHCenter | Qt::AlignTop);

    // Readable, scrollable and selectable with the mouse, but never changed and never a tab stop.
    memo_ = new QPlainTextEdit(this);
    memo_->setObjectName(QStringLiteral("Memo1"));
    memo_->setGeometry(21, 132, 481, 201);
    memo_->setFont(toolkit::designFont(toolkit::Face::Sans, 13, false));
    memo_->setReadOnly(true);
    // setReadOnly chooses interaction flags of its own, so this call has to come after it or the
    // keyboard selection would be lost again.
    memo_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    memo_->setFocusPolicy(Qt::ClickFocus);
    memo_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Lines wrap at the box's width, so hiding this bar puts no text out of reach.
    memo_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // A changed copy of the box's own palette keeps its other roles, such as the selection
    // colours.
    QPalette palette = memo_->palette();
    palette.setColor(QPalette::Base, toolkit::colour::white);
    palette.setColor(QPalette::Text, toolkit::colour::maroon);
    memo_->setPalette(palette);
    memo_->setPlainText(disclaimerText());

    auto* logo = new QLabel(this);
    logo->setObjectName(QStringLiteral("Image2"));
    logo->setGeometry(144, 346, 239, 70);
    logo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    toolkit::whenFirstShown(logo, [logo] { logo->setPixmap(toolkit::makerLogoDark()); });
    logo->setCursor(Qt::PointingHandCursor);
    toolkit::setClickHandler(logo, [this] { Image2Click(); });

    // The logo ends at 346 + 70 = 416 and this label starts at 414. Made later, it lies above the
    // logo in the two rows they share.
    addLabel(this, "Label3", {10, 414, 503, 50},
             QStringLiteral("Every price, level and date Helixor shows is arithmetic on the "
                            "numbers you type.\nIt is not a recommendation to buy or sell."),
             11, false, toolkit::colour::white, Qt::AlignHCenter | Qt::AlignVCenter);

    ok_ = new QPushButton(QStringLiteral("OK"), this);
    ok_->setObjectName(QStringLiteral("OKBtn"));
    // The button covers rows 337 to 362 and the logo starts at 346, so they overlap in 17 rows,
    // where a click must reach the button.
    ok_->setGeometry(224, 337, 75, 26);
    ok_->setFont(toolkit::designFont(toolkit::Face::Sans, 16, true));
    ok_->setDefault(true);
    ok_->setFocus();
    ok_->raise(); // the button lies over the top of the logo
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
}

void TDisclaimer::Image2Click() { app::shellOpen(app::makerHomePage()); }

void TDisclaimer::showEvent(QShowEvent* event)
{
    app::placeByFrame(this, [this] { app::centreOverOwner(this); });
    // The dialog can be shown again after a click in the text box took the focus, so OK gets it
    // back at every show.
    ok_->setFocus();
    QDialog::showEvent(event);
}
