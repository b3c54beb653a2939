// Start-up: the splash hold's bounds on an injected clock, and the main window as it first
// appears: caption, size, pages, menu, focus and the dialogs created hidden.
#include "app/About.h"
#include "toolkit/Artwork.h"
#include "toolkit/ArtworkDrawing.h"
#include "app/DisclaimerUnit1.h"
#include "app/OopsUnit1.h"
#include "app/OopsUnit2.h"
#include "app/OopsUnit3.h"
#include "app/PageControl.h"
#include "app/SplashUnit.h"
#include "support/Harness.h"

#include <QApplication>
#include <QHoverEvent>
#include <QLineEdit>
#include <QPrinter>
#include <QTemporaryDir>
#include <QMenuBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

namespace {

// A clock that advances only when the hold sleeps.
struct FakeClock {
    qint64 now;
    int sleeps = 0;
    qint64 step = 1;
};

qint64 runHold(FakeClock& clock)
{
    return app::holdSplash([&] { return clock.now; },
                           [&](int ms) { clock.now += clock.step * ms; ++clock.sleeps; });
}

TEST(SplashHold, EndsThreeWholeSecondsAfterTheSecondItStartedIn)
{
    struct Case { qint64 start; qint64 held; };
    const Case cases[] = {
        {0, 3000},              // at the very start of a second: the full 3 seconds
        {999, 2001},            // at its very end: just over 2 seconds
        {12345, 2655},
        {86'400'000 * 49LL + 700, 2300},
    };
    for (const Case& c : cases) {
        FakeClock clock{c.start};
        EXPECT_EQ(runHold(clock), c.held) << "started at " << c.start;
        EXPECT_GT(clock.sleeps, 2000) << "the hold sleeps a millisecond at a time";
    }
}

TEST(SplashHold, NeverLongerThanThreeSecondsWhenTheClockMisbehaves)
{
    // A clock that jumps far ahead ends the hold at the first look.
    FakeClock jumpy{5'000, 0, 10'000};
    EXPECT_LE(runHold(jumpy), 10'000);
    EXPECT_EQ(jumpy.sleeps, 1);
    // A counter that wraps around to zero during the hold ends it too.
    qint64 reads = 0;
    const qint64 held = app::holdSplash(
        [&] { return reads++ < 5 ? 4'294'967'000 + reads : reads; }, [](int) {});
    EXPECT_LT(held, 0);
}

class StartUp : public testing_support::WindowTest {};

TEST_F(StartUp, MainWindowAsFirstShown)
{
    EXPECT_EQ(form->windowTitle(), QStringLiteral("  Helixor 3  Fibonacci Calculator"));
    EXPECT_EQ(QApplication::applicationName(), QStringLiteral("Helixor 3 Fibonacci Calculator"));
    EXPECT_TRUE(QGuiApplication::applicationDisplayName() == QApplication::applicationName());
    EXPECT_EQ(form->frameGeometry().size(), QSize(436, 380));
    for (QWidget* top : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<TSplash*>(top)) << "the splash is closed and freed";

    QTabWidget* pages = find<QTabWidget>("PageControl1");
    ASSERT_TRUE(pages);
    const QStringList captions = {"UpTrend", "DownTrend", "50%Up", "50%Down", "Dates", "Scalp", " Risk"};
    ASSERT_EQ(pages->count(), captions.size());
    for (int i = 0; i < pages->count(); ++i) {
        EXPECT_EQ(pages->tabText(i), captions[i]);
        EXPECT_EQ(pages->widget(i)->objectName(), QStringLiteral("TabSheet%1").arg(i + 1));
    }
    EXPECT_EQ(pages->tabPosition(), QTabWidget::South);
    EXPECT_EQ(pages->currentIndex(), 0);
    EXPECT_FALSE(pages->tabBar()->focusPolicy() & Qt::TabFocus);
    EXPECT_EQ(focusName(), QStringLiteral("UInputLow"));

    for (QDialog* d : std::initializer_list<QDialog*>{windows.about, windows.okRight,
                                                      windows.disclaimer, windows.oops2, windows.oops3})
        EXPECT_FALSE(d->isVisible()) << d->objectName().toStdString();
}

TEST_F(StartUp, MenuCaptionsAndShortcuts)
{
    struct Item { const char* name; const char* caption; QKeySequence shortcut; };
    const Item items[] = {
        {"Print1", "&Print", QKeySequence(Qt::CTRL | Qt::Key_P)},
        {"PrintSetup1", "Print &Setup", {}},
        {"FileExit", "&Exit", {}},
        {"StayOnTop1", "Stay On Top", QKeySequence(Qt::Key_F5)},
        {"Expand1", "Expand", QKeySequence(Qt::Key_F6)},
        {"AllModesOn", "All Modes On", QKeySequence(Qt::Key_F12)},
        {"Instructions", "INSTRUCTIONS", {}},
        {"OnLineExamples1", "Online Examples", {}},
        {"Disclaimer1", "DISCLAIMER", {}},
        {"About1", "About Helixor", {}},
    };
    for (const Item& item : items) {
        QAction* a = form->action(item.name);
        ASSERT_TRUE(a) << item.name;
        EXPECT_EQ(a->text(), QLatin1String(item.caption));
        EXPECT_EQ(a->shortcut(), item.shortcut) << item.name;
        EXPECT_FALSE(a->isChecked()) << item.name;
    }
    QStringList top;
    for (QAction* a : form->menuBar()->actions())
        top << a->text();
    EXPECT_EQ(top.mid(0, 3), (QStringList{"&File", "&Mode", "&INSTRUCTIONS"}));
    EXPECT_EQ(top.size(), 4);
    EXPECT_TRUE(form->action("Instructions")->font().bold());
}

TEST_F(StartUp, ErrorDialogsShowTheirLines)
{
    struct Expect { QDialog* dialog; QStringList lines; };
    const Expect expected[] = {
        {windows.okRight, {"OOPS", "The High must be Greater", "Then the Low"}},
        {windows.oops2, {"OOPS", "Reversal Must be Lowest", "Gap Low is Higher than Reversal",
                         "Gap High Must Be Highest of All"}},
        {windows.oops3, {"OOPS", "Reversal Must be Highest", "Gap High is Lower than Reversal",
                         "Gap Low Must Be Lowest of All"}},
    };
    for (const Expect& e : expected) {
        EXPECT_EQ(e.dialog->windowTitle(), QStringLiteral("Error"));
        EXPECT_TRUE(e.dialog->windowFlags() & Qt::WindowStaysOnTopHint);
        QStringList lines;
        for (QLabel* l : e.dialog->findChildren<QLabel*>())
            if (!l->text().isEmpty())
                lines << l->text();
        EXPECT_EQ(lines, e.lines);
    }
    EXPECT_EQ(windows.okRight->size(), QSize(238, 171));
}

TEST_F(StartUp, AnOrderDialogShownTwiceNeedsTwoAnswers)
{
    form->showOrderDialog(toolkit::OrderDialog::Oops2);
    form->showOrderDialog(toolkit::OrderDialog::Oops2);
    EXPECT_EQ(dialogNames(), (std::vector<QString>{"TOops2", "TOops2"}));
    EXPECT_FALSE(windows.oops2->isVisible());
}

TEST_F(StartUp, CarriedPicturesAreWhatTheDrawingMakes)
{
    // The lettered pictures are drawn at build time and carried as resources: each accessor
    // must hand out the very picture its drawing makes, at its size.
    using toolkit::artwork::Id;
    struct Case { Id id; QPixmap (*carried)(); QSize size; };
    const Case cases[] = {
        {Id::Title, [] { return toolkit::titlePicture(); }, {113, 41}},
        {Id::SplashTitle, toolkit::splashTitlePicture, {309, 126}},
        {Id::BannerTitle, toolkit::bannerTitlePicture, {417, 55}},
        {Id::LogoDark, toolkit::makerLogoDark, {235, 67}},
        {Id::LogoLight, toolkit::makerLogoLight, {253, 66}},
        {Id::FrowningFace, toolkit::frowningFace, {32, 32}},
    };
    for (const Case& c : cases) {
        const QImage drawn = toolkit::artwork::picture(c.id).draw();
        const QImage carried = c.carried().toImage().convertToFormat(drawn.format());
        EXPECT_EQ(carried.size(), c.size) << toolkit::artwork::picture(c.id).file;
        EXPECT_TRUE(carried == drawn) << toolkit::artwork::picture(c.id).file;
    }
    // The window icon is the desktop's icon, in the sizes of title bars and task bars.
    const QIcon& icon = toolkit::appIcon();
    for (int size : {16, 32, 48, 64})
        EXPECT_EQ(icon.pixmap(size, size).size(), QSize(size, size)) << size;
    EXPECT_FALSE(form->windowIcon().isNull());
}

TEST_F(StartUp, TabStripLightsTheTabUnderTheMouse)
{
    auto* bar = static_cast<app::PageTabBar*>(form->pageControl()->tabBar());
    const auto faceOf = [bar](int index) {
        const QRect r = bar->tabRect(index);
        return bar->grab().toImage().pixelColor(r.left() + 2, r.top() + 1);
    };
    const QColor grey = faceOf(3);
    EXPECT_EQ(faceOf(0), QColor(Qt::white)) << "the open page's tab";
    QHoverEvent move(QEvent::HoverMove, bar->tabRect(3).center(), bar->mapToGlobal(bar->tabRect(3).center()),
                     QPoint(-1, -1));
    QApplication::sendEvent(bar, &move);
    EXPECT_EQ(bar->hoveredTab(), 3);
    EXPECT_NE(faceOf(3), grey);
    EXPECT_EQ(faceOf(2), grey);
    QHoverEvent leave(QEvent::HoverLeave, QPointF(-1, -1), QPointF(-1, -1), bar->tabRect(3).center());
    QApplication::sendEvent(bar, &leave);
    EXPECT_EQ(bar->hoveredTab(), -1);
    EXPECT_EQ(faceOf(3), grey);
}

// Start-up makes only the open page; every other page makes its controls when first opened.
class PagesOnOpening : public testing_support::WindowTest {
protected:
    PagesOnOpening() { buildEveryPage = false; }

    // Opens a page the way a user does: a click on its tab.
    void clickTab(int index)
    {
        QTabBar* bar = form->pageControl()->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
        QApplication::processEvents();
    }
    bool made(int index) const { return form->pages()[static_cast<std::size_t>(index)]->isBuilt(); }
};

TEST_F(PagesOnOpening, OpeningAPageMakesItsControlsShownAndWalkedByEnter)
{
    EXPECT_TRUE(made(0));
    for (int i = 1; i < 7; ++i)
        EXPECT_FALSE(made(i)) << i;
    EXPECT_FALSE(form->findChild<QLabel*>(QStringLiteral("LblDDown")));

    clickTab(1);
    ASSERT_TRUE(made(1));
    EXPECT_TRUE(find("LblDDown")->isVisible());
    EXPECT_TRUE(find("DT2438")->isVisible());
    EXPECT_FALSE(find("DGB1")->isVisible()) << "markers made hidden stay hidden";
    EXPECT_FALSE(made(2));
    // The ENTER rule and Tab know the new controls; a press fills the grid.
    type("DInputHigh", "20");
    enter("DInputHigh");
    EXPECT_EQ(focusName(), QStringLiteral("DInputLow"));
    type("DInputLow", "10");
    enter("DInputLow");
    EXPECT_FALSE(text("DB200").trimmed().isEmpty());
    EXPECT_FALSE(text("DT2438").trimmed().isEmpty());
    QTest::keyClick(find("DInputHigh"), Qt::Key_Tab);
    EXPECT_EQ(focusName(), QStringLiteral("DInputLow"));

    // A page is made once: opened again, it keeps what it shows.
    const QString shown = text("DT2438");
    clickTab(0);
    clickTab(1);
    EXPECT_EQ(text("DT2438"), shown);
    EXPECT_EQ(form->findChildren<QLabel*>(QStringLiteral("DT2438")).size(), 1);
    EXPECT_FALSE(find("UInputLow")->isVisible()) << "the page left is hidden";
}

TEST_F(PagesOnOpening, APageMadeAfterAModeCommandShowsWhatTheCommandShowed)
{
    // All Modes On before the Dates and DownTrend pages exist: their sequence pickers and
    // wide separator come as the command left the pages made before.
    form->action("AllModesOn")->trigger();
    clickTab(1);
    EXPECT_EQ(find("DGB0")->width(), find("UGB0")->width());
    clickTab(4);
    for (const char* name : {"DateTimePicker1", "DateTimePicker4", "DateTimePicker5"})
        EXPECT_TRUE(find(name)->isVisible()) << name;
    form->action("AllModesOn")->trigger();

    // Expand on and off before the 50% pages exist: their second sets come hidden.
    form->action("Expand1")->trigger();
    form->action("Expand1")->trigger();
    clickTab(2);
    clickTab(3);
    for (const char* name : {"FULInputLow1b", "FUHInputHigh1b", "FULInputLow2b", "FDHInputHigh1b",
                             "FDHInputHigh2b", "FDLInputLow1b"})
        EXPECT_TRUE(find(name)->isHidden()) << name;
    clickTab(5);
    EXPECT_EQ(find("DGB0")->width(), find("UGB0")->width());
}

TEST_F(PagesOnOpening, PrintingBeforeTheRiskPageIsOpenedRefreshesIt)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QPrinter& printer = form->printer();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("early.pdf")));
    form->Print1Click();
    EXPECT_TRUE(dialogs.seen.empty());
    EXPECT_GT(QFileInfo(dir.filePath(QStringLiteral("early.pdf"))).size(), 0);
    ASSERT_TRUE(made(6));
    EXPECT_EQ(text("MATOTAL"), QStringLiteral("0.00"));
    EXPECT_EQ(text("Percent1b"), QStringLiteral("0.000"));
    EXPECT_FALSE(made(5));
    clickTab(6);
    EXPECT_TRUE(find("MATOTAL")->isVisible());
    EXPECT_EQ(text("MATOTAL"), QStringLiteral("0.00"));
}

} // namespace
