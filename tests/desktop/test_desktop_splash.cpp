// The splash hold in the program itself, watched through the X server from a second thread
// while it blocks: its first step brings the splash in front of a window that covers it.
#include "app/HelixorUnit1.h"
#include "app/SplashUnit.h"
#include "support/Screen.h"
#include "support/XServer.h"

#include <QApplication>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace {

using desktop::XWindow;

// Where two windows stand in the window manager's stacking order, bottom to top; -1: not there.
int stackIndex(const std::vector<XWindow>& stack, XWindow w)
{
    for (std::size_t i = 0; i < stack.size(); ++i)
        if (stack[i] == w)
            return int(i);
    return -1;
}

TEST(SplashHold, BringsTheSplashInFrontOfAWindowThatCoversIt)
{
    desktop::XServer x;
    auto* splash = new TSplash;
    splash->showPainted();
    const XWindow splashId = splash->winId();
    ASSERT_TRUE(desktop::pollUntil([&] { return x.isViewable(splashId); }, 10000));

    // A window of another kind laid over the splash, as a user's window may be.
    QWidget cover;
    cover.setWindowTitle(QStringLiteral("cover"));
    cover.setGeometry(splash->geometry().adjusted(-20, -20, 20, 20));
    cover.show();
    const XWindow coverId = cover.winId();
    ASSERT_TRUE(desktop::pollUntil([&] {
        const auto stack = x.clientsStacked();
        return x.isViewable(coverId) && stackIndex(stack, coverId) > stackIndex(stack, splashId);
    }, 10000)) << "the window manager did not put the cover over the splash";

    // Watch the stacking order while the main window is made and the hold blocks the program.
    std::atomic<bool> holding{true};
    std::atomic<bool> splashInFront{false};
    std::atomic<int> looks{0};
    std::thread watcher([&] {
        const desktop::XServer watch;
        while (holding) {
            const auto stack = watch.clientsStacked();
            if (stackIndex(stack, splashId) > stackIndex(stack, coverId))
                splashInFront = true;
            ++looks;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
    auto* form = new TCalcForm(TCalcForm::Hold::Splash);
    holding = false;
    watcher.join();

    EXPECT_GT(looks, 10);
    EXPECT_TRUE(splashInFront) << "the splash stayed behind the cover through the hold";
    delete form;
    delete splash;
}

} // namespace
