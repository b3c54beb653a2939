/*
 * Runs an X server as a child process and acts as window manager on a display over a raw xcb
 * connection. The server's display string becomes available once its constructor has read the
 * number back, and that string is what the manager connects to. Its constructor claims the root
 * window and publishes its properties; from then on a timer drains the event queue and answers map
 * and configure requests. Tests steer those answers through three maps keyed by window id: frames
 * to report, request counts and sizes to hold. Nothing is handled unless the constructor succeeded
 * and pump() is called.
 */
#include "support/ScriptedWindowManager.h"

#include <QTimer>
#include <cstdlib>
#include <utility>
#include <cstring>
#include <xcb/xcb.h>

namespace desktop {

PrivateXServer::PrivateXServer(QSize screen)
{
    // Xvfb picks a free display and writes its number on the descriptor named.
    xvfb_.setProgram(QStringLiteral("Xvfb"));
    // Descriptor 1 is the child's standard output, the pipe QProcess reads, so the number arrives
    // there as text.
    xvfb_.setArguments({QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                        QStringLiteral("0"),
                        QStringLiteral("%1x%2x24").arg(screen.width()).arg(screen.height()),
                        QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    xvfb_.setProcessChannelMode(QProcess::SeparateChannels);
    xvfb_.setStandardErrorFile(QProcess::nullDevice());
    xvfb_.start();
    if (!xvfb_.waitForStarted(10000))
        return;
    // The number may arrive in pieces, so reading goes on until its newline. If the server exits
    // or stays silent for 10 seconds the loop ends, and with nothing read display_ stays empty,
    // which started() reports as false.
    QByteArray number;
    while (!number.endsWith('\n') && xvfb_.waitForReadyRead(10000))
        number += xvfb_.readAllStandardOutput();
    if (!number.trimmed().isEmpty())
        display_ = ':' + number.trimmed();
}

PrivateXServer::~PrivateXServer()
{
    // A polite stop lets Xvfb remove its lock file and socket; killing is the fallback after 5
    // seconds, and the last wait then collects the process.
    xvfb_.terminate();
    if (!xvfb_.waitForFinished(5000))
        xvfb_.kill();
    xvfb_.waitForFinished(5000);
}

ScriptedWindowManager::ScriptedWindowManager(const QByteArray& display, const QRect& workArea)
    : workArea_(workArea)
{
    int screenNumber = 0;
    // xcb_connect returns an object even on failure, so the error is asked for separately and the
    // destructor still disconnects it.
    connection_ = xcb_connect(display.constData(), &screenNumber);
    if (xcb_connection_has_error(connection_))
        return;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
    root_ = screen->root;

    // The window manager is the one client that redirects the root window's children.
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    // The checked form waits for the server's answer. If another client already holds the
    // redirect, an error comes back and running_ stays false.
    xcb_generic_error_t* error = xcb_request_check(
        connection_, xcb_change_window_attributes_checked(connection_, root_, XCB_CW_EVENT_MASK, &mask));
    if (error) {
        std::free(error);
        return;
    }
    const xcb_window_t check = xcb_generate_id(connection_);
    xcb_create_window(connection_, XCB_COPY_FROM_PARENT, check, root_, -1, -1, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    // Both windows carry the property, each naming the check window: a client follows it from the
    // root and confirms the window is alive by finding the same id there.
    for (xcb_window_t w : {root_, check})
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, w, atom("_NET_SUPPORTING_WM_CHECK"),
                            XCB_ATOM_WINDOW, 32, 1, &check);
    static const char name[] = "scripted";
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, check, atom("_NET_WM_NAME"),
                        atom("UTF8_STRING"), 8, sizeof name - 1, name);
    const uint32_t supported[] = {atom("_NET_SUPPORTED"), atom("_NET_SUPPORTING_WM_CHECK"),
                                  atom("_NET_FRAME_EXTENTS"), atom("_NET_WORKAREA")};
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, root_, atom("_NET_SUPPORTED"),
                        XCB_ATOM_ATOM, 32, 4, supported);
    const uint32_t area[] = {uint32_t(workArea.x()), uint32_t(workArea.y()),
                             uint32_t(workArea.width()), uint32_t(workArea.height())};
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, root_, atom("_NET_WORKAREA"),
                        XCB_ATOM_CARDINAL, 32, 4, area);
    // Everything is on the server before the program connects and reads it.
    std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    running_ = true;
}

ScriptedWindowManager::~ScriptedWindowManager()
{
    if (connection_)
        xcb_disconnect(connection_);
}

unsigned int ScriptedWindowManager::atom(const char* name) const
{
    // The 0 asks for the atom to be created if it does not exist yet. Each call is a round trip to
    // the server, and a failed one gives XCB_ATOM_NONE.
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection_, xcb_intern_atom(connection_, 0, std::strlen(name), name), nullptr);
    const unsigned int a = reply ? reply->atom : unsigned(XCB_ATOM_NONE);
    std::free(reply);
    return a;
}

