// Mode › Decimals through the real window and helixor-calc: the price pages' worked examples
// at 0, 2, 3, 5 and 8 decimals and "as the prices", the labels written again at once when the
// choice changes, a bar history quoted to five decimals switching to "as the prices", Copy
// Page, printing and the Price Ladder following the labels, and the choice kept for the next
// run.
#include "cases/DecimalCases.h"
#include "chart/ChartWindow.h"
#include "ladder/LadderWindow.h"
#include "process/CalcProcess.h"
#include "support/Harness.h"
#include "toolkit/Settings.h"
#include "zones/ConfluenceLevels.h"

#include <QAction>
#include <QClipboard>
#include <QFile>
#include <QImage>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QMenuBar>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <random>

using testing_support::openPricesAndWait;

namespace {

namespace sheets = core::sheets;
namespace decimals = core::decimals;

// The menu item of a count, or of "As the prices" (-1).
QByteArray itemName(int count)
{
    return count < 0 ? QByteArray("DecimalsAsPrices") : "Decimals" + QByteArray::number(count);
}

// A seeded random walk of daily bars quoted to `decimals`, as a broker exports it.
QString writeHistory(const QString& path, int decimals, double start, int bars = 300)
{
    std::mt19937 random(20261216u + unsigned(decimals));
    std::normal_distribution<double> step(0, 0.004);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return QString();
    QTextStream out(&file);
    out << "Date,Open,High,Low,Close,Volume\n";
    QDate day(2024, 1, 2);
    double close = start;
    for (int i = 0; i < bars; ++i, day = day.addDays(1)) {
        const double open = close * (1 + step(random));
        close = open * (1 + step(random));
        const double high = std::max(open, close) * (1 + std::fabs(step(random)));
        const double low = std::min(open, close) * (1 - std::fabs(step(random)));
        out << day.toString(Qt::ISODate);
        for (double p : {open, high, low, close})
            out << ',' << QString::number(p, 'f', decimals);
        out << ",1000\n";
    }
    return path;
}

class Decimals : public testing_support::WindowTest {
protected:
    void SetUp() override
    {
        // Each test starts from the standard two, whatever an earlier one chose.
        toolkit::settings::clearAll();
        WindowTest::SetUp();
    }

    void choose(int count)
    {
        QAction* item = form->action(itemName(count).constData());
        ASSERT_TRUE(item) << itemName(count).constData();
        item->trigger();
    }
    QString checkedItem() const
    {
        for (int n = -1; n <= decimals::kMost; ++n)
            if (form->action(itemName(n).constData())->isChecked())
                return QString::fromLatin1(itemName(n));
        return QString();
    }

    // Types a case into its set on its page, as a trader does, and presses ENTER.
    void press(const cases::DecimalCase& c)
    {
        const sheets::Set& set = c.sheet->sets[static_cast<std::size_t>(c.set)];
        openPage(c.sheet->page.toLatin1().constData());
        std::vector<std::pair<const char*, QString>> boxes;
        std::vector<QByteArray> names;
        for (const sheets::Box& box : set.inputs)
            names.push_back(box.name.toLatin1());
        for (std::size_t i = 0; i < names.size(); ++i)
            boxes.emplace_back(names[i].constData(), c.inputs[static_cast<qsizetype>(i)]);
        typeAll(boxes);
    }
    QString shown(const cases::DecimalCase& c, int result) const
    {
        const sheets::Set& set = c.sheet->sets[static_cast<std::size_t>(c.set)];
        return text(set.results[static_cast<std::size_t>(result)].name.toLatin1().constData()).trimmed();
    }
    void expectShown(const cases::DecimalCase& c, int decimals, const char* when)
    {
        for (const auto& cell : c.cells)
            EXPECT_EQ(shown(c, cell.result), c.text(cell, decimals))
                << when << ": result " << cell.result << " at " << decimals << " decimals";
    }

