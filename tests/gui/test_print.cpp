// File > Print: the page printed in paper colours (checked on the rasterised PDF), the screen
// colours back afterwards, the five-day refresh with its own colouring, and failed prints.
#include "toolkit/AppInfo.h"
#include "toolkit/Palette.h"
#include "support/Harness.h"

#include "toolkit/Picture.h"

#include <QAbstractSpinBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QHash>
#include <QImage>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <map>
#include <unistd.h>

namespace {

using testing_support::WindowTest;
namespace colour = toolkit::colour;

const char* const kPages[] = {"TabSheet1", "TabSheet2", "TabSheet3", "TabSheet4",
                               "TabSheet5", "TabSheet6", "TabSheet7"};
const char* const kFiveDayResults[] = {"MATOTAL", "Percent1", "MATOTALb", "Percent1b"};

bool isFiveDayResult(const QString& name)
{
    for (const char* r : kFiveDayResults)
        if (name == QLatin1String(r))
            return true;
    return false;
}

// Everything printing may touch, as the screen shows it: every label's font, every panel's and
// input box's background, and every text and date a trader typed.
struct ScreenState {
    std::map<QString, QColor> fonts;
    std::map<QString, QColor> backgrounds;
    std::map<QString, QString> inputs;
};

// Sees whether the window is repainted on the screen while the pages are in paper colours.
class PaperOnScreenWatch : public QObject {
public:
    PaperOnScreenWatch(QWidget* form, QWidget* panel) : form_(form), panel_(panel)
    {
        qApp->installEventFilter(this);
    }
    ~PaperOnScreenWatch() override { qApp->removeEventFilter(this); }
    int repaintsInPaper = 0;
    int repaintsSeen = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == form_ && event->type() == QEvent::UpdateRequest) {
            ++repaintsSeen;
            if (toolkit::background(panel_) == colour::white)
                ++repaintsInPaper;
        }
        return false;
    }

private:
    QWidget* form_;
    QWidget* panel_;
};

bool isGrey(QRgb p) { return qAbs(qRed(p) - qGreen(p)) < 48 && qAbs(qGreen(p) - qBlue(p)) < 48 && qAbs(qRed(p) - qBlue(p)) < 48; }
bool isWhite(QRgb p) { return qRed(p) > 245 && qGreen(p) > 245 && qBlue(p) > 245; }
bool isYellowish(QRgb p) { return qRed(p) > 160 && qGreen(p) > 160 && qBlue(p) < 110; }
int luminance(QRgb p) { return qGray(p); }

// The colour that covers most of a region.
QRgb dominant(const QImage& img, const QRect& r)
{
    QHash<QRgb, int> count;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            ++count[img.pixel(x, y)];
    QRgb best = 0;
    int most = -1;
    for (auto it = count.cbegin(); it != count.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            best = it.key();
        }
    return best;
}

