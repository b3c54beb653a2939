#include "toolkit/PriceEdit.h"

#include "toolkit/CalcGuard.h"

#include <QKeyEvent>

namespace toolkit {

PriceEdit::PriceEdit(QWidget* parent) : QLineEdit(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setFrame(true);
}

void PriceEdit::pressEnter()
{
    if (onEnter_)
        runGuarded(onEnter_);
}

bool PriceEdit::event(QEvent* event)
{
    // ENTER is the box's own: it is not looked up among the window's shortcuts first.
    if (event->type() == QEvent::ShortcutOverride && isEnterKey(static_cast<QKeyEvent*>(event))) {
        event->accept();
        return true;
    }
    return QLineEdit::event(event);
}

void PriceEdit::keyPressEvent(QKeyEvent* event)
{
    if (isEnterKey(event)) {
        event->accept();
        pressEnter();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

} // namespace toolkit
