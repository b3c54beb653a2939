#pragma once

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <functional>

namespace app {

using Handler = std::function<void()>;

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

// A calculation strip: a push button without caption, a few pixels high, pressed by a click,
// or by ENTER or the space bar while it has the focus.
class CalcStrip : public QPushButton {
    Q_OBJECT
public:
    explicit CalcStrip(QWidget* parent);
    void setClickHandler(Handler handler);
};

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

// Colours as the window's design fixes them; printing reads them back to restore the screen.
void setFontColour(QWidget* widget, const QColor& colour);
QColor fontColour(const QWidget* widget);
void setBackground(QWidget* widget, const QColor& colour);
QColor background(const QWidget* widget);

// The colour a label shows on screen, kept on the label itself so that printing can put it back.
void setScreenColour(QLabel* label, const QColor& colour);
QColor screenColour(const QLabel* label);

// Writes a result. A right-aligned result keeps its right edge and grows to the left when its
// text is wider than the design width, so no digit is ever cut off.
void writeResult(QLabel* label, const QString& text);
// The width writeResult grows a right-aligned result to for this text; a label at least this
// wide shows the text whole and is never grown for it.
int resultWidth(const QLabel* label, const QString& text);

} // namespace app

namespace app {
// Runs a handler when the widget is clicked with the left button (labels take clicks too).
void setClickHandler(QWidget* widget, Handler handler);
// Runs `work` once, when the widget is first shown: as its window is first shown. Windows made
// at start-up and shown later measure their texts and decode their pictures only then.
void whenFirstShown(QWidget* widget, Handler work);
} // namespace app