class Print : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        // KEEP_PRINTS=1 keeps the PDFs and rasters to look at.
        dir.setAutoRemove(qEnvironmentVariableIsEmpty("KEEP_PRINTS"));
    }

    QString pdfPath(const QString& name) const { return dir.filePath(name + ".pdf"); }

    void printTo(const QString& path)
    {
        QPrinter& p = form->printer();
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(path);
        form->Print1Click();
    }

    // The printer that the system hands out when no printer is installed: PDF with no file.
    void printWithoutPrinter()
    {
        QPrinter& p = form->printer();
        p.setOutputFileName(QString());
        p.setOutputFormat(QPrinter::PdfFormat);
        ASSERT_TRUE(p.outputFileName().isEmpty());
        form->Print1Click();
    }

    static int pageCount(const QString& pdf)
    {
        QProcess info;
        info.start(QStringLiteral("pdfinfo"), {pdf});
        if (!info.waitForFinished(30000) || info.exitCode() != 0)
            return -1;
        for (const QString& line : QString::fromUtf8(info.readAllStandardOutput()).split('\n'))
            if (line.startsWith(QLatin1String("Pages:")))
                return line.mid(6).trimmed().toInt();
        return -1;
    }

    QImage rasterise(const QString& pdf, int dpi)
    {
        const QString prefix = dir.filePath(QStringLiteral("raster"));
        QProcess::execute(QStringLiteral("pdftoppm"),
                          {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"),
                           QStringLiteral("-singlefile"), pdf, prefix});
        return QImage(prefix + ".png").convertToFormat(QImage::Format_RGB32);
    }

    // Where a rectangle of the page control lands in the raster: the picture starts at the
    // top-left corner of the printable page and keeps its screen size in inches.
    QRect onPaper(const QRect& inPageControl, int dpi) const
    {
        const QRectF page = form->printer().pageRect(QPrinter::Inch);
        const double k = double(dpi) / form->logicalDpiX();
        const QPointF origin = page.topLeft() * dpi;
        return QRectF(origin.x() + inPageControl.x() * k, origin.y() + inPageControl.y() * k,
                      inPageControl.width() * k, inPageControl.height() * k)
            .toAlignedRect();
    }

    QRect inPageControl(const QWidget* w) const
    {
        return QRect(w->mapTo(form->pageControl(), QPoint(0, 0)), w->size());
    }

    ScreenState screenState() const
    {
        ScreenState s;
        for (const char* name : kPages) {
            QWidget* page = find(name);
            if (!page)
                continue;
            for (QLabel* l : page->findChildren<QLabel*>()) {
                if (!qobject_cast<const toolkit::Picture*>(l) && !l->objectName().isEmpty())
                    s.fonts[l->objectName()] = toolkit::fontColour(l);
            }
            for (QFrame* f : page->findChildren<QFrame*>(QString(), Qt::FindDirectChildrenOnly))
                s.backgrounds[f->objectName()] = toolkit::background(f);
            for (QWidget* w : page->findChildren<QWidget*>()) {
                if ((qobject_cast<const toolkit::PriceEdit*>(w) || qobject_cast<const toolkit::DatePicker*>(w)))
                    s.backgrounds[w->objectName()] = toolkit::background(w);
                if (auto* e = qobject_cast<QLineEdit*>(w); e && !e->objectName().isEmpty())
                    s.inputs[e->objectName()] = e->text();
                if (auto* d = qobject_cast<QDateEdit*>(w))
                    s.inputs[d->objectName()] = d->date().toString(Qt::ISODate);
            }
        }
        return s;
    }

    void pressStrip(const char* name)
    {
        if (auto* strip = find<QPushButton>(name))
            strip->click();
    }

    QColor font(const char* name) const
    {
        QWidget* w = find(name);
        return w ? toolkit::fontColour(w) : QColor();
    }

    void typeFiveDay(const char* suffix, const QStringList& closes)
    {
        for (int d = 0; d < closes.size(); ++d)
            type(QByteArray("MA").append(QByteArray::number(d + 1)).append(suffix).constData(),
                 closes[d]);
    }

    // Five rising closes into a five-day set ("" or "b"): the average 12.00, lime (the last close
    // stands above it); the STF value 0.143, yellow.
    void typeRisingCloses(const char* suffix) { typeFiveDay(suffix, {"10", "11", "12", "13", "14"}); }

    // The one window seen since the last clear is the error box with this message.
    void expectErrorBox(const QString& message)
    {
        ASSERT_EQ(dialogs.seen.size(), 1u);
        EXPECT_EQ(dialogs.seen[0].objectName, "ErrorBox");
        EXPECT_EQ(dialogs.seen[0].title, toolkit::appTitle());
        EXPECT_EQ(dialogs.seen[0].text, message);
    }

    QTemporaryDir dir;
};

// Prints from the Risk page, open from the start: the page whose five-day sets refresh after a
// printout and whose width decides what the printout shows.
class RiskPagePrint : public Print {
protected:
    void SetUp() override
    {
        Print::SetUp();
        openPage("TabSheet7");
    }
};