    QTemporaryDir dir;
};

// Mode › Decimals: 0 … 8 and "As the prices", one checked at a time, 2 at start; the items
// that were there keep their captions and shortcuts.
TEST_F(Decimals, MenuOfCountsWithTwoCheckedAtStart)
{
    QMenu* mode = form->menuBar()->findChild<QMenu*>(QStringLiteral("Mode1"));
    ASSERT_TRUE(mode);
    QMenu* menu = mode->findChild<QMenu*>(QStringLiteral("DecimalsMenu"));
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->title(), QStringLiteral("Decimals"));
    QStringList captions;
    for (QAction* a : menu->actions())
        if (!a->isSeparator())
            captions << a->text();
    EXPECT_EQ(captions, (QStringList{"0", "1", "2", "3", "4", "5", "6", "7", "8", "As the prices"}));
    EXPECT_EQ(checkedItem(), QStringLiteral("Decimals2"));
    EXPECT_EQ(form->decimals(), decimals::Choice::fixed(2));
    choose(5);
    EXPECT_EQ(checkedItem(), QStringLiteral("Decimals5"));
    choose(-1);
    EXPECT_EQ(checkedItem(), QStringLiteral("DecimalsAsPrices"));
    EXPECT_TRUE(form->decimals().asThePrices());
    EXPECT_EQ(form->action("StayOnTop1")->text(), QStringLiteral("Stay On Top"));
    EXPECT_EQ(form->action("PriceLadder1")->shortcut(), QKeySequence(Qt::Key_F7));
}

// Every row of the table on its page: pressed at the standard two, then each count chosen
// writes the labels again at once from the unrounded results, and a press at that count
// writes the same; "as the prices" writes as many decimals as were typed.
TEST_F(Decimals, WorkedExamplesAtEveryCountThroughTheWindow)
{
    for (const cases::DecimalCase& c : cases::decimalCases()) {
        SCOPED_TRACE(c.what);
        choose(2);
        press(c);
        expectShown(c, 2, "pressed");
        for (int n : cases::kDecimalCounts) {
            choose(n);
            expectShown(c, n, "chosen");
            press(c);
            expectShown(c, n, "pressed");
        }
        choose(-1);
        expectShown(c, c.typed, "as the prices");
        press(c);
        expectShown(c, c.typed, "as the prices, pressed");
    }
    EXPECT_TRUE(dialogs.seen.empty());
}

// Rewriting never brings back what a failed check emptied, nor touches money amounts.
TEST_F(Decimals, OnlyShownPriceLevelsAreWrittenAgain)
{
    openPage("TabSheet3");
    typeAll({{"FULInputLow1", "20"}, {"FUHInputHigh1", "15"}, {"FUlInputLow2", "17"}});
    ASSERT_EQ(dialogs.seen.size(), 1u); // reversal above the gap low: the set is emptied
    const QString emptied = text("Lbl50UGapHigh");
    openPage("TabSheet7");
    typeAll({{"PlanA", "10"}, {"PlanC", "9"}, {"PlanB", "13"}, {"PlanD", "100"}, {"PlanE", "5"}});
    enter("Button1");
    const QString risk = text("P3");
    ASSERT_EQ(risk, QStringLiteral("110.00"));
    choose(5);
    EXPECT_EQ(text("Lbl50UGapHigh"), emptied);
    EXPECT_EQ(text("P3"), risk);
}

