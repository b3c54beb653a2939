// The real main window and its dialogs under a window manager, measured through the X server:
// outer sizes and places with the manager's frame, the mode widths, the always-on-top state
// the manager sees, and the focus once the manager activates the window.
#include "app/About.h"
#include "app/DisclaimerUnit1.h"
#include "app/HelixorUnit1.h"
#include "app/StartUp.h"
#include "chart/ChartWindow.h"
#include "ladder/LadderView.h"
#include "ladder/LadderWindow.h"
#include "support/Screen.h"
#include "support/XServer.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <gtest/gtest.h>
#include <optional>

namespace {

using desktop::describe;
using desktop::XWindow;

// Until a window's frame has stood still a while: the window manager has framed and placed it.
QRect settledFrame(const desktop::XServer& x, QWidget* window)
{
    const XWindow id = window->winId();
    QRect last;
    int still = 0;
    desktop::pollUntil([&] {
        const QRect now = x.frameRect(id);
        still = x.isViewable(id) && now == last && now != x.clientRect(id) ? still + 1 : 0;
        last = now;
        return still >= 30;
    }, 10000);
    return last;
}

class DesktopWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(x.connected());
        windows = app::createWindows(TCalcForm::Hold::None);
        form = windows.form;
        form->show();
        main = form->winId();
        ASSERT_TRUE(desktop::pollUntil([&] { return x.isViewable(main); }, 10000))
            << "the main window never came on the screen";
        // Keys reach the window's shortcuts once the window manager has activated it.
        desktop::pollUntil([&] { return x.activeWindow() == main && form->isActiveWindow(); }, 10000);
    }

    void TearDown() override { app::destroyWindows(windows); }

    QRect settled(QWidget* window) { return settledFrame(x, window); }

    // A mode key, pressed wherever the focus is in the window.
    void press(Qt::Key key)
    {
        QWidget* target = QApplication::focusWidget();
        QTest::keyClick(target && target->window() == form ? target : form, key);
    }

    bool onTop() const
    {
        const auto state = x.netWmState(main);
        return std::find(state.begin(), state.end(), QByteArray("_NET_WM_STATE_ABOVE"))
               != state.end();
    }

    desktop::XServer x;
    app::Windows windows;
    TCalcForm* form = nullptr;
    XWindow main = 0;
};

TEST_F(DesktopWindow, FocusIsInUInputLowOnceTheWindowManagerActivatesTheWindow)
{
    EXPECT_TRUE(desktop::pollUntil([&] { return x.activeWindow() == main; }, 10000))
        << "the window manager never activated the main window";
    QString focus;
    EXPECT_TRUE(desktop::pollUntil([&] {
        QWidget* w = QApplication::focusWidget();
        focus = w ? w->objectName() : QString();
        return form->isActiveWindow() && focus == QLatin1String("UInputLow");
    }, 10000)) << "focus in " << qPrintable(focus);
}

// The mode commands set the outer width, frame included, keep the height and the place, and
// the window manager sees the always-on-top state they set.
TEST_F(DesktopWindow, ModeCommandsSetOuterWidthsAndTheWindowManagersOnTopState)
{
    QRect frame;
    ASSERT_TRUE(desktop::pollUntil([&] {
        frame = x.frameRect(main);
        return frame.size() == QSize(436, 380);
    }, 10000)) << "start frame " << describe(frame);
    const QPoint start = frame.topLeft();
    // A window manager moves a window that would leave the screen back onto it, so the place is
    // kept exactly only where the wide window fits on the screen (scripts/test gives it room).
    const bool wideFits = start.x() + 782 <= x.workArea().right() + 1;
    auto placeKept = [&](const QRect& f) {
        return wideFits ? f.topLeft() == start
                        : f.y() == start.y() && x.workArea().contains(f);
    };

    struct Step {
        Qt::Key key;
        int width;
        bool onTop;
    };
    const Step steps[] = {
        {Qt::Key_F6, 782, false}, {Qt::Key_F6, 436, false}, {Qt::Key_F12, 782, true},
        {Qt::Key_F12, 436, false}, {Qt::Key_F5, 436, true}, {Qt::Key_F6, 782, true},
        {Qt::Key_F6, 436, true},  {Qt::Key_F5, 436, false},
    };
    int n = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE("after key " + std::to_string(++n));
        press(s.key);
        bool above = false;
        QRect client;
        EXPECT_TRUE(desktop::pollUntil([&] {
            frame = x.frameRect(main);
            above = onTop();
            client = x.clientRect(main);
            return frame.size() == QSize(s.width, 380) && above == s.onTop && placeKept(frame)
                   && client.size() == form->size();
        }, 10000)) << "outer frame " << describe(frame) << ", started at (" << start.x() << ", "
                   << start.y() << "); client " << describe(client) << "; always on top "
                   << above;
    }
    // Narrow again, it has the start window's client area too.
    EXPECT_EQ(x.clientRect(main).size(), QSize(436, 380).shrunkBy(form->windowHandle()->frameMargins()));
}

