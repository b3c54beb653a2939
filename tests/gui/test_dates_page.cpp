// The "Dates" page on the real window: pivot dates by ratio (ENTER in the second pivot) and by
// sequence (each pivot's own change).
#include "toolkit/NoteBox.h"
#include "toolkit/DatePicker.h"
#include "toolkit/Page.h"
#include "cases/WorkedCases.h"
#include "support/Harness.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QWheelEvent>
#include <array>
#include <string>
#include <vector>

namespace {

const QString kBlank12 = QString(12, QLatin1Char(' '));

// The ratio grid's result labels in writing order, with their caption labels and captions.
struct RatioRow {
    const char* result;
    const char* captionName;
    const char* caption;
};

const std::array<RatioRow, 24> kRatioRows = {{
    {"R124", "LblDR236", ".236"},     {"R138", "LblDR382", ".382"},
    {"R150", "LblDR500", ".500"},     {"R162", "LblDR618", ".618"},
    {"R179", "LblDR786", ".786"},     {"R1100", "LblDR1000", "1.000"},
    {"R1124", "LblDR1236", "1.236"},  {"R1138", "LblDR1382", "1.382"},
    {"R1150", "LblDR1500", "1.500"},  {"R1162", "LblDR1618", "1.618"},
    {"R1179", "LblDR1786", "1.786"},  {"R1200", "LblDR2000", "2.000"},
    {"R1224", "LblDR2236", "2.236"},  {"R1238", "LblDR2382", "2.382"},
    {"R1250", "LblDR2500", "2.500"},  {"R1262", "LblDR2618", "2.618"},
    {"R1279", "LblDR2786", "2.786"},  {"R1300", "LblDR3000", "3.000"},
    {"R1324", "LblDR3236", "3.236"},  {"R1338", "LblDR3382", "3.382"},
    {"R1350", "LblDR3500", "3.500"},  {"R1362", "LblDR3618", "3.618"},
    {"R1379", "LblDR3786", "3.786"},  {"R1400", "LblDR4000", "4.000"},
}};

const int kDayCounts[8] = {13, 21, 34, 55, 89, 144, 233, 377};
const char* const kSequencePickers[3] = {"DateTimePicker1", "DateTimePicker4", "DateTimePicker5"};

QByteArray sequenceResult(int pivot, int days)
{
    return "P" + QByteArray::number(pivot + 1) + "Date" + QByteArray::number(days);
}

QDate cDate(const char* text)
{
    const QDate d = QLocale::c().toDate(QString::fromLatin1(text), QStringLiteral("d MMM yyyy"));
    EXPECT_TRUE(d.isValid()) << text;
    return d;
}

class DatesPageTest : public testing_support::WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        openPage("TabSheet5");
    }

    toolkit::DatePicker* picker(const char* name) const { return find<toolkit::DatePicker>(name); }

    std::vector<QString> ratioTexts() const
    {
        std::vector<QString> t;
        for (const RatioRow& row : kRatioRows)
            t.push_back(text(row.result));
        return t;
    }

    std::vector<QString> sequenceTexts(int pivot) const
    {
        std::vector<QString> t;
        for (int d : kDayCounts)
            t.push_back(text(sequenceResult(pivot, d).constData()));
        return t;
    }

    // Every result label of the page, ratio grid first.
    std::vector<QString> allResults() const
    {
        std::vector<QString> t = ratioTexts();
        for (int n = 0; n < 3; ++n) {
            const std::vector<QString> s = sequenceTexts(n);
            t.insert(t.end(), s.begin(), s.end());
        }
        return t;
    }

    // The window's Expand mode, as the trader switches it: wide, sequence pickers shown.
    void expand()
    {
        QAction* expand = form->action("Expand1");
        ASSERT_NE(expand, nullptr);
        if (!expand->isChecked())
            expand->trigger();
        QApplication::processEvents();
    }

    // The dates one pivot's eight labels should show, written in the given format (by
    // default the C locale's short one).
    static std::vector<QString> sequenceFrom(const QDate& pivot,
                                             const QString& format = QStringLiteral("d MMM yyyy"))
    {
        std::vector<QString> t;
        for (int d : kDayCounts)
            t.push_back(QLocale::c().toString(pivot.addDays(d), format));
        return t;
    }

    // Picks ENTER the way a trader does: the focus on the picker, the key to the focus widget.
    void pressEnterIn(const char* name)
    {
        toolkit::DatePicker* p = picker(name);
        p->setFocus();
        QApplication::processEvents();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }

    // Steps the day section with the Up arrow, as the keyboard does.
    void stepDayUp(toolkit::DatePicker* p)
    {
        p->setFocus();
        p->setCurrentSection(QDateTimeEdit::DaySection);
        QTest::keyClick(p, Qt::Key_Up);
    }
};

