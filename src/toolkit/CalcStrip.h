#pragma once

#include "toolkit/WidgetEvents.h"

#include <QPushButton>

namespace toolkit {

// A calculation strip: a push button without caption, a few pixels high, pressed by a click,
// or by ENTER or the space bar while it has the focus.
class CalcStrip : public QPushButton {
    Q_OBJECT
public:
    explicit CalcStrip(QWidget* parent);
    void setClickHandler(Handler handler);
};

} // namespace toolkit
