#pragma once

#include <QString>

class QLabel;
class QWidget;

// Texts that quote what a file or the trader wrote — a file's name, a symbol, a line of a
// file — are shown as they are written. Qt takes a label's, a message box's or a tooltip's
// text that looks like markup for rich text, so that a file named "<h1>x.csv" would show as a
// heading, and one named "<img src=…>" would load a picture; these say plain text.
namespace toolkit {

// A label that shows its text as it is written, the text it is made with and any set later.
QLabel* plainLabel(QWidget* parent, const QString& text = QString());

// A tooltip's text: as it is where Qt would show it as plain text anyway, else escaped so
// that its markup shows literally, its line breaks kept.
QString plainTip(const QString& text);

// A menu item's text that shows an ampersand as one, not as a mark under the next letter.
QString plainMenuText(QString text);

// A warning with an OK button, its text plain; returns once it is closed.
void plainWarning(QWidget* parent, const QString& title, const QString& text);

} // namespace toolkit
