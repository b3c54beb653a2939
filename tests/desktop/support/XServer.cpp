#include "support/XServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <xcb/xcb.h>

namespace desktop {

namespace {

// xcb hands over replies allocated with malloc, so they are released with free; a failed request
// gives a null reply.
template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T>
Reply<T> reply(T* r)
{
    return Reply<T>(r, &std::free);
}

} // namespace

XServer::XServer(const QByteArray& display)
{
    int screen = 0;
    xcb_connection_t* c = xcb_connect(display.isEmpty() ? nullptr : display.constData(), &screen);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screen && it.rem; ++i)
        xcb_screen_next(&it);
    connection_ = c;
    root_ = it.data->root;
}

XServer::~XServer()
{
    if (connection_)
        xcb_disconnect(connection_);
}

unsigned int XServer::atom(const char* name) const
{
    // The 0 asks the server to create the atom when it doesn't exist yet.
    auto r = reply(xcb_intern_atom_reply(
        connection_, xcb_intern_atom(connection_, 0, std::strlen(name), name), nullptr));
    return r ? r->atom : unsigned(XCB_ATOM_NONE);
}

std::vector<unsigned int> XServer::cardinals(XWindow w, const char* property,
                                             unsigned int type) const
{
    std::vector<unsigned int> values;
    // The limit of 4096 is in units of 32 bits, so longer lists are cut there. The value length is
    // in bytes, hence the division by 4: 12 bytes are three values.
    auto r = reply(xcb_get_property_reply(
        connection_, xcb_get_property(connection_, 0, w, atom(property), type, 0, 4096), nullptr));
    if (r && r->format == 32) {
        const auto* data = static_cast<const uint32_t*>(xcb_get_property_value(r.get()));
        values.assign(data, data + xcb_get_property_value_length(r.get()) / 4);
    }
    return values;
}

QString XServer::windowManager() const
{
    // The property on the root names a small window of the window manager's, whose title is the
    // manager's name. A manager without a title still gives a non-empty text, since empty means
    // that none runs.
    const auto check = cardinals(root_, "_NET_SUPPORTING_WM_CHECK", XCB_ATOM_WINDOW);
    if (check.empty())
        return QString();
    const QString name = title(check.front());
    return name.isEmpty() ? QStringLiteral("(unnamed)") : name;
}

QRect XServer::workArea() const
{
    // The property holds four numbers for each desktop; only the first four are used.
    const auto area = cardinals(root_, "_NET_WORKAREA", XCB_ATOM_CARDINAL);
    if (area.size() >= 4)
        return QRect(int(area[0]), int(area[1]), int(area[2]), int(area[3]));
    return clientRect(root_);
}

std::vector<XWindow> XServer::clientsStacked() const
{
    return cardinals(root_, "_NET_CLIENT_LIST_STACKING", XCB_ATOM_WINDOW);
}

std::vector<XWindow> XServer::clientsOf(qint64 pid) const
{
    std::vector<XWindow> mine;
    for (XWindow w : clientsStacked()) {
        // The process id is a property set by the client itself, so windows without one are never
        // matched.
        const auto p = cardinals(w, "_NET_WM_PID", XCB_ATOM_CARDINAL);
        if (!p.empty() && qint64(p.front()) == pid)
            mine.push_back(w);
    }
    return mine;
}

QString XServer::title(XWindow w) const
{
    auto r = reply(xcb_get_property_reply(
        connection_,
        xcb_get_property(connection_, 0, w, atom("_NET_WM_NAME"), atom("UTF8_STRING"), 0, 1024),
        nullptr));
    // Older clients set only WM_NAME, so it is the fallback when the UTF-8 name is missing or
    // empty.
    if (!r || xcb_get_property_value_length(r.get()) == 0)
        r = reply(xcb_get_property_reply(
            connection_, xcb_get_property(connection_, 0, w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 0, 1024),
            nullptr));
    if (!r)
        return QString();
    return QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(r.get())),
                             xcb_get_property_value_length(r.get()));
}

bool XServer::isViewable(XWindow w) const
{
    auto r = reply(xcb_get_window_attributes_reply(
        connection_, xcb_get_window_attributes(connection_, w), nullptr));
    return r && r->map_state == XCB_MAP_STATE_VIEWABLE;
}

