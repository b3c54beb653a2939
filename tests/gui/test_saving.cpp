// Saves that never lose a file, through the real windows: Save As in the prices window and the
// Price Ladder adds the format's suffix before it asks about replacing a file, and asks with
// that name; a full disk, simulated by a file size limit on the process, is told in one
// message and leaves the old file byte for byte with nothing beside it; a device, a pipe or a
// folder is refused without a byte written; every print into a file likewise.
#include "support/Harness.h"
#include "support/Saving.h"

#include "chart/ChartWindow.h"
#include "ladder/LadderWindow.h"
#include "toolkit/Saver.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

using testing_support::openPricesAndWait;

namespace {

using testing_support::answerReplaceYes;
using testing_support::answerSaveAs;
using testing_support::FileSizeLimit;

const QString kSample = QStringLiteral(HELIXOR_SAMPLE_DATA "/HLX.csv");
const QString kPng = QStringLiteral("PNG image (*.png)");
const QString kPdf = QStringLiteral("PDF document (*.pdf)");
const QByteArray kOld = "the old file, which must survive";

TEST(SaveTarget, TheChosenFormatsSuffixIsAddedUnlessTheNameHasOneOfTheFormats)
{
    const auto& formats = toolkit::pictureAndDocument();
    struct Case {
        QString typed;
        std::size_t chosen;
        QString path;
        std::size_t format;
    };
    const Case cases[] = {
        {"/d/victim", 0, "/d/victim.png", 0},
        {"/d/victim", 1, "/d/victim.pdf", 1},
        {"/d/victim.png", 1, "/d/victim.png", 0}, // the name's own suffix says the format
        {"/d/Victim.PDF", 0, "/d/Victim.PDF", 1},
        {"/d/chart.v2", 0, "/d/chart.v2.png", 0},
        {"/d/a.png.pdf", 0, "/d/a.png.pdf", 1},
        {"/d.x/full", 1, "/d.x/full.pdf", 1},
    };
    for (const Case& c : cases) {
        const toolkit::SaveTarget t = toolkit::saveTarget(c.typed, formats, c.chosen);
        EXPECT_EQ(t.path, c.path) << c.typed.toStdString();
        EXPECT_EQ(t.format, c.format) << c.typed.toStdString();
    }
}

class Saving : public testing_support::WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(openPricesAndWait(form, kSample));
        chart = form->chartWindow();
        ASSERT_TRUE(chart);
        form->PriceLadder1Click();
        ladder = form->priceLadder();
        ASSERT_TRUE(ladder);
        dialogs.clear();
    }

    QString path(const char* name) const { return dir.filePath(QLatin1String(name)); }

    void writeOld(const QString& file)
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(kOld);
    }

    static QByteArray contents(const QString& file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // What the dialogs seen said, for a failure's message.
    std::string seen() const
    {
        std::string all;
        for (const auto& d : dialogs.seen)
            all += (d.objectName + QStringLiteral(": ") + d.text + QLatin1Char('\n')).toStdString();
        return all;
    }

    QStringList files() const { return QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System); }

    // Each window's Save As, as its File menu runs it.
    struct Window {
        const char* what;
        std::function<void()> save;
    };
    std::vector<Window> windows() const
    {
        return {{"prices window", [this] { chart->save(); }}, {"ladder", [this] { ladder->save(); }}};
    }

    QTemporaryDir dir;
    chart::ChartWindow* chart = nullptr;
    ladder::LadderWindow* ladder = nullptr;
};

TEST_F(Saving, AsANameWithoutSuffixAsksAboutTheFileItWouldReplaceAndKeepsItOnNo)
{
    const QString victim = path("victim.png");
    for (const Window& w : windows()) {
        SCOPED_TRACE(w.what);
        writeOld(victim);
        const QStringList before = files();

        // "victim" with PNG chosen writes victim.png: the question names it, and No keeps it.
        dialogs.clear();
        dialogs.leftOpen = QStringList{QLatin1String(toolkit::kSaveAsDialogName)};
        answerSaveAs(path("victim"), kPng);
        w.save();
        ASSERT_EQ(dialogs.seen.size(), 1u) << seen();
        EXPECT_EQ(dialogs.seen[0].objectName, QLatin1String(toolkit::kReplaceQuestionName));
        EXPECT_EQ(dialogs.seen[0].text,
                  QStringLiteral("The file \"%1\" already exists. Do you want to replace it?").arg(victim));
        EXPECT_EQ(contents(victim), kOld);
        EXPECT_EQ(files(), before);

        // Yes replaces it with the picture.
        dialogs.clear();
        dialogs.leftOpen << QLatin1String(toolkit::kReplaceQuestionName);
        answerSaveAs(path("victim"), kPng);
        answerReplaceYes();
        w.save();
        EXPECT_TRUE(dialogs.seen.empty()) << seen();
        EXPECT_TRUE(contents(victim).startsWith("\x89PNG"));
        EXPECT_EQ(files(), before);

        // "victim" with PDF chosen is a new file: nothing to ask.
        dialogs.clear();
        dialogs.leftOpen.removeAll(QLatin1String(toolkit::kReplaceQuestionName));
        answerSaveAs(path("victim"), kPdf);
        w.save();
        EXPECT_TRUE(dialogs.seen.empty()) << seen();
        EXPECT_TRUE(contents(path("victim.pdf")).startsWith("%PDF"));
        ASSERT_TRUE(QFile::remove(path("victim.pdf")));
        dialogs.leftOpen.clear();
    }
}

