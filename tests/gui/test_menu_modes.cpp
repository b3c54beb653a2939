// The window modes of the Mode menu (Stay On Top, Expand, All Modes On), the printer set-up,
// Exit, and the rule that no menu command touches an input, a result or a colour.
#include "support/Harness.h"

#include "app/About.h"
#include "toolkit/Palette.h"
#include "app/DisclaimerUnit1.h"
#include "app/ShellOpen.h"
#include "projection/TrendPage.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QTest>
#include <array>
#include <map>

namespace {

using testing_support::WindowTest;

// In the expected states below these are shown whenever the window is 782 wide and hidden whenever
// it is narrow, whichever key changed the width.
const char* const kPickers[] = {"DateTimePicker1", "DateTimePicker4", "DateTimePicker5"};
const char* const kGapSets[] = {"FULInputLow1b",  "FUHInputHigh1b", "FULInputLow2b",
                                "FDHInputHigh1b", "FDHInputHigh2b", "FDLInputLow1b"};
// The order is shared with ModeState::marks and with the mark index in
// ShortcutsWorkWhereverTheFocusIs: 0 is F5's action, 1 F6's, 2 F12's. Reordering one means
// reordering all three.
const char* const kMarks[] = {"StayOnTop1", "Expand1", "AllModesOn"};

// Where the separators under the bounce rows stand: as the page built them, or fitted to the
// narrow or the wide window.
enum class Lines { Start, Narrow, Wide };

// What the modes leave on the window after a key.
struct ModeState {
    int width;                  // outer width, screen pixels; 0: as before the key
    // Kept apart from marks[0] because the two can differ. F12 puts the window on top with Stay On
    // Top unmarked, and F5, F12, F12 ends with Stay On Top marked but the window not on top.
    bool onTop;
    std::array<bool, 3> marks;  // Stay On Top, Expand, All Modes On
    bool pickers;               // the three sequence pickers of the Dates page
    // Follows F6 alone: switching Expand on shows these inputs and switching it off hides them,
    // while F12 and F5 leave them as they were. That is why a narrow window can have either value.
    bool gapSets;               // the six second-set inputs of the 50% pages
    // Start holds until the first F6 or F12. After that the value is Narrow or Wide, and no
    // expected state goes back to Start.
    Lines lines;
};

// The state is given in full, not as a difference, so a step also checks what its key must leave
// alone.
struct Step {
    Qt::Key key;
    ModeState after;
};

// The steps build on one another within a sequence; googletest makes a new fixture for each
// sequence, so no marks carry over to the next.
struct Sequence {
    const char* name;
    std::vector<Step> steps;
};

// googletest finds this by argument-dependent lookup when it prints a parameter, so it has to stay
// in the namespace of Sequence. Without it a failure would show the struct as raw bytes.
void PrintTo(const Sequence& s, std::ostream* os) { *os << s.name; }

// Short names let the tables be read as a grid: {o, X, o} in the marks column means that only
// Expand is marked.
constexpr bool o = false, X = true;

// The last key pressed decides the width, not the marks together. In the third sequence F6 gives
// 782, F12 keeps 782 and adds on top, and the second F6 goes back to 436 although All Modes On is
// still marked and the window still on top.
const Sequence kSequences[] = {
    {"F6 twice",
     {{Qt::Key_F6, {782, o, {o, X, o}, X, X, Lines::Wide}},
      {Qt::Key_F6, {436, o, {o, o, o}, o, o, Lines::Narrow}}}},
    {"F12 twice",
     {{Qt::Key_F12, {782, X, {o, o, X}, X, X, Lines::Wide}},
      {Qt::Key_F12, {436, o, {o, o, o}, o, X, Lines::Narrow}}}},
    {"Expand on, All Modes On on, Expand off",
     {{Qt::Key_F6, {782, o, {o, X, o}, X, X, Lines::Wide}},
      {Qt::Key_F12, {782, X, {o, X, X}, X, X, Lines::Wide}},
      {Qt::Key_F6, {436, X, {o, o, X}, o, o, Lines::Narrow}}}},
    {"Stay On Top on, All Modes On on and off, then Stay On Top twice",
     {{Qt::Key_F5, {436, X, {X, o, o}, o, X, Lines::Start}},
      {Qt::Key_F12, {782, X, {X, o, X}, X, X, Lines::Wide}},
      {Qt::Key_F12, {436, o, {X, o, o}, o, X, Lines::Narrow}},
      {Qt::Key_F5, {436, o, {o, o, o}, o, X, Lines::Narrow}},
      {Qt::Key_F5, {436, X, {X, o, o}, o, X, Lines::Narrow}}}},
    {"Stay On Top alone touches only the topmost style",
     {{Qt::Key_F5, {436, X, {X, o, o}, o, X, Lines::Start}},
      {Qt::Key_F5, {436, o, {o, o, o}, o, X, Lines::Start}}}},
    {"Expand on, All Modes On on and off: narrow again though Expand keeps its mark",
     {{Qt::Key_F6, {782, o, {o, X, o}, X, X, Lines::Wide}},
      {Qt::Key_F12, {782, X, {o, X, X}, X, X, Lines::Wide}},
      {Qt::Key_F12, {436, o, {o, X, o}, o, X, Lines::Narrow}},
      {Qt::Key_F6, {436, o, {o, o, o}, o, o, Lines::Narrow}},
      {Qt::Key_F6, {782, o, {o, X, o}, X, X, Lines::Wide}}}},
    {"All Modes On on, Stay On Top on and off, All Modes On off",
     {{Qt::Key_F12, {782, X, {o, o, X}, X, X, Lines::Wide}},
      {Qt::Key_F5, {782, X, {X, o, X}, X, X, Lines::Wide}},
      {Qt::Key_F5, {782, o, {o, o, X}, X, X, Lines::Wide}},
      {Qt::Key_F12, {436, o, {o, o, o}, o, X, Lines::Narrow}}}},
};

class ModeTest : public WindowTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first, so that the height and separator widths read below are
        // those of the opened window before any key.
        WindowTest::SetUp();
        startHeight = form->height();
        for (const char* name : {"UGB0", "DGB0"})
            if (QWidget* line = find(name))
                startLines[name] = line->width();
    }

    // A mode key pressed wherever the focus is in the window.
    void press(Qt::Key key)
    {
        // The focus can be nowhere or in another window; the key then goes to the main window
        // itself.
        QWidget* target = QApplication::focusWidget();
        QTest::keyClick(target && target->window() == form ? target : form, key);
        QApplication::processEvents();
    }

    // Start gives the width recorded in SetUp, the other two a width computed for the window's
    // scale. at() needs an entry in startLines, so ask only for separators that exist, as
    // expectState does.
    int lineWidth(const char* name, Lines lines) const
    {
        switch (lines) {
        case Lines::Start: return startLines.at(name);
        case Lines::Narrow: return projection::separatorWidth(form->scale(), false);
        case Lines::Wide: return projection::separatorWidth(form->scale(), true);
        }
        // Reached only by a value outside the enum. No widget has a width of -1, so the comparison
        // in expectState would then fail.
        return -1;
    }

    // The height is a parameter because the manual resize test expects the height set by hand
    // rather than startHeight. The checks are EXPECTs, so one run reports every part of the state
    // that is wrong.
    void expectState(const ModeState& s, int height)
    {
        EXPECT_TRUE(form->isVisible());
        // With 0 the caller compares the width itself, since only it knows the width before the
        // key.
        if (s.width) {
            EXPECT_EQ(form->frameGeometry().width(), s.width);
        }
        EXPECT_EQ(form->height(), height) << "the modes never change the height";
        EXPECT_EQ(form->windowFlags().testFlag(Qt::WindowStaysOnTopHint), s.onTop);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(form->action(kMarks[i])->isChecked(), s.marks[i]) << kMarks[i];
        for (const char* name : kPickers)
            if (QWidget* w = find(name)) {
                // isHidden tells whether the control itself was hidden. isVisible would also be
                // false for a shown control on a page that is not in front.
                EXPECT_EQ(!w->isHidden(), s.pickers) << name;
            }
        for (const char* name : kGapSets)
            if (QWidget* w = find(name)) {
                EXPECT_EQ(!w->isHidden(), s.gapSets) << name;
            }
        for (const char* name : {"UGB0", "DGB0"})
            if (QWidget* w = find(name)) {
                EXPECT_EQ(w->width(), lineWidth(name, s.lines)) << name;
            }
    }

    int startHeight = 0;
    std::map<std::string, int> startLines;
};