std::vector<QString> blanks(int n) { return std::vector<QString>(n, kBlank12); }

TEST_F(DatesPageTest, ControlsAsDesignedAndNothingFilledAtStart)
{
    EXPECT_EQ(text("LblDR"), "Pivot Dates by Ratio");
    EXPECT_EQ(text("DDP"), "Pivot Dates by Sequence");
    EXPECT_EQ(text("LblDRSymbol"), "Symbol");
    for (const char* name : {"Image7", "Image9", "Image10", "Panel6"})
        EXPECT_NE(find(name), nullptr) << name;
    auto* note = find<toolkit::NoteBox>("LblDRPSymbol");
    ASSERT_NE(note, nullptr);
    EXPECT_FALSE(note->focusPolicy() & Qt::TabFocus);

    for (const RatioRow& row : kRatioRows) {
        EXPECT_EQ(text(row.captionName), QString::fromLatin1(row.caption)) << row.captionName;
        auto* result = find<QLabel>(row.result);
        ASSERT_NE(result, nullptr);
        EXPECT_TRUE(result->alignment() & Qt::AlignRight) << row.result;
    }

    for (int n = 0; n < 3; ++n)
        for (int d : kDayCounts) {
            const QByteArray caption = "LblDD" + QByteArray::number(n + 1) + QByteArray::number(d);
            EXPECT_EQ(text(caption.constData()), QString::number(d) + " DAYS") << caption.data();
        }

    // Nothing is computed at start, whatever the pickers hold.
    EXPECT_EQ(allResults(), blanks(48));

    // Every picker starts on today's date with a four-digit year; the sequence pickers wait
    // for the wide window.
    for (const char* name : {"DateTimePicker2", "DateTimePicker3", "DateTimePicker1",
                             "DateTimePicker4", "DateTimePicker5"}) {
        toolkit::DatePicker* p = picker(name);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->date(), QDate::currentDate()) << name;
        EXPECT_EQ(p->displayFormat(), "d MMM yyyy") << name;
        EXPECT_TRUE(p->calendarPopup()) << name;
        const bool sequence = std::string(name) != "DateTimePicker2"
                              && std::string(name) != "DateTimePicker3";
        EXPECT_EQ(p->isVisible(), !sequence) << name;
    }
}

TEST_F(DatesPageTest, APickerIsWideEnoughForItsLongestDate)
{
    // A date cut short in its own picker would hide the year the trader is editing.
    expand();
    for (const char* name : {"DateTimePicker2", "DateTimePicker3", "DateTimePicker1",
                             "DateTimePicker4", "DateTimePicker5"}) {
        toolkit::DatePicker* p = picker(name);
        ASSERT_NE(p, nullptr);
        p->setDate(QDate(2028, 5, 28)); // "May" and "Sep" are among the widest months
        QStyleOptionComboBox option;
        option.initFrom(p);
        option.editable = true;
        const QRect field =
            p->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, p);
        for (int month : {5, 9, 12}) {
            p->setDate(QDate(2028, month, 28));
            EXPECT_GE(field.width(), p->fontMetrics().horizontalAdvance(p->text()))
                << name << " " << p->text().toStdString();
        }
    }
}

