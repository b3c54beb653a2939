#pragma once

#include "toolkit/WidgetEvents.h"

#include <QDateEdit>

namespace toolkit {

// A date picker: date only, in the locale's short format with a four-digit year, with a
// drop-down month calendar; never empty, it starts on today's date. ENTER is consumed and
// runs the picker's handler; every other key edits the date as usual. The mouse wheel leaves
// the date alone: a date changes only by typing, keyboard steps or the calendar.
class DatePicker : public QDateEdit {
    Q_OBJECT
public:
    explicit DatePicker(QWidget* parent);
    void setEnterHandler(Handler handler) { onEnter_ = std::move(handler); }
    void pressEnter();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Widens the picker, keeping its left edge, until the longest date of its format fits.
    void fitDate();
    void styleCalendar();

    Handler onEnter_;
    bool calendarStyled_ = false;
};

} // namespace toolkit
