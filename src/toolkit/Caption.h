#pragma once

#include <QColor>
#include <QLabel>

namespace toolkit {

// A caption or result label of a page. It keeps the colour the design gives it on screen, so
// that a printout, which writes every caption black, can put it back.
class Caption : public QLabel {
    Q_OBJECT
public:
    explicit Caption(QWidget* parent);

    // Sets the label's colour and keeps it as its screen colour.
    void setScreenColour(const QColor& colour);
    QColor screenColour() const { return screenColour_; }

private:
    QColor screenColour_;
};

// The screen colour of a page's caption; invalid for any other label.
QColor screenColour(const QLabel* label);

// Writes a result. A right-aligned result keeps its right edge and grows to the left when its
// text is wider than the design width, so no digit is ever cut off.
void writeResult(QLabel* label, const QString& text);
// Writes a right-aligned result that has `room` pixels up to the result or caption on its left:
// in `font`, its design font, while the text fits the room, else in a smaller size of it that
// fits, so that a price at many decimals never covers its neighbour.
void writeFitting(QLabel* label, const QString& text, const QFont& font, int room);
// The width writeResult grows a right-aligned result to for this text; a label at least this
// wide shows the text whole and is never grown for it.
int resultWidth(const QLabel* label, const QString& text);

} // namespace toolkit
