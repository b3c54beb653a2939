// The "Scalp" page on the real window: the ScalpCalc table computed by ENTER in the round-trips
// box, and the two share-count sets computed by their strips, all driven by the keyboard.
#include "cases/WorkedCases.h"
#include "core/Scalp.h"
#include "support/Harness.h"

#include "toolkit/CalcStrip.h"
#include "core/CalcError.h"

#include <QApplication>
#include <QTest>

namespace {

using testing_support::WindowTest;

// Eight spaces for a table cell and ten for a share-count result. The tests compare these texts
// exactly, so an empty text or one padded to another width does not count as blank.
const QString kBlankCell = QStringLiteral("        ");
const QString kBlankResult = QStringLiteral("          ");

// The cell and caption names of the table, by step in hundredths.
QByteArray code(int cents) { return QByteArray::number(cents).rightJustified(2, '0'); }
// The padding stops at two digits, so 5 gives S05 while 135 stays three digits long and gives
// S135.
QByteArray cellName(int cents) { return "S" + code(cents); }

// Fixture for the tests of this page. Its helpers send input by widget name and read the labels
// back as text, so the tests see what is displayed and not the numbers behind it.
class ScalpPageTest : public WindowTest {
protected:
    void SetUp() override
    {
        // The base set-up has to come first, because opening the page works on the window that the
        // fixture inherits.
        WindowTest::SetUp();
        openPage("TabSheet6");
    }

    // Shares, ENTER, Cost, ENTER, Round trips, ENTER: the way a trader fills the table.
    void pressTable(const QString& shares, const QString& cost, const QString& trips)
    {
        activate();
        type("Shares", shares);
        enter("Shares");
        type("Fees", cost);
        enter("Fees");
        // The round trips go in last because ENTER in this box starts the calculation, and Shares
        // and Cost must hold their new texts by then.
        type("Mlp", trips);
        enter("Mlp");
    }

    // The temporary name lives until the end of the full expression, so its constData() stays
    // valid for the whole call to text().
    QString cell(int cents) const { return text(cellName(cents).constData()); }

    // Returns the sixty cells in rising step order, so index k holds the step of 5 * (k + 1)
    // hundredths: index 0 is .05 and index 59 is 3.00. The overflow test counts on this order.
    std::vector<QString> allCells() const
    {
        std::vector<QString> cells;
        for (int cents = 5; cents <= 300; cents += 5)
            cells.push_back(cell(cents));
        return cells;
    }

    // Capital, ENTER, Margin, ENTER, third value, ENTER lands on the strip; one more ENTER.
    void pressSet(const char* capital, const char* margin, const char* third, const char* strip,
                  const QString& a, const QString& b, const QString& c)
    {
        activate();
        type(capital, a);
        enter(capital);
        type(margin, b);
        enter(margin);
        type(third, c);
        enter(third);
        // A miss here is recorded without ending the helper, so the key press below still happens
        // and the caller's checks still run.
        EXPECT_EQ(focusName(), QLatin1String(strip));
        // The key goes to whichever widget really has the focus, so the strip is pressed only if
        // ENTER in the third box led there. Without any focused widget the strip is looked up by
        // name, which keeps a null pointer out of keyClick.
        QWidget* focused = QApplication::focusWidget();
        QTest::keyClick(focused ? focused : find(strip), Qt::Key_Return);
    }