// TEST_P needs a fixture that carries the parameter; the plain TEST_F cases stay on ModeTest.
class ModeSequence : public ModeTest, public ::testing::WithParamInterface<Sequence> {};

TEST_P(ModeSequence, EachKeyLeavesTheWindowAsTheModesSay)
{
    // At start: narrow, not on top, no marks, pickers hidden, second gap sets shown.
    expectState({436, o, {o, o, o}, o, X, Lines::Start}, startHeight);
    int step = 0;
    for (const Step& s : GetParam().steps) {
        SCOPED_TRACE("after key " + std::to_string(++step));
        press(s.key);
        expectState(s.after, startHeight);
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, ModeSequence, ::testing::ValuesIn(kSequences),
                         [](const ::testing::TestParamInfo<Sequence>& info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // index is used here and the readable name comes from PrintTo.
                             return "Sequence" + std::to_string(info.index);
                         });

// The shortcuts work from any control of any page, and every control stays where it was.
TEST_F(ModeTest, ShortcutsWorkWhereverTheFocusIs)
{
    struct Place {
        const char* page;
        const char* control;
    };
    // None of these controls is in kPickers or kGapSets. The modes hide those, and a hidden
    // control could not keep the focus that is checked after every key.
    const Place places[] = {
        {"TabSheet1", "UInputHigh"}, {"TabSheet1", "USymbol"},       {"TabSheet2", "DInputLow"},
        {"TabSheet3", "FULInputLow1"}, {"TabSheet4", "FDHInputHigh1"}, {"TabSheet5", "DateTimePicker2"},
        {"TabSheet6", "Shares"},     {"TabSheet7", "MA1"},
    };
    for (const Place& p : places) {
        SCOPED_TRACE(p.control);
        openPage(p.page);
        QWidget* w = find(p.control);
        if (!w)
            continue;
        w->setFocus();
        QApplication::processEvents();
        for (Qt::Key key : {Qt::Key_F6, Qt::Key_F12, Qt::Key_F5}) {
            const int mark = key == Qt::Key_F5 ? 0 : key == Qt::Key_F6 ? 1 : 2;
            // Each key is pressed twice, on and then off, so the next key and the next place start
            // again with no marks.
            for (bool expected : {true, false}) {
                press(key);
                EXPECT_EQ(form->action(kMarks[mark])->isChecked(), expected) << kMarks[mark];
                EXPECT_EQ(focusName(), QLatin1String(p.control));
            }
        }
        // Not the starting state although all marks are off: the second F6 hid the second-set
        // inputs and fitted the separators to the narrow window, and F12 and F5 do not undo
        // either.
        expectState({436, o, {o, o, o}, o, o, Lines::Narrow}, startHeight);
    }
}

// Switching always-on-top rebuilds the window on some systems: it comes back visible, where it
// was, as large as it was, active, with the focus and every text where they were.
TEST_F(ModeTest, TopmostSwitchKeepsPositionSizeFocusAndContents)
{
    // A position away from the default, so that a window rebuilt without its old position would be
    // noticed.
    form->move(57, 43);
    QApplication::processEvents();
    type("UInputLow", QStringLiteral("10"));
    // Typed last, so the focus is expected to stay in this box through all the switches below.
    type("UInputHigh", QStringLiteral("12.5"));
    const QPoint position = form->pos();
    const QSize size = form->size();
    // The topmost style goes on, off, on, off and on; the last F12 then turns All Modes On on
    // while the window is already on top.
    for (Qt::Key key : {Qt::Key_F5, Qt::Key_F5, Qt::Key_F12, Qt::Key_F12, Qt::Key_F5, Qt::Key_F12}) {
        press(key);
        SCOPED_TRACE(form->windowFlags().testFlag(Qt::WindowStaysOnTopHint) ? "on top" : "normal");
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(form->pos(), position);
        // Only the height is compared, because F12 also changes the width between 436 and 782.
        EXPECT_EQ(form->height(), size.height());
        EXPECT_EQ(focusName(), QStringLiteral("UInputHigh"));
        EXPECT_EQ(QApplication::activeWindow(), form);
        EXPECT_EQ(text("UInputLow"), QStringLiteral("10"));
        EXPECT_EQ(text("UInputHigh"), QStringLiteral("12.5"));
    }
}

// After the user has resized the window by hand, the modes still set exactly 436 or 782 and
// refit the separators; the height the user chose stays.
TEST_F(ModeTest, ModesSetExactWidthsAfterAManualResize)
{
    struct Case {
        QSize byHand;
        Qt::Key key;
        ModeState after;
    };
    // The rows run in order on one window and inherit its modes. The second F6 hides the
    // second-set inputs, so they are still hidden in the F12 rows, and the last row starts with no
    // marks and expects F5 to keep the width set by hand.
    const Case cases[] = {
        {{600, 300}, Qt::Key_F6, {782, o, {o, X, o}, X, X, Lines::Wide}},
        {{900, 420}, Qt::Key_F6, {436, o, {o, o, o}, o, o, Lines::Narrow}},
        {{500, 350}, Qt::Key_F12, {782, X, {o, o, X}, X, o, Lines::Wide}},
        {{790, 390}, Qt::Key_F12, {436, o, {o, o, o}, o, o, Lines::Narrow}},
        {{650, 330}, Qt::Key_F5, {0, X, {X, o, o}, o, o, Lines::Narrow}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.byHand.width()) + "x" + std::to_string(c.byHand.height()));
        form->resize(c.byHand);
        QApplication::processEvents();
        // Read after the resize has been handled and before the key, for the row whose width is 0.
        const int before = form->frameGeometry().width();
        press(c.key);
        if (!c.after.width) {
            EXPECT_EQ(form->frameGeometry().width(), before);
        }
        expectState(c.after, c.byHand.height());
    }
}

