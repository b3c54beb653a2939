// The real program started under a window manager, watched from outside through the X server:
// the splash shows its picture while the hold blocks, is gone when the main window shows, and
// the main window comes up 436 × 380 pixels outside, frame included, centred on the work area,
// at every start; started with a file, the prices window shows it.
#include "support/Screen.h"
#include "support/XServer.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>
#include <cstdio>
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

// `helixor3 FILE`, as a file manager's "Open With" starts it: the prices window shows the file
// once the main window is up, on the work area; started without a file, the main window comes
// up alone.
TEST(RealProgramWithAFile, ThePricesWindowShowsTheFileAndWithoutOneNothingMoreOpens)
{
    const desktop::XServer x;
    ASSERT_TRUE(x.connected());
    struct Case {
        QStringList arguments;
        bool prices;
    };
    const Case cases[] = {{{QStringLiteral(HELIXOR_SAMPLE_DATA "/HLX.csv")}, true}, {{}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prices ? "with a file" : "without a file");
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        program.setProcessEnvironment(env);
        program.setProcessChannelMode(QProcess::ForwardedChannels);
        program.start(QStringLiteral(HELIXOR_PROGRAM), c.arguments);
        ASSERT_TRUE(program.waitForStarted(10000));
        XWindow main = 0, prices = 0;
        auto look = [&] {
            for (XWindow w : x.clientsOf(program.processId())) {
                if (!x.isViewable(w))
                    continue;
                if (x.title(w) == kMainTitle)
                    main = w;
                else if (x.title(w).startsWith(QLatin1String("Prices")))  // "Prices: HLX"
                    prices = w;
            }
        };
        desktop::pollUntil([&] { look(); return main && (prices || !c.prices); }, 30000, false);
        // A second more for a window that should not come.
        desktop::pollUntil([&] { look(); return false; }, 1000, false);
        EXPECT_TRUE(main) << "the main window never showed";
        EXPECT_EQ(prices != 0, c.prices);
        if (prices) {
            EXPECT_TRUE(x.workArea().contains(x.frameRect(prices))) << describe(x.frameRect(prices));
        }
        program.kill();
        program.waitForFinished(10000);
    }
}

// The program started again and again, as a user would, with the window list read as a panel
// reads it while the window maps: the frame, the map and the first exposure reach the program
// in an order that changes from start to start. Every start must come up right and stay so.
// Each start that went wrong is reported with its number and what the window was.
TEST(RealProgramStarts, MainWindowStartsAt436By380OutsideCentredOnTheWorkAreaAtEveryStart)
{
    const int starts = qEnvironmentVariableIsSet("HELIXOR_DESKTOP_STARTS")
                           ? qEnvironmentVariableIntValue("HELIXOR_DESKTOP_STARTS")
                           : 10;
    const desktop::XServer x;
    ASSERT_TRUE(x.connected());
    std::vector<std::string> wrong;
    for (int start = 1; start <= starts; ++start) {
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        program.setProcessEnvironment(env);
        program.setProcessChannelMode(QProcess::ForwardedChannels);
        program.start(QStringLiteral(HELIXOR_PROGRAM), {});
        ASSERT_TRUE(program.waitForStarted(10000));
        // Looked for as a user's script does, with xdotool from 3.5 s after the start, every
        // 0.1 s: each search walks every window's attributes and names while the window maps.
        XWindow main = 0;
        QThread::msleep(3500);
        desktop::pollUntil([&] {
            QProcess search;
            search.start(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                    QStringLiteral("--name"), QStringLiteral("Fibonacci Calculator")});
            search.waitForFinished(5000);
            for (XWindow w : x.clientsOf(program.processId()))
                if (x.title(w) == kMainTitle && x.isViewable(w))
                    main = w;
            if (!main)
                QThread::msleep(100);
            return main != 0;
        }, 30000, false);
        const QRect area = x.workArea();
        const QRect wanted(area.topLeft() + QPoint((area.width() - 436) / 2, (area.height() - 380) / 2),
                           QSize(436, 380));
        QRect frame;
        auto right = [&] { return (frame = x.frameRect(main)) == wanted; };
        // Right within a few seconds, and still so a second later, as a user looks at it.
        const bool cameRight = main && desktop::pollUntil(right, 5000, false);
        if (cameRight)
            desktop::pollUntil([] { return false; }, 1000, false);
        if (!main)
            wrong.push_back("start " + std::to_string(start) + ": the main window never showed");
        else if (!cameRight || !right())
            wrong.push_back("start " + std::to_string(start) + ": outer frame " + describe(frame)
                            + ", client " + describe(x.clientRect(main)) + ", wanted " + describe(wanted));
        program.kill();
        program.waitForFinished(10000);
    }
    std::string report;
    for (const std::string& w : wrong)
        report += "\n  " + w;
    std::printf("%s: %d starts, %zu went wrong%s\n", qPrintable(x.windowManager()), starts, wrong.size(),
                report.c_str());
    EXPECT_TRUE(wrong.empty()) << wrong.size() << " of " << starts << " starts under "
                               << qPrintable(x.windowManager()) << " went wrong:" << report;
}

} // namespace