void ScriptedWindowManager::start()
{
    // Often enough that a request waits no longer than a real window manager would take.
    auto* timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, &ScriptedWindowManager::pump);
    timer->start(5);
}

void ScriptedWindowManager::pump()
{
    if (!running_)
        return;
    // Polling returns null once the queue is empty, so the program's event loop is not blocked.
    // Each event is heap memory owned here and freed at the end of the turn.
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
        // The top bit marks events sent by another client; clearing it leaves the plain event
        // type.
        switch (event->response_type & ~0x80) {
        case XCB_MAP_REQUEST: {
            const xcb_window_t w = reinterpret_cast<xcb_map_request_event_t*>(event)->window;
            const auto frame = frameWhenMapped_.find(w);
            // The property is written before the map request goes out, so the server handles them
            // in that order. The entry is erased, so a second mapping reports no frame unless one
            // is set again.
            if (frame != frameWhenMapped_.end()) {
                reportFrame(w, frame->second);
                frameWhenMapped_.erase(frame);
            }
            xcb_map_window(connection_, w);
            break;
        }
        case XCB_CONFIGURE_REQUEST: {
            // Done as asked: the window keeps the place and size it asks for.
            const auto* request = reinterpret_cast<xcb_configure_request_event_t*>(event);
            ++configureRequests_[request->window];
            uint32_t values[7];
            int n = 0;
            uint16_t mask = request->value_mask;
            // The exchange clears the flag as it reads it, so one request uses it up, even one
            // that asks for no size.
            if (std::exchange(keepSize_[request->window], false))
                mask &= uint16_t(~(XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT));
            // The values are packed without gaps in ascending order of their mask bits, as the
            // protocol demands; reordering these lines would hand values to the wrong fields. For
            // x 10, y 20, width 300, height 200 the mask is 15; with the size held it becomes 3
            // and just 10 and 20 are sent.
            if (mask & XCB_CONFIG_WINDOW_X) values[n++] = uint32_t(request->x);
            if (mask & XCB_CONFIG_WINDOW_Y) values[n++] = uint32_t(request->y);
            if (mask & XCB_CONFIG_WINDOW_WIDTH) values[n++] = request->width;
            if (mask & XCB_CONFIG_WINDOW_HEIGHT) values[n++] = request->height;
            if (mask & XCB_CONFIG_WINDOW_BORDER_WIDTH) values[n++] = request->border_width;
            if (mask & XCB_CONFIG_WINDOW_SIBLING) values[n++] = request->sibling;
            if (mask & XCB_CONFIG_WINDOW_STACK_MODE) values[n++] = request->stack_mode;
            xcb_configure_window(connection_, request->window, mask, values);
            // The masks differ only when size bits were taken out.
            if (mask != request->value_mask)
                tellGeometry(request->window);
            break;
        }
        default:
            break;
        }
        std::free(event);
    }
    // Requests sit in xcb's buffer until flushed, including the notification tellGeometry()
    // queues.
    xcb_flush(connection_);
}

void ScriptedWindowManager::frameWhenMapped(unsigned int window, const QMargins& frame)
{
    frameWhenMapped_[window] = frame;
}

void ScriptedWindowManager::reportFrame(unsigned int window, const QMargins& frame)
{
    // _NET_FRAME_EXTENTS: left, right, top, bottom.
    const uint32_t extents[] = {uint32_t(frame.left()), uint32_t(frame.right()),
                                uint32_t(frame.top()), uint32_t(frame.bottom())};
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window, atom("_NET_FRAME_EXTENTS"),
                        XCB_ATOM_CARDINAL, 32, 4, extents);
    // Flushed here because a test may call this outside pump().
    xcb_flush(connection_);
}

void ScriptedWindowManager::tellGeometry(unsigned int window)
{
    // A request not carried out as asked is answered with the window's geometry, in a
    // configure notification of the window manager's own (the window has no frame here, so
    // its place is its place on the root).
    xcb_get_geometry_reply_t* geometry
        = xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr);
    // The server handles one connection's requests in order, so this geometry already includes the
    // move just sent. There is no reply if the window has been destroyed meanwhile.
    if (!geometry)
        return;
    xcb_configure_notify_event_t notify;
    std::memset(&notify, 0, sizeof notify);
    notify.response_type = XCB_CONFIGURE_NOTIFY;
    notify.event = window;
    notify.window = window;
    notify.x = geometry->x;
    notify.y = geometry->y;
    notify.width = geometry->width;
    notify.height = geometry->height;
    notify.border_width = geometry->border_width;
    std::free(geometry);
    xcb_send_event(connection_, 0, window, XCB_EVENT_MASK_STRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&notify));
}

void ScriptedWindowManager::keepSizeAtNextRequest(unsigned int window)
{
    keepSize_[window] = true;
}

int ScriptedWindowManager::configureRequests(unsigned int window) const
{
    // Looked up with find so that asking about an unknown window adds no entry.
    const auto it = configureRequests_.find(window);
    return it == configureRequests_.end() ? 0 : it->second;
}

} // namespace desktop
