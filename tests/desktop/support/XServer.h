#pragma once

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QString>
#include <functional>
#include <vector>

struct xcb_connection_t;

namespace desktop {

using XWindow = unsigned int;

// A connection of the tests' own to the X server the program runs on: what the window
// manager and the screen show, read from X itself rather than from the toolkit's view of it.
class XServer {
public:
    // On the display DISPLAY names, or on the one given (":1").
    explicit XServer(const QByteArray& display = {});
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    bool connected() const { return connection_ != nullptr; }
    // The name the running window manager gives itself, empty when none runs.
    QString windowManager() const;

    XWindow root() const { return root_; }
    // The part of the screen windows are placed in (without panels), from the window manager.
    QRect workArea() const;

    // The windows the window manager manages, bottom to top, and those of one process.
    std::vector<XWindow> clientsStacked() const;
    std::vector<XWindow> clientsOf(qint64 pid) const;
    QString title(XWindow w) const;
    // Mapped and all its ancestors mapped.
    bool isViewable(XWindow w) const;
    // The client area in screen coordinates.
    QRect clientRect(XWindow w) const;
    // The whole window as on the screen: the window manager's frame around the client (the
    // client's top-level ancestor), or the client itself when it has no frame.
    QRect frameRect(XWindow w) const;
    // The client grown by the frame the window manager says it draws (_NET_FRAME_EXTENTS):
    // what the program is told of its frame; the client itself when nothing is said.
    QRect extentsRect(XWindow w) const;
    // The atoms of _NET_WM_STATE, by name.
    std::vector<QByteArray> netWmState(XWindow w) const;
    XWindow activeWindow() const;

    // What the screen shows in this rectangle (screen coordinates).
    QImage grabScreen(const QRect& area) const;
    // What a window holds: its own pixels, also where the screen's copy is stale.
    QImage grabWindow(XWindow w) const;

private:
    unsigned int atom(const char* name) const;
    std::vector<unsigned int> cardinals(XWindow w, const char* property, unsigned int type) const;
    QImage image(XWindow drawable, const QRect& area) const;

    xcb_connection_t* connection_ = nullptr;
    XWindow root_ = 0;
};

// Runs check every few milliseconds until it holds or timeoutMs has passed, processing the
// program's events in between when it is the program under test. Returns the last result.
bool pollUntil(const std::function<bool()>& check, int timeoutMs, bool processEvents = true);

} // namespace desktop
