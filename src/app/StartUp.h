#pragma once

#include "app/HelixorUnit1.h"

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

} // namespace app
