#include "toolkit/CalcStrip.h"

#include "toolkit/CalcGuard.h"

namespace toolkit {

CalcStrip::CalcStrip(QWidget* parent) : QPushButton(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setAutoDefault(true); // ENTER presses the focused strip, as space does
}

void CalcStrip::setClickHandler(Handler handler)
{
    connect(this, &QPushButton::clicked, this, [h = std::move(handler)] { runGuarded(h); });
}

} // namespace toolkit
