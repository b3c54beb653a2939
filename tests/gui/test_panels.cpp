// The panels and their bevels as drawn: the seven page panels, the white text panel of the
// three error dialogs on the button face around it, and the About box's panel and banner.
#include "support/Harness.h"

#include "app/About.h"
#include "toolkit/AppInfo.h"
#include "toolkit/Palette.h"
#include "toolkit/BevelPanel.h"
#include "app/OopsUnit1.h"
#include "app/OopsUnit2.h"
#include "app/OopsUnit3.h"

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <map>

namespace {

using toolkit::Bevel;
using testing_support::WindowTest;

const QRgb kShadow = toolkit::colour::buttonShadow.rgb();
const QRgb kHighlight = toolkit::colour::buttonHighlight.rgb();

// The colour of one edge line of an image: the colour of most of its pixels (controls lying
// over the edge cover a few), or 0 when no colour holds nine tenths of the line.
enum class Edge { Top, Left, Bottom, Right };
QRgb lineColour(const QImage& image, Edge edge, int inset)
{
    // The corners are left out: there the lines of two bevels meet.
    const int w = image.width(), h = image.height();
    const int length = (edge == Edge::Top || edge == Edge::Bottom) ? w : h;
    std::map<QRgb, int> counts;
    for (int i = inset + 2; i < length - inset - 2; ++i) {
        QPoint p;
        switch (edge) {
        case Edge::Top: p = {i, inset}; break;
        case Edge::Bottom: p = {i, h - 1 - inset}; break;
        case Edge::Left: p = {inset, i}; break;
        case Edge::Right: p = {w - 1 - inset, i}; break;
        }
        ++counts[image.pixel(p) | 0xff000000u];
    }
    for (const auto& [colour, count] : counts)
        if (10 * count >= 9 * (length - 2 * inset - 4))
            return colour;
    return 0;
}

// What a bevel line looks like: the shaded side or the lit side.
std::string name(QRgb c)
{
    if (c == (kShadow | 0xff000000u))
        return "shadow";
    if (c == (kHighlight | 0xff000000u))
        return "highlight";
    return QColor(c).name().toStdString();
}

// A panel's drawn bevels, ring by ring from the edge inwards: top and left lines in the shadow
// for a lowered bevel, bottom and right lines in the highlight; the other way for a raised one.
void expectBevels(const QImage& image, const std::vector<Bevel>& rings, const QColor& inside)
{
    int inset = 0;
    for (Bevel b : rings) {
        SCOPED_TRACE("ring " + std::to_string(inset));
        const QRgb lit = kHighlight | 0xff000000u, shaded = kShadow | 0xff000000u;
        const QRgb topLeft = b == Bevel::Lowered ? shaded : lit;
        const QRgb bottomRight = b == Bevel::Lowered ? lit : shaded;
        EXPECT_EQ(name(lineColour(image, Edge::Top, inset)), name(topLeft));
        EXPECT_EQ(name(lineColour(image, Edge::Left, inset)), name(topLeft));
        EXPECT_EQ(name(lineColour(image, Edge::Bottom, inset)), name(bottomRight));
        EXPECT_EQ(name(lineColour(image, Edge::Right, inset)), name(bottomRight));
        ++inset;
    }
    EXPECT_EQ(QColor(image.pixel(inset, image.height() / 2)), inside) << "just inside the bevels";
}

void expectSettings(const QFrame* frame, Bevel outer, Bevel inner)
{
    const auto* panel = qobject_cast<const toolkit::BevelPanel*>(frame);
    ASSERT_TRUE(panel) << "a panel with bevels";
    EXPECT_EQ(panel->outerBevel(), outer);
    EXPECT_EQ(panel->innerBevel(), inner);
}

class Panels : public WindowTest {};

TEST_F(Panels, PagePanelsHaveTheirBevels)
{
    struct Case {
        const char* page;
        const char* panel;
        Bevel outer, inner;
    };
    // Five pages with a lowered inner bevel, Scalp and " Risk" with a lowered outer one.
    const Case cases[] = {
        {"TabSheet1", "Panel1", Bevel::None, Bevel::Lowered},
        {"TabSheet2", "Panel2", Bevel::None, Bevel::Lowered},
        {"TabSheet3", "Panel3", Bevel::None, Bevel::Lowered},
        {"TabSheet4", "Panel5", Bevel::None, Bevel::Lowered},
        {"TabSheet5", "Panel6", Bevel::None, Bevel::Lowered},
        {"TabSheet6", "Panel7", Bevel::Lowered, Bevel::None},
        {"TabSheet7", "Panel8", Bevel::Lowered, Bevel::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.panel);
        openPage(c.page);
        auto* panel = find<QFrame>(c.panel);
        ASSERT_TRUE(panel);
        expectSettings(panel, c.outer, c.inner);
        EXPECT_EQ(panel->frameShadow(), QFrame::Sunken);
        EXPECT_EQ(panel->contentsRect(), panel->rect().adjusted(1, 1, -1, -1));
        expectBevels(panel->grab().toImage(), {Bevel::Lowered}, toolkit::colour::black);
    }
}

TEST_F(Panels, ErrorDialogsShowTheirTextOnAWhiteLoweredPanel)
{
    for (QDialog* dialog : {static_cast<QDialog*>(windows.okRight), static_cast<QDialog*>(windows.oops2),
                            static_cast<QDialog*>(windows.oops3)}) {
        SCOPED_TRACE(dialog->objectName().toStdString());
        auto* panel = dialog->findChild<QFrame*>(QStringLiteral("Panel1"));
        ASSERT_TRUE(panel);
        expectSettings(panel, Bevel::Lowered, Bevel::None);
        const QImage shot = dialog->grab().toImage();
        const QRect r = panel->geometry();
        // The panel is white inside its bevel, beside and between the blue lines.
        const QImage inside = shot.copy(r);
        int white = 0;
        for (int y = 1; y < inside.height() - 1; ++y)
            for (int x = 1; x < inside.width() - 1; ++x)
                white += QColor(inside.pixel(x, y)) == Qt::white;
        EXPECT_GT(white, (inside.width() - 2) * (inside.height() - 2) * 3 / 4);
        expectBevels(inside, {Bevel::Lowered}, Qt::white);
        // Around the panel: the button face, whatever the panel is.
        const QColor face = dialog->palette().color(QPalette::Button);
        EXPECT_EQ(QColor(shot.pixel(r.left() - 3, r.center().y())), face);
        EXPECT_NE(face, QColor(Qt::white));
    }
}

TEST_F(Panels, AboutBoxPanelHasTwoLoweredBevelsAndItsBannerARaisedOne)
{
    TAboutBox* about = windows.about;
    auto* panel = about->findChild<QFrame*>(QStringLiteral("Panel1"));
    auto* banner = about->findChild<QFrame*>(QStringLiteral("Panel2"));
    ASSERT_TRUE(panel && banner);
    expectSettings(panel, Bevel::Lowered, Bevel::Lowered);
    expectSettings(banner, Bevel::None, Bevel::Raised);
    // The banner lies over the panel's top edge, so the panel's rings are seen below it.
    const QImage shot = about->grab().toImage().copy(panel->geometry());
    for (int ring = 0; ring < 2; ++ring) {
        SCOPED_TRACE("ring " + std::to_string(ring));
        const int y = shot.height() / 2;
        EXPECT_EQ(name(shot.pixel(ring, y) | 0xff000000u), "shadow");
        EXPECT_EQ(name(shot.pixel(shot.width() - 1 - ring, y) | 0xff000000u), "highlight");
        EXPECT_EQ(name(shot.pixel(shot.width() / 2, shot.height() - 1 - ring) | 0xff000000u),
                  "highlight");
    }
    expectBevels(banner->grab().toImage(), {Bevel::Raised}, toolkit::colour::black);
}

} // namespace
