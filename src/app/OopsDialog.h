#pragma once

#include <QDialog>
#include <QPoint>
#include <QRect>
#include <vector>

class QPushButton;

namespace app {

// The shared layout of the three order-check dialogs: a frowning face at the top, a white
// sunken panel of blue text lines, and one default OK button. Sizes are screen pixels.
struct OopsLayout {
    bool fixedFrame;      // dialog frame with this client size, or a resizable frame
    QSize size;           // client size (fixed frame) or outer size (resizable frame)
    QPoint icon;          // top-left of the 36 × 33 icon picture
    QRect panel;
    QPoint okButton;      // top-left of the 75 × 25 button
    struct Line { const char* text; int left, top; };
    std::vector<Line> lines; // first line "OOPS" in Arial bold 20, the others 16
    bool arialLines;         // Arial bold, or the window's sans-serif face regular
};

class OopsDialog : public QDialog {
    Q_OBJECT
public:
    OopsDialog(const char* className, const OopsLayout& layout, QWidget* owner);
    QPushButton* okButton() const { return ok_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QSize outerSize_;
    QPushButton* ok_;
};

// Centres a top-level window over the main window (or the screen when there is none), frames
// included; with an outer size, sizes it to that first.
void centreOverMainWindow(QWidget* window, QSize outer = QSize());

} // namespace app
