#pragma once

#include "core/Sheet.h"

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
    // Where the lines of the dialog's text stand on the panel, top to bottom: the first
    // ("OOPS") in Arial bold 20, the others 16. The texts are the order check's.
    struct Place { int left, top; };
    std::vector<Place> lines;
    bool arialLines;         // Arial bold, or the window's sans-serif face regular
};

class OopsDialog : public QDialog {
    Q_OBJECT
public:
    OopsDialog(core::sheets::Dialog dialog, const OopsLayout& layout, QWidget* owner);
    QPushButton* okButton() const { return ok_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QSize outerSize_;
    QPushButton* ok_;
};

// Centres a dialog over the window that owns it, the main window (or over the screen while that
// is hidden, or for a dialog without owner), frames included; with an outer size, sizes it to
// that first.
void centreOverOwner(QWidget* window, QSize outer = QSize());

} // namespace app
