// The real start-up sequence without the splash hold, as one process: splash shown and
// painted, application title set, TCalcForm and the five dialogs created, splash closed, main
// window shown and on the screen, then quit. scripts/bench runs it under /usr/bin/time.
#include "Exposed.h"

#include "app/StartUp.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    app::Windows windows = app::createWindows(TCalcForm::Hold::None);
    windows.form->show();
    const bool shown = bench::waitExposed(windows.form);
    QTimer::singleShot(0, &application, &QCoreApplication::quit);
    QApplication::exec();
    app::destroyWindows(windows);
    return shown ? 0 : 1;
}
