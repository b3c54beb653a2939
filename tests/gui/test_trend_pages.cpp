// The UpTrend and DownTrend pages through the keyboard: the ENTER walk, the worked examples,
// the order check with its dialog, conversion failures and the column markers.
#include "cases/WorkedCases.h"
#include "support/Harness.h"

#include <QFrame>
#include <QTest>

namespace {

using testing_support::WindowTest;

namespace names = core::sheets::trendnames;
using core::projection::Trend;

// The page letter is the one the label and box names start with; anything but 'U' counts as
// DownTrend, so pass only 'U' or 'D'.
Trend trendOf(char page) { return page == 'U' ? Trend::Up : Trend::Down; }

// Drives both trend pages by typing into their boxes and reading labels back by object name. The
// tests take a page's labels as one string list and compare lists taken before and after an
// action, so a change in a single label shows up.
class TrendPages : public WindowTest {
protected:
    QString label(const QString& name) const { return text(name.toLatin1().constData()); }
    QStringList bounceRow(char page) const
    {
        QStringList row;
        for (int c = 0; c < core::projection::kColumns; ++c)
            row << label(names::bounce(trendOf(page), c));
        return row;
    }
    QStringList column(char page, int c) const
    {
        QStringList col;
        for (int r = 0; r < core::projection::kRows; ++r)
            col << label(names::cell(trendOf(page), c, r));
        return col;
    }
    // Every result label of a page, in writing order.
    QStringList allResults(char page) const
    {
        QStringList all = bounceRow(page);
        // The order must stay the same from call to call, since snapshots are compared element by
        // element. The size test expects 143 strings, which fits 11 bounce labels plus 11 columns
        // of 12 rows.
        for (int c = 0; c < 11; ++c)
            all += column(page, c);
        return all;
    }
    // Does not open the UpTrend page itself: callers use it while that page is still the open one,
    // before any downPress.
    void upPress(const QString& low, const QString& high)
    {
        typeAll({{"UInputLow", low}, {"UInputHigh", high}});
    }
    // Takes and types the High first, the reverse of upPress. Both arguments are strings, so
    // swapping them compiles and quietly tests the order check instead.
    void downPress(const QString& high, const QString& low)
    {
        openPage("TabSheet2");
        typeAll({{"DInputHigh", high}, {"DInputLow", low}});
    }
    // Types each worked example of the page's sheet (in the order its boxes are typed) and
    // checks the labels it names; returns how many there were.
    int expectWorkedExamples(Trend trend)
    {
        const core::sheets::Sheet& sheet = core::sheets::trend(trend);
        const auto examples = cases::plainExamples(sheet);
        for (const cases::WorkedCase* c : examples) {
            // Puts the example's description into any failure message, since all examples run
            // through the same lines.
            SCOPED_TRACE(c->what);
            // inputs[0] is whichever box the page types first: the Low on UpTrend, the High on
            // DownTrend.
            if (trend == Trend::Up)
                upPress(c->inputs[0], c->inputs[1]);
            else
                downPress(c->inputs[0], c->inputs[1]);
            // Each expectation holds an index into the sheet's first result set, and the name
            // found there is the label's object name.
            for (const cases::Expect& e : c->results)
                EXPECT_EQ(label(sheet.sets[0].results[static_cast<std::size_t>(e.result)].name), e.text);
        }
        // Callers check this against a minimum; without that, an empty table would pass with
        // nothing tested.
        return static_cast<int>(examples.size());
    }
};

TEST_F(TrendPages, AllResultLabelsExistAndStartBlank)
{
    // The DownTrend labels are read without opening their page. PagesOnOpening turns
    // buildEveryPage off for its tests; this fixture leaves it alone.
    for (char page : {'U', 'D'})
        for (const QString& t : allResults(page))
            EXPECT_TRUE(t.isEmpty());
    EXPECT_EQ(allResults('U').size(), 143);
}

TEST_F(TrendPages, EnterWalksTheUpTrendBoxesAndSkipsTheNoteBox)
{
    type("UInputLow", "10");
    QTest::keyClick(find("UInputLow"), Qt::Key_Return);
    EXPECT_EQ(focusName(), QStringLiteral("UInputHigh"));
    EXPECT_EQ(text("UInputLow"), QStringLiteral("10")); // the key is consumed, not typed
    EXPECT_TRUE(text("UB24").isEmpty());                // nothing computed yet
    QTest::keyClicks(find("UInputHigh"), "20");
    QTest::keyClick(find("UInputHigh"), Qt::Key_Return);
    EXPECT_EQ(focusName(), QStringLiteral("UInputLow")); // wrapped, USymbol skipped
    EXPECT_TRUE(dialogs.seen.empty());
}

TEST_F(TrendPages, UpTrendWorkedExamples)
{
    // The worked examples of the shared table, one after the other: a new Low, ENTER, a new
    // High, ENTER recomputes the whole page each time.
    EXPECT_GE(expectWorkedExamples(Trend::Up), 4);

    // Only the first ten characters of a box count.
    upPress("12.3456789999", "20");
    // "12.3456789" is exactly ten characters, and the longer text starts with the same ten. The
    // snapshot comes from the short text, so typing the long one again must give identical labels.
    upPress("12.3456789", "20");
    const QStringList cut = allResults('U');
    upPress("12.3456789999", "20");
    EXPECT_EQ(allResults('U'), cut);
    EXPECT_TRUE(dialogs.seen.empty());
}

TEST_F(TrendPages, LowNotBelowHighShowsTheDialogEmptiesTheBoxesAndKeepsTheResults)
{
    // Fills the page first, so that keeping the results means keeping real values rather than
    // blanks.
    upPress("10", "20");
    const QStringList before = allResults('U');
    // Equal values are refused as well as reversed ones: the Low has to be strictly below the
    // High.
    for (auto [low, high] : {std::pair{"25", "25"}, std::pair{"30", "20"}}) {
        // The list of seen dialogs grows across presses, and the check below compares all of it.
        dialogs.clear();
        upPress(low, high);
        EXPECT_EQ(dialogNames(), std::vector<QString>{"TOKRightDlg"});
        EXPECT_TRUE(text("UInputLow").isEmpty());
        EXPECT_TRUE(text("UInputHigh").isEmpty());
        EXPECT_EQ(allResults('U'), before);
        EXPECT_EQ(focusName(), QStringLiteral("UInputLow"));
    }
}

TEST_F(TrendPages, ConversionFailureShowsTheMessageAndChangesNothing)
{
    upPress("10", "20");
    const QStringList before = allResults('U');
    struct Case { const char* low; const char* high; const char* message; };
    const Case cases[] = {
        {"10", "", "'' is not a valid floating point value."},
        {"1O", "2x", "'1O' is not a valid floating point value."}, // the Low is converted first
        {"10", "1.2.3", "'1.2.3' is not a valid floating point value."},
    };
    for (const Case& c : cases) {
        dialogs.clear();
        upPress(c.low, c.high);
        // An ASSERT, because the lines below index the first entry. It also shows that two bad
        // boxes, as in the second case, give one message.
        ASSERT_EQ(dialogs.seen.size(), 1u);
        EXPECT_EQ(dialogs.seen[0].objectName, QStringLiteral("ErrorBox"));
        EXPECT_EQ(dialogs.seen[0].title, QStringLiteral("Helixor 3 Fibonacci Calculator"));
        EXPECT_EQ(dialogs.seen[0].text, QLatin1String(c.message));
        // Unlike the order check, a failed conversion leaves the typed text in both boxes.
        EXPECT_EQ(text("UInputLow"), QLatin1String(c.low));
        EXPECT_EQ(text("UInputHigh"), QLatin1String(c.high));
        EXPECT_EQ(allResults('U'), before);
        EXPECT_EQ(focusName(), QStringLiteral("UInputLow"));
    }
}

TEST_F(TrendPages, DownTrendWorkedExamples)
{
    downPress("20", "10");
    EXPECT_EQ(focusName(), QStringLiteral("DInputHigh"));
    EXPECT_GE(expectWorkedExamples(Trend::Down), 3);
    // The UpTrend page never saw any of it.
    for (const QString& t : allResults('U'))
        EXPECT_TRUE(t.isEmpty());
    EXPECT_TRUE(dialogs.seen.empty());
}

TEST_F(TrendPages, DownTrendFailuresAndIndependence)
{
    upPress("10", "20");
    const QStringList up = allResults('U');
    downPress("20", "10");
    const QStringList down = allResults('D');

    downPress("20", "20");
    EXPECT_EQ(dialogNames(), std::vector<QString>{"TOKRightDlg"});
    EXPECT_TRUE(text("DInputHigh").isEmpty());
    EXPECT_TRUE(text("DInputLow").isEmpty());
    EXPECT_EQ(focusName(), QStringLiteral("DInputHigh"));
    EXPECT_EQ(allResults('D'), down);

    dialogs.clear();
    // The High is typed first here, yet the message names 'x', the Low: conversion order does not
    // follow typing order.
    downPress("abc", "x");
    ASSERT_EQ(dialogs.seen.size(), 1u);
    EXPECT_EQ(dialogs.seen[0].text, QStringLiteral("'x' is not a valid floating point value."));
    dialogs.clear();
    // The Low converts this time, so the empty High is the one reported.
    downPress("", "10");
    ASSERT_EQ(dialogs.seen.size(), 1u);
    EXPECT_EQ(dialogs.seen[0].text, QStringLiteral("'' is not a valid floating point value."));
    // One comparison covers all three refused presses, since none of them may touch either page's
    // results.
    EXPECT_EQ(allResults('D'), down);
    EXPECT_EQ(allResults('U'), up);
}

struct Marker { int column; bool leftShown; int left; bool rightShown; int right; };

TEST_F(TrendPages, HeaderClicksPlaceTheColumnMarkers)
{
    // Expected x of the left and right marker for columns 0 to 9. Each right edge is the next
    // column's left edge, except between columns 4 and 5, where 415 is followed by 425.
    const std::pair<int, int> lefts[] = {{135, 191}, {191, 247}, {247, 303}, {303, 359}, {359, 415},
                                         {425, 480}, {480, 536}, {536, 592}, {592, 648}, {648, 704}};
    for (char page : {'U', 'D'}) {
        // The page must be open first: Qt reports a child of a hidden page as not visible,
        // whatever its own state.
        openPage(page == 'U' ? "TabSheet1" : "TabSheet2");
        // Owns the name bytes for the whole pass. The lambda below returns pointers into them,
        // which would dangle if they came from temporaries.
        std::vector<QByteArray> headerNames;
        for (int c = 0; c < core::projection::kColumns; ++c)
            headerNames.push_back(names::header(trendOf(page), c).toLatin1());
        const auto headers = [&](int c) { return headerNames[static_cast<std::size_t>(c)].constData(); };
        auto* left = find<QFrame>(page == 'U' ? "UGB1" : "DGB1");
        auto* right = find<QFrame>(page == 'U' ? "UGB2" : "DGB2");
        auto* separator = find<QFrame>(page == 'U' ? "UGB0" : "DGB0");
        // Column -1 names the header in front of the numbered columns; clicking it hides both
        // markers.
        const QString retrace = names::header(trendOf(page), -1);
        EXPECT_FALSE(left->isVisible());
        EXPECT_FALSE(right->isVisible());
        // The exact product is 341.25, and widths are whole pixels.
        EXPECT_EQ(separator->width(), 341); // 420 design pixels at 13/16
        QTest::mouseClick(find(retrace.toLatin1().constData()), Qt::LeftButton);
        EXPECT_FALSE(left->isVisible());

        // Stops before column 10, whose header shows the right marker alone and is checked after
        // the loop.
        for (int c = 0; c < 10; ++c) {
            QWidget* header = find(headers(c));
            QTest::mouseClick(header, Qt::LeftButton);
            EXPECT_TRUE(left->isVisible()) << c;
            EXPECT_TRUE(right->isVisible()) << c;
            EXPECT_EQ(left->x(), lefts[c].first) << c;
            EXPECT_EQ(right->x(), lefts[c].second) << c;
            // The clicked column lies between the two lines.
            EXPECT_LT(left->geometry().right(), header->geometry().left() + header->width() / 2);
            QTest::mouseClick(header, Qt::LeftButton); // nothing toggles
            EXPECT_TRUE(left->isVisible()) << c;
        }
        // Gives the left marker a known place, 135, so the next click can be seen to hide it
        // without moving it.
        QTest::mouseClick(find(headers(0)), Qt::LeftButton);
        QTest::mouseClick(find(headers(10)), Qt::LeftButton); // "2.000" after ".236"
        EXPECT_FALSE(left->isVisible());
        EXPECT_EQ(left->x(), 135);
        EXPECT_TRUE(right->isVisible());
        EXPECT_EQ(right->x(), 704);
        // From the state with one marker, an ordinary column must bring both back.
        QTest::mouseClick(find(headers(1)), Qt::LeftButton);
        EXPECT_EQ(std::pair(left->x(), right->x()), std::pair(191, 247));
        EXPECT_TRUE(left->isVisible());
        QTest::mouseClick(find(retrace.toLatin1().constData()), Qt::LeftButton);
        EXPECT_FALSE(left->isVisible());
        EXPECT_FALSE(right->isVisible());
        // Row labels take no clicks.
        QTest::mouseClick(find(names::rowCaption(trendOf(page), 0).toLatin1().constData()), Qt::LeftButton);
        EXPECT_FALSE(left->isVisible());
    }
}

TEST_F(TrendPages, MarkersOfThePagesAreIndependentAndSurviveAPress)
{
    openPage("TabSheet2");
    // This header gives 303 and 359, the same pair as index 3 in the table of the test above.
    QTest::mouseClick(find("LblD62"), Qt::LeftButton);
    EXPECT_EQ(find("DGB1")->x(), 303);
    EXPECT_EQ(find("DGB2")->x(), 359);
    // Opened before the check because a marker on a hidden page would read as not visible even if
    // it had been switched on.
    openPage("TabSheet1");
    EXPECT_FALSE(find("UGB1")->isVisible());
    openPage("TabSheet2");
    // A full press recomputes the page, and the marker must keep both its visibility and its
    // place.
    typeAll({{"DInputHigh", "20"}, {"DInputLow", "10"}});
    EXPECT_TRUE(find("DGB1")->isVisible());
    EXPECT_EQ(find("DGB1")->x(), 303);
}

} // namespace
