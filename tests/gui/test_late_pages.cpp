// A page makes its controls when it is first opened (or first needed). No command may tell such
// a page from one made at start-up: each scenario below runs the same commands on a window whose
// pages were all made before it was shown and on one that makes them as they are opened; then
// every page is opened in both, and every control of every page must look the same in both.
#include "toolkit/Palette.h"
#include "app/HelixorUnit1.h"
#include "app/StartUp.h"
#include "planning/RiskPage.h"
#include "support/Harness.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDateEdit>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <map>

namespace {

// One window of a comparison, built with its pages made at start-up or on opening.
class Window {
public:
    Window(bool everyPageAtStart, const QString& printDir) : printDir_(printDir)
    {
        windows_ = app::createWindows(TCalcForm::Hold::None);
        form = windows_.form;
        if (everyPageAtStart)
            form->buildAllPages();
        form->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form));
        QApplication::setActiveWindow(form);
    }
    ~Window() { app::destroyWindows(windows_); }
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus && focus->window() == form ? focus : form, key, modifiers);
        QApplication::processEvents();
    }
    void open(int page)
    {
        form->pageControl()->setCurrentIndex(page);
        QApplication::processEvents();
    }
    // The user drags the window's edge: the width changes, nothing else.
    void resizeByHand(int width)
    {
        form->resize(width, form->height());
        QApplication::processEvents();
    }
    void print()
    {
        QPrinter& printer = form->printer();
        printer.setOutputFormat(QPrinter::PdfFormat);
        const QString file = printDir_ + QStringLiteral("/page%1.pdf").arg(++prints_);
        printer.setOutputFileName(file);
        form->action("Print1")->trigger();
        EXPECT_GT(QFileInfo(file).size(), 0) << "printed";
    }
    // File › Copy Page, by its shortcut; what it put on the clipboard is kept.
    void copyPage()
    {
        QGuiApplication::clipboard()->clear();
        key(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
        copies.push_back(QGuiApplication::clipboard()->text());
    }

    TCalcForm* form = nullptr;
    std::vector<QString> copies;

private:
    app::Windows windows_;
    QString printDir_;
    int prints_ = 0;
};

// What a control shows, as one line of text: enough to see any difference at a glance.
QString describe(const QWidget* w)
{
    const QRect g = w->geometry();
    QString d = QStringLiteral("%1 at %2,%3 %4x%5%6")
                    .arg(QLatin1String(w->metaObject()->className()))
                    .arg(g.x())
                    .arg(g.y())
                    .arg(g.width())
                    .arg(g.height())
                    .arg(w->isHidden() ? QStringLiteral(" hidden") : QString());
    if (auto* label = qobject_cast<const QLabel*>(w))
        d += QStringLiteral(" '%1' ink %2").arg(label->text(), toolkit::fontColour(label).name());
    if (auto* edit = qobject_cast<const QLineEdit*>(w))
        d += QStringLiteral(" '%1'").arg(edit->text());
    if (auto* picker = qobject_cast<const QDateEdit*>(w))
        d += QStringLiteral(" date %1").arg(picker->date().toString(Qt::ISODate));
    if (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w)
        || qobject_cast<const QFrame*>(w))
        d += QStringLiteral(" ground %1").arg(toolkit::background(w).name());
    d += QStringLiteral(" spoken '%1'").arg(w->accessibleName());
    return d;
}

