#include "toolkit/AppInfo.h"
#include "toolkit/Palette.h"
#include "app/OopsUnit2.h"
#include "app/OopsUnit3.h"
#include "gap/GapPages.h"
#include "toolkit/Page.h"
#include "cases/WorkedCases.h"
#include "support/Harness.h"
#include "support/SheetControls.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <array>
#include <functional>
#include <vector>

namespace {

const QString kBlank16 = QString(16, QLatin1Char(' '));

namespace sheets = core::sheets;
using core::gap::Direction;

// One input set: its page, its three boxes top to bottom and its three results in writing
// order (Gap High, Center, Gap Low), as the sheets name them.
struct Set {
    const char* page;
    bool up;
    std::array<const char*, 3> boxes;
    std::array<const char*, 3> results;
    int twin; // index of the other set of the same page
};

const std::array<Set, 4>& sets()
{
    static const std::array<Set, 4> table = [] {
        std::array<Set, 4> t{};
        for (int i = 0; i < 4; ++i) {
            const bool up = i < 2;
            const sheets::Sheet& sheet = sheets::gap(up ? Direction::Up : Direction::Down);
            const testing_support::SetControls c = testing_support::controlsOf(sheet, i % 2);
            t[i] = {up ? "TabSheet3" : "TabSheet4", up, {c.inputs[0], c.inputs[1], c.inputs[2]},
                    {c.results[0], c.results[1], c.results[2]}, i ^ 1};
        }
        return t;
    }();
    return table;
}

// The texts of a set's six controls: three boxes, then three results.
using SetTexts = std::array<QString, 6>;

// Notes what a set showed each time an order-check dialog came up.
class DialogWatch : public QObject {
public:
    DialogWatch(std::function<SetTexts()> snapshot) : snapshot_(std::move(snapshot)) {}
    std::vector<SetTexts> seen;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            seen.push_back(snapshot_());
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<SetTexts()> snapshot_;
};

class GapPagesTest : public testing_support::WindowTest {
protected:
    SetTexts textsOf(const Set& s) const
    {
        SetTexts t;
        for (int i = 0; i < 3; ++i) {
            t[i] = text(s.boxes[i]);
            t[3 + i] = text(s.results[i]);
        }
        return t;
    }

