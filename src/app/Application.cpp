#include "app/Application.h"

#include "toolkit/CalcGuard.h"

namespace app {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

bool Application::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        // The event may be a paint or a layout: the box waits until the event loop is back.
        try {
            toolkit::reportLater(toolkit::messageOfCurrentException());
        } catch (...) {
        }
        return false;
    }
}

} // namespace app
