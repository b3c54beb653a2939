// The menu commands of the main window, Print aside.
#include "app/HelixorUnit1.h"

#include "app/About.h"
#include "app/DisclaimerUnit1.h"
#include "app/ShellOpen.h"
#include "app/WindowSystem.h"
#include "dates/DatesPage.h"
#include "ladder/LadderWindow.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QPrintDialog>
#include <QPushButton>
#include <QScreen>
#include <QWindow>

void TCalcForm::PrintSetup1Click()
{
    // The platform's printer set-up: printer (or a PDF file), paper and orientation. What the
    // user confirms stays on the window's printer for Print until the end of the run; Cancel
    // leaves it as it was.
    QPrintDialog dialog(&printer(), this);
    dialog.setObjectName(QStringLiteral("PrinterSetupDialog1"));
    dialog.setWindowTitle(QStringLiteral("Print Setup"));
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
    // It only sets the printer up: nothing is printed when it closes.
    if (auto* buttons = dialog.findChild<QDialogButtonBox*>())
        if (QPushButton* ok = buttons->button(QDialogButtonBox::Ok))
            ok->setText(QStringLiteral("OK"));
    dialog.exec();
}

void TCalcForm::FileExitExecute() { close(); }

// Each mode command reads its own item's mark, which the menu has just flipped; the three
// marks are independent, so a mark tells only what its own item did last.
void TCalcForm::StayOnTop1Click()
{
    setStayOnTop(actions_.stayOnTop->isChecked());
}

void TCalcForm::Expand1Click()
{
    const bool on = actions_.expand->isChecked();
    setOuterWidth(on ? kWideWidth : kNarrowWidth);
    modes_.sequencePickers = on;
    modes_.secondGapSets = on;
    modes_.wideSeparators = on;
    applyModes();
}

void TCalcForm::AllModesOnClick()
{
    // Like Expand, but it also switches always-on-top and leaves the second gap sets alone.
    const bool on = actions_.allModesOn->isChecked();
    setOuterWidth(on ? kWideWidth : kNarrowWidth);
    modes_.sequencePickers = on;
    setStayOnTop(on);
    modes_.wideSeparators = on;
    applyModes();
}

ladder::LadderWindow* TCalcForm::priceLadder() const { return ladder_; }

void TCalcForm::PriceLadder1Click()
{
    // One ladder for the run, made when first asked for; it reads the four price pages and the
    // Dates page, and opens beside the main window. Shown again, it is where the user left it.
    if (!ladder_) {
        ladder::Pages pages;
        for (zones::confluence::PricePage p : zones::confluence::kPricePageList)
            pages.prices[static_cast<std::size_t>(p)] = pricePage(p);
        pages.dates = datesPage_;
        ladder_ = new ladder::LadderWindow(pages, this);
        // The history's legs at the decimals the chart's levels are written with.
        ladder_->setLegDecimals([this] { return priceDecimals(historyDecimals_.value_or(core::decimals::kStandard)); });
        ladder_->setAlertHandler([this](const QString& symbol, double low, double high) {
            alertFromLadder(symbol, low, high);
        });
        ladder_->setTimeframesHandler([this] { takeHistoryLegsAgain(); });
        // Legs taken before the ladder was there are taken again with its timeframes.
        takeHistoryLegsAgain();
        showHistoryInLadder();
        // Where the trader left it while that is still on a screen, else beside the main window.
        if (!ladder_->restoreGeometryFromSettings())
            app::placeBeside(ladder_, this);
        linkChartAndLadder();
    }
    ladder_->show();
    ladder_->raise();
    ladder_->activateWindow();
}

void TCalcForm::InstructionsClick() { app::shellOpen(app::instructionsTarget()); }

void TCalcForm::OnLineExamples1Click() { app::shellOpen(app::onlineExamplesPage()); }

void TCalcForm::Disclaimer1Click()
{
    if (disclaimer_)
        disclaimer_->exec();
}

void TCalcForm::About1Click()
{
    if (about_)
        about_->exec();
}

void TCalcForm::BrackwatercomClick() { app::shellOpen(app::makerHomePage()); }

void TCalcForm::setStayOnTop(bool onTop)
{
    Qt::WindowFlags flags = windowFlags();
    if (flags.testFlag(Qt::WindowStaysOnTopHint) == onTop)
        return;
    flags.setFlag(Qt::WindowStaysOnTopHint, onTop);
    if (QWindow* handle = windowHandle()) {
        // The window is on the screen: the style is handed to the window system directly, so
        // the window is never hidden or rebuilt and keeps its place, its size, its focus and
        // everything typed into it. (Setting the widget's flags would hide it first.)
        overrideWindowFlags(flags);
        handle->setFlags(flags);
        return;
    }
    setWindowFlags(flags); // not on the screen yet: nothing to keep
}

void TCalcForm::applyModes()
{
    // Every page made so far follows the modes; a page made later takes them when it is made
    // (buildPage). The separators follow the width the last width command asked for, not the
    // window's measured width, which the user may have dragged or a window manager may report
    // late.
    for (toolkit::Page* page : pages())
        if (page && page->isBuilt())
            page->applyModes(modes_);
}