// Every page, printed as the open page: white panel, black captions, white boxes, one page in
// the PDF. The projection grids are filled first, so their results are on paper too.
TEST_F(Print, EveryPagePrintsInPaperColoursOnOnePage)
{
    typeAll({{"UInputLow", "10"}, {"UInputHigh", "20"}});
    openPage("TabSheet2");
    typeAll({{"DInputHigh", "20"}, {"DInputLow", "10"}});
    const int dpi = 150;
    for (const char* name : kPages) {
        SCOPED_TRACE(name);
        openPage(name);
        const QString pdf = pdfPath(QLatin1String(name));
        printTo(pdf);
        ASSERT_TRUE(QFile::exists(pdf));
        EXPECT_EQ(pageCount(pdf), 1);
        const QImage img = rasterise(pdf, dpi);
        ASSERT_FALSE(img.isNull());

        auto* page = find(name);
        auto* panel = page->findChild<QFrame*>(QString(), Qt::FindDirectChildrenOnly);
        ASSERT_TRUE(panel);
        // What the window shows of the page: cut at its current width.
        const QRect shown = inPageControl(page).intersected(form->pageControl()->rect());
        const QRect panelOnPaper = onPaper(shown, dpi).intersected(img.rect());
        EXPECT_TRUE(isWhite(dominant(img, panelOnPaper)));

        int captionsChecked = 0;
        for (QLabel* l : panel->findChildren<QLabel*>()) {
            if (qobject_cast<const toolkit::Picture*>(l) || !l->isVisible() || l->text().trimmed().isEmpty())
                continue;
            const QRect r = inPageControl(l);
            if (!shown.contains(r))
                continue;
            SCOPED_TRACE(l->objectName().toStdString());
            const QRect p = onPaper(r, dpi).adjusted(1, 1, -1, -1).intersected(img.rect());
            int darkest = 255;
            bool coloured = false;
            for (int y = p.top(); y <= p.bottom(); ++y)
                for (int x = p.left(); x <= p.right(); ++x) {
                    const QRgb px = img.pixel(x, y);
                    darkest = qMin(darkest, luminance(px));
                    coloured = coloured || !isGrey(px);
                }
            EXPECT_LT(darkest, 110) << "caption not printed dark";
            EXPECT_FALSE(coloured) << "caption printed in colour";
            ++captionsChecked;
        }
        EXPECT_GT(captionsChecked, 0);

        for (QWidget* w : panel->findChildren<QWidget*>()) {
            if (!(qobject_cast<const toolkit::PriceEdit*>(w) || qobject_cast<const toolkit::DatePicker*>(w)) || !w->isVisible())
                continue;
            const QRect r = inPageControl(w);
            if (!shown.contains(r))
                continue;
            SCOPED_TRACE(w->objectName().toStdString());
            const QRect p = onPaper(r, dpi).adjusted(3, 3, -3, -3).intersected(img.rect());
            EXPECT_TRUE(isWhite(dominant(img, p)));
            int yellow = 0;
            for (int y = p.top(); y <= p.bottom(); ++y)
                for (int x = p.left(); x <= p.right(); ++x)
                    yellow += isYellowish(img.pixel(x, y));
            EXPECT_EQ(yellow, 0);
        }
    }
}

// The picture has its screen size and sits at the page's top-left corner: the ink on the page
// (the panel's frame, the tab strip and the window's grey beside it) spans exactly the page
// control's screen size, and nothing is drawn outside it.
TEST_F(Print, PictureHasItsScreenSizeAtTheTopLeftOfThePage)
{
    const int dpi = 192;
    // Landscape, as Print Setup could choose, so that the wide window fits the paper.
    form->printer().setPageOrientation(QPageLayout::Landscape);
    for (int width : {TCalcForm::kNarrowWidth, TCalcForm::kWideWidth}) {
        SCOPED_TRACE(width);
        form->setOuterWidth(width);
        QApplication::processEvents();
        const QString pdf = pdfPath(QStringLiteral("size%1").arg(width));
        printTo(pdf);
        const QImage img = rasterise(pdf, dpi);
        ASSERT_FALSE(img.isNull());
        QRect ink;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (!isWhite(img.pixel(x, y)))
                    ink |= QRect(x, y, 1, 1);
        const QRect area = onPaper(form->pageControl()->rect(), dpi);
        const int tolerance = dpi / 96 * 2;
        EXPECT_NEAR(ink.left(), area.left(), tolerance);
        EXPECT_NEAR(ink.top(), area.top(), tolerance);
        EXPECT_NEAR(ink.right(), area.right(), tolerance);
        EXPECT_NEAR(ink.bottom(), area.bottom(), tolerance);
    }
}

