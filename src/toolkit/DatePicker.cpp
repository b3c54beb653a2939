#include "toolkit/DatePicker.h"

#include "toolkit/CalcGuard.h"
#include "core/DayNumber.h"

#include <QCalendarWidget>
#include <QCoreApplication>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QKeyEvent>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QWheelEvent>
#include <algorithm>

namespace toolkit {
namespace {

// 1950 … 2049 for a two-digit year, as the bar reader takes one.
QDate widened(QDate date, const QString& format)
{
    if (date.isValid() && !format.contains(QLatin1String("yyyy")) && format.contains(QLatin1String("yy")))
        date = date.addYears(date.year() < 1950 ? 100 : 0);
    return date;
}

} // namespace

std::optional<QDate> typedDate(const QString& text, const QLocale& locale)
{
    const QString typed = text.simplified();
    if (typed.isEmpty())
        return std::nullopt;
    const QString shortFormat = locale.dateFormat(QLocale::ShortFormat);
    // The long format without its weekday: "1. März 2002", "March 1, 2002".
    QString longFormat = locale.dateFormat(QLocale::LongFormat);
    longFormat.remove(QRegularExpression(QStringLiteral("d{4}[,.]?\\s*")));
    const QStringList formats = {
        core::shortDateFormat(locale), shortFormat, longFormat.trimmed(),
        QStringLiteral("d MMM yyyy"), QStringLiteral("d MMMM yyyy"), QStringLiteral("d.M.yyyy"),
        QStringLiteral("yyyy-M-d"),
    };
    const QLocale english = QLocale::c();
    for (const QLocale& language : {locale, english}) {
        for (const QString& format : formats) {
            // Month names in any case: the locale writes them its way, a trader types them his.
            QDate date = language.toDate(typed, format);
            if (!date.isValid()) {
                for (int month = 1; month <= 12 && !date.isValid(); ++month)
                    for (QLocale::FormatType form : {QLocale::LongFormat, QLocale::ShortFormat}) {
                        const QString name = language.monthName(month, form);
                        const qsizetype at = typed.indexOf(name, 0, Qt::CaseInsensitive);
                        if (at >= 0 && !name.isEmpty()) {
                            QString cased = typed;
                            cased.replace(at, name.size(), name);
                            date = language.toDate(cased, format);
                            if (date.isValid())
                                break;
                        }
                    }
            }
            date = widened(date, format);
            if (date.isValid())
                return date;
        }
    }
    return std::nullopt;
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
        takeTypedDate();
        pressEnter();
        return;
    }
    // A letter, digit or mark typed over the whole text begins a date typed whole, which the
    // sections would otherwise take apart; from then on the keys edit it as plain text.
    const bool printable = !event->text().isEmpty() && event->text().at(0).isPrint()
                           && !(event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier));
    if (!typingWhole_ && printable && lineEdit()->hasSelectedText() && lineEdit()->selectedText() == lineEdit()->text())
        typingWhole_ = true;
    if (typingWhole_) {
        if (event->key() == Qt::Key_Escape) { // the typing undone
            lineEdit()->setText(QString());
            takeTypedDate();
        } else {
            // The editor's own reading of each change, by its sections, would undo the text.
            const QSignalBlocker quiet(lineEdit());
            QCoreApplication::sendEvent(lineEdit(), event);
        }
        event->accept();
        return;
    }
    styleCalendar(); // F4 and Alt+Down drop the calendar down too
    QDateEdit::keyPressEvent(event);
}

QValidator::State DatePicker::validate(QString& input, int& pos) const
{
    if (!typingWhole_)
        return QDateEdit::validate(input, pos);
    // A date being typed whole, in any form: kept as it is typed, read at ENTER.
    if (input.size() > 40)
        return QValidator::Invalid;
    for (const QChar c : input)
        if (!c.isLetterOrNumber() && !c.isSpace() && c != QLatin1Char('.') && c != QLatin1Char('-')
            && c != QLatin1Char('/') && c != QLatin1Char(','))
            return QValidator::Invalid;
    return QValidator::Intermediate;
}

void DatePicker::takeTypedDate()
{
    if (!typingWhole_)
        return;
    typingWhole_ = false;
    const std::optional<QDate> typed = typedDate(lineEdit()->text(), locale());
    const QDate before = date();
    if (typed && *typed >= minimumDate() && *typed <= maximumDate() && *typed != before)
        setDate(*typed);
    else // the date as it was, or no date: its text shown again
        lineEdit()->setText(textFromDateTime(QDateTime(before, QTime(0, 0))));
}

void DatePicker::focusOutEvent(QFocusEvent* event)
{
    takeTypedDate();
    QDateEdit::focusOutEvent(event);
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
