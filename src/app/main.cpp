#include "app/StartUp.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    app::Windows windows = app::createWindows(TCalcForm::Hold::Splash);
    windows.form->show();
    const int status = QApplication::exec();
    app::destroyWindows(windows);
    return status;
}
