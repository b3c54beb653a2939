#include "app/Controls.h"

#include "app/CalcGuard.h"
#include "core/DayNumber.h"

#include <QCalendarWidget>
#include <QFontMetricsF>
#include <QHash>
#include <QKeyEvent>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QValidator>
#include <QWheelEvent>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace app {
namespace {

bool isEnter(const QKeyEvent* event)
{
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

const char* const kScreenColour = "screenColour";

} // namespace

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
    if (event->type() == QEvent::ShortcutOverride && isEnter(static_cast<QKeyEvent*>(event))) {
        event->accept();
        return true;
    }
    return QLineEdit::event(event);
}

void PriceEdit::keyPressEvent(QKeyEvent* event)
{
    if (isEnter(event)) {
        event->accept();
        pressEnter();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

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

CalcStrip::CalcStrip(QWidget* parent) : QPushButton(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setAutoDefault(true); // ENTER presses the focused strip, as space does
}

void CalcStrip::setClickHandler(Handler handler)
{
    connect(this, &QPushButton::clicked, this, [h = std::move(handler)] { runGuarded(h); });
}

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
    if (event->type() == QEvent::ShortcutOverride && isEnter(static_cast<QKeyEvent*>(event))) {
        event->accept();
        return true;
    }
    return QDateEdit::event(event);
}

void DatePicker::keyPressEvent(QKeyEvent* event)
{
    // The date editor would act on ENTER itself and then pass it on to the window; here it
    // runs the picker's handler and goes no further.
    if (isEnter(event)) {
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

void setFontColour(QWidget* widget, const QColor& colour)
{
    // Labels of one colour on one panel share one palette instead of each making its own.
    static QHash<std::pair<qint64, QRgb>, QPalette> made;
    const QPalette& current = widget->palette();
    const std::pair<qint64, QRgb> key(current.cacheKey(), colour.rgba());
    auto it = made.constFind(key);
    if (it == made.constEnd()) {
        QPalette pal = current;
        pal.setColor(QPalette::WindowText, colour);
        pal.setColor(QPalette::Text, colour);
        pal.setColor(QPalette::ButtonText, colour);
        it = made.insert(key, pal);
    }
    widget->setPalette(*it);
}

QColor fontColour(const QWidget* widget)
{
    return widget->palette().color(QPalette::WindowText);
}

void setBackground(QWidget* widget, const QColor& colour)
{
    QPalette pal = widget->palette();
    pal.setColor(QPalette::Window, colour);
    pal.setColor(QPalette::Base, colour);
    widget->setPalette(pal);
    widget->setAutoFillBackground(true);
}

QColor background(const QWidget* widget)
{
    if (qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget))
        return widget->palette().color(QPalette::Base);
    return widget->palette().color(QPalette::Window);
}

void setScreenColour(QLabel* label, const QColor& colour)
{
    label->setProperty(kScreenColour, colour);
    setFontColour(label, colour);
}

QColor screenColour(const QLabel* label)
{
    return label->property(kScreenColour).value<QColor>();
}

namespace {

// The characters results are written with: digits, signs, decimal separators, the exponent's
// E, blanks and the separators of a short date.
constexpr char kResultChars[] = "0123456789.,-+E/ ";
constexpr int kResultCharCount = sizeof kResultChars - 1;

// A result text's width as the sum of its characters' advances in the label's font, or -1
// when it holds another character (a month's name, say). Shaping every text as a whole would
// cost a press more than writing its labels; the advances are measured once per font.
qreal quickWidth(const QLabel* label, const QString& text)
{
    using Advances = std::array<qreal, kResultCharCount>;
    static QHash<QFont, Advances> advancesOfFont;
    // A press writes label after label in one font: the last font's advances are kept at hand,
    // as comparing two fonts costs far less than hashing one.
    static QFont lastFont;
    static Advances last{};
    static bool haveLast = false;
    const QFont& font = label->font();
    if (!haveLast || !(font == lastFont)) {
        auto it = advancesOfFont.find(font);
        if (it == advancesOfFont.end()) {
            const QFontMetricsF fm(font, label);
            Advances advances{};
            for (int i = 0; i < kResultCharCount; ++i)
                advances[i] = fm.horizontalAdvance(QLatin1Char(kResultChars[i]));
            it = advancesOfFont.insert(font, advances);
        }
        lastFont = font;
        last = *it;
        haveLast = true;
    }
    qreal width = 0;
    for (const QChar ch : text) {
        const char* at = ch.unicode() > 0 && ch.unicode() < 128
                             ? std::strchr(kResultChars, static_cast<char>(ch.unicode()))
                             : nullptr;
        if (!at)
            return -1;
        width += last[at - kResultChars];
    }
    return width;
}

// Wide enough for the text as a whole, with a pixel to spare, and for the quick check's sum of
// advances, so that the same text written again passes that check unmeasured.
int grownWidth(int needed, qreal quick)
{
    const int quickNeeded = quick >= 0 ? static_cast<int>(std::ceil(quick)) + 2 : 0;
    return std::max(needed, quickNeeded);
}

} // namespace

int resultWidth(const QLabel* label, const QString& text)
{
    return grownWidth(label->fontMetrics().horizontalAdvance(text) + 1, quickWidth(label, text));
}

void writeResult(QLabel* label, const QString& text)
{
    label->setText(text);
    if (!(label->alignment() & Qt::AlignRight))
        return;
    const QRect g = label->geometry();
    // A text that fits by its characters' advances, with a pixel to spare for rounding and
    // kerning, fits: only a text that may not is measured as a whole.
    const qreal quick = quickWidth(label, text);
    if (quick >= 0 && std::ceil(quick) + 2 <= g.width())
        return;
    const int needed = label->fontMetrics().horizontalAdvance(text) + 1;
    if (needed > g.width()) {
        const int width = grownWidth(needed, quick);
        label->setGeometry(g.right() + 1 - width, g.y(), width, g.height());
    }
}

} // namespace app

#include <QMouseEvent>

namespace app {
namespace {

class ClickFilter : public QObject {
public:
    ClickFilter(QObject* parent, Handler handler) : QObject(parent), handler_(std::move(handler)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonRelease
            && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            auto* w = static_cast<QWidget*>(watched);
            if (w->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint()))
                runGuarded(handler_);
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    Handler handler_;
};

class FirstShowFilter : public QObject {
public:
    FirstShowFilter(QObject* parent, Handler work) : QObject(parent), work_(std::move(work)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && work_) {
            watched->removeEventFilter(this);
            const Handler work = std::move(work_);
            work_ = nullptr;
            work();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    Handler work_;
};

} // namespace

void setClickHandler(QWidget* widget, Handler handler)
{
    widget->installEventFilter(new ClickFilter(widget, std::move(handler)));
}

void whenFirstShown(QWidget* widget, Handler work)
{
    widget->installEventFilter(new FirstShowFilter(widget, std::move(work)));
}

} // namespace app
