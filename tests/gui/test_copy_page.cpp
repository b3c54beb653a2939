// File › Copy Page puts the open page on the clipboard as tab-separated rows; every control a
// trader works with carries a name a screen reader can speak.
#include "toolkit/PriceEdit.h"
#include "toolkit/CalcStrip.h"
#include "toolkit/DatePicker.h"
#include "core/Sheets.h"
#include "support/Harness.h"

#include "toolkit/Picture.h"

#include <QAbstractSpinBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

namespace {

// Fills in pages of the window, copies them with the keyboard shortcut and checks the clipboard
// text line by line. The tests go through copiedLines(), except those for plain Ctrl+C and for
// accessible names. Cells are found by position or caption, so blank results must keep their tabs
// or the columns would shift.
class CopyPage : public testing_support::WindowTest {
protected:
    QStringList copiedLines()
    {
        // Cleared first, so that text left by an earlier copy cannot pass for this one when the
        // shortcut does nothing.
        QGuiApplication::clipboard()->clear();
        QTest::keyClick(form, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
        return QGuiApplication::clipboard()->text().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
};

TEST_F(CopyPage, ProjectionPageAsOnScreen)
{
    type("USymbol", "ibm");
    typeAll({{"UInputLow", "10"}, {"UInputHigh", "20"}});
    const QStringList lines = copiedLines();
    // The header of retracement ratios, the bounce row and the twelve projection rows.
    ASSERT_EQ(lines.size(), 14);
    // The symbol was typed in small letters and is copied in capitals, as the box shows it.
    EXPECT_EQ(lines[0], QStringLiteral("Symbol\tIBM\tRetrace\t.236\t.382\t.500\t.618\t.786\t1.236\t1.382\t1.500\t1.618\t1.786\t2.000"));
    // The range is 20 − 10 = 10, so the .236 bounce is 20 − 2.36 = 17.64 and the 1.236 one is 20 −
    // 12.36 = 7.64.
    EXPECT_EQ(lines[1], QStringLiteral("LOW\t10\tBOUNCE\t17.64\t16.18\t15.00\t13.82\t12.14\t7.64\t6.18\t5.00\t3.82\t2.14\t0.00"));
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("HIGH\t20\t.236\t20.00\t18.54\t")));
    // Every number exactly as its label shows it.
    for (int r = 0; r < 12; ++r) {
        const QStringList cells = lines[2 + r].split(QLatin1Char('\t'));
        ASSERT_EQ(cells.size(), 14);
        for (int c = 0; c < 11; ++c)
            EXPECT_EQ(cells[3 + c],
                      text(core::sheets::trendnames::cell(core::projection::Trend::Up, c, r).toLatin1().constData()));
    }
}

TEST_F(CopyPage, APageNeverComputedGivesEmptyCells)
{
    openPage("TabSheet2");
    const QStringList lines = copiedLines();
    ASSERT_EQ(lines.size(), 14);
    // Eleven tabs after the caption stand for eleven empty cells, so the row still has its 14
    // columns.
    EXPECT_EQ(lines[1], QStringLiteral("HIGH\t\tBOUNCE") + QString(11, QLatin1Char('\t')));
    EXPECT_EQ(lines[13], QStringLiteral("\t\t2.000") + QString(11, QLatin1Char('\t')));
}

TEST_F(CopyPage, OtherPagesKeepTheirScreenRows)
{
    openPage("TabSheet3");
    typeAll({{"FULInputLow1", "10"}, {"FUHInputHigh1", "15"}, {"FUlInputLow2", "17"}});
    const QStringList lines = copiedLines();
    // Finds the first row with a cell exactly equal to the caption. If there is none, the empty
    // string returned makes the checks below fail.
    const auto lineWith = [&](const char* caption) {
        for (const QString& l : lines)
            if (l.split(QLatin1Char('\t')).contains(QLatin1String(caption)))
                return l;
        return QString();
    };
    // With the reversal at 10 and the gap from 15 to 17, the results are 2 × 17 − 10 = 24 and 15 +
    // 17 − 10 = 22.
    EXPECT_TRUE(lineWith("Gap High").contains(QStringLiteral("Gap High\t24.00")));
    EXPECT_TRUE(lineWith("Center").contains(QStringLiteral("Center\t22.00")));
    EXPECT_TRUE(lineWith("REVERSAL").contains(QStringLiteral("REVERSAL\t10")));
    // The second set's results are still blank: empty cells, not sixteen blanks.
    EXPECT_TRUE(lineWith("Gap High").endsWith(QStringLiteral("Gap High\t")));
}

TEST_F(CopyPage, CtrlCInABoxStillCopiesTheSelection)
{
    type("UInputLow", "12.5");
    auto* box = find<QLineEdit>("UInputLow");
    // Ctrl+C in a line edit copies only selected text, so the whole price is selected first.
    box->selectAll();
    QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("12.5"));
    EXPECT_EQ(form->action("CopyPage1")->text(), QStringLiteral("Copy Page"));
    EXPECT_EQ(form->action("Print1")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));
}

TEST_F(CopyPage, EveryWorkingControlHasASpokenName)
{
    QTabWidget* pages = form->pageControl();
    for (int i = 0; i < pages->count(); ++i) {
        const QString caption = pages->tabText(i).trimmed();
        for (QWidget* w : pages->widget(i)->findChildren<QWidget*>()) {
            auto* label = qobject_cast<QLabel*>(w);
            // On a window where nothing has been computed, result labels are blank while captions
            // have text, and that is how they are told apart. Computing a page before this loop
            // would hide its results from the check. Pictures are labels without text too, so they
            // are left out.
            const bool result = label && label->text().trimmed().isEmpty()
                                && !qobject_cast<const toolkit::Picture*>(label);
            const bool working = qobject_cast<toolkit::PriceEdit*>(w) || qobject_cast<toolkit::CalcStrip*>(w)
                                 || qobject_cast<toolkit::DatePicker*>(w) || result;
            // Widgets without an object name are passed over, as a failure could not say which one
            // it was.
            if (!working || w->objectName().isEmpty())
                continue;
            EXPECT_TRUE(w->accessibleName().startsWith(caption))
                << w->objectName().toStdString() << ": '" << w->accessibleName().toStdString() << "'";
        }
    }
    // The name puts the retracement (column) before the projection (row), the same order in which
    // trendnames::cell takes them.
    EXPECT_EQ(find("UT2438")->accessibleName(),
              QStringLiteral("UpTrend target, retracement .236, projection .382"));
    EXPECT_EQ(find("DB200")->accessibleName(), QStringLiteral("DownTrend bounce, retracement 2.000"));
    EXPECT_TRUE(find("NoSH")->accessibleName().contains(QStringLiteral("Shares")))
        << find("NoSH")->accessibleName().toStdString();
    EXPECT_TRUE(find("Lbl50UGapHigh")->accessibleName().contains(QStringLiteral("Gap High")))
        << find("Lbl50UGapHigh")->accessibleName().toStdString();
}

} // namespace