TEST_F(DatesPageTest, EnterInTheSecondPivotFillsTheGridInTableOrder)
{
    // The worked examples of the shared table: pivot 1, pivot 2, and the rows they show from
    // row 1 on.
    struct RatioCase {
        QString pivot1, pivot2;
        std::vector<QString> rows;
    };
    std::vector<RatioCase> cases;
    for (const cases::WorkedCase* w : cases::plainExamples(core::sheets::datesByRatio())) {
        RatioCase c{w->inputs[0], w->inputs[1], {}};
        for (const cases::Expect& e : w->results) {
            ASSERT_EQ(e.result, static_cast<int>(c.rows.size()));
            c.rows.push_back(e.text);
        }
        cases.push_back(c);
    }
    ASSERT_GE(cases.size(), 4u);
    for (const RatioCase& c : cases) {
        picker("DateTimePicker2")->setDate(cases::isoDate(c.pivot1));
        picker("DateTimePicker3")->setDate(cases::isoDate(c.pivot2));
        pressEnterIn("DateTimePicker3");
        // The sequence pickers are hidden: the ENTER rule wraps back to the first pivot.
        EXPECT_EQ(focusName(), "DateTimePicker2") << c.pivot1.toStdString();
        const std::vector<QString> shown = ratioTexts();
        for (size_t r = 0; r < c.rows.size(); ++r)
            EXPECT_EQ(shown[r], c.rows[r])
                << c.pivot1.toStdString() << " / " << c.pivot2.toStdString() << " row " << r + 1;
        // A complete press overwrites every row, and never the sequence labels.
        for (const QString& s : shown)
            EXPECT_NE(s, kBlank12);
        for (int n = 0; n < 3; ++n)
            EXPECT_EQ(sequenceTexts(n), blanks(8));
    }
    EXPECT_TRUE(dialogs.seen.empty());
}

TEST_F(DatesPageTest, EnterRuleThroughThePickers)
{
    // Narrow window: the two ratio pivots take turns.
    pressEnterIn("DateTimePicker2");
    EXPECT_EQ(focusName(), "DateTimePicker3");
    pressEnterIn("DateTimePicker3");
    EXPECT_EQ(focusName(), "DateTimePicker2");

    // Wide window: on through the sequence pivots and back, never onto the note box.
    expand();
    const char* const walk[][2] = {
        {"DateTimePicker2", "DateTimePicker3"}, {"DateTimePicker3", "DateTimePicker1"},
        {"DateTimePicker1", "DateTimePicker4"}, {"DateTimePicker4", "DateTimePicker5"},
        {"DateTimePicker5", "DateTimePicker2"},
    };
    for (const auto& step : walk) {
        pressEnterIn(step[0]);
        EXPECT_EQ(focusName(), step[1]) << step[0];
    }
    // Only ENTER in the second ratio pivot computes; the sequence pickers only move on.
    std::vector<QString> after = allResults();
    EXPECT_NE(std::vector<QString>(after.begin(), after.begin() + 24), blanks(24));
    EXPECT_EQ(std::vector<QString>(after.begin() + 24, after.end()), blanks(24));
}

TEST_F(DatesPageTest, EnterIsConsumedByThePicker)
{
    // The date editor would pass ENTER on to the window; it must stop at the picker.
    struct Watch : QObject {
        int returns = 0;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::KeyPress
                && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Return)
                ++returns;
            return false;
        }
    } watch;
    expand();
    for (const char* name : {"DateTimePicker2", "DateTimePicker3", "DateTimePicker1",
                             "DateTimePicker4", "DateTimePicker5"}) {
        toolkit::DatePicker* p = picker(name);
        ASSERT_NE(p, nullptr);
        QWidget* panel = p->parentWidget();
        panel->installEventFilter(&watch);
        form->installEventFilter(&watch);
        p->setFocus();
        const QDate before = p->date();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QApplication::sendEvent(p, &press);
        EXPECT_TRUE(press.isAccepted()) << name;
        EXPECT_EQ(watch.returns, 0) << name;
        EXPECT_NE(focusName(), name) << "ENTER moves the focus on from " << name;
        EXPECT_EQ(p->date(), before) << name;
        panel->removeEventFilter(&watch);
        form->removeEventFilter(&watch);
    }
}

TEST_F(DatesPageTest, ChangingTheRatioPivotsWithoutEnterChangesNothing)
{
    expand();
    toolkit::DatePicker* first = picker("DateTimePicker2");
    toolkit::DatePicker* second = picker("DateTimePicker3");

    // At start: keyboard steps and set dates leave every label blank.
    stepDayUp(first);
    stepDayUp(second);
    second->setDate(QDate(2002, 1, 11));
    EXPECT_EQ(allResults(), blanks(48));

    // After a press: new pivots leave the old results until the next ENTER.
    first->setDate(QDate(2002, 1, 1));
    pressEnterIn("DateTimePicker3");
    const std::vector<QString> pressed = ratioTexts();
    EXPECT_EQ(pressed.front(), "13 Jan 2002");
    first->setDate(QDate(2003, 6, 1));
    stepDayUp(second);
    pressEnterIn("DateTimePicker2"); // ENTER in the first pivot only moves on
    EXPECT_EQ(ratioTexts(), pressed);
    EXPECT_EQ(focusName(), "DateTimePicker3");
}

