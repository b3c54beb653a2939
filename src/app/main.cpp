/*
 * Runs the event loop, then destroys the windows while the application object they need still
 * exists.
 */
#include "app/Application.h"
#include "app/StartUp.h"

int main(int argc, char* argv[])
{
    app::Application application(argc, argv);
    app::Windows windows = app::createWindows(TCalcForm::Hold::Splash);
    windows.form->show();
    const int status = QApplication::exec();
    app::destroyWindows(windows);
    return status;
}