// Print Setup shows the printer set-up dialog modally; what it confirms stays on the window's
// printer, the one Print uses.
TEST_F(ModeTest, PrintSetupShowsThePrinterDialogModallyOnTheWindowsPrinter)
{
    QPrinter& printer = form->printer();
    // The format, file name and orientation are set beforehand so that the checks at the end can
    // tell whether the dialog kept them.
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString file = QDir::temp().absoluteFilePath(QStringLiteral("helixor-setup-test.pdf"));
    printer.setOutputFileName(file);
    printer.setPageOrientation(QPageLayout::Landscape);

    // Which printer the dialog works on, seen as it opens.
    struct ShowWatch : QObject {
        // Stays null if no print dialog is shown, and the comparison with the window's printer
        // then fails.
        QPrinter* shownOn = nullptr;
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::Show)
                if (auto* dialog = qobject_cast<QPrintDialog*>(watched))
                    shownOn = dialog->printer();
            // False lets every event go on to its receiver; the filter only looks.
            return false;
        }
    } watch;
    // Installed on the application because the dialog does not exist yet and cannot be watched
    // directly.
    qApp->installEventFilter(&watch);
    form->action("PrintSetup1")->trigger();
    qApp->removeEventFilter(&watch);

    EXPECT_EQ(watch.shownOn, &printer);
    // An ASSERT, since the next lines read seen[0].
    ASSERT_EQ(dialogs.seen.size(), 1u);
    EXPECT_EQ(dialogs.seen[0].objectName, QStringLiteral("PrinterSetupDialog1"));
    EXPECT_EQ(dialogs.seen[0].title, QStringLiteral("Print Setup"));
    EXPECT_EQ(&form->printer(), &printer) << "one printer for the whole run";
    EXPECT_EQ(form->printer().outputFormat(), QPrinter::PdfFormat);
    EXPECT_EQ(form->printer().outputFileName(), file);
    EXPECT_EQ(form->printer().pageLayout().orientation(), QPageLayout::Landscape);
    EXPECT_FALSE(QFile::exists(file)) << "setting up prints nothing";
}