TEST_F(DatesPageTest, ASequencePickerFillsItsOwnEightLabelsOnly)
{
    expand();
    // The worked examples of the shared table, each on its own pivot.
    struct Case {
        int pivot;
        QString date;
        std::vector<QString> shown;
    };
    std::vector<Case> cases;
    for (const cases::WorkedCase* w : cases::plainExamples(core::sheets::datesBySequence())) {
        Case c{w->set, w->inputs[0], {}};
        for (const cases::Expect& e : w->results)
            c.shown.push_back(e.text);
        cases.push_back(c);
    }
    ASSERT_EQ(cases.size(), 3u);
    std::array<std::vector<QString>, 3> expected = {blanks(8), blanks(8), blanks(8)};
    for (const Case& c : cases) {
        picker(kSequencePickers[c.pivot])->setDate(cases::isoDate(c.date));
        expected[c.pivot].assign(c.shown.begin(), c.shown.end());
        for (int n = 0; n < 3; ++n)
            EXPECT_EQ(sequenceTexts(n), expected[n]) << "after pivot " << c.pivot + 1;
        EXPECT_EQ(ratioTexts(), blanks(24));
    }
}

TEST_F(DatesPageTest, EveryKeyboardStepOfASequencePivotUpdatesItsLabels)
{
    expand();
    for (int n = 0; n < 3; ++n) {
        toolkit::DatePicker* p = picker(kSequencePickers[n]);
        p->setDate(QDate(2004, 2, 26));
        const std::array<std::vector<QString>, 3> others = {sequenceTexts(0), sequenceTexts(1),
                                                            sequenceTexts(2)};
        for (int step = 1; step <= 3; ++step) {
            stepDayUp(p);
            ASSERT_EQ(p->date(), QDate(2004, 2, 26 + step)) << n;
            EXPECT_EQ(sequenceTexts(n), sequenceFrom(p->date())) << "pivot " << n + 1 << " step " << step;
            for (int m = 0; m < 3; ++m) {
                if (m != n) {
                    EXPECT_EQ(sequenceTexts(m), others[m]);
                }
            }
        }
    }
    EXPECT_EQ(ratioTexts(), blanks(24));
}

TEST_F(DatesPageTest, ADayPickedFromTheCalendarUpdatesItsLabels)
{
    expand();
    toolkit::DatePicker* p = picker("DateTimePicker4");
    p->setFocus();
    // Open the month calendar with a click on the picker's button.
    QStyleOptionComboBox option;
    option.initFrom(p);
    option.editable = true;
    const QRect arrow =
        p->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, p);
    QTest::mouseClick(p, Qt::LeftButton, Qt::NoModifier, arrow.center());
    QCalendarWidget* calendar = p->calendarWidget();
    ASSERT_NE(calendar, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(calendar->window()));
    const QDate start = p->date();
    // A week later with the keyboard, and ENTER picks it.
    QWidget* view = calendar->findChild<QWidget*>(QStringLiteral("qt_calendar_calendarview"));
    ASSERT_NE(view, nullptr);
    QTest::keyClick(view, Qt::Key_Down);
    QTest::keyClick(view, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_FALSE(calendar->window()->isVisible());
    EXPECT_EQ(p->date(), start.addDays(7));
    EXPECT_EQ(sequenceTexts(1), sequenceFrom(start.addDays(7)));
    EXPECT_EQ(sequenceTexts(0), blanks(8));
    EXPECT_EQ(sequenceTexts(2), blanks(8));
}