// A disk with room for 2 KiB more: every document is larger, so the new file is cut by the
// file system, as on a full disk. The old file stays byte for byte, nothing lies beside it and
// one warning names the file and the reason.
TEST_F(Saving, AFullDiskIsToldOnceAndLeavesTheOldFileAsItWas)
{
    constexpr rlim_t kRoom = 2048;
    struct Case {
        const char* what;
        const char* file;
        QString filter;
        std::function<void()> save;
    };
    const Case cases[] = {
        {"chart as PNG", "chart.png", kPng, [this] { chart->save(); }},
        {"chart as PDF", "chart.pdf", kPdf, [this] { chart->save(); }},
        {"ladder as PNG", "ladder.png", kPng, [this] { ladder->save(); }},
        {"ladder as PDF", "ladder.pdf", kPdf, [this] { ladder->save(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString file = path(c.file);
        // Written whole first, without the limit: the document is larger than the room left.
        dialogs.clear();
        dialogs.leftOpen = QStringList{QLatin1String(toolkit::kSaveAsDialogName)};
        answerSaveAs(file, c.filter);
        c.save();
        ASSERT_TRUE(dialogs.seen.empty()) << seen();
        ASSERT_GT(QFileInfo(file).size(), qint64(2 * kRoom));

        writeOld(file);
        const QStringList before = files();
        dialogs.clear();
        dialogs.leftOpen << QLatin1String(toolkit::kReplaceQuestionName);
        answerSaveAs(file, c.filter);
        answerReplaceYes();
        {
            FileSizeLimit full(kRoom);
            ASSERT_TRUE(full.active());
            c.save();
        }
        dialogs.leftOpen.clear();
        ASSERT_EQ(dialogs.seen.size(), 1u) << seen();
        EXPECT_EQ(dialogs.seen[0].text, QStringLiteral("The file \"%1\" could not be written: File too large.").arg(file));
        EXPECT_EQ(contents(file), kOld);
        EXPECT_EQ(files(), before) << "no new file left half written";
    }
}

// Every print into a file on a disk with 4 KiB left: the main window's File › Print, the
// prices window's and the ladder's. The page is made aside first, where the limit cuts it; the
// old file stays byte for byte, and with room again the same printer prints it whole.
TEST_F(Saving, PrintingIntoAFileOnAFullDiskKeepsTheOldFile)
{
    const QString file = path("page.pdf");
    const QString cut = QStringLiteral("The file \"%1\" could not be written: the temporary folder took only part of it.").arg(file);
    struct Case {
        const char* what;
        bool windowsPrinter; // the main window's own, kept for the run; else one of the test's
        // Prints into `file` with the printer given; the failure as the window tells it.
        std::function<QString(QPrinter&)> print;
    };
    const Case cases[] = {
        {"File › Print", true, [this](QPrinter&) {
             QApplication::setActiveWindow(form);
             dialogs.clear();
             form->Print1Click();
             QApplication::processEvents();
             return dialogs.seen.empty() ? QString() : dialogs.seen.back().text;
         }},
        {"prices window", false, [this](QPrinter& printer) { return chart->printTo(printer); }},
        {"ladder", false, [this](QPrinter& printer) { return ladder->printTo(printer); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeOld(file);
        const QStringList before = files();
        QPrinter own(QPrinter::HighResolution);
        QPrinter& printer = c.windowsPrinter ? form->printer() : own;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        QString failure;
        {
            FileSizeLimit full(4096);
            ASSERT_TRUE(full.active());
            failure = c.print(printer);
        }
        EXPECT_EQ(failure, cut);
        EXPECT_EQ(contents(file), kOld);
        EXPECT_EQ(files(), before);

        EXPECT_EQ(c.print(printer), QString());
        EXPECT_TRUE(contents(file).startsWith("%PDF"));
        EXPECT_TRUE(contents(file).trimmed().endsWith("%%EOF"));
    }
}

// What is no file is refused before a byte is written: a pipe with a reader finds nothing in
// it, a folder stays empty, and /dev/full is not tried.
TEST_F(Saving, ADeviceAPipeOrAFolderIsRefusedWithoutWriting)
{
    const QString fifo = path("pipe");
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const int reader = ::open(QFile::encodeName(fifo).constData(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    const QString folder = path("folder");
    ASSERT_TRUE(QDir().mkpath(folder));
    struct Case {
        QString file;
        QString reason;
    };
    const Case cases[] = {
        {QStringLiteral("/dev/full"), QStringLiteral("it is a device, not a file")},
        {fifo, QStringLiteral("it is a pipe, not a file")},
        {folder, QStringLiteral("it is a folder")},
    };
    for (const Case& c : cases) {
        const QString message = QStringLiteral("The file \"%1\" could not be written: %2.").arg(c.file, c.reason);
        EXPECT_EQ(chart->saveTo(c.file), message);
        EXPECT_EQ(ladder->saveTo(c.file), message);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(c.file);
        EXPECT_EQ(chart->printTo(printer), message);
        EXPECT_EQ(ladder->printTo(printer), message);
        // Chosen in Save As, the name is refused in the same words, with no question first.
        dialogs.clear();
        dialogs.leftOpen = QStringList{QLatin1String(toolkit::kSaveAsDialogName)};
        bool asked = false;
        toolkit::SaveAsRequest request{QStringLiteral("Save"), QStringLiteral("Prices"), QString(), toolkit::pictureAndDocument(),
                                       [&asked](QIODevice&, std::size_t) { return asked = true; }};
        EXPECT_FALSE(toolkit::saveAsTarget(chart, request, {c.file, 0}));
        EXPECT_FALSE(asked) << "nothing was made for it";
        ASSERT_EQ(dialogs.seen.size(), 1u) << seen();
        EXPECT_EQ(dialogs.seen[0].text, message);
    }
    char byte = 0;
    EXPECT_LE(::read(reader, &byte, 1), 0) << "nothing reached the pipe";
    ::close(reader);
    EXPECT_TRUE(QDir(folder).isEmpty());
}

} // namespace
