#pragma once

#include "toolkit/WidgetEvents.h"

#include <QDateEdit>
#include <QLocale>
#include <optional>

namespace toolkit {

// A date typed whole, as traders write one: "1 Jan 2002" (the month's name or its short name,
// in English or the locale's language, in any case), "01.03.2002" (day, month, year),
// "2002-03-01", or the locale's short or long format (without the weekday: "1. März 2002");
// a two-digit year is one of 1950 … 2049.
// Nothing for any other text.
std::optional<QDate> typedDate(const QString& text, const QLocale& locale);

// A date picker: date only, in the locale's short format with a four-digit year, with a
// drop-down month calendar; never empty, it starts on today's date. ENTER is consumed and
// runs the picker's handler; every other key edits the date as usual. A date may also be typed
// over the whole text in any form typedDate reads: it is the picker's date at ENTER or when
// the focus leaves. The mouse wheel leaves the date alone: a date changes only by typing,
// keyboard steps or the calendar.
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
    void focusOutEvent(QFocusEvent* event) override;
    QValidator::State validate(QString& input, int& pos) const override;

private:
    // Widens the picker, keeping its left edge, until the longest date of its format fits.
    void fitDate();
    void styleCalendar();

    // A date typed over the whole text: the typed text becomes the date, or else the date
    // before is shown again.
    void takeTypedDate();

    Handler onEnter_;
    bool typingWhole_ = false; // the text is being typed as a whole, not by its sections
    bool calendarStyled_ = false;
};

} // namespace toolkit
