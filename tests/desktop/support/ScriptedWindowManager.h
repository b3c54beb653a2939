#pragma once

#include <QByteArray>
#include <QMargins>
#include <QObject>
#include <QProcess>
#include <QRect>
#include <map>

struct xcb_connection_t;

namespace desktop {

// An X server of a test's own (Xvfb on a free display), stopped with the object.
class PrivateXServer {
public:
    explicit PrivateXServer(QSize screen);
    ~PrivateXServer();
    PrivateXServer(const PrivateXServer&) = delete;
    PrivateXServer& operator=(const PrivateXServer&) = delete;

    bool started() const { return !display_.isEmpty(); }
    QByteArray display() const { return display_; } // ":N"

private:
    QProcess xvfb_;
    QByteArray display_;
};

// A window manager that does only what a test tells it: it maps and configures the windows as
// they ask, draws no frame, and reports a frame (_NET_FRAME_EXTENTS) for a window when it is
// told to, at the window's map request or at any moment after. A test so decides in which
// order a window hears of its frame and of its coming on the screen, which a real window
// manager leaves to chance. It announces itself, the frame extents and a work area (a panel's
// strut taken off the screen) on the root window before the program connects.
class ScriptedWindowManager : public QObject {
public:
    ScriptedWindowManager(const QByteArray& display, const QRect& workArea);
    ~ScriptedWindowManager() override;

    bool running() const { return running_; }
    QRect workArea() const { return workArea_; }

    // Handles the requests of the program's windows as they come, from now on: with the
    // program's event loop running (the application must exist).
    void start();
    // Handles what has come so far.
    void pump();

    // The frame reported for a window when it next asks to be mapped, before it is mapped.
    void frameWhenMapped(unsigned int window, const QMargins& frame);
    // The frame reported for a window now.
    void reportFrame(unsigned int window, const QMargins& frame);
    // The window's next request to be moved or resized is carried out only in part: it is
    // moved, its size stays, as a window manager busy framing a window may do.
    void keepSizeAtNextRequest(unsigned int window);
    // How many times a window has asked to be moved or resized so far.
    int configureRequests(unsigned int window) const;

private:
    unsigned int atom(const char* name) const;
    void tellGeometry(unsigned int window);

    xcb_connection_t* connection_ = nullptr;
    unsigned int root_ = 0;
    QRect workArea_;
    bool running_ = false;
    std::map<unsigned int, QMargins> frameWhenMapped_;
    std::map<unsigned int, int> configureRequests_;
    std::map<unsigned int, bool> keepSize_;
};

} // namespace desktop
