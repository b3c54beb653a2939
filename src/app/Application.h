#pragma once

#include <QApplication>

namespace app {

// The application object. Every handler already runs inside runGuarded; should anything else
// throw while an event is delivered (a paint, a layout, a timer), it is shown in the same
// error box instead of ending the program, so no exception ever leaves an event handler. The
// box waits until the event loop is back (toolkit::reportLater): a modal box opened from inside a
// paint would paint, and fail, again within itself.
class Application : public QApplication {
    Q_OBJECT
public:
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace app