// Whether a window of this outer size fits on a side of the main window within the work area.
bool roomBeside(QSize size, const QRect& main, const QRect& area)
{
    return area.right() - main.right() >= size.width() || main.left() - area.left() >= size.width()
           || area.bottom() - main.bottom() >= size.height() || main.top() - area.top() >= size.height();
}

// Every column of a list in view, none cut at the right.
void expectEveryColumnInView(const QTableView* list)
{
    const QHeaderView* header = list->horizontalHeader();
    for (int c = 0; c < header->count(); ++c)
        EXPECT_LE(header->sectionViewportPosition(c) + header->sectionSize(c), list->viewport()->width())
            << qPrintable(list->objectName()) << ": "
            << qPrintable(list->model()->headerData(c, Qt::Horizontal).toString()) << " cut";
}

// A window opened beside the main window lies wholly on the work area, as its frame window
// stands and as the window manager reports its frame, and clear of the main window wherever
// the work area leaves room for its least size beside it.
void expectBesideOnTheWorkArea(const desktop::XServer& x, QWidget* window, const QRect& mainFrame)
{
    const QRect area = x.workArea();
    const XWindow id = window->winId();
    const QRect frame = settledFrame(x, window);
    const QRect extents = x.extentsRect(id);
    EXPECT_TRUE(area.contains(frame)) << describe(frame) << " on " << describe(area);
    EXPECT_TRUE(area.contains(extents)) << "its frame as reported, " << describe(extents) << ", on " << describe(area);
    const QSize smallest = window->minimumSize().grownBy(
        QMargins(0, 0, frame.width() - x.clientRect(id).width(), frame.height() - x.clientRect(id).height()));
    if (roomBeside(smallest, mainFrame, area)) {
        EXPECT_FALSE(frame.intersects(mainFrame)) << describe(frame) << " over " << describe(mainFrame);
    }
}

// Open Prices reads in the background: whether it showed the file, once it has.
bool openAndWait(TCalcForm* form, const QString& path)
{
    std::optional<bool> opened;
    form->openPrices(path, [&](bool shown) { opened = shown; });
    desktop::pollUntil([&] { return opened.has_value(); }, 20000);
    return opened.value_or(false);
}

bool openSample(TCalcForm* form) { return openAndWait(form, QStringLiteral(HELIXOR_SAMPLE_DATA "/HLX.csv")); }