// A bar history quoted to five decimals switches to "as the prices": the levels of its
// prices, and of any typed, come with five. The trader can set it back; a history at two
// decimals (with a data site's noise) leaves the choice alone.
TEST_F(Decimals, OpeningAFiveDecimalHistorySwitchesToAsThePrices)
{
    ASSERT_TRUE(dir.isValid());
    const QString stock = writeHistory(dir.filePath("stock.csv"), 2, 44.97);
    // A data site's 44.970001 for 44.97.
    QFile noisy(dir.filePath("noisy.csv"));
    ASSERT_TRUE(noisy.open(QIODevice::WriteOnly));
    noisy.write("Date,Open,High,Low,Close\n2024-01-02,44.970001,45.119999,44.5,45.0\n"
                "2024-01-03,45.0,45.509998,44.880001,45.25\n");
    noisy.close();
    for (const QString& path : {stock, noisy.fileName()}) {
        ASSERT_TRUE(openPricesAndWait(form, path)) << path.toStdString();
        EXPECT_EQ(form->historyDecimals(), 2);
        EXPECT_EQ(checkedItem(), QStringLiteral("Decimals2"));
    }

    ASSERT_TRUE(openPricesAndWait(form, writeHistory(dir.filePath("eurusd.csv"), 5, 1.0811)));
    EXPECT_EQ(form->historyDecimals(), 5);
    EXPECT_EQ(checkedItem(), QStringLiteral("DecimalsAsPrices"));
    activate();
    typeAll({{"UInputLow", "10"}, {"UInputHigh", "20"}});
    EXPECT_EQ(text("UB24"), QStringLiteral("17.64000"));
    // A yen pair opened next: three.
    ASSERT_TRUE(openPricesAndWait(form, writeHistory(dir.filePath("usdjpy.csv"), 3, 151.2)));
    EXPECT_EQ(text("UB24"), QStringLiteral("17.640"));
    choose(2);
    EXPECT_EQ(text("UB24"), QStringLiteral("17.64"));
    // The switch is the file's, not the trader's: the next run starts from what was chosen.
    choose(-1);
    ASSERT_TRUE(openPricesAndWait(form, writeHistory(dir.filePath("eurusd.csv"), 5, 1.0811)));
    EXPECT_EQ(toolkit::settings::priceDecimals.read(), QStringLiteral("auto"));
}

// A page filled from a five-decimal history keeps its five decimals when a stock is opened
// next; prices typed into it anew follow the history open now, and a count chosen in the menu
// is every page's.
TEST_F(Decimals, APageKeepsTheQuotingOfTheHistoryItWasFilledFrom)
{
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(openPricesAndWait(form, writeHistory(dir.filePath("eurusd.csv"), 5, 1.0811)));
    ASSERT_EQ(checkedItem(), QStringLiteral("DecimalsAsPrices"));
    chart::ChartWindow* chart = form->chartWindow();
    chart->setChoiceHandler([this](const chart::SwingChoice& c) { form->fillFromSwing(c); });
    QTest::mouseClick(chart->findChild<QPushButton*>(QStringLiteral("LatestSwing")), Qt::LeftButton);
    const bool up = form->pageControl()->currentWidget() == find("TabSheet1");
    const char* level = up ? "UB24" : "DB24";
    const QString filled = text(level);
    EXPECT_EQ(decimals::shownDecimals(filled.trimmed(), u"."), 5) << filled.toStdString();

    ASSERT_TRUE(openPricesAndWait(form, writeHistory(dir.filePath("stock.csv"), 2, 44.97)));
    EXPECT_EQ(form->historyDecimals(), 2);
    EXPECT_EQ(text(level), filled);
    choose(3);
    EXPECT_EQ(decimals::shownDecimals(text(level).trimmed(), u"."), 3);
    choose(-1);
    EXPECT_EQ(text(level), filled);

    activate();
    if (up)
        typeAll({{"UInputLow", "10"}, {"UInputHigh", "20"}});
    else
        typeAll({{"DInputHigh", "20"}, {"DInputLow", "10"}});
    EXPECT_EQ(text(level).trimmed(), up ? QStringLiteral("17.64") : QStringLiteral("12.36"));
    EXPECT_TRUE(dialogs.seen.empty());
}