// The narrow window prints the left part of a page only; the wide one shows the five-day and
// STF ratio calculators too.
TEST_F(RiskPagePrint, PrintsWhatTheWindowWidthShows)
{
    const int dpi = 150;
    QLabel* title = find<QLabel>("Lbl5DMA");
    ASSERT_TRUE(title);
    for (int width : {TCalcForm::kNarrowWidth, TCalcForm::kWideWidth}) {
        SCOPED_TRACE(width);
        form->setOuterWidth(width);
        QApplication::processEvents();
        const QString pdf = pdfPath(QStringLiteral("width%1").arg(width));
        printTo(pdf);
        const QImage img = rasterise(pdf, dpi);
        ASSERT_FALSE(img.isNull());
        const QRect p = onPaper(inPageControl(title), dpi).intersected(img.rect());
        int dark = 0;
        for (int y = p.top(); y <= p.bottom(); ++y)
            for (int x = p.left(); x <= p.right(); ++x)
                dark += luminance(img.pixel(x, y)) < 110;
        if (width == TCalcForm::kNarrowWidth)
            EXPECT_EQ(dark, 0);
        else
            EXPECT_GT(dark, 20);
    }
}

// After printing, every panel, box and label shows its screen colour again, whichever page
// was printed, and nothing a trader typed has changed. The screen never repaints in paper
// colours on the way.
TEST_F(Print, ScreenColoursComeBackAndInputsStay)
{
    typeAll({{"UInputLow", "10"}, {"UInputHigh", "20"}});
    openPage("TabSheet7");
    type("MAD1", "50");
    type("MAD2", "40");
    pressStrip("Button6");
    type("MA1", "12");
    openPage("TabSheet1");
    type("USymbol", "IBM");
    QApplication::processEvents();
    const ScreenState before = screenState();
    ASSERT_GT(before.fonts.size(), 300u);
    for (const char* name : {"TabSheet1", "TabSheet5", "TabSheet7"}) {
        SCOPED_TRACE(name);
        openPage(name);
        PaperOnScreenWatch watch(form, find("Panel1"));
        printTo(pdfPath(QLatin1String(name)));
        QApplication::processEvents();
        EXPECT_EQ(watch.repaintsInPaper, 0);
        EXPECT_GT(watch.repaintsSeen, 0);
        const ScreenState after = screenState();
        EXPECT_EQ(after.inputs, before.inputs);
        EXPECT_EQ(after.backgrounds, before.backgrounds);
        // What the window paints: black panel, yellow boxes and pickers.
        const QImage shot = form->pageControl()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QWidget* page = find(name);
        QWidget* panel = page->findChild<QFrame*>(QString(), Qt::FindDirectChildrenOnly);
        EXPECT_EQ(QColor(dominant(shot, inPageControl(panel).intersected(shot.rect()))), colour::black);
        int boxesSeen = 0;
        for (QWidget* w : panel->findChildren<QWidget*>()) {
            const QRect r = inPageControl(w).adjusted(3, 3, -3, -3);
            if (!(qobject_cast<const toolkit::PriceEdit*>(w) || qobject_cast<const toolkit::DatePicker*>(w)) || !w->isVisible() || !shot.rect().contains(r))
                continue;
            EXPECT_EQ(QColor(dominant(shot, r)), colour::yellow) << w->objectName().toStdString();
            ++boxesSeen;
        }
        EXPECT_GT(boxesSeen, 0);
        for (const auto& [name, colour] : before.fonts) {
            if (isFiveDayResult(name))
                continue;
            EXPECT_EQ(after.fonts.at(name), colour) << name.toStdString();
        }
    }
    EXPECT_TRUE(dialogs.seen.empty());
}

