// `helixor3 FILE`: the command line read (one optional bar history, --help, and what is wrong
// with it), the real program answering --help and refusing a second file before any window
// shows, and the start-up path opening its file in the prices window once the main window is
// shown, as File › Open Prices does; without a file nothing more opens.
#include "support/Harness.h"

#include "chart/ChartWindow.h"

#include <QApplication>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

using testing_support::openPricesAndWait;

namespace {

const QString kSample = QStringLiteral(HELIXOR_SAMPLE_DATA "/HLX.csv");

TEST(StartArguments, OneOptionalFileHelpAndWhatIsWrong)
{
    struct Case {
        QStringList arguments;
        QString file;
        bool help;
        bool error;
    };
    const Case cases[] = {
        {{"helixor3"}, QString(), false, false},
        {{"helixor3", "prices.csv"}, "prices.csv", false, false},
        {{"helixor3", "--", "-odd name.txt"}, "-odd name.txt", false, false},
        {{"helixor3", "--help"}, QString(), true, false},
        {{"helixor3", "a.csv", "b.csv"}, QString(), false, true},
        {{"helixor3", "--no-such-option"}, QString(), false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        const app::StartArguments read = app::readStartArguments(c.arguments);
        EXPECT_EQ(read.pricesFile, c.file);
        EXPECT_EQ(read.help, c.help);
        EXPECT_EQ(!read.error.isEmpty(), c.error) << read.error.toStdString();
        EXPECT_FALSE(read.error.contains(QLatin1Char('\n')));
        if (c.help) {
            EXPECT_TRUE(read.helpText.contains(QStringLiteral("[FILE]")));
        }
    }
}

// The real program: --help prints the usage and a wrong command line its one line, each
// without starting (no splash hold, no window: it ends at once).
TEST(StartArguments, TheProgramAnswersBeforeAnyWindowShows)
{
    struct Case {
        QStringList arguments;
        int status;
        QByteArray out, err;
    };
    const Case cases[] = {
        {{"--help"}, 0, "[FILE]", ""},
        {{"a.csv", "b.csv"}, 2, "", "helixor3: One file at a time: 2 were given.\n"},
    };
    for (const Case& c : cases) {
        QProcess program;
        program.start(QStringLiteral(HELIXOR_PROGRAM), c.arguments);
        ASSERT_TRUE(program.waitForFinished(10000));
        EXPECT_EQ(program.exitCode(), c.status);
        EXPECT_TRUE(program.readAllStandardOutput().contains(c.out));
        const QByteArray err = program.readAllStandardError();
        if (!c.err.isEmpty()) {
            EXPECT_TRUE(err.endsWith(c.err)) << err.toStdString();
        }
    }
}

class OpenAtStart : public testing_support::WindowTest {
protected:
    // The windows on screen besides the main window.
    static int otherWindowsShown(const QWidget* form)
    {
        int shown = 0;
        for (const QWidget* w : QApplication::topLevelWidgets())
            shown += w != form && w->isVisible();
        return shown;
    }
};

TEST_F(OpenAtStart, TheFileOpensInThePricesWindowOnceTheMainWindowShows)
{
    app::openAtStart(*form, app::readStartArguments({QStringLiteral("helixor3"), kSample}));
    EXPECT_FALSE(form->chartWindow()) << "not before the message loop runs";
    QTRY_VERIFY_WITH_TIMEOUT(form->chartWindow() && form->chartWindow()->isVisible(), 10000);
    const chart::ChartWindow* chart = form->chartWindow();
    EXPECT_EQ(chart->history().symbol, QStringLiteral("HLX"));
    EXPECT_FALSE(chart->history().bars.empty());
    // Opened as File › Open Prices opens: the file heads Recent Prices.
    ASSERT_FALSE(form->recentPrices().isEmpty());
    EXPECT_EQ(form->recentPrices().first(), QFileInfo(kSample).absoluteFilePath());
    EXPECT_TRUE(dialogs.seen.empty());
}

TEST_F(OpenAtStart, AFileThatCannotBeReadIsToldAsOpenPricesTellsIt)
{
    const QString missing = QStringLiteral("/nonexistent-folder/prices.csv");
    ASSERT_FALSE(openPricesAndWait(form, missing));
    const std::vector<testing_support::SeenDialog> byMenu = dialogs.seen;
    ASSERT_EQ(byMenu.size(), 1u);
    dialogs.clear();
    app::openAtStart(*form, app::readStartArguments({QStringLiteral("helixor3"), missing}));
    QTRY_COMPARE_WITH_TIMEOUT(dialogs.seen.size(), std::size_t(1), 10000);
    EXPECT_EQ(dialogs.seen[0].text, byMenu[0].text);
    EXPECT_FALSE(form->chartWindow());
}

TEST_F(OpenAtStart, WithoutAFileNothingMoreOpens)
{
    const int before = otherWindowsShown(form);
    app::openAtStart(*form, app::readStartArguments({QStringLiteral("helixor3")}));
    QTest::qWait(100);
    EXPECT_FALSE(form->chartWindow());
    EXPECT_EQ(otherWindowsShown(form), before);
    EXPECT_TRUE(dialogs.seen.empty());
}

} // namespace
