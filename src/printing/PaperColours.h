#pragma once

#include <QColor>
#include <QPointer>
#include <vector>

class QFrame;
class QLabel;
class QWidget;

namespace printing {

// The colours a printout switches: the page panels, every caption and result label, and every
// yellow input box and date picker. Black panels and coloured captions would waste a cartridge
// and print poorly, so paper gets black ink on white; the screen gets its colours back after.
class PaperColours {
public:
    // Collects what the pages carry, with each control's screen colour, before anything changes.
    // The labels whose colour carries a value are left to their page's refresh after printing.
    PaperColours(const std::vector<QFrame*>& panels,
                 const std::vector<const QLabel*>& valueColoured);

    // White panels, black captions, white boxes. Pictures, separators, note boxes, buttons and
    // the tab strip keep their screen colours.
    void toPaper();
    // Every panel, box and caption back in its screen colour; a label whose colour carries a
    // value keeps the black of paper, since its page's refresh colours it by its value.
    void toScreen();

private:
    template <typename W>
    struct Entry {
        QPointer<W> widget;
        QColor screen;
    };
    std::vector<Entry<QFrame>> panels_;
    std::vector<Entry<QLabel>> captions_;
    std::vector<Entry<QWidget>> boxes_;
    std::vector<const QLabel*> valueColoured_;

    bool carriesValue(const QLabel* label) const;
};

} // namespace printing
