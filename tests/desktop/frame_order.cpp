// The main window and a dialog placed by their frames whatever the order in which the window
// manager's frame and the window's coming on the screen reach the program. On an X server of
// the test's own, a scripted window manager reports each frame at a moment the test chooses:
// when the window asks to be mapped (before it is on the screen), or once it is on the screen
// and has painted. Every case must end with the right outer geometry, keep it, and ask the
// window manager for nothing more once it has it.
#include "app/About.h"
#include "app/HelixorUnit1.h"
#include "app/StartUp.h"
#include "app/WindowSystem.h"
#include "support/ScriptedWindowManager.h"
#include "support/Screen.h"
#include "support/XServer.h"

#include <QAction>
#include <QApplication>
#include <QLocale>
#include <QTimer>
#include <QWindow>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>

namespace {

using desktop::describe;
using desktop::XWindow;

desktop::ScriptedWindowManager* wm = nullptr;

// A frame as a window manager with a title bar draws it: thin sides, a tall top.
const QMargins kFrame(4, 30, 4, 4);

enum class FrameArrives { WhenMapped, AfterOnScreen };

const char* describe(FrameArrives when)
{
    return when == FrameArrives::WhenMapped ? "frame reported when the window is mapped"
                                            : "frame reported after the window is on the screen";
}

class FrameOrder : public ::testing::TestWithParam<FrameArrives> {
protected:
    void SetUp() override { ASSERT_TRUE(wm && wm->running()); }
    void TearDown() override { app::destroyWindows(windows); }

    // The program's windows as start-up makes them, the main window shown with its frame
    // reported when the case says. Once the main window is on the screen.
    void startProgram()
    {
        app::destroyWindows(windows);
        windows = app::createWindows(TCalcForm::Hold::None);
        form = windows.form;
        const XWindow id = form->winId();
        if (GetParam() == FrameArrives::WhenMapped)
            wm->frameWhenMapped(id, kFrame);
        form->show();
        ASSERT_TRUE(desktop::pollUntil([&] { return form->windowHandle()->isExposed(); }, 10000))
            << "the main window never came on the screen";
    }

    // The window has come on the screen and painted (the toolkit has taken in its exposure and
    // every event before it); then its frame is reported.
    void frameOnceOnScreen(QWidget* window)
    {
        ASSERT_TRUE(desktop::pollUntil([&] { return window->windowHandle()->isExposed(); }, 10000))
            << "never on the screen";
        desktop::pollUntil([] { return false; }, 200);
        ASSERT_EQ(app::frameMargins(window), QMargins()) << "a frame before the script gave one";
        wm->reportFrame(window->winId(), kFrame);
    }

    // Waits for the window's client area to be `client` as the X server has it, then holds it
    // there a while: the window must keep it, and ask for no other.
    void expectSettledAt(QWidget* window, const QRect& client)
    {
        const XWindow id = window->winId();
        QRect seen;
        ASSERT_TRUE(desktop::pollUntil([&] { return (seen = x.clientRect(id)) == client; }, 5000))
            << describe(GetParam()) << ": client " << describe(seen) << ", wanted " << describe(client);
        const int asked = wm->configureRequests(id);
        desktop::pollUntil([] { return false; }, 500);
        EXPECT_EQ(x.clientRect(id), client) << describe(GetParam()) << ": moved again";
        EXPECT_EQ(wm->configureRequests(id), asked) << describe(GetParam())
                                                     << ": asked to be placed again once right";
    }

    QRect mainOuterAtStart() const { return app::centredIn(QSize(436, 380), wm->workArea()); }

    desktop::XServer x;
    app::Windows windows;
    TCalcForm* form = nullptr;
};

TEST_P(FrameOrder, MainWindowStartsAt436By380OutsideCentredOnTheWorkArea)
{
    startProgram();
    if (GetParam() == FrameArrives::AfterOnScreen)
        frameOnceOnScreen(form);
    expectSettledAt(form, mainOuterAtStart().marginsRemoved(kFrame));
}

// The mode widths are outer widths, from the place the window had, also when the key comes
// before the window manager has reported the frame.
TEST_P(FrameOrder, ModeWidthsAreOuterWidthsWhateverComesFirstTheKeyOrTheFrame)
{
    for (const char* mode : {"Expand1", "AllModesOn"}) {
        SCOPED_TRACE(mode);
        startProgram();
        if (GetParam() == FrameArrives::WhenMapped)
            expectSettledAt(form, mainOuterAtStart().marginsRemoved(kFrame));
        form->action(mode)->trigger();
        if (GetParam() == FrameArrives::AfterOnScreen)
            frameOnceOnScreen(form);
        expectSettledAt(form, QRect(mainOuterAtStart().topLeft(), QSize(782, 380)).marginsRemoved(kFrame));
    }
}

// A window manager busy framing the window may carry out a placement only in part: the window
// is moved and keeps its size. It is asked again until it has both, at the start (the frame
// arriving after the window is on the screen) and at a mode width.
TEST_P(FrameOrder, APlacementCarriedOutOnlyInPartIsAskedAgain)
{
    startProgram();
    const XWindow id = form->winId();
    if (GetParam() == FrameArrives::AfterOnScreen) {
        wm->keepSizeAtNextRequest(id);
        frameOnceOnScreen(form);
    }
    expectSettledAt(form, mainOuterAtStart().marginsRemoved(kFrame));
    wm->keepSizeAtNextRequest(id);
    form->action("Expand1")->trigger();
    expectSettledAt(form, QRect(mainOuterAtStart().topLeft(), QSize(782, 380)).marginsRemoved(kFrame));
}

TEST_P(FrameOrder, AboutBoxIsCentredOverTheMainWindowFromItsFirstShowing)
{
    startProgram();
    if (GetParam() == FrameArrives::AfterOnScreen)
        frameOnceOnScreen(form);
    expectSettledAt(form, mainOuterAtStart().marginsRemoved(kFrame));

    QDialog* about = form->aboutBox();
    const QRect wanted = app::centredIn(QSize(442, 343).grownBy(kFrame), mainOuterAtStart())
                             .marginsRemoved(kFrame);
    if (GetParam() == FrameArrives::WhenMapped)
        wm->frameWhenMapped(about->winId(), kFrame);
    QTimer::singleShot(0, about, [&] {
        if (GetParam() == FrameArrives::AfterOnScreen)
            frameOnceOnScreen(about);
        expectSettledAt(about, wanted);
        about->accept();
    });
    about->exec();
}

INSTANTIATE_TEST_SUITE_P(Desktop, FrameOrder,
                         ::testing::Values(FrameArrives::WhenMapped, FrameArrives::AfterOnScreen),
                         [](const auto& info) {
                             return info.param == FrameArrives::WhenMapped ? "FrameWhenMapped"
                                                                           : "FrameAfterOnScreen";
                         });

} // namespace

int main(int argc, char** argv)
{
    // A screen with a 30-pixel panel along its bottom edge.
    desktop::PrivateXServer server(QSize(1280, 1024));
    if (!server.started()) {
        std::fprintf(stderr, "Xvfb did not start\n");
        return 1;
    }
    desktop::ScriptedWindowManager manager(server.display(), QRect(0, 0, 1280, 994));
    if (!manager.running()) {
        std::fprintf(stderr, "the scripted window manager did not start on %s\n", server.display().constData());
        return 1;
    }
    qputenv("DISPLAY", server.display());
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication application(argc, argv);
    QLocale::setDefault(QLocale::c());
    manager.start();
    wm = &manager;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