// Copy Page and the printout carry what the labels show, at five decimals.
TEST_F(Decimals, CopyPageAndPrintWriteWhatTheLabelsShow)
{
    const cases::DecimalCase& eur = cases::decimalCases()[3];
    ASSERT_EQ(QString::fromLatin1(eur.what), QStringLiteral("up EURUSD"));
    choose(5);
    press(eur);
    QGuiApplication::clipboard()->clear();
    form->CopyPage1Click();
    const QStringList lines = QGuiApplication::clipboard()->text().split(QLatin1Char('\n'));
    ASSERT_GE(lines.size(), 14);
    EXPECT_EQ(lines[1], QStringLiteral("LOW\t1.08110\tBOUNCE\t1.10463\t1.10013\t1.09650\t1.09287\t1.08769\t"
                                       "1.07383\t1.06933\t1.06570\t1.06207\t1.05689\t1.05030"));
    const QStringList row = lines[11].split(QLatin1Char('\t')); // the 1.618 row
    EXPECT_EQ(row.value(2), QStringLiteral("1.618"));
    EXPECT_EQ(row.value(3), QStringLiteral("1.15447"));

    ASSERT_TRUE(dir.isValid());
    const QString pdf = dir.filePath("five.pdf");
    QPrinter& printer = form->printer();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    form->Print1Click();
    const int dpi = 150;
    QProcess::execute(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"),
                                                   QStringLiteral("-singlefile"), pdf, dir.filePath("five")});
    const QImage paper = QImage(dir.filePath("five.png")).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(paper.isNull());
    // The printout is a picture: each result's ink on paper spans the width of the text its
    // label shows (five decimals), not that of a two-decimal text.
    const QPointF origin = form->printer().pageRect(QPrinter::Inch).topLeft() * dpi;
    const double k = double(dpi) / form->logicalDpiX();
    for (const char* name : {"UB24", "UB79", "UT241618", "UT791618"}) {
        SCOPED_TRACE(name);
        const QLabel* label = find<QLabel>(name);
        ASSERT_EQ(decimals::shownDecimals(label->text(), u"."), 5);
        const QRect r(label->mapTo(form->pageControl(), QPoint(0, 0)), label->size());
        const QRect p = QRectF(origin.x() + r.x() * k, origin.y() + r.y() * k, r.width() * k, r.height() * k)
                            .toAlignedRect()
                            .intersected(paper.rect());
        int left = p.right(), right = p.left();
        for (int y = p.top(); y <= p.bottom(); ++y)
            for (int x = p.left(); x <= p.right(); ++x)
                if (qGray(paper.pixel(x, y)) < 128) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        const double ink = right - left + 1;
        const double five = label->fontMetrics().horizontalAdvance(label->text()) * k;
        const double two = label->fontMetrics().horizontalAdvance(label->text().chopped(3)) * k;
        EXPECT_NEAR(ink, five, five * 0.12) << "two decimals would be " << two;
    }
}

