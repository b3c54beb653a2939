#pragma once

#include "toolkit/WidgetEvents.h"

#include <QLineEdit>

namespace toolkit {

// A yellow input box. ENTER is consumed and runs the box's handler (the ENTER rule, or the
// ENTER rule followed by a computation); every other key is typed as usual.
class PriceEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit PriceEdit(QWidget* parent);
    void setEnterHandler(Handler handler) { onEnter_ = std::move(handler); }
    void pressEnter();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    Handler onEnter_;
};

} // namespace toolkit
