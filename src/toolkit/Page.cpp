/*
 * Builds a page in two stages: the constructor makes a bare black panel, and ensureBuilt later
 * adds the title picture and calls the derived build(). That build() places controls through the
 * add functions, which turn design pixels into screen geometry with the host's scale and record a
 * tab position for the focusable controls and the lines. tabOrder and copyText then read the
 * finished panel, the first from the recorded positions, the second from where controls lie on
 * screen. ENTER in an input or picker goes through enterRule to the host.
 */
#include "toolkit/Page.h"

#include "toolkit/AppInfo.h"
#include "toolkit/Palette.h"
#include "toolkit/Artwork.h"
#include "toolkit/PageLayout.h"
#include "toolkit/Picture.h"
#include "toolkit/SheetSet.h"

#include <QLocale>
#include <QVBoxLayout>
#include <algorithm>

namespace toolkit {

// Only QFrame::Raised gives a raised inner bevel; every other shadow, Plain included, becomes a
// lowered one.
Page::Page(PageHost& host, const QString& pageName, const char* panelName, const char* pictureName,
           QFrame::Shadow innerBevel)
    : Page(host, pageName, panelName, pictureName,
           Bevels{Bevel::None, innerBevel == QFrame::Raised ? Bevel::Raised : Bevel::Lowered})
{
}

// The host is held by reference and the picture name as a bare pointer that is read only when the
// controls are made, so both must stay valid after construction.
Page::Page(PageHost& host, const QString& pageName, const char* panelName, const char* pictureName,
           Bevels bevels)
    : host_(host), panel_(new BevelPanel(bevels.outer, bevels.inner, this)),
      pictureName_(pictureName)
{
    setObjectName(pageName);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(panel_);
    panel_->setObjectName(QLatin1String(panelName));
    setBackground(panel_, colour::black);
}

bool Page::ensureBuilt()
{
    if (built_)
        return false;
    // Set before build() runs, so a call that comes back here while the controls are being made
    // returns false instead of making them twice.
    built_ = true;
    // Controls made on a panel already on the screen would stay hidden: the panel is hidden
    // while they are made, and shows them all, as at start-up, when it is shown again.
    const bool shown = panel_->isVisible();
    if (shown)
        panel_->hide();
    // The title picture is drawn at its natural size from the frame's top-left corner.
    QLabel* picture = addPicture(pictureName_, 1, 1, 139, 48, titlePicture());
    picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    build();
    // Every calculator of the page has been handed its controls by now, checked as it took them.
    for (const SheetSet* set : sheetSetsMade_)
        if (!set->isBound())
            qFatal("%s made its controls without handing over those of \"%s\", set %d",
                   qPrintable(objectName()), qPrintable(set->sheet().title), set->index() + 1);
    // Only a panel that was on screen is shown again here; one that was not visible was never
    // hidden by this function and appears together with its page.
    if (shown)
        panel_->show();
    return true;
}

std::vector<QWidget*> Page::tabOrder() const
{
    std::vector<std::pair<int, QWidget*>> sorted = tabs_;
    // The sort must be stable: controls with equal tab numbers keep the order they were made in.
    // Numbers 3, 1, 3 give the second control, then the first, then the third.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<QWidget*> order;
    order.reserve(sorted.size());
    for (const auto& entry : sorted)
        order.push_back(entry.second);
    return order;
}

QString Page::copyText() const
{
    QStringList lines;
    for (const auto& row : readingRows(panel_)) {
        QStringList cells;
        // A strip adds no cell, so a row of strips alone gives no line. A blank label still adds
        // an empty cell, which keeps the columns aligned: "High", "" and "12.50" become High, two
        // tabs, 12.50.
        for (const QWidget* w : row)
            if (!qobject_cast<const CalcStrip*>(w))
                cells << shownText(w);
        if (!cells.isEmpty())
            lines << cells.join(QLatin1Char('\t'));
    }
    // The last line is ended too; a page without readable rows yields a single line break.
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

// Labels and pictures are never recorded here, so tabOrder does not list them.
void Page::registerTab(QWidget* w, int tabOrder) { tabs_.emplace_back(tabOrder, w); }

QLabel* Page::addLabel(const LabelDef& def)
{
    const DesignScale& s = host_.scale();
    auto* label = new Caption(panel_);
    label->setText(QString::fromUtf8(def.caption));
    label->setObjectName(QLatin1String(def.name));
    label->setFont(designFont(def.face, s(def.font), def.bold));
    label->setScreenColour(def.ink);
    label->setAlignment((def.align == Align::Right    ? Qt::AlignRight
                         : def.align == Align::Center ? Qt::AlignHCenter
                                                      : Qt::AlignLeft)
                        | Qt::AlignTop);
    // Only a label without a design size is measured.
    const QSize hint = def.width > 0 && def.height > 0 ? QSize() : label->sizeHint();
    // The width is the difference of two scaled edges. At 13/16, left 16 and width 32 give 39 - 13
    // = 26, and a neighbour starting at 48 begins at 39, exactly where this label ends. A measured
    // size is already in screen pixels and is not scaled again; it depends on the text and font,
    // which therefore have to be set first.
    const int w = def.width > 0 ? s(def.left + def.width) - s(def.left) : hint.width();
    const int h = def.height > 0 ? s(def.top + def.height) - s(def.top) : hint.height();
    label->setGeometry(s(def.left), s(def.top), w, h);
    return label;
}

void Page::addLabels(const std::vector<LabelDef>& defs)
{
    for (const LabelDef& def : defs)
        addLabel(def);
}

PriceEdit* Page::addInput(const InputDef& def)
{
    const DesignScale& s = host_.scale();
    auto* box = new PriceEdit(panel_);
    box->setObjectName(QLatin1String(def.name));
    box->setGeometry(s.rect(def.left, def.top, def.width, def.height));
    box->setFont(designFont(def.face, s(def.font), def.bold));
    box->setText(QString::fromUtf8(def.text));
    box->setTextMargins(0, 0, 0, 0);
    setBackground(box, colour::yellow);
    setFontColour(box, colour::black);
    // The captured pointers stay valid as long as the handler can run, because the box is a child
    // of the panel and the panel a child of this page.
    box->setEnterHandler([this, box] { enterRule(box); });
    registerTab(box, def.tabOrder);
    return box;
}

NoteBox* Page::addNoteBox(const char* name, int left, int top, int width, int height,
                          int tabOrder, int font, Face face)
{
    const DesignScale& s = host_.scale();
    auto* box = new NoteBox(panel_);
    box->setObjectName(QLatin1String(name));
    box->setGeometry(s.rect(left, top, width, height));
    box->setFont(designFont(face, s(font), true));
    box->setTextMargins(0, 0, 0, 0);
    setBackground(box, colour::white);
    setFontColour(box, colour::black);
    // A note box gets a tab position but no ENTER handler, unlike inputs and pickers.
    registerTab(box, tabOrder);
    return box;
}

CalcStrip* Page::addStrip(const char* name, int left, int top, int width, int height,
                          int tabOrder, Handler onClick)
{
    auto* strip = new CalcStrip(panel_);
    strip->setObjectName(QLatin1String(name));
    strip->setGeometry(host_.scale().rect(left, top, width, height));
    strip->setClickHandler(std::move(onClick));
    registerTab(strip, tabOrder);
    return strip;
}

DatePicker* Page::addPicker(const char* name, int left, int top, int width, int height,
                            int tabOrder)
{
    const DesignScale& s = host_.scale();
    auto* picker = new DatePicker(panel_);
    picker->setObjectName(QLatin1String(name));
    picker->setGeometry(s.rect(left, top, width, height));
    picker->setFont(designFont(Face::Arial, s(17), true));
    setBackground(picker, colour::yellow);
    setFontColour(picker, colour::blue);
    picker->setEnterHandler([this, picker] { enterRule(picker); });
    registerTab(picker, tabOrder);
    return picker;
}

QLabel* Page::addPicture(const char* name, int left, int top, int width, int height,
                         const QPixmap& pixmap)
{
    auto* picture = new Picture(panel_);
    picture->setObjectName(QLatin1String(name));
    // Only the rectangle is scaled, not the pixmap: one larger than the rectangle is cut off at
    // the right and bottom.
    picture->setGeometry(host_.scale().rect(left, top, width, height));
    picture->setPixmap(pixmap);
    picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return picture;
}

QFrame* Page::addLine(const char* name, int left, int top, int width, int height, int tabOrder,
                      bool silver)
{
    auto* line = new QFrame(panel_);
    line->setObjectName(QLatin1String(name));
    line->setGeometry(host_.scale().rect(left, top, width, height));
    line->setFocusPolicy(Qt::NoFocus);
    // Clicks pass through the line to whatever lies beneath it.
    line->setAttribute(Qt::WA_TransparentForMouseEvents);
    if (silver) {
        setBackground(line, colour::silver);
        line->setFrameShape(QFrame::NoFrame);
    } else {
        // An uncaptioned group box squeezed to a line: its etched frame on the black panel.
        setBackground(line, colour::black);
        line->setFrameShape(QFrame::Box);
        line->setFrameShadow(QFrame::Sunken);
        // Starts from the line's current palette, so that only the two colours of the etched edge
        // change.
        QPalette pal = line->palette();
        pal.setColor(QPalette::Light, colour::white);
        pal.setColor(QPalette::Dark, QColor(128, 128, 128));
        line->setPalette(pal);
    }
    // Lines take a tab position although they refuse focus, so whoever walks tabOrder has to skip
    // them.
    registerTab(line, tabOrder);
    return line;
}

} // namespace toolkit