// At many decimals the labels still show their whole text without covering a neighbour: a
// grid cell stays clear of the cell on its left, a gap result of its caption. In the wide
// window, the grids' every column. (HELIXOR_SHOTS names a folder for pictures to look at.)
TEST_F(Decimals, LabelsFitTheirCellsAtManyDecimals)
{
    form->action("Expand1")->trigger();
    const QString shots = qEnvironmentVariable("HELIXOR_SHOTS");
    for (int n : {5, 8}) {
        choose(n);
        for (const cases::DecimalCase& c : cases::decimalCases())
            press(c);
        for (const char* sheet : {"TabSheet1", "TabSheet2", "TabSheet3", "TabSheet4"}) {
            SCOPED_TRACE(sheet);
            openPage(sheet);
            if (!shots.isEmpty())
                form->grab().save(QStringLiteral("%1/%2-%3.png").arg(shots, QLatin1String(sheet)).arg(n));
        }
        for (core::projection::Trend trend : {core::projection::Trend::Up, core::projection::Trend::Down}) {
            const sheets::Set& set = sheets::trend(trend).sets[0];
            const auto label = [&](int result) {
                return find<QLabel>(set.results[std::size_t(result)].name.toLatin1().constData());
            };
            for (int row = -1; row < core::projection::kRows; ++row)
                for (int column = 0; column < core::projection::kColumns; ++column) {
                    const int result = row < 0 ? core::projection::bounceIndex(column)
                                               : core::projection::cellIndex(column, row);
                    const QLabel* l = label(result);
                    SCOPED_TRACE(l->objectName().toStdString() + " " + l->text().toStdString());
                    EXPECT_EQ(decimals::shownDecimals(l->text(), u"."), n);
                    EXPECT_GE(l->width(), l->fontMetrics().horizontalAdvance(l->text()));
                    if (column > 0) {
                        const int left = row < 0 ? core::projection::bounceIndex(column - 1)
                                                 : core::projection::cellIndex(column - 1, row);
                        EXPECT_LT(label(left)->geometry().right(), l->geometry().left());
                    }
                }
        }
        // A gap page's results beside their captions, both sets.
        const std::pair<const char*, const char*> beside[] = {
            {"LblU50GapHigh", "Lbl50UGapHigh"}, {"LblUCenter", "Lbl50UCenter"}, {"LblU50GapLow", "Lbl50UGapLow"},
            {"LblD50b1236", "Lbl50DGapHighb"},  {"LblD50b000", "Lbl50DGapCenterb"}, {"LblD50b236", "Lbl50DGapLowb"}};
        for (const auto& [caption, result] : beside) {
            const QLabel* l = find<QLabel>(result);
            SCOPED_TRACE(l->objectName().toStdString() + " " + l->text().toStdString());
            EXPECT_EQ(decimals::shownDecimals(l->text(), u"."), n);
            EXPECT_GE(l->width(), l->fontMetrics().horizontalAdvance(l->text()));
            EXPECT_LT(find<QLabel>(caption)->geometry().right(), l->geometry().left());
        }
    }
}

// The Price Ladder lists the levels as the labels show them, and the middle of a cluster with
// as many decimals; it follows a change of the decimals at once.
TEST_F(Decimals, PriceLadderFollowsTheLabels)
{
    press(cases::decimalCases()[3]); // EURUSD, at the standard two
    press(cases::decimalCases()[8]); // and a gap of EURUSD: a second source, whose levels meet the first's
    form->action("PriceLadder1")->trigger();
    ladder::LadderWindow* ladder = form->priceLadder();
    ASSERT_TRUE(ladder);
    ladder->setTolerance(zones::confluence::Tolerance::absolute(0.0005));
    ASSERT_FALSE(ladder->priceRows().empty());
    EXPECT_EQ(ladder->priceRows().front()[1].size(), 4) << ladder->priceRows().front()[1].toStdString();
    choose(5);
    const std::vector<QStringList> rows = ladder->priceRows();
    ASSERT_FALSE(rows.empty());
    for (const QStringList& r : rows)
        for (int column : {1, 2, 3})
            EXPECT_EQ(decimals::shownDecimals(r[column], u"."), 5) << r.join(' ').toStdString();
}