// A sample of the design's screen colours on every page, as the restore puts them back.
TEST_F(RiskPagePrint, RestoredLabelsShowTheDesignColours)
{
    struct Sample {
        const char* label;
        QColor colour;
    };
    const Sample samples[] = {
        {"LblUTrend", colour::lime},   {"UT2424", colour::lime},    {"UB24", colour::white},
        {"LblU24", colour::red},       {"LblU236", colour::aqua},   {"LblUSymbol", colour::white},
        {"LblDDown", colour::red},     {"DT202000", colour::red},   {"LblD200", colour::lime},
        {"LblD2000", colour::aqua},    {"DB200", colour::white},
        {"LblRTitle", colour::lime},   {"P2", colour::lime},        {"P1", colour::yellow},
        {"LblProject", colour::aqua},  {"LblRSym", colour::white},  {"P3", colour::red},
        {"Lbl5DMA", colour::yellow},   {"MD", colour::yellow},      {"MDD", colour::lime},
        {"LblStop", colour::red},      {"LblRHighb", colour::aqua},
        {"LblU50Phen", colour::lime},  {"Lbl50UGapHigh", colour::lime}, {"LblU50Symbol", colour::white},
        {"LblU50GapHigh", colour::aqua}, {"LblD50Phen", colour::red}, {"LblD50Symbol", colour::white},
        {"LblD501236", colour::aqua},  {"DDP", colour::yellow},     {"R124", colour::yellow},
        {"P1Date13", colour::yellow},  {"LblDD113", colour::aqua},  {"LblDR236", colour::aqua},
        {"LblDRSymbol", colour::white}, {"SCTitle", colour::lime},  {"S05", colour::lime},
        {"Lbl05", colour::aqua},       {"LBL135", colour::aqua},    {"SCSCapital", colour::aqua},
        {"NoSH", colour::yellow},
    };
    const struct Box {
        const char* name;
        QColor colour;
    } boxes[] = {{"UInputLow", colour::yellow}, {"DInputLow", colour::yellow},
                 {"MA5b", colour::yellow},      {"MAD2b", colour::yellow},
                 {"FDHInputHigh2", colour::yellow}, {"DateTimePicker2", colour::yellow},
                 {"PlanA3a", colour::yellow},   {"Panel1", colour::black},
                 {"Panel2", colour::black},     {"Panel3", colour::black},
                 {"Panel5", colour::black},     {"Panel6", colour::black},
                 {"Panel7", colour::black},     {"Panel8", colour::black}};
    printTo(pdfPath(QStringLiteral("sample")));
    for (const Sample& s : samples)
        EXPECT_EQ(font(s.label), s.colour) << s.label;
    for (const Box& b : boxes) {
        QWidget* w = find(b.name);
        ASSERT_TRUE(w);
        EXPECT_EQ(toolkit::background(w), b.colour) << b.name;
    }
}

// The five-day refresh of both sets: the average lime above, red below, black when level; the
// STF value black below 0.0001 and yellow above.
TEST_F(RiskPagePrint, FiveDayRefreshColoursBothSets)
{
    struct Case {
        QStringList closes; // empty: the boxes as at start
        const char* average;
        QColor averageColour;
        const char* stf;
        QColor stfColour;
    };
    const Case cases[] = {
        {{}, "0.00", colour::black, "0.000", colour::black},
        {{"10", "11", "12", "13", "14"}, "12.00", colour::lime, "0.143", colour::yellow},
        {{"14", "13", "12", "11", "10"}, "12.00", colour::red, "0.167", colour::yellow},
        {{"20", "20", "20", "20", "20"}, "20.00", colour::black, "0.000", colour::black},
        {{"25.1", "25.3", "24.9", "25.6", "26.2"}, "25.42", colour::lime, "0.030", colour::yellow},
    };
    for (const char* suffix : {"", "b"}) {
        const QByteArray average = QByteArray("MATOTAL") + suffix;
        const QByteArray stf = QByteArray("Percent1") + suffix;
        const char* other = *suffix ? "" : "b";
        for (const Case& c : cases) {
            SCOPED_TRACE(c.closes.join(' ').toStdString() + " set " + suffix);
            typeFiveDay(suffix, c.closes.isEmpty() ? QStringList(5, "0") : c.closes);
            typeFiveDay(other, QStringList(5, "0"));
            printTo(pdfPath(QStringLiteral("refresh")));
            EXPECT_EQ(text(average.constData()), c.average);
            EXPECT_EQ(font(average.constData()), c.averageColour);
            EXPECT_EQ(text(stf.constData()), c.stf);
            EXPECT_EQ(font(stf.constData()), c.stfColour);
            // The other set is refreshed from its own boxes.
            EXPECT_EQ(text((QByteArray("MATOTAL") + other).constData()), "0.00");
            EXPECT_EQ(font((QByteArray("Percent1") + other).constData()), colour::black);
        }
    }
    EXPECT_TRUE(dialogs.seen.empty());
}

