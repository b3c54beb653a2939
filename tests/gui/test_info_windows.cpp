// The splash window, the About box and the Disclaimer box, and every request the program
// hands to the desktop shell.
#include "support/Harness.h"

#include "app/About.h"
#include "toolkit/AppInfo.h"
#include "app/DisclaimerUnit1.h"
#include "app/ShellOpen.h"
#include "app/SplashUnit.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

namespace {

using testing_support::WindowTest;

// Records every shell request instead of handing it to the desktop.
class RecordedShell {
public:
    RecordedShell()
        : previous_(app::setShellOpener([this](const QUrl& url) {
              requests.push_back(url);
              return taken;
          }))
    {
    }
    ~RecordedShell() { app::setShellOpener(previous_); }
    std::vector<QUrl> requests;
    bool taken = true; // what the desktop answers

private:
    app::ShellOpener previous_;
};

QString besideProgram(const char* file)
{
    return QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QLatin1String(file));
}

// The data folder of the program's files: <prefix>/share/helixor3 beside <prefix>/bin, and the
// same layout in the build tree.
QString inDataFolder(const char* file)
{
    return QDir::cleanPath(QCoreApplication::applicationDirPath()
                           + QStringLiteral("/../share/helixor3/") + QLatin1String(file));
}

class InfoWindows : public WindowTest {
protected:
    TAboutBox* about() const { return form->aboutBox(); }
    TDisclaimer* disclaimer() const { return form->disclaimerBox(); }
    QDialog* box(const char* name) const
    {
        if (QLatin1String(name) == QLatin1String("TAboutBox"))
            return about();
        return disclaimer();
    }
    QPushButton* okOf(const char* name) const
    {
        if (QLatin1String(name) == QLatin1String("TAboutBox"))
            return about()->okButton();
        return disclaimer()->okButton();
    }
    // Shows a box without a modal loop, so a test can work in it.
    void showModeless(QDialog* dialog)
    {
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
        QApplication::setActiveWindow(dialog);
        QApplication::processEvents();
    }
};

// Each command and link asks the shell for exactly its own target, built from the maker's
// settings and the program's own directory, and the program shows nothing whatever the
// shell does with it.
TEST_F(InfoWindows, EachCommandAndLinkMakesOneShellRequestForItsTarget)
{
    const QString home = QStringLiteral("http://") + toolkit::makerHost();
    struct Case {
        const char* what;
        std::function<void()> run;
        QString url;
    };
    const std::vector<Case> cases = {
        {"INSTRUCTIONS", [this] { form->action("Instructions")->trigger(); },
         QUrl::fromLocalFile(inDataFolder("instructions.html")).toString()},
        {"Online Examples", [this] { form->action("OnLineExamples1")->trigger(); },
         home + QStringLiteral("/Helixor.htm")},
        {"web-site item", [this] { form->action("Brackwatercom")->trigger(); }, home},
        {"About logo", [this] { QTest::mouseClick(about()->findChild<QWidget*>("Image1"), Qt::LeftButton); },
         home},
        {"About e-mail", [this] { QTest::mouseClick(about()->findChild<QWidget*>("Label5"), Qt::LeftButton); },
         QStringLiteral("mailto:") + toolkit::makerEmail()},
        {"About licence", [this] { QTest::mouseClick(about()->findChild<QWidget*>("LblLicense"), Qt::LeftButton); },
         QUrl::fromLocalFile(inDataFolder("HelixorLicense.rtf")).toString()},
        {"Disclaimer logo", [this] { QTest::mouseClick(disclaimer()->findChild<QWidget*>("Image2"), Qt::LeftButton); },
         home},
    };
    showModeless(about());
    showModeless(disclaimer());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordedShell shell;
        c.run();
        QApplication::processEvents();
        ASSERT_EQ(shell.requests.size(), 1u);
        EXPECT_EQ(shell.requests[0].toString(), c.url);
        EXPECT_TRUE(shell.requests[0].isValid());
        EXPECT_TRUE(dialogs.seen.empty()) << "a shell request shows nothing";
    }
    // The links and the logos open things; none of those clicks closes a box.
    EXPECT_TRUE(about()->isVisible());
    EXPECT_TRUE(disclaimer()->isVisible());
}

