#include "toolkit/NoteBox.h"

#include <QKeyEvent>
#include <QValidator>

namespace toolkit {

namespace {

// Turns a note box's text into capitals whatever put it there: the box runs every change
// through its validator, a paste, a drop, a set text and an input method's commit included.
// The cursor keeps its place among the letters, also where a capital is longer than its
// small letter (the sharp s becomes SS).
class CapitalsValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override
    {
        QString upper = input.toUpper();
        if (upper != input) {
            pos = int(input.left(pos).toUpper().size());
            input = std::move(upper);
        }
        return Acceptable;
    }
};

} // namespace

NoteBox::NoteBox(QWidget* parent) : QLineEdit(parent)
{
    setFocusPolicy(Qt::ClickFocus);
    setValidator(new CapitalsValidator(this));
}

void NoteBox::keyPressEvent(QKeyEvent* event)
{
    // A typed letter goes in as a capital at once, so that the box's undo steps back over
    // what was typed (a text the validator has to correct starts a new undo history).
    const QString upper = event->text().toUpper();
    if (upper != event->text()) {
        QKeyEvent capital(event->type(), event->key(), event->modifiers(), upper,
                          event->isAutoRepeat(), static_cast<ushort>(event->count()));
        QLineEdit::keyPressEvent(&capital);
        event->setAccepted(capital.isAccepted());
        return;
    }
    QLineEdit::keyPressEvent(event);
}

} // namespace toolkit