    // Gives the text of the latest dialog, or an empty string when none has appeared. Callers
    // clear the list before a press so that an older message cannot be taken for the new one.
    QString errorText() const
    {
        return dialogs.seen.empty() ? QString() : dialogs.seen.back().text;
    }
};

TEST_F(ScalpPageTest, StartsWithItsDesignTexts)
{
    struct Start {
        const char* name;
        const char* text;
    };
    // Three boxes do not start empty: the round trips hold 1 and both margins hold 2. Other tests
    // build on these starting values without typing them.
    const Start starts[] = {
        {"SCTitle", "ScalpCalc"}, {"SCShares", "Shares"}, {"SCCost", "Cost"},
        {"SCRound", "Round"}, {"SCTrips", "Trips"}, {"Shares", ""}, {"Fees", ""}, {"Mlp", "1"},
        {"SCbTitle", "Number of Shares"}, {"SCSCapital", "Capital"},
        {"SCSMargin", "Margin    X"}, {"SCSPrice", "Price"}, {"SCSShares", "Shares"},
        {"SCSbCapital", "Capital"}, {"SCSbMargin", "Margin    X"}, {"SCSbShares", "Shares"},
        {"SCSbPRice", "Price"}, {"PlanA3", ""}, {"PlanB3", "2"}, {"PlanC3", ""},
        {"PlanA3a", ""}, {"PlanB3b", "2"}, {"PlanC3c", ""},
    };
    for (const Start& s : starts)
        EXPECT_EQ(text(s.name), QLatin1String(s.text)) << s.name;
    EXPECT_EQ(text("NoSH"), kBlankResult);
    EXPECT_EQ(text("NoSHa"), kBlankResult);
    for (const QString& c : allCells())
        EXPECT_EQ(c, kBlankCell);

    // Sixty step captions, the one for 1.35 spelt LBL135.
    for (int cents = 5; cents <= 300; cents += 5) {
        const QByteArray name = cents == 135 ? QByteArray("LBL135") : "Lbl" + code(cents);
        // Steps below one are captioned without a leading zero and padded to two digits, so 5
        // reads .05. From 100 on the caption is a number with two decimals, so 135 reads 1.35.
        const QString caption = cents < 100 ? QStringLiteral(".%1").arg(cents, 2, 10, QLatin1Char('0'))
                                            : QString::number(cents / 100.0, 'f', 2);
        EXPECT_EQ(text(name.constData()), caption) << name.constData();
    }
    // Object names are matched by case, so LBL135 does not answer to Lbl135. The null result shows
    // that the caption exists under the capital spelling only.
    EXPECT_EQ(form->findChild<QWidget*>(QStringLiteral("Lbl135")), nullptr);

    // Strips have no caption; the rules and title picture are there.
    EXPECT_TRUE(find<toolkit::CalcStrip>("Button3")->text().isEmpty());
    EXPECT_TRUE(find<toolkit::CalcStrip>("Button9")->text().isEmpty());
    EXPECT_FALSE(find<QLabel>("Image13")->pixmap().isNull());
    EXPECT_FALSE(find<QLabel>("Image14")->pixmap().isNull());
    auto* panel = find<QFrame>("Panel7");
    EXPECT_EQ(panel->frameShadow(), QFrame::Sunken);
    EXPECT_EQ(panel->parentWidget(), find("TabSheet6"));
    EXPECT_EQ(find("Image8")->parentWidget(), panel);
}

// Works out each step's place from its number and compares it with the design positions, which are
// scaled to the window's actual size before they are compared.
TEST_F(ScalpPageTest, TableFollowsTheBlockColumnRowRule)
{
    // Right edges of captions and cells per column, tops per block and row, design pixels.
    const int captionRight[4] = {121, 229, 337, 448};
    const int cellRight[4] = {176, 284, 393, 503};
    const int rowTop[3][5] = {
        {82, 101, 118, 137, 155}, {180, 198, 215, 234, 252}, {278, 297, 314, 332, 351}};
    const toolkit::DesignScale& s = form->scale();
    for (int k = 1; k <= 60; ++k) {
        const int cents = 5 * k;
        // Each block holds twenty steps in four columns of five, filled downwards. For 1.35, k is
        // 27: 26 / 20 gives block 1, 6 / 5 gives column 1 and 26 % 5 gives row 1, so its caption
        // ends at design pixel 229 and starts at height 198.
        const int block = (k - 1) / 20;
        const int column = ((k - 1) % 20) / 5;
        const int row = (k - 1) % 5;
        const QByteArray captionName = cents == 135 ? QByteArray("LBL135") : "Lbl" + code(cents);
        auto* caption = find<QLabel>(captionName.constData());
        auto* c = find<QLabel>(cellName(cents).constData());
        ASSERT_TRUE(caption && c);
        // QRect::right() is the last pixel inside the rectangle, left + width - 1, so one is added
        // to get the edge that the design numbers describe.
        EXPECT_EQ(caption->geometry().right() + 1, s(captionRight[column])) << captionName.constData();
        EXPECT_EQ(c->geometry().right() + 1, s(cellRight[column])) << cents;
        EXPECT_EQ(caption->y(), s(rowTop[block][row])) << captionName.constData();
        // A cell shares its caption's row, at most two design pixels lower.
        EXPECT_GE(c->y(), caption->y()) << cents;
        EXPECT_LE(c->y(), s(rowTop[block][row] + 2)) << cents;
        EXPECT_TRUE(caption->alignment() & Qt::AlignRight);
        EXPECT_TRUE(c->alignment() & Qt::AlignRight);
    }
    // The red rules lie between the blocks.
    EXPECT_LT(find("Image13")->y(), s(180));
    // The bounds are the top of the last row in one block and the top of the first row in the
    // next: 155 and 180 for Image13, 252 and 278 for Image14.
    EXPECT_GT(find("Image13")->y(), s(155));
    EXPECT_LT(find("Image14")->y(), s(278));
    EXPECT_GT(find("Image14")->y(), s(252));
}

// The worked examples of the shared table through the keyboard.
TEST_F(ScalpPageTest, WorkedValuesThroughTheKeyboard)
{
    const auto examples = cases::plainExamples(core::sheets::scalpTable());
    // A minimum count keeps the loop from passing without checking anything if the shared examples
    // run short.
    ASSERT_GE(examples.size(), 9u);
    for (const cases::WorkedCase* row : examples) {
        SCOPED_TRACE(row->what);
        // The boxes are typed Shares, Cost, round trips.
        pressTable(row->inputs[0], row->inputs[1], row->inputs[2]);
        // The dialog list is not cleared between examples, so this also covers every press made
        // before in the loop.
        EXPECT_TRUE(dialogs.seen.empty());
        EXPECT_EQ(focusName(), QLatin1String("PlanA3"));
        // An example lists results for chosen steps only. stepCents turns its result identifier
        // into the hundredths that name the cell.
        for (const cases::Expect& e : row->results)
            EXPECT_EQ(cell(core::scalp::stepCents(e.result)), e.text) << "step " << core::scalp::stepCents(e.result);
        for (const QString& c : allCells())
            EXPECT_FALSE(c.trimmed().isEmpty());
    }
}

// Uses inputs that take the step out of the result, so one expected text serves all sixty cells.
TEST_F(ScalpPageTest, EveryCellAlikeWhenOnlyTheCommissionCounts)
{
    struct Case {
        const char* shares;
        const char* cost;
        const char* trips;
        const char* every;
    };
    // With no round trips both gain and commission vanish, whatever the cost. With no shares only
    // the commission is left: 2 * 5 * 2 = 20, shown as -20.
    const Case cases[] = {
        {"1000", "10", "0", "0"},  // no round trips
        {"0", "5", "2", "-20"},    // no shares: the commission twice per round trip
    };
    for (const Case& c : cases) {
        pressTable(QLatin1String(c.shares), QLatin1String(c.cost), QLatin1String(c.trips));
        for (const QString& shown : allCells())
            EXPECT_EQ(shown, QLatin1String(c.every)) << "shares " << c.shares << " trips " << c.trips;
    }
}

TEST_F(ScalpPageTest, EnterInSharesAndCostOnlyMovesTheFocus)
{
    type("Shares", QStringLiteral("1000"));
    enter("Shares");
    EXPECT_EQ(focusName(), QLatin1String("Fees"));
    type("Fees", QStringLiteral("10"));
    enter("Fees");
    EXPECT_EQ(focusName(), QLatin1String("Mlp"));
    for (const QString& c : allCells())
        EXPECT_EQ(c, kBlankCell);
    // Other keys are typed into the box and compute nothing.
    QTest::keyClick(find("Mlp"), Qt::Key_End);
    // End has put the caret behind the starting 1, so typing 2 makes 12. The cells must stay
    // blank, since the table is computed on ENTER and not on each change of the text.
    QTest::keyClicks(find("Mlp"), QStringLiteral("2"));
    EXPECT_EQ(text("Mlp"), QLatin1String("12"));
    EXPECT_EQ(cell(5), kBlankCell);
    EXPECT_EQ(text("Shares"), QLatin1String("1000"));
    EXPECT_TRUE(dialogs.seen.empty());
}

TEST_F(ScalpPageTest, ConversionFailureNamesTheFirstBadTextAndChangesNoCell)
{
    struct Case {
        const char* shares;
        const char* cost;
        const char* trips;
        const char* named; // the cut text the message names
    };
    // Reading order is Shares, round trips, Cost.
    const Case cases[] = {
        {"", "10", "1", ""},
        {"12a", "x", "y", "12a"},
        {"100", "y", "x", "x"},
        {"100", "1,5", "1", "1,5"},
        {"-", "10", "1", "-"},
        {"1000", "10", "1..5", "1..5"},
        {"123456789x12", "10", "1", "123456789x"},  // the message names the cut text
    };
    // A good press fills the table first, so that a failed press which blanked or rewrote cells
    // would show as a difference.
    pressTable(QStringLiteral("1000"), QStringLiteral("10"), QStringLiteral("1"));
    const std::vector<QString> before = allCells();
    for (const Case& c : cases) {
        dialogs.clear();
        pressTable(QLatin1String(c.shares), QLatin1String(c.cost), QLatin1String(c.trips));
        // The list is cleared before each press, so exactly one message must come from this one.
        // The check is an ASSERT because the next lines index the first entry.
        ASSERT_EQ(dialogs.seen.size(), 1u) << c.shares;
        EXPECT_EQ(dialogs.seen[0].objectName, QLatin1String("ErrorBox"));
        EXPECT_EQ(dialogs.seen[0].title, QLatin1String("Helixor 3 Fibonacci Calculator"));
        EXPECT_EQ(errorText(), core::invalidNumberMessage(QLatin1String(c.named))) << c.shares;
        EXPECT_EQ(allCells(), before) << c.shares;
        // The ENTER rule ran before the failure.
        EXPECT_EQ(focusName(), QLatin1String("PlanA3")) << c.shares;
    }
}

TEST_F(ScalpPageTest, OverflowKeepsTheCellsAlreadyWritten)
{
    pressTable(QStringLiteral("1000"), QStringLiteral("10"), QStringLiteral("1"));
    const std::vector<QString> before = allCells();
    dialogs.clear();

    // .05, .10 and .15 of 1E309 fit a double; .20 of it does not.
    pressTable(QStringLiteral("1E300"), QStringLiteral("0"), QStringLiteral("1E9"));
    ASSERT_EQ(dialogs.seen.size(), 1u);
    EXPECT_EQ(errorText(), QLatin1String(core::kOverflowMessage));
    EXPECT_EQ(cell(5), QLatin1String("5E307"));
    EXPECT_EQ(cell(10), QLatin1String("1E308"));
    EXPECT_EQ(cell(15), QLatin1String("1.5E308"));
    const std::vector<QString> after = allCells();
    // Index 3 is the step .20, where the calculation stops. From there on the cells still show the
    // values of the first press, so after an overflow the table holds a mixture of two
    // calculations.
    for (std::size_t k = 3; k < after.size(); ++k)
        EXPECT_EQ(after[k], before[k]) << "step " << (k + 1) * 5;
    EXPECT_EQ(focusName(), QLatin1String("PlanA3"));

    // The commission alone beyond range: the very first cell stops the press.
    dialogs.clear();
    // Two commissions of 1E308 for each of two round trips make 4E308, which is too large at any
    // step. No cell is written, so the mixed table from the press before must still stand.
    pressTable(QStringLiteral("1"), QStringLiteral("1E308"), QStringLiteral("2"));
    EXPECT_EQ(errorText(), QLatin1String(core::kOverflowMessage));
    EXPECT_EQ(allCells(), after);
}

TEST_F(ScalpPageTest, TabOrderRunsThroughBothCalculators)
{
    const char* const order[] = {"Shares", "Fees", "Mlp", "PlanA3", "PlanB3", "PlanC3",
                                 "Button3", "PlanA3a", "PlanB3b", "PlanC3c", "Button9"};
    std::vector<QWidget*> pageOrder;
    // The form's tab order spans more than this page, so it is cut down to the widgets that lie
    // inside TabSheet6 at any depth, in their original order.
    for (QWidget* w : form->tabOrder())
        if (find("TabSheet6")->isAncestorOf(w))
            pageOrder.push_back(w);
    // The sizes must agree before the loop, which uses the same index for both lists.
    ASSERT_EQ(pageOrder.size(), std::size(order));
    for (std::size_t i = 0; i < pageOrder.size(); ++i)
        EXPECT_EQ(pageOrder[i]->objectName(), QLatin1String(order[i]));

    // ENTER walks the boxes; the last box of a set hands the focus to its strip.
    const char* const walk[][2] = {{"Shares", "Fees"}, {"Fees", "Mlp"}, {"Mlp", "PlanA3"},
                                   {"PlanA3", "PlanB3"}, {"PlanB3", "PlanC3"},
                                   {"PlanC3", "Button3"}, {"PlanA3a", "PlanB3b"},
                                   {"PlanB3b", "PlanC3c"}, {"PlanC3c", "Button9"}};
    for (const auto& step : walk) {
        // Shares is still empty, so ENTER in Mlp also brings up the invalid-number message, yet
        // the focus must move on to PlanA3. The walk leaves out ENTER on a strip, because that
        // would press it.
        enter(step[0]);
        EXPECT_EQ(focusName(), QLatin1String(step[1])) << step[0];
    }
    // Walking onto a strip computes nothing.
    EXPECT_EQ(text("NoSH"), kBlankResult);
    EXPECT_EQ(text("NoSHa"), kBlankResult);
}

// One worked example with its texts copied into strings of its own, so it does not depend on how
// long the shared example list lives.
struct ShareRow {
    // False stands for the set with Button3 and the result NoSH, true for the set with Button9 and
    // the result NoSHa.
    bool second;
    QString capital;
    QString margin;
    // The price in the first set and the number of shares in the second.
    QString third;
    QString shown;
};

TEST_F(ScalpPageTest, ShareCountWorkedValuesThroughTheStrips)
{
    // The worked examples of the shared table, each on its own set.
    std::vector<ShareRow> rows;
    // The example's own set decides which strip it is tried on. at(0) throws if an example has no
    // result, where plain indexing would be undefined.
    for (const cases::WorkedCase* w : cases::plainExamples(core::sheets::shareCount()))
        rows.push_back({w->set == core::sheets::PriceForShares, w->inputs[0], w->inputs[1],
                        w->inputs[2], w->results.at(0).text});
    ASSERT_GE(rows.size(), 6u);
    for (const ShareRow& r : rows) {
        // Taken before the press, since the other set may already show the result of an earlier
        // row.
        const QString otherBefore = text(r.second ? "NoSH" : "NoSHa");
        const std::vector<QString> cellsBefore = allCells();
        if (r.second)
            pressSet("PlanA3a", "PlanB3b", "PlanC3c", "Button9", r.capital, r.margin, r.third);
        else
            pressSet("PlanA3", "PlanB3", "PlanC3", "Button3", r.capital, r.margin, r.third);
        EXPECT_TRUE(dialogs.seen.empty()) << r.capital.toStdString();
        EXPECT_EQ(text(r.second ? "NoSHa" : "NoSH"), r.shown) << r.capital.toStdString();
        // A press changes only its own result and leaves the focus on its strip.
        EXPECT_EQ(text(r.second ? "NoSH" : "NoSHa"), otherBefore);
        EXPECT_EQ(allCells(), cellsBefore);
        EXPECT_EQ(focusName(), QLatin1String(r.second ? "Button9" : "Button3"));
    }
}

TEST_F(ScalpPageTest, StripsArePressedByClickSpaceAndEnter)
{
    // The margins are left at their starting 2. The first set then gives 10000 * 2 / 25 = 800
    // shares, and the second gives 10000 * 2 / 800 = a price of 25.
    type("PlanA3", QStringLiteral("10000"));
    type("PlanC3", QStringLiteral("25"));
    type("PlanA3a", QStringLiteral("10000"));
    type("PlanC3c", QStringLiteral("800"));

    auto* button3 = find<toolkit::CalcStrip>("Button3");
    auto* button9 = find<toolkit::CalcStrip>("Button9");
    ASSERT_TRUE(button3 && button9);
    EXPECT_LT(button3->height(), button3->width() / 3);

    QTest::mouseClick(button3, Qt::LeftButton);
    EXPECT_EQ(text("NoSH"), QLatin1String("800.00"));
    EXPECT_EQ(text("NoSHa"), kBlankResult);

    // Key presses are tried with the focus set directly, so this test does not lean on the ENTER
    // walk through the boxes.
    button9->setFocus();
    QTest::keyClick(button9, Qt::Key_Space);
    EXPECT_EQ(text("NoSHa"), QLatin1String("25.00"));

    // A doubled price halves the count to 400, so the result changes only if the keypad key really
    // starts a new calculation.
    type("PlanC3", QStringLiteral("50"));
    button3->setFocus();
    QTest::keyClick(button3, Qt::Key_Enter);  // the keypad's ENTER presses it as well
    EXPECT_EQ(text("NoSH"), QLatin1String("400.00"));
    EXPECT_EQ(focusName(), QLatin1String("Button3"));
    EXPECT_TRUE(dialogs.seen.empty());
}

TEST_F(ScalpPageTest, ShareCountFaultsKeepTheResult)
{
    struct Case {
        bool second;
        const char* capital;
        const char* margin;
        const char* third;
        // A QString and not a plain literal, because the invalid-number messages are built at run
        // time from the text they name.
        QString message;
    };
    // A zero third value is the divisor, and the dividend decides the message: 10000 * 2 over 0 is
    // a division by zero, while 0 * 2 or 5000 * 0 over 0 is an invalid operation.
    const Case cases[] = {
        {false, "10000", "2", "0", QLatin1String(core::kDivisionByZeroMessage)},
        {false, "0", "2", "0", QLatin1String(core::kInvalidOperationMessage)},
        {true, "10000", "2", "0", QLatin1String(core::kDivisionByZeroMessage)},
        {true, "5000", "0", "0", QLatin1String(core::kInvalidOperationMessage)},
        // Conversion order is Capital, Margin, third value.
        {false, "", "x", "y", core::invalidNumberMessage(QString())},
        {false, "100", "x", "y", core::invalidNumberMessage(QStringLiteral("x"))},
        {true, "100", "2", "1e", core::invalidNumberMessage(QStringLiteral("1e"))},
        {true, "1.2.3", "2", "1", core::invalidNumberMessage(QStringLiteral("1.2.3"))},
    };
    // Both sets get a valid result first, 800.00 and 25.00, so that a fault which cleared or
    // replaced either one would be noticed.
    pressSet("PlanA3", "PlanB3", "PlanC3", "Button3", "10000", "2", "25");
    pressSet("PlanA3a", "PlanB3b", "PlanC3c", "Button9", "10000", "2", "800");
    for (const Case& c : cases) {
        dialogs.clear();
        if (c.second)
            pressSet("PlanA3a", "PlanB3b", "PlanC3c", "Button9", QLatin1String(c.capital),
                     QLatin1String(c.margin), QLatin1String(c.third));
        else
            pressSet("PlanA3", "PlanB3", "PlanC3", "Button3", QLatin1String(c.capital),
                     QLatin1String(c.margin), QLatin1String(c.third));
        ASSERT_EQ(dialogs.seen.size(), 1u) << c.capital << " " << c.third;
        EXPECT_EQ(errorText(), c.message) << c.capital << " " << c.third;
        // Both results are checked after every fault, so a failed press may touch neither its own
        // result nor that of the other set.
        EXPECT_EQ(text("NoSH"), QLatin1String("800.00"));
        EXPECT_EQ(text("NoSHa"), QLatin1String("25.00"));
    }
}

} // namespace