// The Price Ladder and the prices window open fully on the work area, clear of the main window
// wherever a window manager's frame leaves them room beside it, the ladder's list with every
// column in view; the prices window clear of the ladder too where there is room.
TEST_F(DesktopWindow, PriceLadderAndPricesWindowOpenBesideTheMainWindowOnTheWorkArea)
{
    ASSERT_TRUE(desktop::pollUntil([&] { return x.frameRect(main).size() == QSize(436, 380); }, 10000));
    const QRect area = x.workArea();
    const QRect mainFrame = x.frameRect(main);
    auto smallestOuter = [&](QWidget* window) {
        const XWindow id = window->winId();
        return window->minimumSize().grownBy(QMargins(0, 0, x.frameRect(id).width() - x.clientRect(id).width(),
                                                      x.frameRect(id).height() - x.clientRect(id).height()));
    };

    form->action("PriceLadder1")->trigger();
    ladder::LadderWindow* ladder = form->priceLadder();
    const QRect ladderFrame = settledFrame(x, ladder);
    desktop::keepShot(x.grabScreen(area), QStringLiteral("ladder-opened"));
    expectBesideOnTheWorkArea(x, ladder, mainFrame);
    expectEveryColumnInView(ladder->clusterList());
    // Where its opening size fits beside the main window, it opens at that size: its picture
    // large enough to read.
    const QSize ladderFrameSize = ladderFrame.size() - ladder->size();
    if (roomBeside(ladder->openingSize() + ladderFrameSize, mainFrame, area)) {
        EXPECT_GE(ladder->view()->width(), ladder::LadderWindow::kShownPicture.width());
        EXPECT_GE(ladder->view()->height(), ladder::LadderWindow::kShownPicture.height());
    }

    ASSERT_TRUE(openSample(form));
    QWidget* prices = form->chartWindow();
    const QRect pricesFrame = settledFrame(x, prices);
    desktop::keepShot(x.grabScreen(area), QStringLiteral("prices-opened"));
    expectBesideOnTheWorkArea(x, prices, mainFrame);
    if (!ladderFrame.intersects(mainFrame) && !pricesFrame.intersects(mainFrame)
        && roomBeside(smallestOuter(prices), ladderFrame.united(mainFrame), area)) {
        EXPECT_FALSE(pricesFrame.intersects(ladderFrame)) << describe(pricesFrame) << " over the ladder "
                                                          << describe(ladderFrame);
    }
}

// The prices window opened first, alone beside the main window, is wholly on the work area.
TEST_F(DesktopWindow, PricesWindowOpenedAloneBesideTheMainWindowIsOnTheWorkArea)
{
    ASSERT_TRUE(desktop::pollUntil([&] { return x.frameRect(main).size() == QSize(436, 380); }, 10000));
    const QRect mainFrame = x.frameRect(main);
    ASSERT_TRUE(openSample(form));
    expectBesideOnTheWorkArea(x, form->chartWindow(), mainFrame);
}

// A second history opens in a prices window of its own, cascaded from the first: its frame a
// title bar's height (at least 24 pixels) down and right of the first one's, or at the work
// area's top-left corner where that would leave the work area; wholly on the work area either
// way, and the first window where it was.
TEST_F(DesktopWindow, ASecondPricesWindowIsCascadedFromTheFirstOnTheWorkArea)
{
    const QRect area = x.workArea();
    ASSERT_TRUE(openSample(form));
    chart::ChartWindow* first = form->chartWindow();
    const QRect firstFrame = settled(first);
    EXPECT_TRUE(area.contains(firstFrame)) << describe(firstFrame) << " on " << describe(area);

    const QTemporaryDir dir;
    const QString other = dir.filePath(QStringLiteral("HLY.csv"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(HELIXOR_SAMPLE_DATA "/HLX.csv"), other));
    ASSERT_TRUE(openAndWait(form, other));
    chart::ChartWindow* second = form->chartWindow();
    ASSERT_NE(second, first) << "a window of its own";
    const QRect secondFrame = settled(second);
    desktop::keepShot(x.grabScreen(area), QStringLiteral("second-prices-opened"));
    EXPECT_TRUE(area.contains(secondFrame)) << describe(secondFrame) << " on " << describe(area);
    EXPECT_EQ(x.frameRect(first->winId()), firstFrame) << "the first window stays where it was";

    const XWindow id = second->winId();
    const int step = std::max(24, x.clientRect(id).top() - secondFrame.top());
    const QRect cascaded(firstFrame.topLeft() + QPoint(step, step), secondFrame.size());
    if (area.contains(cascaded))
        EXPECT_EQ(secondFrame.topLeft(), cascaded.topLeft())
            << describe(secondFrame) << " from " << describe(firstFrame) << ", a step of " << step;
    else
        EXPECT_EQ(secondFrame.topLeft(), area.topLeft()) << describe(secondFrame) << " on " << describe(area);
    EXPECT_NE(secondFrame.topLeft(), firstFrame.topLeft()) << "not over the first";
}

// One showing of a modal dialog, measured while it is open.
struct Showing {
    QRect frame;  // the window manager's frame
    QRect client;
    QRect mainFrame;
    bool seen = false;
};