    void press(const Set& s, const QString& top, const QString& middle, const QString& bottom)
    {
        openPage(s.page);
        typeAll({{s.boxes[0], top}, {s.boxes[1], middle}, {s.boxes[2], bottom}});
    }
};

// The examples a trader meets, typed and entered on both sets of each page. Going up the
// targets appear behind the dialog and a failed check then empties the set; going down the
// dialog comes first and the targets of the prices as typed follow.
TEST_F(GapPagesTest, ExamplesOnBothSetsWithTheirDialogs)
{
    // The worked examples of both pages, from the shared table.
    struct Example {
        bool up;
        QString top, middle, bottom;
        std::array<QString, 3> targets; // Gap High, Center, Gap Low
        int dialogs;
    };
    std::vector<Example> examples;
    for (bool up : {true, false})
        for (const cases::WorkedCase& c : cases::workedCases()) {
            if (c.sheet != &sheets::gap(up ? Direction::Up : Direction::Down) || !c.error.isEmpty())
                continue;
            Example e{up, c.inputs[0], c.inputs[1], c.inputs[2], {}, static_cast<int>(c.dialogs.size())};
            for (const cases::Expect& x : c.results)
                e.targets[static_cast<std::size_t>(x.result)] = x.text;
            examples.push_back(e);
        }
    ASSERT_GE(examples.size(), 14u);

    for (int si = 0; si < 4; ++si) {
        const Set& s = sets()[si];
        const Set& twin = sets()[s.twin];
        DialogWatch watch([&] { return textsOf(s); });
        QObject* dialog = s.up ? static_cast<QObject*>(windows.oops2)
                               : static_cast<QObject*>(windows.oops3);
        dialog->installEventFilter(&watch);
        const QString dialogName = QLatin1String(s.up ? "TOops2" : "TOops3");

        for (const Example& e : examples) {
            if (e.up != s.up)
                continue;
            SCOPED_TRACE(testing::Message() << s.boxes[2] << ": " << e.top.toStdString() << ", "
                                            << e.middle.toStdString() << ", " << e.bottom.toStdString());
            const SetTexts before = textsOf(s);
            const SetTexts twinBefore = textsOf(twin);
            watch.seen.clear();
            dialogs.clear();

            press(s, e.top, e.middle, e.bottom);

            EXPECT_EQ(dialogNames(), std::vector<QString>(e.dialogs, dialogName));
            ASSERT_EQ(watch.seen.size(), static_cast<std::size_t>(e.dialogs));
            const SetTexts typed = {e.top, e.middle, e.bottom, QString(), QString(), QString()};
            SetTexts computed = typed;
            for (int i = 0; i < 3; ++i)
                computed[3 + i] = e.targets[i];

            if (s.up) {
                // The first dialog finds the typed prices and their targets on the screen;
                // after it the set is empty, and stays empty through a second dialog.
                if (e.dialogs > 0) {
                    EXPECT_EQ(watch.seen[0], computed);
                    for (std::size_t k = 1; k < watch.seen.size(); ++k)
                        EXPECT_EQ(watch.seen[k], SetTexts{}) << "dialog " << k;
                    EXPECT_EQ(textsOf(s), SetTexts{});
                } else {
                    EXPECT_EQ(textsOf(s), computed);
                }
            } else {
                // The dialogs come before any result is written; the boxes are never emptied.
                for (const SetTexts& seen : watch.seen) {
                    for (int i = 0; i < 3; ++i) {
                        EXPECT_EQ(seen[i], typed[i]);
                        EXPECT_EQ(seen[3 + i], before[3 + i]);
                    }
                }
                EXPECT_EQ(textsOf(s), computed);
            }

            EXPECT_EQ(textsOf(twin), twinBefore) << "the other set is never touched";
            // From the first set ENTER goes on to the second set's reversal box, from the
            // second set back to the first set's.
            EXPECT_EQ(focusName(), QLatin1String(twin.boxes[0]));
        }
        dialog->removeEventFilter(&watch);
    }
}

// A press that stops on a text that is no number changes nothing: the message names the
// first bad text in the order reversal, middle, bottom. A fault in a formula keeps what was
// written before it.
TEST_F(GapPagesTest, FailuresNameTheFirstBadTextAndKeepWhatWasWritten)
{
    struct Failure {
        bool up;
        const char* top;
        const char* middle;
        const char* bottom;
        std::vector<const char*> dialogs; // in the order they came up
        const char* message;
        std::array<const char*, 3> results; // nullptr: keeps its previous text
    };
    const char* const keep = nullptr;
    const Failure failures[] = {
        {true, "", "15", "17", {"ErrorBox"}, "'' is not a valid floating point value.",
         {keep, keep, keep}},
        {true, "10", "abc", "", {"ErrorBox"}, "'abc' is not a valid floating point value.",
         {keep, keep, keep}},
        {true, "10", "15", "-", {"ErrorBox"}, "'-' is not a valid floating point value.",
         {keep, keep, keep}},
        {true, "20", "18", "17 kg and more", {"ErrorBox"},
         "'17 kg and ' is not a valid floating point value.", {keep, keep, keep}},
        {false, "30", "", "x", {"ErrorBox"}, "'' is not a valid floating point value.",
         {keep, keep, keep}},
        {false, "12a", "", "", {"ErrorBox"}, "'12a' is not a valid floating point value.",
         {keep, keep, keep}},
        {false, "30", "20", "1,5", {"ErrorBox"}, "'1,5' is not a valid floating point value.",
         {keep, keep, keep}},
        // Up: the first target overflows before anything is written or checked.
        {true, "-1e308", "1e308", "1e308", {"ErrorBox"}, "Floating point overflow.",
         {keep, keep, keep}},
        // Up: two targets are shown, the third overflows; the swapped gap is never checked.
        {true, "-1e308", "1e308", "-1e308", {"ErrorBox"}, "Floating point overflow.",
         {"-1E308", "1E308", keep}},
        // Down: the checks come first, so the dialog is seen before the overflow.
        {false, "-1e308", "1e308", "-1e308", {"TOops3", "ErrorBox"}, "Floating point overflow.",
         {keep, keep, keep}},
    };

    for (int si = 0; si < 4; ++si) {
        const Set& s = sets()[si];
        const Set& twin = sets()[s.twin];
        for (const Failure& f : failures) {
            if (f.up != s.up)
                continue;
            SCOPED_TRACE(testing::Message() << s.boxes[2] << ": '" << f.top << "', '" << f.middle
                                            << "', '" << f.bottom << "'");
            // Results of an earlier press are on the screen.
            press(s, "10", s.up ? "15" : "5", s.up ? "17" : "3");
            const SetTexts before = textsOf(s);
            const SetTexts twinBefore = textsOf(twin);
            dialogs.clear();

            press(s, QLatin1String(f.top), QLatin1String(f.middle), QLatin1String(f.bottom));

            ASSERT_EQ(dialogs.seen.size(), f.dialogs.size());
            for (std::size_t k = 0; k < f.dialogs.size(); ++k)
                EXPECT_EQ(dialogs.seen[k].objectName, QLatin1String(f.dialogs[k]));
            EXPECT_EQ(dialogs.seen.back().text, QLatin1String(f.message));
            EXPECT_EQ(dialogs.seen.back().title, QStringLiteral("Helixor 3 Fibonacci Calculator"));

            const SetTexts after = textsOf(s);
            EXPECT_EQ(after[0], QLatin1String(f.top)) << "the boxes keep their texts";
            EXPECT_EQ(after[1], QLatin1String(f.middle));
            EXPECT_EQ(after[2], QLatin1String(f.bottom));
            for (int i = 0; i < 3; ++i) {
                const QString expected =
                    f.results[i] ? QLatin1String(f.results[i]) : before[3 + i];
                EXPECT_EQ(after[3 + i], expected) << s.results[i];
            }
            EXPECT_EQ(textsOf(twin), twinBefore);
            // The focus move of the ENTER rule stands.
            EXPECT_EQ(focusName(), QLatin1String(twin.boxes[0]));
        }
    }
}

// Typing is ordinary typing, and ENTER in the reversal box or the middle box only moves the
// focus down the set; neither computes.
TEST_F(GapPagesTest, OnlyEnterInTheBottomBoxComputes)
{
    for (const Set& s : sets()) {
        SCOPED_TRACE(s.boxes[2]);
        openPage(s.page);
        type(s.boxes[0], "10");
        type(s.boxes[1], "15");
        type(s.boxes[2], "17");
        const SetTexts typed = {"10", "15", "17", kBlank16, kBlank16, kBlank16};
        EXPECT_EQ(textsOf(s), typed);

        enter(s.boxes[0]);
        EXPECT_EQ(focusName(), QLatin1String(s.boxes[1]));
        enter(s.boxes[1]);
        EXPECT_EQ(focusName(), QLatin1String(s.boxes[2]));
        EXPECT_EQ(textsOf(s), typed);
        EXPECT_TRUE(dialogs.seen.empty());
    }
}

// While the second set's boxes are hidden (the narrow window mode) ENTER in the first set's
// bottom box comes back to its reversal box, and still computes.
TEST_F(GapPagesTest, EnterFromTheFirstSetSkipsAHiddenSecondSet)
{
    for (int si : {0, 2}) {
        const Set& s = sets()[si];
        SCOPED_TRACE(s.boxes[2]);
        openPage(s.page);
        for (const char* box : sets()[s.twin].boxes)
            find(box)->hide();
        press(s, "10", "10", "10");
        EXPECT_EQ(focusName(), QLatin1String(s.boxes[0]));
        EXPECT_EQ(text(s.results[1]), QStringLiteral("10.00"));
    }
}

// Names, captions, fonts, colours and places as the pages are designed.
TEST_F(GapPagesTest, LayoutOfBothPages)
{
    const toolkit::DesignScale& scale = form->scale();
    struct Page {
        const char* name;
        const char* panel;
        const char* picture;
        const char* title;
        const char* titleText;
        QColor side;
        // Per set: the "Symbol" caption and note box, the box captions, the result captions.
        std::array<std::array<const char*, 8>, 2> names;
        std::array<const char*, 3> boxCaptions;
        std::array<const char*, 2> gapHighCaption;
    };
    const Page pages[] = {
        {"TabSheet3", "Panel3", "Image3", "LblU50Phen", "50% Phenomenon Up", toolkit::colour::lime,
         {{{"LblU50Symbol", "U50Symbol", "LblU50Reversal", "LblU50Center", "LblU50High2",
            "LblU50GapHigh", "LblUCenter", "LblU50GapLow"},
           {"LblU50bSymbol", "Edit8", "LblU50bReversal", "LblU50bCenter", "LblU50bHigh2",
            "LblU50bGapHigh", "LblUbCenter", "LblU50bGapLow"}}},
         {"REVERSAL", "GAP LOW", "GAP HIGH"},
         {"Gap High", "Gap High"}},
        {"TabSheet4", "Panel5", "Image15", "LblD50Phen", "50% Phenomenon Down",
         toolkit::colour::red,
         {{{"LblD50Symbol", "D50Symbol", "LblD50High", "LblD50Center", "LblD50Low",
            "LblD501236", "LblD50000", "LblD50236"},
           {"LblD50bSymbol", "Edit12", "LblD50bHigh", "LblD50bCenter", "LblD50bLow",
            "LblD50b1236", "LblD50b000", "LblD50b236"}}},
         {"REVERSAL", "GAP HIGH", "GAP LOW"},
         {"Gap HIgh", "Gap High"}},
    };
    auto family = [](const QWidget* w) { return w->font().families().value(0); };

    for (int p = 0; p < 2; ++p) {
        const Page& page = pages[p];
        SCOPED_TRACE(page.name);
        openPage(page.name);
        auto* panel = find<QFrame>(page.panel);
        ASSERT_TRUE(panel);
        EXPECT_EQ(panel->frameShadow(), QFrame::Sunken);
        EXPECT_EQ(panel->parentWidget()->objectName(), QLatin1String(page.name));
        EXPECT_TRUE(find<QLabel>(page.picture));
        auto* title = find<QLabel>(page.title);
        ASSERT_TRUE(title);
        EXPECT_EQ(title->text(), QLatin1String(page.titleText));
        EXPECT_EQ(toolkit::screenColour(title), page.side);
        EXPECT_EQ(family(title), QStringLiteral("Arial"));
        EXPECT_EQ(title->font().pixelSize(), scale(23));

        for (int setIndex = 0; setIndex < 2; ++setIndex) {
            const Set& s = sets()[p * 2 + setIndex];
            const auto& n = page.names[setIndex];
            SCOPED_TRACE(setIndex);
            const int boxLeft = setIndex == 0 ? 160 : 617;
            const int resultRight = setIndex == 0 ? 460 : 924;

            auto* symbol = find<QLabel>(n[0]);
            ASSERT_TRUE(symbol);
            EXPECT_EQ(symbol->text(), QStringLiteral("Symbol"));
            EXPECT_EQ(toolkit::screenColour(symbol), toolkit::colour::white);
            EXPECT_EQ(family(symbol), QStringLiteral("MS Sans Serif"));
            EXPECT_TRUE(symbol->font().bold());
            auto* note = find<QLineEdit>(n[1]);
            ASSERT_TRUE(note);
            EXPECT_FALSE(note->focusPolicy() & Qt::TabFocus);

            const int boxTops[3] = {138, 194, 251};
            for (int i = 0; i < 3; ++i) {
                auto* caption = find<QLabel>(n[2 + i]);
                ASSERT_TRUE(caption);
                EXPECT_EQ(caption->text(), QLatin1String(page.boxCaptions[i]));
                EXPECT_EQ(toolkit::screenColour(caption), page.side);
                EXPECT_EQ(family(caption), QStringLiteral("Arial"));
                EXPECT_TRUE(caption->font().bold());

                auto* box = find<QLineEdit>(s.boxes[i]);
                ASSERT_TRUE(box);
                EXPECT_TRUE(box->text().isEmpty());
                EXPECT_TRUE(box->focusPolicy() & Qt::TabFocus);
                EXPECT_EQ(box->pos(), scale.point(boxLeft, boxTops[i]));
                EXPECT_EQ(toolkit::background(box), toolkit::colour::yellow);
            }

            const std::array<const char*, 3> resultCaptions = {page.gapHighCaption[setIndex],
                                                               "Center", "Gap Low"};
            const int fonts[3] = {20, 23, 20};
            for (int i = 0; i < 3; ++i) {
                auto* caption = find<QLabel>(n[5 + i]);
                ASSERT_TRUE(caption);
                EXPECT_EQ(caption->text(), QLatin1String(resultCaptions[i]));
                EXPECT_EQ(toolkit::screenColour(caption), toolkit::colour::aqua);
                EXPECT_TRUE(caption->alignment() & Qt::AlignRight);
                EXPECT_EQ(caption->font().pixelSize(), scale(fonts[i]));

                auto* result = find<QLabel>(s.results[i]);
                ASSERT_TRUE(result);
                EXPECT_EQ(result->text(), kBlank16);
                EXPECT_EQ(toolkit::screenColour(result), page.side);
                EXPECT_EQ(family(result), QStringLiteral("Arial"));
                EXPECT_TRUE(result->font().bold());
                EXPECT_EQ(result->font().pixelSize(), scale(fonts[i]));
                EXPECT_TRUE(result->alignment() & Qt::AlignRight);
                EXPECT_EQ(result->geometry().right() + 1, scale(resultRight));
            }

            // The second set is shown from the start, beyond the narrow window's right edge.
            if (setIndex == 1) {
                auto* top = find<QLineEdit>(s.boxes[0]);
                EXPECT_TRUE(top->isVisible());
                EXPECT_GT(top->mapTo(form, QPoint(0, 0)).x(), form->width());
            }
        }

        // Tab order: the six price boxes, then the two note boxes.
        const std::vector<QWidget*> order =
            form->gapPage(p == 0 ? core::gap::Direction::Up : core::gap::Direction::Down)->tabOrder();
        std::vector<QString> names;
        for (const QWidget* w : order)
            names.push_back(w->objectName());
        const Set& a = sets()[p * 2];
        const Set& b = sets()[p * 2 + 1];
        const std::vector<QString> expected = {
            a.boxes[0], a.boxes[1], a.boxes[2], b.boxes[0], b.boxes[1], b.boxes[2],
            page.names[0][1], page.names[1][1]};
        EXPECT_EQ(names, expected);
    }
}

// A long result keeps its right edge and grows to the left; a short one after it still ends
// at the same edge.
TEST_F(GapPagesTest, ResultsKeepTheirRightEdge)
{
    for (const Set& s : sets()) {
        SCOPED_TRACE(s.boxes[2]);
        auto* result = find<QLabel>(s.results[0]);
        const int right = result->geometry().right();
        press(s, s.up ? "-99999999" : "99999999", "0", "0");
        EXPECT_EQ(result->geometry().right(), right);
        EXPECT_EQ(result->text(), QStringLiteral("99999999.00"));
        press(s, "0", "0", "0");
        EXPECT_EQ(result->text(), QStringLiteral("0.00"));
        EXPECT_EQ(result->geometry().right(), right);
    }
}

} // namespace