QRect XServer::clientRect(XWindow w) const
{
    auto g = reply(xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, w), nullptr));
    if (!g)
        return QRect();
    // The geometry's position is relative to the parent, which may be a frame, so the window's own
    // origin is translated to the root instead.
    auto t = reply(xcb_translate_coordinates_reply(
        connection_, xcb_translate_coordinates(connection_, w, root_, 0, 0), nullptr));
    if (!t)
        return QRect();
    return QRect(t->dst_x, t->dst_y, g->width, g->height);
}

QRect XServer::frameRect(XWindow w) const
{
    // The window manager reparents a client into its frame; the frame is the ancestor whose
    // parent is the root window.
    XWindow top = w;
    // Climbs until the parent is the root. A window without a frame stops at once, and so does the
    // root itself, which has no parent.
    for (;;) {
        auto tree = reply(xcb_query_tree_reply(connection_, xcb_query_tree(connection_, top), nullptr));
        if (!tree || tree->parent == root_ || tree->parent == XCB_WINDOW_NONE)
            break;
        top = tree->parent;
    }
    auto g = reply(xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, top), nullptr));
    if (!g)
        return QRect();
    // X counts the border in the position but not in the size: a width of 100 with a border of 1
    // covers 102 pixels.
    const int border = 2 * g->border_width;
    return QRect(g->x, g->y, g->width + border, g->height + border);
}

QRect XServer::extentsRect(XWindow w) const
{
    const QRect client = clientRect(w);
    const auto e = cardinals(w, "_NET_FRAME_EXTENTS", XCB_ATOM_CARDINAL);
    if (e.size() < 4)
        return client;
    // Left, right, top, bottom.
    return client.adjusted(-int(e[0]), -int(e[2]), int(e[1]), int(e[3]));
}

std::vector<QByteArray> XServer::netWmState(XWindow w) const
{
    std::vector<QByteArray> names;
    for (unsigned int a : cardinals(w, "_NET_WM_STATE", XCB_ATOM_ATOM)) {
        auto r = reply(xcb_get_atom_name_reply(connection_, xcb_get_atom_name(connection_, a), nullptr));
        if (r)
            names.emplace_back(xcb_get_atom_name_name(r.get()), xcb_get_atom_name_name_length(r.get()));
    }
    return names;
}

XWindow XServer::activeWindow() const
{
    const auto active = cardinals(root_, "_NET_ACTIVE_WINDOW", XCB_ATOM_WINDOW);
    return active.empty() ? 0 : active.front();
}

QImage XServer::image(XWindow drawable, const QRect& area) const
{
    // The area must lie inside the drawable, or the server answers with an error and the image is
    // null. ~0u asks for all colour planes.
    auto r = reply(xcb_get_image_reply(
        connection_,
        xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, drawable, area.x(), area.y(),
                      area.width(), area.height(), ~0u),
        nullptr));
    // Depth 24 in 32-bit pixels, as Xvfb and every current X server give for true colour.
    if (!r || r->depth < 24
        || xcb_get_image_data_length(r.get()) < area.width() * area.height() * 4)
        return QImage();
    QImage shot(xcb_get_image_data(r.get()), area.width(), area.height(), area.width() * 4,
                QImage::Format_RGB32);
    // The image only wraps the reply's memory, which is freed on return, so the caller needs a
    // deep copy.
    return shot.copy();
}

QImage XServer::grabScreen(const QRect& area) const
{
    // Clipped for windows partly off the screen: one at x = -10 and 100 wide gives a picture 90
    // wide.
    return image(root_, area.intersected(clientRect(root_)));
}

QImage XServer::grabWindow(XWindow w) const
{
    const QRect r = clientRect(w);
    return image(w, QRect(QPoint(0, 0), r.size()));
}

bool pollUntil(const std::function<bool()>& check, int timeoutMs, bool processEvents)
{
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        if (check())
            return true;
        // One more check after the time is up catches a condition that came true during the last
        // sleep.
        if (timer.elapsed() > timeoutMs)
            return check();
        if (processEvents)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(10);
    }
}

} // namespace desktop