// The prices chart writes its prices as the pages do: the readout's open, high, low and
// close, the crosshair's price, the note of the chosen swing and the captions of its levels
// follow the file's five decimals on opening it, and every count chosen after.
TEST_F(Decimals, PricesChartFollowsTheChoice)
{
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(openPricesAndWait(form, writeHistory(dir.filePath("eurusd.csv"), 5, 1.0811)));
    chart::ChartWindow* chart = form->chartWindow();
    ASSERT_TRUE(chart);
    chart::ChartView* view = chart->view();
    ASSERT_TRUE(chart->chooseLatestSwing());
    const QRegularExpression number(QStringLiteral("-?\\d+(\\.\\d+)?"));
    const auto expectAt = [&](int count, const char* when) {
        SCOPED_TRACE(when);
        EXPECT_EQ(chart->priceDecimals(), count);
        // "date   O 1.08110   H …   V 1000": the four prices between the date and the volume.
        const QString readout = view->readout();
        const QString prices = readout.mid(readout.indexOf(QStringLiteral("O "))).section(QStringLiteral("   V"), 0, 0);
        int seen = 0;
        for (auto it = number.globalMatch(prices); it.hasNext(); ++seen)
            EXPECT_EQ(decimals::shownDecimals(it.next().captured(), u"."), count) << readout.toStdString();
        EXPECT_EQ(seen, 4) << readout.toStdString();
        // The note: "Down from 1.12928 on 29 Sep 2024 to 1.07202 on 26 Oct 2024."
        const QString note = chart->note();
        const QRegularExpressionMatch swing =
            QRegularExpression(QStringLiteral("from (\\S+) on .* to (\\S+) on ")).match(note);
        ASSERT_TRUE(swing.hasMatch()) << note.toStdString();
        EXPECT_EQ(decimals::shownDecimals(swing.captured(1), u"."), count) << note.toStdString();
        EXPECT_EQ(decimals::shownDecimals(swing.captured(2), u"."), count) << note.toStdString();
        const std::vector<chart::Level> levels = view->levels();
        ASSERT_FALSE(levels.empty());
        for (const chart::Level& level : levels)
            EXPECT_EQ(decimals::shownDecimals(level.caption.split(QStringLiteral("  ")).last(), u"."), count)
                << level.caption.toStdString();
        // The crosshair's caption never has fewer than the chosen decimals.
        view->setCrosshair(view->lastBar() - 1);
        EXPECT_GE(decimals::shownDecimals(view->crosshairPrice(), u"."), count)
            << view->crosshairPrice().toStdString();
    };
    expectAt(5, "opened: as the prices");
    for (int n : {2, 0, 8, 3}) {
        choose(n);
        expectAt(n, "chosen");
    }
    // A stock's file opened next keeps the chosen count on the chart too.
    ASSERT_TRUE(openPricesAndWait(form, writeHistory(dir.filePath("stock.csv"), 2, 44.97)));
    EXPECT_EQ(chart->priceDecimals(), 3);
    EXPECT_EQ(decimals::shownDecimals(view->readout().section(QStringLiteral("C "), 1).section(QLatin1Char(' '), 0, 0),
                                      u"."), 3) << view->readout().toStdString();
}

// The choice made in the menu is kept for the next run.
TEST_F(Decimals, TheChoiceIsKeptForTheNextRun)
{
    choose(5);
    app::destroyWindows(windows);
    windows = app::createWindows(TCalcForm::Hold::None);
    form = windows.form;
    EXPECT_EQ(checkedItem(), QStringLiteral("Decimals5"));
    form->buildAllPages();
    typeAll({{"UInputLow", "10"}, {"UInputHigh", "20"}});
    EXPECT_EQ(text("UB24"), QStringLiteral("17.64000"));
    choose(-1);
    app::destroyWindows(windows);
    windows = app::createWindows(TCalcForm::Hold::None);
    form = windows.form;
    EXPECT_EQ(checkedItem(), QStringLiteral("DecimalsAsPrices"));
}

// helixor-calc prints what the page shows at each count: --decimals N, and --decimals auto
// as the prices typed; without the option the standard two.
TEST_F(Decimals, CommandLineAtEveryCount)
{
    for (const cases::DecimalCase& c : cases::decimalCases()) {
        SCOPED_TRACE(c.what);
        const char* command = c.sheet == &sheets::trend(core::projection::Trend::Up)     ? "uptrend"
                              : c.sheet == &sheets::trend(core::projection::Trend::Down) ? "downtrend"
                              : c.sheet == &sheets::gap(core::gap::Direction::Up)        ? "gap-up"
                                                                                         : "gap-down";
        // Where each result stands in the rows the command prints.
        const sheets::Layout& layout = c.sheet->sets[0].layout;
        std::map<int, std::pair<int, int>> place;
        for (std::size_t r = 0; r < layout.rows.size(); ++r)
            for (std::size_t k = 0; k < layout.rows[r].cells.size(); ++k)
                place[layout.rows[r].cells[k].result] = {int(r), int(k) + 1};
        const auto check = [&](const QStringList& option, int decimals) {
            const calcprocess::Run run = calcprocess::run(QStringList{command} + option + QStringList{"--json", "--"} + c.inputs);
            ASSERT_EQ(run.exitCode, 0) << run;
            const QJsonArray rows = QJsonDocument::fromJson(run.out).object().value("rows").toArray();
            for (const auto& cell : c.cells) {
                const auto [r, k] = place.at(cell.result);
                EXPECT_EQ(rows[r].toArray()[k].toString(), c.text(cell, decimals))
                    << option.join(' ').toStdString() << ": result " << cell.result;
            }
        };
        check({}, 2);
        for (int n : cases::kDecimalCounts)
            check({"--decimals", QString::number(n)}, n);
        check({"--decimals=auto"}, c.typed);
    }
}

