#pragma once

#include <QMetaObject>
#include <QObject>
#include <atomic>
#include <mutex>
#include <utility>

namespace toolkit {

// Work on a worker of the application's thread pool, shared by the worker and the window it
// is for. The worker hands what it finds to the window through the window's event loop, for as
// long as the window is there. Stopping only asks: the worker looks at `stopping` between its
// steps, and the window never waits for it; the application waits for its workers as it ends.
template <typename Window>
struct WindowRun {
    std::atomic<bool> stopping{false};

    // Called by the worker: `call(window)` runs on the window's thread, if the window is still
    // there.
    template <typename Call>
    void hand(Call call)
    {
        const std::lock_guard<std::mutex> lock(guard);
        if (window)
            QMetaObject::invokeMethod(window, [w = window, call = std::move(call)]() mutable { call(*w); },
                                      Qt::QueuedConnection);
    }
    // The window going: nothing more is handed to it (what was handed and not yet taken goes
    // with it).
    void leave()
    {
        const std::lock_guard<std::mutex> lock(guard);
        window = nullptr;
    }

    std::mutex guard;
    Window* window = nullptr;
};

} // namespace toolkit
