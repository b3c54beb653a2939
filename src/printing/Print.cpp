// File > Print: the window in paper colours on one page.
#include "printing/Print.h"

#include "printing/ClientAreaPrint.h"
#include "printing/PaperColours.h"
#include "toolkit/CalcGuard.h"
#include "toolkit/Page.h"

#include <QTabWidget>

namespace {

// Puts the screen colours back however the printing ends, so the window is never left white
// with black captions.
class ScreenColoursBack {
public:
    explicit ScreenColoursBack(printing::PaperColours& colours) : colours_(colours) {}
    ~ScreenColoursBack() { restore(); }
    void restore()
    {
        if (restored_)
            return;
        restored_ = true;
        colours_.toScreen();
    }

private:
    printing::PaperColours& colours_;
    bool restored_ = false;
};

} // namespace

// Four phases: paper colours, the page, screen colours back, each page's refresh. No event
// is processed between the first and the third, so the screen never repaints in paper colours:
// the recolouring only queues repaints, and those run after the screen colours are back.
namespace printing {

void printWindow(const std::vector<toolkit::Page*>& pages, QWidget& window,
                 const QWidget& clientArea, QPrinter& printer)
{
    std::vector<QFrame*> panels;
    std::vector<const QLabel*> valueColoured;
    for (toolkit::Page* page : pages) {
        if (!page)
            continue;
        panels.push_back(page->panel());
        for (const QLabel* label : page->valueColouredLabels())
            valueColoured.push_back(label);
    }
    PaperColours colours(panels, valueColoured);
    QString failure;
    {
        ScreenColoursBack back(colours);
        colours.toPaper();
        failure = printAtScreenSize(window, clientArea, printer);
        back.restore();
    }
    // A print that failed still gets the screen back and the refresh; the trader is told
    // first, with the window in its own colours behind the message.
    if (!failure.isEmpty())
        toolkit::showErrorBox(failure);
    for (toolkit::Page* page : pages)
        if (page)
            page->refreshAfterPrint();
}

} // namespace printing