// JSON keeps the texts as shown and gives the unrounded price levels beside them, cell for
// cell; money amounts have none.
TEST_F(Decimals, CommandLineJsonGivesTheUnroundedLevels)
{
    const calcprocess::Run run = calcprocess::run({"uptrend", "1.08110", "1.11190", "--json"});
    ASSERT_EQ(run.exitCode, 0) << run;
    const QJsonObject o = QJsonDocument::fromJson(run.out).object();
    const QJsonArray rows = o.value("rows").toArray();
    const QJsonArray values = o.value("values").toArray();
    ASSERT_EQ(values.size(), rows.size());
    EXPECT_EQ(rows[0].toArray()[1].toString(), QStringLiteral("1.10"));
    EXPECT_TRUE(values[0].toArray()[0].isNull()); // the row's caption
    EXPECT_NEAR(values[0].toArray()[1].toDouble(), 1.1046312, 1e-12);
    EXPECT_NEAR(values[10].toArray()[1].toDouble(), 1.1544656, 1e-12); // .236 × 1.618
    for (int r = 0; r < rows.size(); ++r)
        EXPECT_EQ(values[r].toArray().size(), rows[r].toArray().size());
    const calcprocess::Run money = calcprocess::run({"risk", "10", "9", "13", "100", "5", "--json"});
    EXPECT_FALSE(QJsonDocument::fromJson(money.out).object().contains("values")) << money;
}

// confluence writes its clusters' Low, High and Middle at the count given, as the typed
// prices with auto, and with the standard two without the option.
TEST_F(Decimals, CommandLineConfluenceAtTheChosenCount)
{
    const QStringList pages{"confluence", "uptrend", "1.08110", "1.11190", "downtrend", "1.11190", "1.09505",
                            "--tolerance", "0.0005", "--csv"};
    for (const auto& [option, count] : {std::pair{QStringList{}, 2}, std::pair{QStringList{"--decimals", "0"}, 0},
                                        std::pair{QStringList{"--decimals", "5"}, 5},
                                        std::pair{QStringList{"--decimals", "8"}, 8},
                                        std::pair{QStringList{"--decimals", "auto"}, 5}}) {
        SCOPED_TRACE(option.join(' ').toStdString());
        const calcprocess::Run run = calcprocess::run(pages + option);
        ASSERT_EQ(run.exitCode, 0) << run;
        const auto rows = calcprocess::csvRows(run.outText());
        ASSERT_GE(rows.size(), 2u) << run; // at no decimals the levels join in one cluster
        EXPECT_EQ(rows[0].mid(1, 3), (QStringList{"Low", "High", "Middle"}));
        for (std::size_t r = 1; r < rows.size(); ++r)
            for (int column : {1, 2, 3})
                EXPECT_EQ(decimals::shownDecimals(rows[r][column], u"."), count) << rows[r].join(',').toStdString();
    }
}