// A press after a printout writes its STF value in the printout's black; the next printout
// makes it yellow again.
TEST_F(RiskPagePrint, LaterFiveDayPressKeepsTheStfLabelBlack)
{
    printTo(pdfPath(QStringLiteral("first")));
    ASSERT_EQ(font("Percent1"), colour::black);
    typeRisingCloses("");
    pressStrip("Button4");
    EXPECT_EQ(text("Percent1"), "0.143");
    EXPECT_EQ(font("Percent1"), colour::black);
    EXPECT_EQ(font("MATOTAL"), colour::lime);
    typeFiveDay("", {"14", "13", "12", "11", "10"});
    pressStrip("Button4");
    EXPECT_EQ(text("Percent1"), "0.167");
    EXPECT_EQ(font("Percent1"), colour::black);
    EXPECT_EQ(font("MATOTAL"), colour::red);
    printTo(pdfPath(QStringLiteral("second")));
    EXPECT_EQ(font("Percent1"), colour::yellow);
    EXPECT_EQ(font("MATOTAL"), colour::red);
}

// A box that does not convert stops the refresh with the invalid-number message: the page is
// printed and the screen is back, the failing set and any set after it keep their captions in
// the black of paper.
TEST_F(RiskPagePrint, BadFiveDayBoxStopsTheRefresh)
{
    typeRisingCloses("");
    typeRisingCloses("b");
    pressStrip("Button4");
    pressStrip("Button10");
    ASSERT_EQ(text("MATOTALb"), "12.00");

    struct Case {
        const char* box;
        const char* text;
        const char* message;
        bool firstRefreshed;
    };
    const Case cases[] = {
        {"MA3", "12a", "'12a' is not a valid floating point value.", false},
        {"MA5b", "", "'' is not a valid floating point value.", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        typeFiveDay("", {"14", "13", "12", "11", "10"});
        typeFiveDay("b", {"14", "13", "12", "11", "10"});
        type(c.box, c.text);
        dialogs.clear();
        const QString pdf = pdfPath(QLatin1String(c.box));
        printTo(pdf);
        EXPECT_EQ(pageCount(pdf), 1);
        ASSERT_NO_FATAL_FAILURE(expectErrorBox(QLatin1String(c.message)));
        if (c.firstRefreshed) {
            EXPECT_EQ(font("MATOTAL"), colour::red);
            EXPECT_EQ(font("Percent1"), colour::yellow);
            EXPECT_EQ(text("Percent1"), "0.167");
        } else {
            EXPECT_EQ(font("MATOTAL"), colour::black);
            EXPECT_EQ(font("Percent1"), colour::black);
            EXPECT_EQ(text("Percent1"), "0.143");
        }
        EXPECT_EQ(text("MATOTALb"), "12.00");
        EXPECT_EQ(text("Percent1b"), "0.143");
        EXPECT_EQ(font("MATOTALb"), colour::black);
        EXPECT_EQ(font("Percent1b"), colour::black);
        EXPECT_EQ(font("Lbl5DMA"), colour::yellow);
        EXPECT_EQ(toolkit::background(find("Panel8")), colour::black);
        EXPECT_EQ(toolkit::background(find(c.box)), colour::yellow);
    }

    // A zero divisor (c5 = 0 above a negative average) stops the refresh after the average and
    // the STF value's first write; the second set is not refreshed and keeps its captions.
    typeFiveDay("", {"-5", "-5", "-5", "-5", "0"});
    typeFiveDay("b", {"20", "20", "20", "20", "20"});
    dialogs.clear();
    printTo(pdfPath(QStringLiteral("zero")));
    ASSERT_NO_FATAL_FAILURE(expectErrorBox(QStringLiteral("Floating point division by zero.")));
    EXPECT_EQ(text("MATOTAL"), "-4.00");
    EXPECT_EQ(font("MATOTAL"), colour::lime);
    EXPECT_EQ(text("Percent1"), "0.000");
    EXPECT_EQ(font("Percent1"), colour::black);
    EXPECT_EQ(text("MATOTALb"), "12.00");
    EXPECT_EQ(text("Percent1b"), "0.143");
    EXPECT_EQ(font("MATOTALb"), colour::black);
    EXPECT_EQ(font("Percent1b"), colour::black);
}

// No printer, or a file that cannot be written: the message is shown over the window in its
// screen colours, which stay, and the five-day refresh still runs.
TEST_F(RiskPagePrint, FailedPrintShowsTheMessageAndRestoresTheScreen)
{
    struct Case {
        const char* what;
        QString file; // empty: no printer at all
        QString message;
    };
    const Case cases[] = {
        {"no printer", QString(), "There is no default printer currently selected."},
        {"unwritable file", "/nonexistent-folder/out.pdf",
         "The file \"/nonexistent-folder/out.pdf\" could not be written: No such file or directory."},
    };
    openPage("TabSheet1");
    typeAll({{"UInputLow", "10"}, {"UInputHigh", "20"}});
    openPage("TabSheet7");
    typeRisingCloses("");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ScreenState before = screenState();
        dialogs.clear();
        PaperOnScreenWatch watch(form, find("Panel1"));
        if (c.file.isEmpty()) {
            printWithoutPrinter();
        } else {
            printTo(c.file);
            EXPECT_FALSE(QFile::exists(c.file));
        }
        QApplication::processEvents();
        ASSERT_NO_FATAL_FAILURE(expectErrorBox(c.message));
        EXPECT_EQ(watch.repaintsInPaper, 0);
        const ScreenState after = screenState();
        EXPECT_EQ(after.backgrounds, before.backgrounds);
        EXPECT_EQ(after.inputs, before.inputs);
        for (const auto& [name, colour] : before.fonts) {
            if (!isFiveDayResult(name)) {
                EXPECT_EQ(after.fonts.at(name), colour) << name.toStdString();
            }
        }
        EXPECT_EQ(text("MATOTAL"), "12.00");
        EXPECT_EQ(font("MATOTAL"), colour::lime);
        EXPECT_EQ(font("Percent1"), colour::yellow);
    }
    // The printer works again once it has somewhere to go.
    dialogs.clear();
    const QString pdf = pdfPath(QStringLiteral("after"));
    printTo(pdf);
    EXPECT_TRUE(dialogs.seen.empty());
    EXPECT_EQ(pageCount(pdf), 1);
}