// The mouse wheel never changes a picker's date, whether the picker has the focus or not, on
// whichever section the cursor stands, turned over the picker or over its text: no sequence
// date is written and the ratio pivots stay the dates the ratio results were computed from.
// The turn is not taken by the picker, and nothing behind it scrolls.
TEST_F(DatesPageTest, TheMouseWheelNeverChangesAPickersDate)
{
    expand();
    picker("DateTimePicker2")->setDate(cDate("1 Jan 2002"));
    picker("DateTimePicker3")->setDate(cDate("11 Jan 2002"));
    pressEnterIn("DateTimePicker3");
    const std::vector<QString> before = allResults();
    ASSERT_EQ(before[0], "13 Jan 2002");

    const QDateTimeEdit::Section sections[] = {QDateTimeEdit::DaySection,
                                               QDateTimeEdit::MonthSection,
                                               QDateTimeEdit::YearSection};
    for (const char* name : {"DateTimePicker2", "DateTimePicker3", "DateTimePicker1",
                             "DateTimePicker4", "DateTimePicker5"}) {
        toolkit::DatePicker* p = picker(name);
        ASSERT_NE(p, nullptr);
        QWidget* field = p->findChild<QLineEdit*>();
        ASSERT_NE(field, nullptr);
        const QDate date = p->date();
        for (bool focused : {false, true}) {
            for (QDateTimeEdit::Section section : sections) {
                if (focused) {
                    p->setFocus();
                    p->setCurrentSection(section);
                } else {
                    // The focus elsewhere on the page, on another picker.
                    picker(name == std::string("DateTimePicker2") ? "DateTimePicker3"
                                                                  : "DateTimePicker2")
                        ->setFocus();
                }
                QApplication::processEvents();
                for (QWidget* target : {static_cast<QWidget*>(p), field})
                    for (int delta : {120, -120, 360, -15})
                        for (Qt::KeyboardModifier mod : {Qt::NoModifier, Qt::ControlModifier}) {
                            const QPointF at = QPointF(target->rect().center());
                            QWheelEvent turn(at, target->mapToGlobal(at), QPoint(),
                                             QPoint(0, delta), Qt::NoButton, mod,
                                             Qt::NoScrollPhase, false);
                            QApplication::sendEvent(target, &turn);
                            EXPECT_FALSE(turn.isAccepted()) << name;
                        }
                EXPECT_EQ(p->date(), date) << name << (focused ? " focused" : " not focused")
                                           << " section " << int(section);
            }
        }
    }
    EXPECT_EQ(allResults(), before) << "no sequence date written, no ratio date changed";
}

// A date typed over a picker's whole text, in the forms traders write: ENTER runs the page on
// it, and leaving the picker keeps it; a text that is no date leaves the date as it was.
TEST_F(DatesPageTest, ADateTypedWholeIsThePickersDate)
{
    const struct {
        const char* typed;
        QDate date;
    } cases[] = {
        {"1 Jan 2002", {2002, 1, 1}},    {"01.03.2002", {2002, 3, 1}},   {"2002-03-01", {2002, 3, 1}},
        {"15 march 2003", {2003, 3, 15}}, {"1.3.2002", {2002, 3, 1}},     {"29 FEB 2004", {2004, 2, 29}},
    };
    activate();
    toolkit::DatePicker* p = picker("DateTimePicker2");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        p->setDate(QDate(1999, 12, 31));
        p->setFocus();
        QApplication::processEvents();
        p->selectAll();
        QTest::keyClicks(p, QLatin1String(c.typed));
        QTest::keyClick(p, Qt::Key_Return);
        EXPECT_EQ(p->date(), c.date);
        EXPECT_EQ(p->text(), QLocale::c().toString(c.date, QStringLiteral("d MMM yyyy")));
    }
    // Typed, then the focus elsewhere.
    p->setFocus();
    QApplication::processEvents();
    p->selectAll();
    QTest::keyClicks(p, QStringLiteral("2010-06-30"));
    picker("DateTimePicker3")->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(p->date(), QDate(2010, 6, 30));
    // No date: the one before stays.
    for (const char* bad : {"31.02.2002", "2002-13-01", "yesterday"}) {
        p->setFocus();
        p->selectAll();
        QTest::keyClicks(p, QLatin1String(bad));
        QTest::keyClick(p, Qt::Key_Return);
        EXPECT_EQ(p->date(), QDate(2010, 6, 30)) << bad;
    }
}

