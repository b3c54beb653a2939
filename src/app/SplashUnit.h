#pragma once

#include <QWidget>
#include <functional>

// The borderless splash window shown while the main window is built.
class TSplash : public QWidget {
    Q_OBJECT
public:
    TSplash();

    // Shows the window and paints it before returning: it first waits, a bounded time, until
    // the window system has put it on the screen (under a window manager a window painted any
    // earlier stays black), so that its picture is there while the hold blocks the program.
    void showPainted();
    // The hold's first step: the window shown again and brought in front of the others, at
    // once, since the hold then processes no events.
    void bringToFront();
};

namespace app {

// The splash hold: from the whole second in which it starts, it ends as soon as the monotonic
// millisecond clock reads three whole seconds later, so it lasts from just over 2 to 3 seconds.
// It also ends if the clock ever reads less than at the start, or 3 seconds have gone by, so it
// can never run longer than 3 seconds. Returns the milliseconds it held.
using MillisecondClock = std::function<qint64()>;
using Sleeper = std::function<void(int milliseconds)>;
qint64 holdSplash(const MillisecondClock& now, const Sleeper& sleep);

// The real hold: the splash window shown again in front of the others, then the wait on the
// steady clock, without processing window messages.
void holdSplash();

} // namespace app
