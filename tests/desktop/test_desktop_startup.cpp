// The real program started under a window manager, watched from outside through the X server:
// the splash shows its picture while the hold blocks, is gone when the main window shows, and
// the main window comes up 436 × 380 pixels outside, frame included, centred on the screen.
#include "support/Screen.h"
#include "support/XServer.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

namespace {

using desktop::describe;
using desktop::XWindow;

const QString kMainTitle = QStringLiteral("  Helixor 3  Fibonacci Calculator");

class RealProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(x.connected());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        program.setProcessEnvironment(env);
        program.setProcessChannelMode(QProcess::ForwardedChannels);
        program.start(QStringLiteral(HELIXOR_PROGRAM), {});
        ASSERT_TRUE(program.waitForStarted(10000));
    }

    void TearDown() override
    {
        program.kill();
        program.waitForFinished(10000);
    }

    // The program's windows as the window manager lists them.
    XWindow mainWindow() const
    {
        for (XWindow w : x.clientsOf(program.processId()))
            if (x.title(w) == kMainTitle && x.isViewable(w))
                return w;
        return 0;
    }

    desktop::XServer x;
    QProcess program;
};

TEST_F(RealProgram, SplashShowsItsPictureThroughTheHoldAndGoesWhenTheMainWindowShows)
{
    // Watch from the first sight of the splash until the main window is on the screen.
    XWindow splash = 0;
    XWindow main = 0;
    QElapsedTimer clock;
    clock.start();
    qint64 firstPicture = -1; // when a grab first showed the picture
    qint64 mainShown = -1;
    int grabs = 0;
    QImage last;
    QRect splashRect, splashFrame;
    bool splashViewableWithMain = false;
    desktop::pollUntil([&] {
        if ((main = mainWindow())) {
            mainShown = clock.elapsed();
            splashViewableWithMain = splash && x.isViewable(splash);
            return true;
        }
        if (!splash)
            for (XWindow w : x.clientsOf(program.processId()))
                if (x.isViewable(w) && x.clientRect(w).size() == QSize(534, 423))
                    splash = w;
        if (splash && x.isViewable(splash)) {
            splashRect = x.clientRect(splash);
            splashFrame = x.frameRect(splash);
            last = x.grabScreen(splashRect);
            ++grabs;
            if (firstPicture < 0 && desktop::showsSplashPicture(last)) {
                firstPicture = clock.elapsed();
                desktop::keepShot(last, QStringLiteral("splash-hold"));
            }
        }
        return false;
    }, 30000, false);
    desktop::keepShot(last, QStringLiteral("splash-last"));

    ASSERT_TRUE(splash) << "the splash window was never on the screen";
    // Frameless and centred on the screen.
    EXPECT_EQ(splashFrame, splashRect) << "framed by the window manager";
    const QRect area = x.workArea();
    EXPECT_LE((splashRect.center() - area.center()).manhattanLength(), 2)
        << describe(splashRect) << " on a work area of " << describe(area);
    ASSERT_TRUE(main) << "the main window never showed";
    ASSERT_GT(grabs, 0);
    ASSERT_GE(firstPicture, 0) << "the splash never showed its picture in " << grabs
                               << " looks at the screen during its hold";
    // The hold lasts over 2 seconds after the picture is up; a second is left for a slow start.
    EXPECT_GT(mainShown - firstPicture, 1000)
        << "the picture came up only " << mainShown - firstPicture << " ms before the main window";
    EXPECT_FALSE(splashViewableWithMain) << "the splash was still on the screen with the main window";
}

TEST_F(RealProgram, MainWindowStartsAt436By380OutsideCentredOnTheScreen)
{
    XWindow main = 0;
    ASSERT_TRUE(desktop::pollUntil([&] { return (main = mainWindow()) != 0; }, 30000, false));
    const QRect area = x.workArea();
    QRect frame;
    auto startsRight = [&] {
        frame = x.frameRect(main);
        const QPoint centred = area.topLeft() + QPoint((area.width() - 436) / 2,
                                                       (area.height() - 380) / 2);
        return frame.size() == QSize(436, 380)
               && (frame.topLeft() - centred).manhattanLength() <= 2;
    };
    EXPECT_TRUE(desktop::pollUntil(startsRight, 10000, false))
        << "outer frame " << frame.width() << " x " << frame.height() << " at (" << frame.x()
        << ", " << frame.y() << ") on a work area of " << area.width() << " x " << area.height()
        << "; client " << x.clientRect(main).width() << " x " << x.clientRect(main).height();
    // and it stays so once the window manager has settled it
    desktop::pollUntil([] { return false; }, 300, false);
    EXPECT_TRUE(startsRight());
}

} // namespace
