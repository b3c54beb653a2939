#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>
#include <functional>
#include <optional>
#include <vector>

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

// How long a window placed by its frame keeps following the frame after it first came on the
// screen, in milliseconds.
constexpr int kFrameWatchMs = 3000;

// Places a top-level window by its frame: place() sizes and moves it from the frame reported
// now, and runs at once. A window manager reports the frame only once it has framed the window,
// which may be before or after the window first comes on the screen, and may change it once
// more while the window settles; so place() runs again each time the reported frame changes,
// until kFrameWatchMs after the window first came on the screen, or until it is hidden. A
// window manager busy framing the window may also carry out only part of a placement, or none
// of it; a window found back in the size it had before is asked again, a few times at most.
// A window whose frame stays as place() saw it is not touched again (no flicker), and one the
// user has maximised, minimised, moved or sized is left alone. A later
// call for the same window replaces the earlier one.
void placeByFrame(QWidget* window, std::function<void()> place);

// Where a window other than the main one (the Price Ladder, the prices window) opens, frames
// included: its outer size `size`, or as little as `smallest` where that is all the room
// there is, on the work area `area`, beside the main window `main`. The first that holds, in
// this order: beside the main window at its full size; beside it, smaller, on the side with
// the most room; over the main window as little as can be. Beside means on its right, its
// left, below or above it, in that order of preference, and clear of the program's `others`
// windows where there is room for that too. Always fully on the work area.
QRect besideMainWindow(QSize size, QSize smallest, const QRect& main, const QRect& area,
                       const std::vector<QRect>& others = {});

// Opens a window other than the main one where besideMainWindow puts it, at the size it has
// now (grown to what its layout needs), placed by its frame; the program's other visible
// windows are kept clear of where there is room. A window with a remembered place (outer
// rectangle) opens there instead while that is still fully on a screen's work area.
void placeBeside(QWidget* window, const QWidget* main,
                 std::optional<QRect> remembered = std::nullopt);

} // namespace app
