#include "app/WindowSystem.h"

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
    auto onScreen = [window] {
        const QWindow* handle = window->windowHandle();
        return handle && handle->isExposed();
    };
    if (onScreen() || !window->isVisible())
        return onScreen();
    QEventLoop loop;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, &loop, [&] {
        if (onScreen() || !window->isVisible())
            loop.quit();
    });
    look.start(2);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    return onScreen();
}

} // namespace app
