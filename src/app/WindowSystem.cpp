#include "app/WindowSystem.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QLayout>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cstdlib>
#include <tuple>

#if defined(HELIXOR_HAVE_XCB) && QT_CONFIG(xcb)
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>
#endif

namespace app {

namespace {

#if defined(HELIXOR_HAVE_XCB) && QT_CONFIG(xcb)
xcb_connection_t* xcbConnection()
{
    auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// The X atom a window manager reports a window's frame in.
xcb_atom_t frameExtentsAtom(xcb_connection_t* connection)
{
    static xcb_atom_t atom = XCB_ATOM_NONE;
    if (atom == XCB_ATOM_NONE) {
        static const char name[] = "_NET_FRAME_EXTENTS";
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, sizeof name - 1, name), nullptr);
        if (reply)
            atom = reply->atom;
        std::free(reply);
    }
    return atom;
}
#endif

// Watches a window being placed by its frame, and places it again whenever the frame the
// window system reports differs from the one it was last placed with.
//
// The toolkit hears of a new frame in several ways, in any order against the window's first
// exposure: a move or resize of the window, or, on X11, only the window manager writing the
// frame's extents onto the window, of which the toolkit tells its windows nothing. So the
// window's own events and, on X11, the window system's messages about this window are all
// looked at; the frame is compared only once the toolkit has taken the message in.
class FramePlacer : public QObject, public QAbstractNativeEventFilter {
public:
    FramePlacer(QWidget* window, std::function<void()> place)
        : QObject(window->windowHandle()), window_(window), place_(std::move(place))
    {
        setObjectName(QStringLiteral("FramePlacer"));
        placeNow();
        parent()->installEventFilter(this);
#if defined(HELIXOR_HAVE_XCB) && QT_CONFIG(xcb)
        if (xcb_connection_t* connection = xcbConnection()) {
            xWindow_ = static_cast<xcb_window_t>(window->winId());
            frameAtom_ = frameExtentsAtom(connection);
            QCoreApplication::instance()->installNativeEventFilter(this);
        }
#endif
        if (handle()->isExposed())
            startClock();
    }

    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Expose:
        case QEvent::Move:
        case QEvent::Resize:
            lookAgain();
            break;
        case QEvent::Hide:
            deleteLater(); // shown again, it is placed anew
            break;
        default:
            break;
        }
        return false;
    }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override
    {
#if defined(HELIXOR_HAVE_XCB) && QT_CONFIG(xcb)
        if (eventType != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        switch (event->response_type & ~0x80) {
        case XCB_PROPERTY_NOTIFY: {
            const auto* property = static_cast<const xcb_property_notify_event_t*>(message);
            if (property->window == xWindow_ && property->atom == frameAtom_)
                lookAgain();
            break;
        }
        case XCB_CONFIGURE_NOTIFY:
            if (static_cast<const xcb_configure_notify_event_t*>(message)->window == xWindow_)
                lookAgain();
            break;
        case XCB_REPARENT_NOTIFY:
            if (static_cast<const xcb_reparent_notify_event_t*>(message)->window == xWindow_)
                lookAgain();
            break;
        default:
            break;
        }
#else
        Q_UNUSED(eventType);
        Q_UNUSED(message);
#endif
        return false;
    }

private:
    QWindow* handle() const { return static_cast<QWindow*>(parent()); }

    void placeNow()
    {
        placedWith_ = frameMargins(window_);
        from_ = handle()->geometry();
        place_();
        asked_ = window_->geometry();
        reasks_ = 0;
        lookSoon();
    }

    // A window manager busy framing a window may carry out only part of a request, or none of
    // it: the window keeps its size or its place from before, and tells of it, if at all, by an
    // event that says nothing new. So the window is looked at once more a little later too.
    void lookSoon() { QTimer::singleShot(kSettleMs, this, [this] { lookAgain(); }); }

    // The window system has the window in the size it had before the last request, where that
    // request changed it (a window manager that drops a request drops the size with it, if not
    // the place too). A window the user moves or sizes meanwhile is left where it is.
    bool requestLost() const
    {
        const QRect now = handle()->geometry();
        return now != asked_ && now.size() == from_.size() && asked_.size() != from_.size();
    }

    // Looked at once the window has taken in the event that may tell of a new frame.
    void lookAgain()
    {
        if (!lookPending_) {
            lookPending_ = true;
            QMetaObject::invokeMethod(this, [this] { look(); }, Qt::QueuedConnection);
        }
    }

    void look()
    {
        lookPending_ = false;
        if (handle()->isExposed())
            startClock();
        // A window the user has maximised, minimised or put to full screen keeps that.
        if (window_->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen))
            return;
        if (frameMargins(window_) != placedWith_) {
            placeNow();
        } else if (requestLost() && reasks_ < kMaxReasks) {
            // The widget already holds the asked geometry, so the request goes to the window.
            ++reasks_;
            handle()->setGeometry(asked_);
            lookSoon();
        }
    }

    void startClock()
    {
        if (!clockStarted_) {
            clockStarted_ = true;
            QTimer::singleShot(kFrameWatchMs, this, [this] { deleteLater(); });
        }
    }

    static constexpr int kSettleMs = 150;
    static constexpr int kMaxReasks = 3;

    QWidget* window_;
    std::function<void()> place_;
    QMargins placedWith_;
    QRect from_;  // the window's geometry before the last placement, as the window system had it
    QRect asked_; // and the one that placement asked for
    int reasks_ = 0;
    bool lookPending_ = false;
    bool clockStarted_ = false;