// A companion program or document planted in whatever directory the user starts from is never
// what gets opened: both files are looked for among the program's own files.
TEST_F(InfoWindows, FileTargetsIgnoreTheCurrentDirectory)
{
    QTemporaryDir planted;
    ASSERT_TRUE(planted.isValid());
    for (const char* name : {"Helixor3Inst.exe", "HelixorLicense.rtf"}) {
        QFile f(planted.filePath(QLatin1String(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(planted.path()));
    RecordedShell shell;
    form->action("Instructions")->trigger();
    about()->LblLicenseClick();
    QDir::setCurrent(before);

    ASSERT_EQ(shell.requests.size(), 2u);
    for (const QUrl& url : shell.requests) {
        SCOPED_TRACE(url.toString().toStdString());
        EXPECT_TRUE(url.isLocalFile());
        EXPECT_TRUE(QDir::isAbsolutePath(url.toLocalFile()));
        EXPECT_EQ(QFileInfo(url.toLocalFile()).absolutePath(),
                  QFileInfo(inDataFolder("")).absoluteFilePath());
        EXPECT_FALSE(url.toLocalFile().startsWith(planted.path()));
    }
}

// INSTRUCTIONS opens the companion program where an installation carries one beside the
// program, and otherwise the instructions installed with the program, which cover every page,
// the keyboard, the modes, printing, Copy Page and helixor-calc.
TEST_F(InfoWindows, InstructionsOpenTheCompanionProgramOrTheProgramsOwnInstructions)
{
    const QString document = inDataFolder("instructions.html");
    QFile file(document);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "the build tree carries the instructions";
    const QString html = QString::fromUtf8(file.readAll());
    for (const char* topic : {"UpTrend", "DownTrend", "50%Up", "50%Down", "Dates", "Scalp",
                              "Risk", "BOUNCE", "ENTER", "Stay On Top", "Expand", "All Modes On",
                              "Print Setup", "Copy Page", "helixor-calc"})
        EXPECT_TRUE(html.contains(QLatin1String(topic))) << topic;

    RecordedShell shell;
    form->action("Instructions")->trigger();
    const QString companion = besideProgram("Helixor3Inst.exe");
    {
        QFile program(companion);
        ASSERT_TRUE(program.open(QIODevice::WriteOnly));
    }
    form->action("Instructions")->trigger();
    QFile::remove(companion);

    ASSERT_EQ(shell.requests.size(), 2u);
    EXPECT_EQ(shell.requests[0], QUrl::fromLocalFile(document));
    EXPECT_EQ(shell.requests[1], QUrl::fromLocalFile(companion));
    EXPECT_TRUE(dialogs.seen.empty());
}

// A request the desktop cannot carry out is told in the application's error box; a file that is
// not there is reported without asking the desktop at all. Either way the program goes on.
TEST_F(InfoWindows, AFailedShellOpenIsToldInTheErrorBox)
{
    RecordedShell shell;
    shell.taken = false;
    form->action("OnLineExamples1")->trigger();
    ASSERT_EQ(shell.requests.size(), 1u);
    ASSERT_EQ(dialogs.seen.size(), 1u);
    EXPECT_EQ(dialogs.seen[0].objectName, QStringLiteral("ErrorBox"));
    EXPECT_EQ(dialogs.seen[0].title, toolkit::appTitle());
    EXPECT_EQ(dialogs.seen[0].text,
              QStringLiteral("The desktop could not open \"http://%1/Helixor.htm\": no program is "
                             "set up to open it.")
                  .arg(toolkit::makerHost()));

    dialogs.clear();
    shell.taken = true;
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString missing = folder.filePath(QStringLiteral("gone.html"));
    EXPECT_FALSE(app::shellOpen(QUrl::fromLocalFile(missing)));
    EXPECT_EQ(shell.requests.size(), 1u) << "a missing file is not handed to the desktop";
    ASSERT_EQ(dialogs.seen.size(), 1u);
    EXPECT_EQ(dialogs.seen[0].text, QStringLiteral("\"%1\" was not found.").arg(missing));
    EXPECT_TRUE(form->isVisible());
}

// Clicks on the About box's own surfaces (panel, banner, texts) leave it open and ask nothing.
TEST_F(InfoWindows, ClicksInTheAboutBoxDoNotCloseIt)
{
    showModeless(about());
    RecordedShell shell;
    for (const char* name : {"Panel1", "Panel2", "ProgramIcon", "ProductName", "Comments",
                             "Version", "Copyright"}) {
        SCOPED_TRACE(name);
        QWidget* w = about()->findChild<QWidget*>(QLatin1String(name));
        ASSERT_NE(w, nullptr);
        QTest::mouseClick(w, Qt::LeftButton);
        QTest::mouseDClick(w, Qt::LeftButton);
        EXPECT_TRUE(about()->isVisible());
    }
    QTest::mouseClick(about(), Qt::LeftButton, {}, QPoint(3, 330));
    EXPECT_TRUE(about()->isVisible());
    EXPECT_TRUE(shell.requests.empty());
}

// The menu shows each box modally, always on top and centred over the main window; ENTER right
// after it opens closes it through OK, and the box can be shown again.
TEST_F(InfoWindows, MenuShowsEachBoxModallyAndEnterClosesIt)
{
    struct Case {
        const char* action;
        const char* box;
        const char* title;
    };
    const Case cases[] = {
        {"About1", "TAboutBox", "About Helixor"},
        {"Disclaimer1", "TDisclaimer", "Disclaimer"},
    };
    form->move(120, 90);
    QApplication::processEvents();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        for (int time = 1; time <= 2; ++time) {
            dialogs.clear();
            box(c.box)->setResult(-1);
            form->action(c.action)->trigger();
            ASSERT_EQ(dialogs.seen.size(), 1u) << "shown modally, once";
            EXPECT_EQ(dialogs.seen[0].objectName, QLatin1String(c.box));
            EXPECT_EQ(dialogs.seen[0].title, QLatin1String(c.title));
            EXPECT_EQ(box(c.box)->result(), QDialog::Accepted) << "closed by ENTER on OK";
            EXPECT_FALSE(box(c.box)->isVisible());
            EXPECT_TRUE(box(c.box)->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
            const QPoint offset = box(c.box)->frameGeometry().center()
                                  - form->frameGeometry().center();
            EXPECT_LE(offset.manhattanLength(), 2) << "centred over the main window";
        }
    }
}

// OK is the focused default button: ENTER (either key) and the space bar close the box, and so
// does the close button; every other key leaves it open.
TEST_F(InfoWindows, OkEnterSpaceAndCloseButtonCloseEachBox)
{
    struct Close {
        const char* how;
        std::function<void(QDialog*, QPushButton*)> act;
        bool closes;
    };
    const std::vector<Close> ways = {
        {"ENTER", [](QDialog*, QPushButton*) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); }, true},
        {"keypad ENTER", [](QDialog*, QPushButton*) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter); }, true},
        {"space", [](QDialog*, QPushButton*) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space); }, true},
        {"OK click", [](QDialog*, QPushButton* ok) { QTest::mouseClick(ok, Qt::LeftButton); }, true},
        {"close button", [](QDialog* d, QPushButton*) { d->close(); }, true},
        {"a letter", [](QDialog*, QPushButton*) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_A); }, false},
        {"Tab", [](QDialog*, QPushButton*) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); }, false},
    };
    for (const char* name : {"TAboutBox", "TDisclaimer"}) {
        for (const Close& way : ways) {
            SCOPED_TRACE(std::string(name) + " by " + way.how);
            QDialog* d = box(name);
            showModeless(d);
            ASSERT_EQ(QApplication::focusWidget(), okOf(name)) << "OK has the focus on opening";
            way.act(d, okOf(name));
            QApplication::processEvents();
            EXPECT_EQ(d->isVisible(), !way.closes);
            d->hide();
        }
    }
}

