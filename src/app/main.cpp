/*
 * Turns a command line into an exit status: 0 for help, 2 for a bad argument, otherwise what the
 * message loop returns.
 */
#include "app/Application.h"
#include "app/StartUp.h"

#include <cstdio>

int main(int argc, char* argv[])
{
    app::Application application(argc, argv);
    // Read before anything shows: --help and a wrong command line start no window.
    const app::StartArguments arguments = app::readStartArguments(QCoreApplication::arguments());
    if (arguments.help) {
        std::fputs(qPrintable(arguments.helpText), stdout);
        return 0;
    }
    if (!arguments.error.isEmpty()) {
        std::fprintf(stderr, "helixor3: %s\n", qPrintable(arguments.error));
        return 2;
    }
    app::Windows windows = app::createWindows(TCalcForm::Hold::Splash);
    windows.form->show();
    app::openAtStart(*windows.form, arguments);
    const int status = QApplication::exec();
    // The windows go while application still lives, since widgets must not outlive the
    // QApplication.
    app::destroyWindows(windows);
    return status;
}
