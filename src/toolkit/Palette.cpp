/*
 * Recolours a widget by giving it a changed copy of its own palette, and reads colours back from
 * the same palette roles.
 */
#include "toolkit/Palette.h"

#include <QAbstractSpinBox>
#include <QHash>
#include <QLineEdit>
#include <QPalette>

namespace toolkit {

void setFontColour(QWidget* widget, const QColor& colour)
{
    // Labels of one colour on one panel share one palette instead of each making its own.
    static QHash<std::pair<qint64, QRgb>, QPalette> made;
    const QPalette& current = widget->palette();
    // The key pairs the widget's present palette with the wanted colour, so two widgets share an
    // entry only when both match; entries stay until the program ends.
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
    // Without this a plain child widget leaves its Window colour unpainted and its parent shows
    // through.
    widget->setAutoFillBackground(true);
}

QColor background(const QWidget* widget)
{
    // Input boxes paint their field with Base, other widgets are read by Window.
    if (qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget))
        return widget->palette().color(QPalette::Base);
    return widget->palette().color(QPalette::Window);
}

} // namespace toolkit
