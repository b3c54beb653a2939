#include "app/WindowSystem.h"

#include <QEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#if defined(HELIXOR_HAVE_XCB) && QT_CONFIG(xcb)
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>
#endif

namespace app {

namespace {

// Watches a window being placed by its frame until it is on the screen with that frame.
class FramePlacer : public QObject {
public:
    FramePlacer(QWidget* window, std::function<void()> place)
        : QObject(window->windowHandle()), window_(window), place_(std::move(place))
    {
        setObjectName(QStringLiteral("FramePlacer"));
        place_();
        placedWith_ = frameMargins(window_);
        parent()->installEventFilter(this);
    }

    bool eventFilter(QObject*, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::Expose && type != QEvent::Move && type != QEvent::Resize)
            return false;
        const auto* handle = static_cast<QWindow*>(parent());
        const QMargins now = handle->frameMargins();
        if (now != placedWith_) {
            placedWith_ = now;
            // Placed again once the window has taken in the event that told of the new frame.
            QMetaObject::invokeMethod(window_, place_, Qt::QueuedConnection);
            if (handle->isExposed())
                deleteLater();
        } else if (handle->isExposed()) {
            deleteLater();
        }
        return false;
    }

private:
    QWidget* window_;
    std::function<void()> place_;
    QMargins placedWith_;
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
    // A window shown again while still watched from its last showing is watched anew.
    delete handle->findChild<QObject*>(QStringLiteral("FramePlacer"), Qt::FindDirectChildrenOnly);
    new FramePlacer(window, std::move(place));
}

void sendWindowRequests()
{
#if defined(HELIXOR_HAVE_XCB) && QT_CONFIG(xcb)
    // X requests wait in the connection's buffer until the event loop next runs.
    if (auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>())
        if (xcb_connection_t* connection = x11->connection())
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
