#include "printing/PaperColours.h"

#include "toolkit/AppInfo.h"
#include "toolkit/Palette.h"
#include "toolkit/Caption.h"

#include "toolkit/DatePicker.h"
#include "toolkit/Picture.h"
#include "toolkit/Page.h"
#include "toolkit/PriceEdit.h"

#include <QAbstractSpinBox>
#include <algorithm>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>

namespace printing {
namespace {

bool isPicture(const QLabel* label) { return qobject_cast<const toolkit::Picture*>(label); }

// The yellow input boxes and date pickers print white; note boxes keep their white.
bool printsWhite(const QWidget* w)
{
    return qobject_cast<const toolkit::PriceEdit*>(w) || qobject_cast<const toolkit::DatePicker*>(w);
}

// A label that belongs to another control (a date picker's parts, its calendar pop-up) is no
// caption of the page.
bool isPartOfControl(const QWidget* w, const QWidget* panel)
{
    for (const QWidget* p = w->parentWidget(); p && p != panel; p = p->parentWidget()) {
        if (qobject_cast<const QAbstractSpinBox*>(p) || qobject_cast<const QLineEdit*>(p)
            || p->isWindow())
            return true;
    }
    return false;
}

// A box's background. A date picker's text field paints its own background while a style sheet
// is in force above it (the tab strip has one), so it gets the colour as well.
void setBoxBackground(QWidget* box, const QColor& colour)
{
    toolkit::setBackground(box, colour);
    if (qobject_cast<QAbstractSpinBox*>(box)) {
        if (auto* field = box->findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly)) {
            QPalette pal = field->palette();
            pal.setColor(QPalette::Base, colour);
            field->setPalette(pal);
        }
    }
}

} // namespace

PaperColours::PaperColours(const std::vector<QFrame*>& panels,
                           const std::vector<const QLabel*>& valueColoured)
    : valueColoured_(valueColoured)
{
    for (QFrame* panel : panels) {
        if (!panel)
            continue;
        panels_.push_back({panel, toolkit::background(panel)});
        for (QLabel* label : panel->findChildren<QLabel*>()) {
            if (isPicture(label) || isPartOfControl(label, panel))
                continue;
            // A label keeps its design colour on itself; one that does not is taken as it is.
            const QColor screen = toolkit::screenColour(label);
            captions_.push_back({label, screen.isValid() ? screen : toolkit::fontColour(label)});
        }
        for (QWidget* w : panel->findChildren<QWidget*>()) {
            if (printsWhite(w))
                boxes_.push_back({w, toolkit::background(w)});
        }
    }
}

void PaperColours::toPaper()
{
    for (const auto& p : panels_) {
        if (p.widget)
            toolkit::setBackground(p.widget, toolkit::colour::white);
    }
    for (const auto& c : captions_) {
        if (c.widget)
            toolkit::setFontColour(c.widget, toolkit::colour::black);
    }
    for (const auto& b : boxes_) {
        if (b.widget)
            setBoxBackground(b.widget, toolkit::colour::white);
    }
}

void PaperColours::toScreen()
{
    for (const auto& p : panels_) {
        if (p.widget)
            toolkit::setBackground(p.widget, p.screen);
    }
    for (const auto& c : captions_) {
        if (c.widget && !carriesValue(c.widget))
            toolkit::setFontColour(c.widget, c.screen);
    }
    for (const auto& b : boxes_) {
        if (b.widget)
            setBoxBackground(b.widget, b.screen);
    }
}

} // namespace printing

namespace printing {

bool PaperColours::carriesValue(const QLabel* label) const
{
    return std::find(valueColoured_.begin(), valueColoured_.end(), label) != valueColoured_.end();
}

} // namespace printing
