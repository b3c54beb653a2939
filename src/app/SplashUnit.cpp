/*
 * Builds the splash window and keeps it on view for a bounded time. The constructor lays out
 * pictures and texts; showPainted puts them on the screen, and holdSplash later brings the window
 * forward and blocks the thread. As no event loop runs during the hold, painting and window
 * requests have to be pushed out explicitly beforehand.
 */
#include "app/SplashUnit.h"

#include "toolkit/AppInfo.h"
#include "toolkit/Artwork.h"
#include "toolkit/Palette.h"
#include "toolkit/DesignScale.h"
#include "app/WindowSystem.h"

#include <QApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <chrono>
#include <thread>

namespace {

// One row of the text table in the constructor; the pointers refer to string literals, so nothing
// is freed.
struct SplashText {
    const char* name;
    QRect geometry;
    const char* text;
    int font;
    QColor colour;
    Qt::Alignment align;
};

} // namespace

TSplash::TSplash()
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("TSplash"));
    setFixedSize(534, 423);
    toolkit::setBackground(this, toolkit::colour::red);

    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    // Inset by 2 on each side (534 - 4 = 530, 423 - 4 = 419), which leaves the red background
    // showing as a border.
    panel->setGeometry(2, 2, 530, 419);
    toolkit::setBackground(panel, toolkit::colour::black);

    auto* title = new QLabel(panel);
    title->setObjectName(QStringLiteral("Image1"));
    title->setGeometry(112, 10, 306, 128);
    title->setPixmap(toolkit::splashTitlePicture());

    const SplashText texts[] = {
        {"Label1", {52, 167, 430, 30}, "TRADING STOCKS INVOLVES RISK", 24, toolkit::colour::red,
         Qt::AlignLeft | Qt::AlignTop},
        {"Label2", {34, 199, 462, 40},
         "The Author cannot be held liable for any trading decisions based on Helixor results "
         "or Instructions.",
         16, toolkit::colour::red, Qt::AlignHCenter | Qt::AlignTop},
        {"Label3", {10, 359, 510, 56},
         "Helixor 3 Fibonacci Calculator \xe2\x80\x94 a calculator for traders who work with "
         "Fibonacci ratios.\nResults are arithmetic, not advice. Plan every trade with a stop.",
         11, toolkit::colour::white, Qt::AlignHCenter | Qt::AlignTop},
    };
    for (const SplashText& t : texts) {
        // Decoded as UTF-8 because the third text spells its dash as raw bytes.
        auto* label = new QLabel(QString::fromUtf8(t.text), panel);
        label->setObjectName(QLatin1String(t.name));
        label->setGeometry(t.geometry);
        // Sizes above 11 are set bold, so the closing note alone is regular.
        label->setFont(toolkit::designFont(toolkit::Face::Sans, t.font, t.font > 11));
        label->setAlignment(t.align);
        label->setWordWrap(true);
        toolkit::setFontColour(label, t.colour);
    }

    auto* logo = new QLabel(panel);
    logo->setObjectName(QStringLiteral("Image2"));
    logo->setGeometry(154, 285, 239, 70);
    logo->setPixmap(toolkit::makerLogoDark());
    logo->setCursor(Qt::PointingHandCursor);

    // On a free area of 1920 × 1040 at 0, 0 the centres are 959, 519 and 266, 211, which puts the
    // window at 693, 308.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TSplash::showPainted()
{
    show();
    // Two seconds at most: a window manager that never maps it does not stop the program.
    app::waitUntilOnScreen(this, 2000);
    // Paints at once, where update() would wait for the event loop; the requests are then flushed
    // for the same reason.
    repaint();
    app::sendWindowRequests();
}

void TSplash::bringToFront()
{
    show();
    raise();
    app::sendWindowRequests();
}

namespace app {

// The clock and the sleeper are passed in, so the loop itself does not depend on real time.
qint64 holdSplash(const MillisecondClock& now, const Sleeper& sleep)
{
    constexpr qint64 kHoldSeconds = 3;
    const qint64 start = now();
    const qint64 startSecond = start / 1000;
    for (;;) {
        const qint64 t = now();
        // Starting at 10400 the hold ends at 13000, after 2600 ms; starting at 10999 it ends after
        // 2001. The last test matters for a clock below zero: from -500, which divides to second
        // 0, the first test alone would wait 3500 ms. If the clock runs backwards, the result is
        // negative.
        if (t / 1000 >= startSecond + kHoldSeconds || t < start || t - start >= kHoldSeconds * 1000)
            return t - start;
        sleep(1);
    }
}

void holdSplash()
{
    // The wait follows even when no splash window exists.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* splash = qobject_cast<TSplash*>(top))
            splash->bringToFront();
    using namespace std::chrono;
    holdSplash(
        [] { return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count(); },
        [](int ms) { std::this_thread::sleep_for(milliseconds(ms)); });
}

} // namespace app
