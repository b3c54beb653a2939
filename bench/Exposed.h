#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QWidget>
#include <QWindow>

namespace bench {

// Runs the event loop until the window is on the screen (exposed) and its first paint is
// done: the moment a user would see it. Gives up after ten seconds.
inline bool waitExposed(QWidget* widget)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 10000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (widget->windowHandle() && widget->windowHandle()->isExposed()) {
            QCoreApplication::processEvents(); // the paint the exposure asked for
            return true;
        }
    }
    return false;
}

} // namespace bench