TEST_F(Decimals, CommandLineRefusesACountOutsideZeroToEight)
{
    for (const char* bad : {"9", "-1", "two", ""}) {
        const calcprocess::Run run = calcprocess::run({"uptrend", "--decimals", bad, "10", "20"});
        EXPECT_EQ(run.exitCode, 2) << bad;
        EXPECT_TRUE(run.errText().startsWith(QStringLiteral("--decimals takes"))) << run;
        EXPECT_TRUE(run.out.isEmpty());
    }
    const calcprocess::Run missing = calcprocess::run({"uptrend", "10", "20", "--decimals"});
    EXPECT_EQ(missing.exitCode, 2) << missing;
}

// On a file the default is the file's quoting: the swing table and the page of its latest
// swing at five decimals for a currency pair; a count given wins; a batch takes the option
// for every line.
TEST_F(Decimals, CommandLineOnAFileWritesItsDecimals)
{
    ASSERT_TRUE(dir.isValid());
    const QString eur = writeHistory(dir.filePath("eurusd.csv"), 5, 1.0811);
    const calcprocess::Run swings = calcprocess::run({"swings", eur, "--threshold", "1%", "--csv"});
    ASSERT_EQ(swings.exitCode, 0) << swings;
    const auto rows = calcprocess::csvRows(swings.outText());
    ASSERT_GT(rows.size(), 2u);
    for (std::size_t r = 1; r < rows.size(); ++r) {
        EXPECT_EQ(decimals::shownDecimals(rows[r][2], u"."), 5) << rows[r].join(',').toStdString();
        if (r > 1) { // the change in percent keeps its two
            EXPECT_EQ(decimals::shownDecimals(rows[r][3], u"."), 2) << rows[r].join(',').toStdString();
        }
    }
    const calcprocess::Run two = calcprocess::run({"swings", eur, "--threshold", "1%", "--csv", "--decimals", "2"});
    EXPECT_EQ(decimals::shownDecimals(calcprocess::csvRows(two.outText())[1][2], u"."), 2) << two;

    for (const QStringList& option : {QStringList{}, QStringList{"--decimals", "auto"}}) {
        const calcprocess::Run up = calcprocess::run(QStringList{"uptrend", "--from", eur, "--threshold", "1%", "--csv"} + option);
        ASSERT_EQ(up.exitCode, 0) << up;
        const auto page = calcprocess::csvRows(up.outText());
        ASSERT_GT(page.size(), 2u);
        EXPECT_EQ(decimals::shownDecimals(page[1][1], u"."), 5) << up;
    }
    const calcprocess::Run three = calcprocess::run({"uptrend", "--from", eur, "--threshold", "1%", "--csv", "--decimals", "3"});
    EXPECT_EQ(decimals::shownDecimals(calcprocess::csvRows(three.outText())[1][1], u"."), 3) << three;

    // A file quoted to no more than two decimals keeps the standard two unless auto is asked
    // for: whole points then show none.
    QFile points(dir.filePath("points.csv"));
    ASSERT_TRUE(points.open(QIODevice::WriteOnly));
    points.write("Date,Open,High,Low,Close\n2024-01-02,4500,4520,4400,4410\n2024-01-03,4410,4700,4405,4690\n");
    points.close();
    const auto firstPrice = [&](const QStringList& option) {
        const calcprocess::Run run = calcprocess::run(QStringList{"swings", points.fileName(), "--csv"} + option);
        return calcprocess::csvRows(run.outText()).at(1).at(2);
    };
    EXPECT_EQ(firstPrice({}), QStringLiteral("4400.00"));
    EXPECT_EQ(firstPrice({"--decimals", "auto"}), QStringLiteral("4400"));

    calcprocess::Options batch;
    batch.input = "uptrend,1.08110,1.11190\ngap-up,10,15,17.125\n";
    const calcprocess::Run lines = calcprocess::run({"--batch", "-", "--decimals", "auto", "--csv"}, batch);
    ASSERT_EQ(lines.exitCode, 0) << lines;
    EXPECT_TRUE(lines.outText().contains(QStringLiteral("1,BOUNCE,1.10463,"))) << lines;
    EXPECT_TRUE(lines.outText().contains(QStringLiteral("2,Center,22.125"))) << lines;
}

} // namespace
