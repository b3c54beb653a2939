// Where a window other than the main one opens (the Price Ladder, the prices window): beside
// the main window where there is room, never over it while there is room elsewhere, always
// fully on the work area; and at a remembered place while that is still on the work area.
#include "app/WindowSystem.h"
#include "support/Harness.h"

#include <QApplication>
#include <QScreen>
#include <gtest/gtest.h>

namespace {

std::string describe(const QRect& r)
{
    return std::to_string(r.width()) + " x " + std::to_string(r.height()) + " at (" + std::to_string(r.x())
           + ", " + std::to_string(r.y()) + ")";
}

// Outer sizes as under a window manager with a 25-pixel title bar: the ladder opens at
// 630 x 485 and shows its whole list down to 575 x 313; the prices window at 770 x 485,
// down to 310 x 260.
const QSize kLadder(630, 485), kLadderSmallest(575, 313);
const QSize kPrices(770, 485), kPricesSmallest(310, 260);

struct Case {
    const char* what;
    QSize size, smallest;
    QRect main, area;
    std::vector<QRect> others;
    QRect expected;
};

TEST(BesideMainWindow, OpensBesideTheMainWindowWhereThereIsRoomAndAlwaysOnTheWorkArea)
{
    // A 1600 x 1000 screen with a 30-pixel panel, the main window centred on it as at start.
    const QRect wide(0, 0, 1600, 970), centred(582, 295, 436, 380);
    const QRect ladderOnTheRight(1018, 295, 582, 485);
    const Case cases[] = {
        {"right of the main window, narrowed to the room, every column still in view", kLadder,
         kLadderSmallest, centred, wide, {}, ladderOnTheRight},
        {"the prices window beside the ladder's side: on the left", kPrices, kPricesSmallest, centred,
         wide, {ladderOnTheRight}, QRect(0, 295, 582, 485)},
        {"full size on the right of a main window on a large screen", kLadder, kLadderSmallest,
         QRect(742, 335, 436, 380), QRect(0, 0, 1920, 1050), {}, QRect(1178, 335, 630, 485)},
        {"main window against the right edge: on its left, full size", kLadder, kLadderSmallest,
         QRect(1164, 0, 436, 380), wide, {}, QRect(534, 0, 630, 485)},
        {"main window low on the screen: moved up to stay on the work area", kLadder, kLadderSmallest,
         QRect(0, 700, 436, 270), wide, {}, QRect(436, 485, 630, 485)},
        {"main window wide across the top: below it", kLadder, kLadderSmallest, QRect(0, 0, 1600, 380),
         wide, {}, QRect(0, 380, 630, 485)},
        {"the work area off the screen's origin (a panel on the left)", kLadder, kLadderSmallest,
         QRect(100, 0, 436, 380), QRect(64, 0, 1216, 1024), {}, QRect(536, 0, 630, 485)},
        // No room beside it at its smallest on a 1280 x 1024 screen: it covers as little of the
        // main window as it can (a strip of six pixels below it).
        {"no room anywhere: over the main window as little as can be", kLadder, kLadderSmallest,
         QRect(422, 307, 436, 380), QRect(0, 0, 1280, 994), {}, QRect(422, 681, 630, 313)},
        {"larger than the work area: as high as the work area, beside the main window",
         QSize(2000, 1200), QSize(300, 200), QRect(0, 0, 436, 380), QRect(0, 0, 1024, 768), {},
         QRect(436, 0, 588, 768)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QRect r = app::besideMainWindow(c.size, c.smallest, c.main, c.area, c.others);
        EXPECT_EQ(r, c.expected) << describe(r);
        EXPECT_TRUE(c.area.contains(r)) << describe(r);
        EXPECT_GE(r.width(), std::min(c.smallest.width(), c.area.width()));
        EXPECT_GE(r.height(), std::min(c.smallest.height(), c.area.height()));
    }
}

// Wherever the main window stands on a screen with room around it, the window opens clear of
// it and against one of its sides, without covering other windows where it can avoid them.
TEST(BesideMainWindow, NeverOverTheMainWindowWhileThereIsRoomElsewhere)
{
    const QRect area(0, 0, 1920, 1050);
    for (int x = 0; x + 436 <= area.width(); x += 97)
        for (int y = 0; y + 380 <= area.height(); y += 67) {
            const QRect main(x, y, 436, 380);
            SCOPED_TRACE("main window " + describe(main));
            const QRect ladder = app::besideMainWindow(kLadder, kLadderSmallest, main, area);
            EXPECT_TRUE(area.contains(ladder)) << describe(ladder);
            EXPECT_FALSE(ladder.intersects(main)) << describe(ladder);
            EXPECT_TRUE(ladder.left() == main.right() + 1 || ladder.right() == main.left() - 1
                        || ladder.top() == main.bottom() + 1 || ladder.bottom() == main.top() - 1)
                << describe(ladder);
            const QRect prices = app::besideMainWindow(kPrices, kPricesSmallest, main, area, {ladder});
            EXPECT_TRUE(area.contains(prices)) << describe(prices);
            EXPECT_FALSE(prices.intersects(main)) << describe(prices);
        }
}

class PlaceBeside : public testing_support::WindowTest {};

// A window with a remembered place opens there while that lies on the work area; a place off
// the work area (a screen since removed or made smaller) is not used.
TEST_F(PlaceBeside, ARememberedPlaceIsKeptWhileItIsOnTheWorkArea)
{
    form->move(0, 0);
    const QRect area = form->screen()->availableGeometry();
    const QRect remembered(area.right() - 320, area.bottom() - 240, 300, 220);
    const struct {
        const char* what;
        std::optional<QRect> remembered;
        bool kept;
    } cases[] = {
        {"on the work area, over the main window too", QRect(10, 10, 300, 220), true},
        {"on the work area", remembered, true},
        {"partly off the work area", remembered.translated(100, 0), false},
        {"none", std::nullopt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget window(form, Qt::Window);
        window.resize(200, 150);
        app::placeBeside(&window, form, c.remembered);
        window.show();
        QApplication::processEvents();
        const QRect outer = window.frameGeometry();
        if (c.kept) {
            EXPECT_EQ(outer, *c.remembered) << describe(outer);
        } else {
            EXPECT_TRUE(area.contains(outer)) << describe(outer);
            EXPECT_FALSE(outer.intersects(form->frameGeometry())) << describe(outer);
            EXPECT_EQ(window.size(), QSize(200, 150));
        }
    }
}

} // namespace
