// The menu commands of the main window, Print aside.
#include "app/HelixorUnit1.h"

#include "app/About.h"
#include "app/DisclaimerUnit1.h"
#include "app/ShellOpen.h"
#include "projection/TrendPage.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QPrintDialog>
#include <QPushButton>
#include <QWindow>

namespace {

// The three pivot pickers of the date sequence table: shown by both wide modes.
constexpr const char* kSequencePickers[] = {"DateTimePicker1", "DateTimePicker4",
                                            "DateTimePicker5"};
// The second input sets of the two 50% pages: shown and hidden by Expand alone.
constexpr const char* kSecondGapSets[] = {"FULInputLow1b",  "FUHInputHigh1b", "FULInputLow2b",
                                          "FDHInputHigh1b", "FDHInputHigh2b", "FDLInputLow1b"};
// The silver lines under the bounce rows of the two projection pages.
constexpr const char* kSeparators[] = {"UGB0", "DGB0"};

// Shows or hides the named controls in order; a page that lacks one is skipped.
template <std::size_t N>
void setShown(const QWidget& window, const char* const (&names)[N], bool shown)
{
    for (const char* name : names)
        if (QWidget* w = window.findChild<QWidget*>(QLatin1String(name)))
            w->setVisible(shown);
}

} // namespace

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
    setStayOnTop(action("StayOnTop1")->isChecked());
}

void TCalcForm::Expand1Click()
{
    const bool on = action("Expand1")->isChecked();
    setOuterWidth(on ? kWideWidth : kNarrowWidth);
    setShown(*this, kSequencePickers, sequencePickersShown_ = on);
    setShown(*this, kSecondGapSets, secondGapSetsShown_ = on);
    fitSeparators(on);
}

void TCalcForm::AllModesOnClick()
{
    // Like Expand, but it also switches always-on-top and leaves the second gap sets alone.
    const bool on = action("AllModesOn")->isChecked();
    setOuterWidth(on ? kWideWidth : kNarrowWidth);
    setShown(*this, kSequencePickers, sequencePickersShown_ = on);
    setStayOnTop(on);
    fitSeparators(on);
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
    // A page made after a mode command shows what the command showed on the pages made before,
    // and its separator takes the width the last width command set: neither the window's
    // present width (the user may have dragged it) nor the moment the page is made counts.
    setShown(*this, kSequencePickers, sequencePickersShown_);
    setShown(*this, kSecondGapSets, secondGapSetsShown_);
    if (separatorWidth_ > 0)
        for (const char* name : kSeparators)
            if (QWidget* line = findChild<QWidget*>(QLatin1String(name)))
                line->resize(separatorWidth_, line->height());
}

void TCalcForm::fitSeparators(bool wide)
{
    // The lines follow the width the command has just set, 782 wide or 436 narrow. The command's
    // own choice is taken rather than the window's measured width, which a window manager may
    // report late or hold at another size.
    separatorWidth_ = projection::separatorWidth(scale(), wide);
    for (const char* name : kSeparators)
        if (QWidget* line = findChild<QWidget*>(QLatin1String(name)))
            line->resize(separatorWidth_, line->height());
}
