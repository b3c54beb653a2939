// The smallest Qt Widgets program the start-up is held against: one empty window of the main
// window's size, shown and on the screen, then quit, exactly as startup_window does it.
#include "Exposed.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QWidget window;
    window.resize(436, 380);
    window.show();
    const bool shown = bench::waitExposed(&window);
    QTimer::singleShot(0, &application, &QCoreApplication::quit);
    QApplication::exec();
    return shown ? 0 : 1;
}