// A name that is no file (a device such as /dev/full, a folder) is refused before anything is
// printed, and one that cannot be made is told with the system's reason: the error box says
// the file could not be written, nothing is reported as printed, and the screen and the
// five-day refresh are as after any failed print.
TEST_F(RiskPagePrint, AFileThatCannotBeWrittenIsReportedNotPrinted)
{
    ASSERT_TRUE(QFile::exists(QStringLiteral("/dev/full")));
    const QString folder = dir.filePath(QStringLiteral("a-folder"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString plain = dir.filePath(QStringLiteral("plain"));
    {
        QFile f(plain);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a folder");
    }
    struct Case {
        const char* what;
        QString file;
        QString message;
    };
    std::vector<Case> cases = {
        {"a device", QStringLiteral("/dev/full"),
         QStringLiteral("The file \"/dev/full\" could not be written: it is a device, not a file.")},
        {"a folder", folder, QStringLiteral("The file \"%1\" could not be written: it is a folder.").arg(folder)},
        {"under a plain file", plain + QStringLiteral("/out.pdf"),
         QStringLiteral("The file \"%1/out.pdf\" could not be written: Not a directory.").arg(plain)},
    };
    // Permissions bind every user but the superuser.
    const QString readOnly = dir.filePath(QStringLiteral("read-only.pdf"));
    if (geteuid() != 0) {
        QFile f(readOnly);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.close();
        ASSERT_TRUE(f.setPermissions(QFileDevice::ReadOwner));
        cases.push_back({"a read-only file", readOnly,
                         QStringLiteral("The file \"%1\" could not be written: Permission denied.").arg(readOnly)});
    }

    typeRisingCloses("");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ScreenState before = screenState();
        dialogs.clear();
        printTo(c.file);
        QApplication::processEvents();
        ASSERT_NO_FATAL_FAILURE(expectErrorBox(c.message));
        EXPECT_EQ(screenState().backgrounds, before.backgrounds);
        EXPECT_EQ(text("MATOTAL"), "12.00");
        EXPECT_EQ(font("MATOTAL"), colour::lime);
        EXPECT_EQ(form->printer().outputFileName(), c.file) << "the chosen file stays chosen";
    }
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_EQ(QDir(folder).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
    EXPECT_TRUE(QFileInfo(plain).isFile());

    // A file that can be written is printed whole.
    dialogs.clear();
    const QString pdf = pdfPath(QStringLiteral("written"));
    printTo(pdf);
    EXPECT_TRUE(dialogs.seen.empty());
    EXPECT_EQ(pageCount(pdf), 1);
}

} // namespace
