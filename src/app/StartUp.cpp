#include "app/StartUp.h"

#include "app/About.h"
#include "toolkit/AppInfo.h"
#include "toolkit/DesignScale.h"
#include "app/DisclaimerUnit1.h"
#include "app/OopsUnit1.h"
#include "app/OopsUnit2.h"
#include "app/OopsUnit3.h"
#include "app/SplashUnit.h"
#include "app/WindowSystem.h"

#include "toolkit/CalcGuard.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QPointer>
#include <QTimer>

namespace app {
namespace {

// How long the file of the command line waits for the main window to come on the screen
// before it opens all the same.
constexpr int kOnScreenWaitMs = 5000;

} // namespace

Windows createWindows(TCalcForm::Hold hold)
{
    // Texts no control names a face for (message boxes, dialog buttons, the first layout of a
    // new input box) are set in the window's sans-serif face: one face for the whole program,
    // and no other font file to load.
    QApplication::setFont(toolkit::designFont(toolkit::Face::Sans, toolkit::DesignScale::forScreen()(14), false));

    Windows w;
    auto* splash = new TSplash;
    splash->showPainted();

    // The title captions the message boxes and names the task-bar entry. It is deliberately
    // not the display name, which some platforms would append to every window caption.
    QApplication::setApplicationName(toolkit::appTitle());
    QGuiApplication::setDesktopFileName(QStringLiteral("helixor3"));

    w.form = new TCalcForm(hold);
    w.about = new TAboutBox(w.form);
    w.okRight = new TOKRightDlg(w.form);
    w.disclaimer = new TDisclaimer(w.form);
    w.oops2 = new TOops2(w.form);
    w.oops3 = new TOops3(w.form);
    w.form->setDialogs(w.about, w.okRight, w.disclaimer, w.oops2, w.oops3);

    // Closed and freed before the main window is shown: its picture buffer is not held
    // beside the main window's.
    splash->hide();
    delete splash;
    return w;
}

void destroyWindows(Windows& w)
{
    delete w.form; // owns the dialogs
    w = Windows{};
}

StartArguments readStartArguments(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(toolkit::appTitle());
    const QCommandLineOption help = parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("FILE"),
                                 QStringLiteral("A bar history (CSV or text) to show in the prices window."),
                                 QStringLiteral("[FILE]"));
    StartArguments read;
    if (!parser.parse(arguments)) {
        read.error = parser.errorText();
        return read;
    }
    if (parser.isSet(help)) {
        read.help = true;
        read.helpText = parser.helpText();
        return read;
    }
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1) {
        read.error = QStringLiteral("One file at a time: %1 were given.").arg(files.size());
        return read;
    }
    if (!files.isEmpty())
        read.pricesFile = files.first();
    return read;
}

void openAtStart(TCalcForm& form, const StartArguments& arguments)
{
    if (arguments.pricesFile.isEmpty())
        return;
    // Once the message loop runs and the main window is on the screen, framed by the window
    // manager where there is one: the prices window then opens beside the main window where
    // it stands, and the progress and messages have a window to stand over.
    QPointer<TCalcForm> shown(&form);
    const QString file = arguments.pricesFile;
    QTimer::singleShot(0, &form, [shown, file] {
        if (shown)
            app::waitUntilOnScreen(shown, kOnScreenWaitMs);
        if (shown)
            toolkit::runGuarded([&] { shown->openPrices(file); });
    });
}

} // namespace app