#if defined(HELIXOR_HAVE_XCB) && QT_CONFIG(xcb)
    xcb_window_t xWindow_ = XCB_WINDOW_NONE;
    xcb_atom_t frameAtom_ = XCB_ATOM_NONE;
#endif
};

// Ends a wait once the window is on the screen.
class OnScreenWatcher : public QObject {
public:
    OnScreenWatcher(QWindow* handle, QEventLoop& loop) : handle_(handle), loop_(loop)
    {
        handle_->installEventFilter(this);
    }
    ~OnScreenWatcher() override { handle_->removeEventFilter(this); }

    bool eventFilter(QObject*, QEvent* event) override
    {
        // Looked at once the window has taken the event in.
        if (event->type() == QEvent::Expose || event->type() == QEvent::Hide)
            QMetaObject::invokeMethod(&loop_, [this] {
                if (handle_->isExposed() || !handle_->isVisible())
                    loop_.quit();
            }, Qt::QueuedConnection);
        return false;
    }

private:
    QWindow* handle_;
    QEventLoop& loop_;
};

qint64 overlap(const QRect& a, const QRect& b)
{
    const QRect common = a.intersected(b);
    return common.isEmpty() ? 0 : qint64(common.width()) * common.height();
}

// p moved into [low, high], low winning where the range is empty.
int clampInto(int p, int low, int high)
{
    return std::max(low, std::min(p, high));
}

} // namespace

QMargins frameMargins(const QWidget* window)
{
    const QWindow* handle = window->windowHandle();
    return handle ? handle->frameMargins() : QMargins();
}

QRect outerGeometry(const QWidget* window)
{
    return window->geometry().marginsAdded(frameMargins(window));
}

void setOuterGeometry(QWidget* window, const QRect& outer)
{
    // The client's place is given, not the frame's: the toolkit's own idea of the frame may
    // lag behind what the window system has just reported.
    window->setGeometry(outer.marginsRemoved(frameMargins(window)));
}

QRect centredIn(QSize size, const QRect& area)
{
    return QRect(area.x() + (area.width() - size.width()) / 2,
                 area.y() + (area.height() - size.height()) / 2, size.width(), size.height());
}

void placeByFrame(QWidget* window, std::function<void()> place)
{
    window->winId(); // the window system's window, which reports the frame
    QWindow* handle = window->windowHandle();
    if (!handle) {
        place();
        return;
    }
    // One placer a window: a later placement (a mode's width after the start-up place, a
    // showing after the last) replaces the earlier one.
    delete handle->findChild<QObject*>(QStringLiteral("FramePlacer"), Qt::FindDirectChildrenOnly);
    new FramePlacer(window, std::move(place));
}