// The disclaimer text can be scrolled and selected but not changed, and Tab never lands on it.
TEST_F(InfoWindows, DisclaimerTextIsReadOnlyScrollableAndNotATabStop)
{
    TDisclaimer* d = disclaimer();
    showModeless(d);
    QPlainTextEdit* memo = d->findChild<QPlainTextEdit*>(QStringLiteral("Memo1"));
    ASSERT_NE(memo, nullptr);
    EXPECT_TRUE(memo->isVisible());
    const QString original = memo->toPlainText();

    // Tab from OK, as often as there are controls, never reaches the text.
    for (int i = 0; i < 4; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_NE(QApplication::focusWidget(), memo);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        EXPECT_NE(QApplication::focusWidget(), memo);
    }
    EXPECT_TRUE(d->isVisible());

    // Clicked into, it selects but does not change.
    QTest::mouseClick(memo->viewport(), Qt::LeftButton, {}, QPoint(30, 20));
    EXPECT_EQ(QApplication::focusWidget(), memo);
    QTest::keyClicks(memo, QStringLiteral("xyz"));
    for (int key : {Qt::Key_Backspace, Qt::Key_Delete})
        QTest::keyClick(memo, Qt::Key(key));
    QTest::keyClick(memo, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(memo, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(memo->toPlainText(), original);
    QTest::keyClick(memo, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(memo->textCursor().selectedText().size(), original.size());

    // Longer than its box: the scroll bar moves through it.
    QScrollBar* bar = memo->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    EXPECT_TRUE(bar->isVisible());
    bar->setValue(bar->maximum());
    EXPECT_EQ(bar->value(), bar->maximum());

    // ENTER in the text still presses the default OK.
    QTest::keyClick(memo, Qt::Key_Return);
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(d->result(), QDialog::Accepted);
}

// The disclaimer's outline: the warranty paragraph in capitals first, the four numbered
// statements under their heading, and last the invitation to write to the maker.
TEST_F(InfoWindows, DisclaimerTextFollowsItsOutline)
{
    const QString text = TDisclaimer::disclaimerText();
    const QStringList paragraphs = text.split(QStringLiteral("\n\n"));
    ASSERT_GE(paragraphs.size(), 10);
    EXPECT_EQ(paragraphs.first(), paragraphs.first().toUpper());
    EXPECT_TRUE(paragraphs.first().contains(QStringLiteral("AS IS")));
    EXPECT_TRUE(paragraphs.first().contains(QStringLiteral("LIABLE")));
    const qsizetype heading = text.indexOf(
        QStringLiteral("According to SEC regulations, the Author must disclose, at a minimum, that:"));
    ASSERT_GE(heading, 0);
    qsizetype at = heading;
    for (const char* number : {"\n1. ", "\n2. ", "\n3. ", "\n4. "}) {
        const qsizetype next = text.indexOf(QLatin1String(number), at);
        EXPECT_GT(next, at) << number;
        at = std::max(at, next);
    }
    EXPECT_TRUE(paragraphs.last().contains(toolkit::makerEmail()));
    showModeless(disclaimer());
    ASSERT_TRUE(disclaimer()->text());
    EXPECT_EQ(disclaimer()->text()->toPlainText(), text);
    disclaimer()->hide();
}

// The fixed texts and sizes of the three windows.
TEST_F(InfoWindows, WindowsCarryTheirTexts)
{
    TSplash splash;
    struct Text {
        const QWidget* window;
        const char* name;
        QString text;
    };
    const QString liability = QStringLiteral(
        "The Author cannot be held liable for any trading decisions based on Helixor results or "
        "Instructions.");
    const std::vector<Text> texts = {
        {&splash, "Label1", QStringLiteral("TRADING STOCKS INVOLVES RISK")},
        {&splash, "Label2", liability},
        {about(), "ProductName", QStringLiteral("A Stock Price Anticipation Tool")},
        {about(), "Comments", QStringLiteral("Email Comments to:")},
        {about(), "Version", QStringLiteral("Version: 3.0.2.100")},
        {about(), "Label5", toolkit::makerEmail()},
        {about(), "LblLicense", QStringLiteral("License")},
        {disclaimer(), "Label1", QStringLiteral("TRADING STOCKS INVOLVES RISK")},
        {disclaimer(), "Label2", liability},
    };
    // The boxes measure their texts and take their pictures when first shown.
    about()->show();
    disclaimer()->show();
    for (const Text& t : texts) {
        SCOPED_TRACE(t.name);
        auto* label = t.window->findChild<QLabel*>(QLatin1String(t.name));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), t.text);
        // Every text lies inside its window and fits its label.
        EXPECT_TRUE(t.window->rect().contains(QRect(label->mapTo(t.window, QPoint(0, 0)), label->size())));
        if (label->wordWrap())
            EXPECT_LE(label->heightForWidth(label->width()), label->height());
        else
            EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text()));
    }
    EXPECT_TRUE(about()->findChild<QLabel*>(QStringLiteral("LblLicense"))->font().underline());
    EXPECT_EQ(about()->findChild<QPushButton*>(QStringLiteral("OKButton"))->text(), QStringLiteral("OK"));
    EXPECT_EQ(disclaimer()->okButton()->text(), QStringLiteral("OK"));

    struct Window {
        const QWidget* window;
        QSize client;
        std::vector<const char*> handPointers;
    };
    const Window windows[] = {
        {&splash, {534, 423}, {"Image2"}},
        {about(), {442, 343}, {"Image1", "Label5", "LblLicense"}},
        {disclaimer(), {523, 468}, {"Image2"}},
    };
    for (const Window& w : windows) {
        SCOPED_TRACE(w.window->objectName().toStdString());
        EXPECT_EQ(w.window->size(), w.client);
        for (const char* name : w.handPointers)
            EXPECT_EQ(w.window->findChild<QWidget*>(QLatin1String(name))->cursor().shape(),
                      Qt::PointingHandCursor)
                << name;
    }
    EXPECT_TRUE(splash.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(about()->minimumSize(), about()->maximumSize()) << "a dialog frame, not resizable";
    EXPECT_EQ(disclaimer()->minimumSize(), disclaimer()->maximumSize());
    for (const auto& [window, picture] : {std::pair<const QWidget*, const char*>{about(), "ProgramIcon"},
                                          {about(), "Image1"}, {disclaimer(), "Image1"},
                                          {disclaimer(), "Image2"}})
        EXPECT_FALSE(window->findChild<QLabel*>(QLatin1String(picture))->pixmap().isNull())
            << window->objectName().toStdString() << " " << picture;
    about()->hide();
    disclaimer()->hide();
}

} // namespace
