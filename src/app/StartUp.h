#pragma once

#include "app/HelixorUnit1.h"

#include <QString>
#include <QStringList>

class TAboutBox;
class TDisclaimer;
class TOKRightDlg;
class TOops2;
class TOops3;
class TSplash;

namespace app {

// The application's windows, each created once at start-up and kept to the end. (The splash
// window is freed as soon as the main window and the dialogs exist.)
struct Windows {
    TCalcForm* form = nullptr;
    TAboutBox* about = nullptr;
    TOKRightDlg* okRight = nullptr;
    TDisclaimer* disclaimer = nullptr;
    TOops2* oops2 = nullptr;
    TOops3* oops3 = nullptr;
};

// The start-up sequence up to the message loop: splash shown and painted, application title
// set, main window created (holding the splash when asked), the five dialogs created hidden,
// splash closed and freed. The caller shows the main window and runs the loop.
Windows createWindows(TCalcForm::Hold hold);

// Frees what createWindows made.
void destroyWindows(Windows& windows);

// What helixor3's command line asks for: `helixor3 [FILE]`, FILE a bar history to show in the
// prices window, as a file manager's "Open With" gives it. With `--help` (`-h`) the usage is
// the text to print and nothing starts; a second file or an unknown option is an error.
struct StartArguments {
    QString pricesFile;
    bool help = false;
    QString helpText;
    QString error; // one line, for the standard error; empty when the command line is right
};
StartArguments readStartArguments(const QStringList& arguments);

// Once the main window is shown and the message loop runs: the file of the command line
// opened exactly as File › Open Prices opens the file it is given, with its progress and its
// messages. Nothing at all without a file.
void openAtStart(TCalcForm& form, const StartArguments& arguments);

} // namespace app