// Every named control of every page, and the window's own state, after every page has been
// opened once more (so the window that makes pages on opening has made them all).
std::map<QString, QString> everything(Window& window)
{
    TCalcForm* form = window.form;
    std::map<QString, QString> seen;
    const int current = form->pageControl()->currentIndex();
    for (int i = 0; i < 7; ++i)
        window.open(i);
    window.open(current);
    for (QWidget* w : form->pageControl()->findChildren<QWidget*>())
        if (!w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_")))
            seen[w->objectName()] = describe(w);
    seen[QStringLiteral("(window width)")] = QString::number(form->frameGeometry().width());
    for (const char* mark : {"StayOnTop1", "Expand1", "AllModesOn"})
        seen[QLatin1String(mark)] = form->action(mark)->isChecked() ? "marked" : "";
    seen[QStringLiteral("(on top)")] =
        form->windowFlags().testFlag(Qt::WindowStaysOnTopHint) ? "yes" : "no";
    for (std::size_t c = 0; c < window.copies.size(); ++c)
        seen[QStringLiteral("(copy %1)").arg(c)] = window.copies[c];
    return seen;
}

struct Scenario {
    const char* name;
    std::function<void(Window&)> steps;
};

void PrintTo(const Scenario& s, std::ostream* os) { *os << s.name; }

const Scenario kScenarios[] = {
    {"print at start", [](Window& w) { w.print(); }},
    {"print on the wide window, then narrow again",
     [](Window& w) {
         w.key(Qt::Key_F6);
         w.print();
         w.key(Qt::Key_F6);
     }},
    {"print from the Dates page", [](Window& w) {
         w.open(4);
         w.print();
     }},
    {"window dragged to 700 pixels", [](Window& w) { w.resizeByHand(700); }},
    {"window dragged to 700 pixels, then printed", [](Window& w) {
         w.resizeByHand(700);
         w.print();
     }},
    {"wide, then dragged to 500 pixels", [](Window& w) {
         w.key(Qt::Key_F6);
         w.resizeByHand(500);
     }},
    {"All Modes On, dragged to 600, Expand on and off", [](Window& w) {
         w.key(Qt::Key_F12);
         w.resizeByHand(600);
         w.key(Qt::Key_F6);
         w.key(Qt::Key_F6);
     }},
    {"Expand on and off, dragged to 900, Stay On Top", [](Window& w) {
         w.key(Qt::Key_F6);
         w.key(Qt::Key_F6);
         w.resizeByHand(900);
         w.key(Qt::Key_F5);
     }},
    {"Copy Page of each page as it is opened, in the wide window", [](Window& w) {
         w.key(Qt::Key_F12);
         for (int page = 0; page < 7; ++page) {
             w.open(page);
             w.copyPage();
         }
         w.key(Qt::Key_F12);
     }},
};

class LatePages : public ::testing::TestWithParam<Scenario> {
protected:
    QTemporaryDir dir;
    testing_support::DialogAnswerer dialogs;
};

TEST_P(LatePages, NoCommandTellsAPageMadeOnOpeningFromOneMadeAtStart)
{
    ASSERT_TRUE(dir.isValid());
    std::map<QString, QString> early;
    std::map<QString, QString> late;
    {
        Window window(true, dir.filePath(QStringLiteral("early")));
        QDir().mkpath(dir.filePath(QStringLiteral("early")));
        GetParam().steps(window);
        early = everything(window);
    }
    {
        Window window(false, dir.filePath(QStringLiteral("late")));
        QDir().mkpath(dir.filePath(QStringLiteral("late")));
        ASSERT_FALSE(window.form->riskPage()->isBuilt());
        GetParam().steps(window);
        late = everything(window);
    }
    EXPECT_TRUE(dialogs.seen.empty());
    ASSERT_GT(early.size(), 700u) << "every page's controls were looked at";
    int differences = 0;
    for (const auto& [name, shown] : early) {
        const auto it = late.find(name);
        const QString other = it == late.end() ? QStringLiteral("(missing)") : it->second;
        if (other != shown && ++differences <= 20)
            ADD_FAILURE() << name.toStdString() << "\n  made at start:   " << shown.toStdString()
                          << "\n  made on opening: " << other.toStdString();
    }
    EXPECT_EQ(differences, 0);
    EXPECT_EQ(early.size(), late.size());
}

INSTANTIATE_TEST_SUITE_P(Commands, LatePages, ::testing::ValuesIn(kScenarios),
                         [](const ::testing::TestParamInfo<Scenario>& info) {
                             return "Scenario" + std::to_string(info.index);
                         });

// The five-day results after a print at start with every box "0": black in both windows, as
// a print leaves them when the " Risk" page was opened before it.
TEST(LatePagesPrint, AllZeroFiveDayResultsEndBlackWhenTheRiskPageIsMadeByThePrint)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    testing_support::DialogAnswerer dialogs;
    Window window(false, dir.path());
    window.print();
    EXPECT_TRUE(dialogs.seen.empty());
    window.open(6);
    for (const char* name : {"MATOTAL", "Percent1", "MATOTALb", "Percent1b"}) {
        auto* label = window.form->findChild<QLabel*>(QLatin1String(name));
        ASSERT_NE(label, nullptr) << name;
        EXPECT_EQ(toolkit::fontColour(label), QColor(Qt::black)) << name;
    }
    EXPECT_EQ(window.form->findChild<QLabel*>("MATOTAL")->text(), QStringLiteral("0.00"));
    EXPECT_EQ(window.form->findChild<QLabel*>("Percent1b")->text(), QStringLiteral("0.000"));
}

// The separators under the bounce rows are set by the width commands alone: a page opened after
// the user has dragged the window keeps the width the last width command (or start-up) gave.
TEST(LatePagesSeparators, OnlyTheWidthCommandsSetTheSeparators)
{
    QTemporaryDir dir;
    Window window(false, dir.path());
    QWidget* up = window.form->findChild<QWidget*>("UGB0");
    ASSERT_NE(up, nullptr);
    const int start = up->width();

    window.resizeByHand(700);
    window.open(1);
    QWidget* down = window.form->findChild<QWidget*>("DGB0");
    ASSERT_NE(down, nullptr);
    EXPECT_EQ(up->width(), start) << "opening a page refits nothing";
    EXPECT_EQ(down->width(), start);

    window.key(Qt::Key_F6); // wide: both lines as the wide window draws them
    const int wide = up->width();
    EXPECT_GT(wide, start);
    EXPECT_EQ(down->width(), wide);
    window.resizeByHand(500);
    window.print(); // makes the " Risk" page, which has no separator, after the drag
    window.open(3);
    EXPECT_EQ(up->width(), wide);
    EXPECT_EQ(down->width(), wide);
}

} // namespace
