#include "printing/PaperColours.h"

#include "app/AppInfo.h"
#include "app/Controls.h"

#include <QAbstractSpinBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>

namespace printing {
namespace {

const char* const kFiveDayResults[] = {"MATOTAL", "Percent1", "MATOTALb", "Percent1b"};

bool isPicture(const QLabel* label) { return label->property("picture").toBool(); }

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
    app::setBackground(box, colour);
    if (qobject_cast<QAbstractSpinBox*>(box)) {
        if (auto* field = box->findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly)) {
            QPalette pal = field->palette();
            pal.setColor(QPalette::Base, colour);
            field->setPalette(pal);
        }
    }
}

QColor storedColour(const QWidget* w, const char* property, const QColor& fallback)
{
    const QVariant v = w->property(property);
    return v.isValid() ? v.value<QColor>() : fallback;
}

} // namespace

bool isFiveDayResult(const QLabel* label)
{
    for (const char* name : kFiveDayResults) {
        if (label->objectName() == QLatin1String(name))
            return true;
    }
    return false;
}

PaperColours::PaperColours(const std::vector<QFrame*>& panels)
{
    for (QFrame* panel : panels) {
        if (!panel)
            continue;
        panels_.push_back({panel, storedColour(panel, "screenBackground", app::colour::black)});
        for (QLabel* label : panel->findChildren<QLabel*>()) {
            if (isPicture(label) || isPartOfControl(label, panel))
                continue;
            // A label keeps its design colour on itself; one that does not is taken as it is.
            const QColor screen = app::screenColour(label);
            captions_.push_back({label, screen.isValid() ? screen : app::fontColour(label)});
        }
        for (QWidget* w : panel->findChildren<QWidget*>()) {
            if (w->property("paperWhite").toBool())
                boxes_.push_back({w, storedColour(w, "screenBackground", app::colour::yellow)});
        }
    }
}

void PaperColours::toPaper()
{
    for (const auto& p : panels_) {
        if (p.widget)
            app::setBackground(p.widget, app::colour::white);
    }
    for (const auto& c : captions_) {
        if (c.widget)
            app::setFontColour(c.widget, app::colour::black);
    }
    for (const auto& b : boxes_) {
        if (b.widget)
            setBoxBackground(b.widget, app::colour::white);
    }
}

void PaperColours::toScreen()
{
    for (const auto& p : panels_) {
        if (p.widget)
            app::setBackground(p.widget, p.screen);
    }
    for (const auto& c : captions_) {
        if (c.widget && !isFiveDayResult(c.widget))
            app::setFontColour(c.widget, c.screen);
    }
    for (const auto& b : boxes_) {
        if (b.widget)
            setBoxBackground(b.widget, b.screen);
    }
}

} // namespace printing