class DesktopDialogs : public DesktopWindow {
protected:
    // Shows the dialog as its caller does (modally) and measures it through X once the frame
    // has the size wanted, or after a generous wait.
    Showing show(QDialog* dialog, const std::function<bool(const Showing&)>& settled,
                 const std::function<void()>& exec)
    {
        Showing s;
        QTimer::singleShot(0, dialog, [&] {
            const XWindow id = dialog->winId();
            desktop::pollUntil([&] {
                s.seen = dialog->isVisible() && x.isViewable(id);
                s.frame = x.frameRect(id);
                s.client = x.clientRect(id);
                s.mainFrame = x.frameRect(main);
                return s.seen && settled(s);
            }, 10000);
            desktop::keepShot(x.grabScreen(s.frame), dialog->objectName());
            dialog->accept();
        });
        exec();
        return s;
    }

    // Until the window manager has framed the main window (whatever its size) and the window
    // has stayed where it is for a while: a window manager may report a first, partial frame
    // (a border without the title bar), and the main window is placed again by the full one.
    // A dialog is centred over the main window where it is when the dialog opens.
    void waitUntilFramed()
    {
        QRect last;
        QElapsedTimer still;
        still.start();
        ASSERT_TRUE(desktop::pollUntil([&] {
            const QRect frame = x.frameRect(main);
            if (frame != last) {
                last = frame;
                still.restart();
            }
            return frame != x.clientRect(main) && still.elapsed() >= 500;
        }, 10000)) << "the window manager never framed the main window, or it kept moving";
    }

    static bool centredOver(const QRect& inner, const QRect& outer)
    {
        const QPoint d = inner.center() - outer.center();
        return std::abs(d.x()) <= 1 && std::abs(d.y()) <= 1;
    }
};

TEST_F(DesktopDialogs, OrderDialogsHaveTheirSizesAndAreCentredOverTheMainWindowFromTheFirstShowing)
{
    waitUntilFramed();
    struct Case {
        toolkit::OrderDialog which;
        const char* name;
        bool clientSize; // the size is the client area's (fixed dialog frame), else the outer one
        QSize size;
    };
    const Case cases[] = {
        {toolkit::OrderDialog::OKRight, "TOKRightDlg", true, {238, 171}},
        {toolkit::OrderDialog::Oops2, "TOops2", false, {306, 262}},
        {toolkit::OrderDialog::Oops3, "TOops3", false, {306, 262}},
    };
    for (const Case& c : cases) {
        auto* dialog = form->findChild<QDialog*>(QLatin1String(c.name));
        ASSERT_TRUE(dialog) << c.name;
        auto right = [&](const Showing& s) {
            return (c.clientSize ? s.client.size() : s.frame.size()) == c.size
                   && centredOver(s.frame, s.mainFrame);
        };
        for (int showing = 1; showing <= 2; ++showing) {
            SCOPED_TRACE(std::string(c.name) + ", showing " + std::to_string(showing));
            const Showing s = show(dialog, right, [&] { form->showOrderDialog(c.which); });
            ASSERT_TRUE(s.seen) << "never on the screen";
            EXPECT_TRUE(right(s)) << "outer frame " << describe(s.frame) << ", client " << describe(s.client)
                                  << ", main window " << describe(s.mainFrame);
            if (c.clientSize && s.frame.size() != s.client.size()) {
                EXPECT_GT(s.frame.height(), s.client.height()) << "framed by the window manager";
            }
        }
    }
}

TEST_F(DesktopDialogs, AboutAndDisclaimerAreCentredOverTheMainWindow)
{
    waitUntilFramed();
    const std::pair<QDialog*, QSize> boxes[] = {{form->aboutBox(), {442, 343}},
                                                {form->disclaimerBox(), {523, 468}}};
    for (const auto& [box, client] : boxes) {
        SCOPED_TRACE(box->objectName().toStdString());
        auto right = [&, client = client](const Showing& s) {
            return s.client.size() == client && centredOver(s.frame, s.mainFrame);
        };
        const Showing s = show(box, right, [box = box] { box->exec(); });
        ASSERT_TRUE(s.seen);
        EXPECT_TRUE(right(s)) << "outer frame " << describe(s.frame) << ", client " << describe(s.client)
                              << ", main window " << describe(s.mainFrame);
    }
}

} // namespace
