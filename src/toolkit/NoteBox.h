#pragma once

#include <QLineEdit>

namespace toolkit {

// A box for the trader's own notes, usually the stock symbol: letters become capitals however
// they arrive (typed, pasted, dropped, set, from an input method), it is never a tab stop and
// no calculator reads it.
class NoteBox : public QLineEdit {
    Q_OBJECT
public:
    explicit NoteBox(QWidget* parent);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace toolkit
