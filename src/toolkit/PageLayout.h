#pragma once

#include <QString>
#include <QWidget>
#include <vector>

namespace toolkit {

// The controls of a page as the eye reads them: rows from top to bottom, each from left to
// right. A control belongs to a row when its vertical middle lies within the row's first
// control. Pictures and lines are left out, and so are hidden controls unless asked for.
std::vector<std::vector<QWidget*>> readingRows(const QWidget* panel, bool withHidden = false);

// What a control says on a page: a label's caption, a box's text, a picker's date.
QString shownText(const QWidget* w);

// Gives every input box, picker, strip and result label of a page that has none an
// accessible name a screen reader can speak: the page, the captions beside and above it, and
// its role. Labels above titlesEnd are the page's titles, not captions.
void nameForScreenReaders(QWidget* panel, const QString& pageCaption, int titlesEnd);

} // namespace toolkit