TEST(TypedDate, FormsAndLocales)
{
    const QLocale c = QLocale::c(), german(QLocale::German, QLocale::Germany), us(QLocale::English, QLocale::UnitedStates);
    const struct {
        const char* typed;
        const QLocale* locale;
        QDate date;
    } cases[] = {
        {"1 Jan 2002", &c, {2002, 1, 1}},     {" 01.03.2002 ", &c, {2002, 3, 1}}, {"2002-03-01", &c, {2002, 3, 1}},
        {"01.03.02", &german, {2002, 3, 1}},  {"01.03.95", &german, {1995, 3, 1}}, {"1. März 2002", &german, {2002, 3, 1}},
        {"1 Jan 2002", &german, {2002, 1, 1}}, {"3/1/2002", &us, {2002, 3, 1}},    {"3/1/49", &us, {2049, 3, 1}},
        {"2002-03-01", &us, {2002, 3, 1}},
    };
    for (const auto& k : cases)
        EXPECT_EQ(toolkit::typedDate(QString::fromUtf8(k.typed), *k.locale), std::optional<QDate>(k.date))
            << k.typed << " in " << k.locale->name().toStdString();
    for (const char* bad : {"", "Jan 2002", "31.02.2002", "2002-13-01", "32 Jan 2002", "soon"})
        EXPECT_FALSE(toolkit::typedDate(QLatin1String(bad), c)) << bad;
}

// A locale whose own short format writes a two-digit year: pickers and results both show four.
class GermanDatesPageTest : public DatesPageTest {
protected:
    void SetUp() override
    {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        DatesPageTest::SetUp();
    }
    void TearDown() override
    {
        DatesPageTest::TearDown();
        QLocale::setDefault(QLocale::c());
    }
};

TEST_F(GermanDatesPageTest, PickersAndResultsShareTheWidenedShortFormat)
{
    ASSERT_EQ(QLocale().dateFormat(QLocale::ShortFormat), "dd.MM.yy");
    expand();
    toolkit::DatePicker* first = picker("DateTimePicker2");
    toolkit::DatePicker* second = picker("DateTimePicker3");
    EXPECT_EQ(first->displayFormat(), "dd.MM.yyyy");
    first->setDate(QDate(2002, 1, 1));
    second->setDate(QDate(2002, 1, 11));
    EXPECT_EQ(first->text(), "01.01.2002");
    pressEnterIn("DateTimePicker3");
    EXPECT_EQ(text("R124"), "13.01.2002");
    EXPECT_EQ(text("R1400"), "20.02.2002");

    // A year typed into a picker is the year meant, not one a century earlier, and the
    // sequence labels count from it.
    toolkit::DatePicker* pivot = picker("DateTimePicker1");
    pivot->setDate(QDate(2002, 3, 1));
    pivot->setFocus();
    pivot->setSelectedSection(QDateTimeEdit::YearSection);
    QTest::keyClicks(pivot, QStringLiteral("2031"));
    ASSERT_EQ(pivot->date(), QDate(2031, 3, 1));
    EXPECT_EQ(sequenceTexts(0), sequenceFrom(QDate(2031, 3, 1), QStringLiteral("dd.MM.yyyy")));
    EXPECT_EQ(text("P1Date377"), "12.03.2032");
}

// Whatever the locale's short date format, a date never covers a caption, a picker or another
// date, and the label is as wide as its text, so no digit is clipped. Where the design's places
// leave too little room (the C locale writes "16 Dec 2026") the columns move apart; where they
// leave enough, every control stays where the design puts it. A locale whose digits the fonts
// lack draws each as a wide box: the widest dates there are.
struct LayoutCase {
    const char* locale;
    bool designPlaces;    // every date fits the design's places
    bool fitsWideWindow;  // the wide window shows every date, the narrow one the ratio grid
};

void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.locale; }

class DatesLayout : public DatesPageTest, public ::testing::WithParamInterface<LayoutCase> {
protected:
    void SetUp() override
    {
        QLocale::setDefault(QLatin1String(GetParam().locale) == QLatin1String("C")
                                ? QLocale::c()
                                : QLocale(QString::fromLatin1(GetParam().locale)));
        DatesPageTest::SetUp();
    }
    void TearDown() override
    {
        DatesPageTest::TearDown();
        QLocale::setDefault(QLocale::c());
    }

