#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>
#include <functional>

class QWidget;

namespace app {

// Hands the requests the program has made of the window system (map, raise, paint) to it now,
// without processing any events: for the moments the program then blocks, like the splash hold.
void sendWindowRequests();

// Waits, processing the window system's events but no user input, until the window system
// has put a shown top-level window on the screen, or timeoutMs has passed. Under a window
// manager that is after the manager has framed and mapped it. True when it is on the screen.
bool waitUntilOnScreen(QWidget* window, int timeoutMs);

// The frame the window system draws around a top-level window, as it last reported it: none
// before a window manager has framed the window.
QMargins frameMargins(const QWidget* window);

// A top-level window's place and size with its frame, and setting them: the client area is
// placed inside the frame the window system reports now.
QRect outerGeometry(const QWidget* window);
void setOuterGeometry(QWidget* window, const QRect& outer);

// A rectangle of this size centred in an area.
QRect centredIn(QSize size, const QRect& area);

// Places a top-level window that is being shown by its frame: place() sizes and moves it from
// the frame reported now. A window manager reports the frame only once it has framed the
// window, after the window was first shown; so until the window is on the screen with the
// frame place() last saw, place() runs again each time the reported frame changes.
void placeByFrame(QWidget* window, std::function<void()> place);

} // namespace app
