#pragma once

class QWidget;

namespace app {

// Hands the requests the program has made of the window system (map, raise, paint) to it now,
// without processing any events: for the moments the program then blocks, like the splash hold.
void sendWindowRequests();

// Waits, processing the window system's events but no user input, until the window system
// has put a shown top-level window on the screen, or timeoutMs has passed. Under a window
// manager that is after the manager has framed and mapped it. True when it is on the screen.
bool waitUntilOnScreen(QWidget* window, int timeoutMs);

} // namespace app