QRect besideMainWindow(QSize size, QSize smallest, const QRect& main, const QRect& area,
                       const std::vector<QRect>& others)
{
    size = size.boundedTo(area.size());
    smallest = smallest.boundedTo(size);
    if (!main.isValid() || !main.intersects(area))
        return centredIn(size, area);

    enum Side { Right, Left, Below, Above };
    const Side sides[] = {Right, Left, Below, Above};
    // The free part of the work area on a side of the main window.
    auto room = [&](Side side) {
        switch (side) {
        case Right: return QRect(QPoint(main.right() + 1, area.top()), area.bottomRight());
        case Left: return QRect(area.topLeft(), QPoint(main.left() - 1, area.bottom()));
        case Below: return QRect(QPoint(area.left(), main.bottom() + 1), area.bottomRight());
        case Above: return QRect(area.topLeft(), QPoint(area.right(), main.top() - 1));
        }
        return QRect();
    };
    // A window of size s against the main window's side, within `within`: along the side it
    // lines up with the main window's top or left edge where it can, else it is pushed along
    // to one end or the other of the room (alignment 0, 1, 2).
    auto against = [&](Side side, QSize s, const QRect& within, int alignment) {
        QRect r(QPoint(), s);
        const bool across = side == Right || side == Left;
        if (across) {
            r.moveLeft(side == Right ? within.left() : within.right() - s.width() + 1);
            const int high = within.bottom() - s.height() + 1;
            r.moveTop(alignment == 0 ? clampInto(main.top(), within.top(), high)
                                     : alignment == 1 ? within.top() : high);
        } else {
            r.moveTop(side == Below ? within.top() : within.bottom() - s.height() + 1);
            const int high = within.right() - s.width() + 1;
            r.moveLeft(alignment == 0 ? clampInto(main.left(), within.left(), high)
                                      : alignment == 1 ? within.left() : high);
        }
        return r;
    };
    auto overOthers = [&](const QRect& r) {
        qint64 covered = 0;
        for (const QRect& o : others)
            covered += overlap(r, o);
        return covered;
    };

    // Beside the main window: clear of the other windows first, then as large as it can be,
    // then by the order of the sides and of the alignments.
    using Rank = std::tuple<qint64, qint64, int, int>;
    std::optional<std::pair<Rank, QRect>> best;
    for (int side = 0; side < 4; ++side) {
        const QRect free = room(sides[side]).intersected(area);
        if (free.isEmpty())
            continue;
        const QSize s = size.boundedTo(free.size());
        if (s.width() < smallest.width() || s.height() < smallest.height())
            continue;
        for (int alignment = 0; alignment < 3; ++alignment) {
            const QRect r = against(sides[side], s, free, alignment);
            const Rank rank{overOthers(r), -qint64(s.width()) * s.height(), side, alignment};
            if (!best || rank < best->first)
                best = {{rank, r}};
        }
    }
    if (best)
        return best->second;

    // No room beside it: at its smallest where the room is too narrow, against the far edge of
    // the work area, where it covers the least of the main window.
    std::optional<std::pair<Rank, QRect>> least;
    for (int side = 0; side < 4; ++side) {
        const QRect free = room(sides[side]).intersected(area);
        const bool across = sides[side] == Right || sides[side] == Left;
        const int roomAcross = across ? free.width() : free.height();
        QSize s = size;
        (across ? s.rwidth() : s.rheight()) = std::max(
            across ? smallest.width() : smallest.height(),
            std::min(across ? size.width() : size.height(), std::max(0, roomAcross)));
        // The strip of the work area along its far edge that the window then fills.
        QRect strip = area;
        switch (sides[side]) {
        case Right: strip.setLeft(area.right() - s.width() + 1); break;
        case Left: strip.setRight(area.left() + s.width() - 1); break;
        case Below: strip.setTop(area.bottom() - s.height() + 1); break;
        case Above: strip.setBottom(area.top() + s.height() - 1); break;
        }
        const QRect r = against(sides[side], s, strip, 0);
        const Rank rank{overlap(r, main), overOthers(r), side, 0};
        if (!least || rank < least->first)
            least = {{rank, r}};
    }
    return least->second;
}

void placeBeside(QWidget* window, const QWidget* main, std::optional<QRect> remembered)
{
    // The size it opens at: the size it has, grown to what its layout needs to show all it
    // holds; and the least it can show that in.
    window->ensurePolished();
    if (QLayout* layout = window->layout())
        layout->activate();
    const QSize smallest = window->minimumSizeHint().expandedTo(window->minimumSize());
    const QSize opening = window->size().expandedTo(smallest);
    placeByFrame(window, [window, main, remembered, opening, smallest] {
        if (remembered) {
            for (const QScreen* screen : QGuiApplication::screens())
                if (screen->availableGeometry().contains(*remembered)) {
                    setOuterGeometry(window, *remembered);
                    return;
                }
        }
        const QScreen* screen = main ? main->screen() : window->screen();
        if (!screen)
            return;
        std::vector<QRect> others;
        for (const QWidget* top : QApplication::topLevelWidgets())
            if (top != window && top != main && top->isVisible() && top->windowType() == Qt::Window)
                others.push_back(outerGeometry(top));
        const QMargins frame = frameMargins(window);
        const QRect mainOuter = main && main->isVisible() ? outerGeometry(main) : QRect();
        setOuterGeometry(window, besideMainWindow(opening.grownBy(frame), smallest.grownBy(frame),
                                                  mainOuter, screen->availableGeometry(), others));
    });
}

void sendWindowRequests()
{
#if defined(HELIXOR_HAVE_XCB) && QT_CONFIG(xcb)
    // X requests wait in the connection's buffer until the event loop next runs.
    if (xcb_connection_t* connection = xcbConnection())
        xcb_flush(connection);
#endif
}

bool waitUntilOnScreen(QWidget* window, int timeoutMs)
{
    window->winId();
    QWindow* handle = window->windowHandle();
    if (!handle || handle->isExposed() || !window->isVisible())
        return handle && handle->isExposed();
    QEventLoop loop;
    OnScreenWatcher watcher(handle, loop);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    return handle->isExposed();
}

} // namespace app
