#include "toolkit/DatePicker.h"

#include "toolkit/CalcGuard.h"
#include "core/DayNumber.h"

#include <QCalendarWidget>
#include <QKeyEvent>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QWheelEvent>
#include <algorithm>

namespace toolkit {

DatePicker::DatePicker(QWidget* parent) : QDateEdit(parent)
{
    setCalendarPopup(true);
    setDisplayFormat(core::shortDateFormat(locale()));
    setFocusPolicy(Qt::StrongFocus);
    setDate(QDate::currentDate());
}

void DatePicker::styleCalendar()
{
    // The month calendar is built when it first drops down, not at start-up: five pickers'
    // calendars would cost the first screen time and memory it does not need.
    if (calendarStyled_)
        return;
    calendarStyled_ = true;
    if (QCalendarWidget* calendar = calendarWidget()) {
        calendar->setGridVisible(false);
        calendar->setStyleSheet(QStringLiteral(
            "#qt_calendar_navigationbar { background-color: #0000ff; }"
            "#qt_calendar_navigationbar QToolButton { color: white; }"));
    }
}

void DatePicker::mousePressEvent(QMouseEvent* event)
{
    styleCalendar();
    QDateEdit::mousePressEvent(event);
}

void DatePicker::wheelEvent(QWheelEvent* event)
{
    // A turn of the wheel over a picker, meant to scroll past it, would step its date and,
    // on a sequence pivot, rewrite its eight dates. The picker lets the turn go by, as a
    // label would: the page behind it scrolls nothing either.
    event->ignore();
}

void DatePicker::pressEnter()
{
    if (onEnter_)
        runGuarded(onEnter_);
}

bool DatePicker::event(QEvent* event)
{
    // ENTER is the picker's own: no shortcut or default button may take it first.
    if (event->type() == QEvent::ShortcutOverride && isEnterKey(static_cast<QKeyEvent*>(event))) {
        event->accept();
        return true;
    }
    return QDateEdit::event(event);
}

void DatePicker::keyPressEvent(QKeyEvent* event)
{
    // The date editor would act on ENTER itself and then pass it on to the window; here it
    // runs the picker's handler and goes no further.
    if (isEnterKey(event)) {
        event->accept();
        pressEnter();
        return;
    }
    styleCalendar(); // F4 and Alt+Down drop the calendar down too
    QDateEdit::keyPressEvent(event);
}

void DatePicker::changeEvent(QEvent* event)
{
    QDateEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        fitDate();
}

void DatePicker::fitDate()
{
    // The longest text over every month (names differ in width) and two-digit days.
    const QFontMetrics fm(font());
    int text = 0;
    for (int month = 1; month <= 12; ++month)
        text = std::max(text, fm.horizontalAdvance(textFromDateTime(QDateTime(
                                  QDate(2000, month, 28), QTime(0, 0)))));
    text += fm.horizontalAdvance(QLatin1Char(' ')) + 2; // room for the cursor
    // With its calendar button the picker is drawn as an editable combo box.
    QStyleOptionComboBox option;
    option.initFrom(this);
    option.editable = true;
    option.frame = hasFrame();
    const QSize needed = style()->sizeFromContents(QStyle::CT_ComboBox, &option,
                                                   QSize(text, height()), this);
    if (needed.width() > width())
        resize(needed.width(), height());
}

} // namespace toolkit
