// File > Print: the window in paper colours on one page.
#include "app/CalcGuard.h"
#include "app/HelixorUnit1.h"
#include "planning/RiskPage.h"
#include "printing/ClientAreaPrint.h"
#include "printing/PaperColours.h"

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

// Four phases: paper colours, the page, screen colours back, the five-day refresh. No event
// is processed between the first and the third, so the screen never repaints in paper colours:
// the recolouring only queues repaints, and those run after the screen colours are back.
void TCalcForm::Print1Click()
{
    app::runGuarded([this] {
        // The refresh reads and writes the " Risk" page's controls: a page not opened yet is
        // made first, so that it goes through paper colours and back like every page made
        // before, and the print leaves it as it leaves a page opened long ago.
        app::Page* risk = pages()[6];
        buildPage(risk);
        std::vector<QFrame*> panels;
        for (app::Page* page : pages())
            panels.push_back(page ? page->panel() : nullptr);
        printing::PaperColours colours(panels);
        QString failure;
        {
            ScreenColoursBack back(colours);
            colours.toPaper();
            // The client area: the open page at the window's width with the tab strip below it,
            // without caption and menu bar.
            failure = printing::printAtScreenSize(*this, *pageControl(), printer());
            back.restore();
        }
        // A print that failed still gets the screen back and the refresh; the trader is told
        // first, with the window in its own colours behind the message.
        if (!failure.isEmpty())
            app::showErrorBox(failure);
        for (int set = 0; set < planning::RiskPage::kFiveDaySets; ++set)
            planning::runFiveDay(risk, set, planning::FiveDayMode::Print);
    });
}