// Exit closes the main window without a question.
TEST_F(ModeTest, ExitClosesTheWindowWithoutAQuestion)
{
    form->action("FileExit")->trigger();
    QApplication::processEvents();
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(dialogs.seen.empty());
}

// No command of the menu changes an input text, a result caption or a colour.
TEST_F(ModeTest, NoMenuCommandChangesAnInputAResultOrAColour)
{
    typeAll({{"UInputLow", QStringLiteral("10")}, {"UInputHigh", QStringLiteral("20")}});
    typeAll({{"DInputHigh", QStringLiteral("30")}, {"DInputLow", QStringLiteral("25")}});
    type("USymbol", QStringLiteral("ABC"));
    // Makes sure there is a calculated result on the page; otherwise the comparison would only
    // show that blank captions stay blank.
    ASSERT_FALSE(text("UB24").isEmpty());

    struct Snapshot {
        std::map<QString, QString> texts;
        std::map<QString, QColor> colours;
        std::map<QString, QDate> dates;
        bool operator==(const Snapshot& o) const
        {
            return texts == o.texts && colours == o.colours && dates == o.dates;
        }
    };
    // findChildren also reaches widgets inside child dialogs, so the window() test keeps to the
    // main window's own. Controls without a name are left out because the maps are keyed by name.
    auto snapshot = [this] {
        Snapshot s;
        for (QLabel* l : form->findChildren<QLabel*>())
            if (l->window() == form && !l->objectName().isEmpty()) {
                s.texts[l->objectName()] = l->text();
                s.colours[l->objectName()] = toolkit::fontColour(l);
            }
        for (QLineEdit* e : form->findChildren<QLineEdit*>())
            if (e->window() == form && !e->objectName().isEmpty()) {
                s.texts[e->objectName()] = e->text();
                s.colours[e->objectName()] = toolkit::background(e);
            }
        for (QDateEdit* d : form->findChildren<QDateEdit*>())
            if (d->window() == form)
                s.dates[d->objectName()] = d->date();
        return s;
    };
    const Snapshot before = snapshot();

    // Stands in for the real opener while the commands run, so links are reported as opened
    // without starting a browser. The previous one is put back before the second snapshot.
    const app::ShellOpener previous = app::setShellOpener([](const QUrl&) { return true; });
    // Each mode is triggered twice, so its mark is off again at the end, but Expand goes off while
    // All Modes On is still on. The keys below overlap the other way, with F12 going off before
    // F6.
    for (const char* name : {"StayOnTop1", "Expand1", "AllModesOn", "Expand1", "AllModesOn",
                             "StayOnTop1", "Instructions", "OnLineExamples1", "Disclaimer1",
                             "About1", "Brackwatercom"})
        form->action(name)->trigger();
    for (Qt::Key key : {Qt::Key_F6, Qt::Key_F12, Qt::Key_F5, Qt::Key_F12, Qt::Key_F6, Qt::Key_F5})
        press(key);
    app::setShellOpener(previous);

    const Snapshot after = snapshot();
    EXPECT_TRUE(before.texts == after.texts);
    EXPECT_TRUE(before.colours == after.colours);
    EXPECT_TRUE(before.dates == after.dates);
    // The map comparison above says only that something differs; this names each control whose
    // text changed.
    for (const auto& [name, value] : before.texts)
        if (after.texts.at(name) != value)
            ADD_FAILURE() << name.toStdString() << " changed";
}

} // namespace