    // Every caption, date, title, picker, note box and rule of the page.
    std::vector<QWidget*> panelControls() const
    {
        std::vector<QWidget*> controls;
        for (QWidget* w : find("Panel6")->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            if (!w->objectName().isEmpty() && w->objectName() != QLatin1String("Image7"))
                controls.push_back(w);
        return controls;
    }

    // No two controls of the page overlap, and every date label is as wide as its text.
    void expectNothingCoveredOrClipped() const
    {
        const std::vector<QWidget*> controls = panelControls();
        ASSERT_GE(controls.size(), 100u);
        for (std::size_t i = 0; i < controls.size(); ++i)
            for (std::size_t j = i + 1; j < controls.size(); ++j)
                EXPECT_FALSE(controls[i]->geometry().intersects(controls[j]->geometry()))
                    << controls[i]->objectName().toStdString() << " covers "
                    << controls[j]->objectName().toStdString();
        std::vector<QByteArray> dates;
        for (const auto& row : kRatioRows)
            dates.emplace_back(row.result);
        for (int n = 0; n < 3; ++n)
            for (int d : kDayCounts)
                dates.push_back(sequenceResult(n, d));
        for (const QByteArray& name : dates) {
            auto* date = find<QLabel>(name.constData());
            EXPECT_GE(date->width(), date->fontMetrics().horizontalAdvance(date->text()) + 1)
                << name.constData() << " '" << date->text().toStdString() << "'";
        }
    }
};

TEST_P(DatesLayout, DatesNeverCoverCaptionsAndShowEveryDigit)
{
    expand();
    // Dates in the widest months, on every weekday.
    picker("DateTimePicker2")->setDate(QDate(2026, 9, 28));
    picker("DateTimePicker3")->setDate(QDate(2026, 12, 16));
    pressEnterIn("DateTimePicker3");
    const QDate sequencePivots[] = {QDate(2026, 9, 28), QDate(2027, 5, 24), QDate(2026, 12, 20)};
    for (int n = 0; n < 3; ++n)
        picker(kSequencePickers[n])->setDate(sequencePivots[n]);
    for (const QString& t : allResults())
        ASSERT_NE(t, kBlank12);
    ASSERT_EQ(text("R1400"), QLocale().toString(QDate(2027, 10, 28), picker("DateTimePicker2")->displayFormat()));

    expectNothingCoveredOrClipped();
    ASSERT_FALSE(HasFailure());

    const toolkit::DesignScale& s = form->scale();
    if (GetParam().designPlaces) {
        EXPECT_EQ(find("LblDR1000")->geometry().right(), s.rect(165, 186, 41, 19).right());
        EXPECT_EQ(find("R1100")->geometry().right(), s.rect(244, 186, 60, 19).right());
        EXPECT_EQ(find("LblDR4000")->geometry().right(), s.rect(328, 320, 41, 19).right());
        EXPECT_EQ(find("R1400")->geometry().right(), s.rect(408, 320, 60, 19).right());
        EXPECT_EQ(find("P1Date13")->geometry().right(), s.rect(559, 102, 49, 16).right());
        EXPECT_EQ(find("LblDD3377")->geometry().right(), s.rect(838, 299, 70, 16).right());
        EXPECT_EQ(find("Image9")->geometry(), s.rect(528, 161, 377, 4));
    }
    QWidget* panel = find("Panel6");
    if (GetParam().fitsWideWindow) {
        for (QWidget* w : panelControls())
            EXPECT_LT(w->geometry().right(), panel->width()) << w->objectName().toStdString();
    }

    // The last day a picker holds, 31 Dec 9999: its sequence dates run into a year of five
    // figures, wider than any date of the format's own years. Unless the program refuses such
    // a date, it is written whole and the columns make room for it.
    picker("DateTimePicker5")->setDate(QDate(9999, 12, 31));
    QApplication::processEvents();
    if (dialogs.seen.empty()) {
        EXPECT_NE(text("P3Date377"), kBlank12);
        expectNothingCoveredOrClipped();
    }

    if (GetParam().fitsWideWindow) {
        form->action("Expand1")->trigger(); // narrow again: the ratio grid stays in view
        QApplication::processEvents();
        ASSERT_EQ(form->frameGeometry().width(), 436);
        for (const auto& row : kRatioRows)
            EXPECT_LT(find(row.result)->geometry().right(), panel->width()) << row.result;
    }
}

INSTANTIATE_TEST_SUITE_P(Locales, DatesLayout,
                         ::testing::Values(LayoutCase{"C", false, true},
                                           LayoutCase{"en_US", true, true},
                                           LayoutCase{"de_DE", true, true},
                                           LayoutCase{"bn_BD", false, false}),
                         [](const ::testing::TestParamInfo<LayoutCase>& info) {
                             return std::string(info.param.locale);
                         });

} // namespace
