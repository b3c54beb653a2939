// File › Open Prices through the real window: the sample history opened without the file
// dialog, a swing chosen ("Latest swing", or two clicks on the chart) fills the trend page,
// the Dates page and their note boxes exactly as typing the same prices and picking the same
// dates does; files with bad rows or none give one message. What the trader sets in the
// prices window and the ladder is there again after a restart, and the ladder's clusters
// shade the chart while both are open.
#include "process/CalcProcess.h"
#include "support/Harness.h"

#include "app/ImportPreview.h"
#include "chart/ChartWindow.h"
#include "core/NumberFormat.h"
#include "core/Sheets.h"
#include "ladder/LadderView.h"
#include "ladder/LadderWindow.h"
#include "toolkit/Palette.h"
#include "toolkit/Settings.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QElapsedTimer>
#include <QDateEdit>
#include <QDir>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QFile>
#include <QMenu>
#include <QPainter>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QDateTime>
#include <cmath>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <functional>
#include <csignal>
#include <fcntl.h>
#include <map>
#include <optional>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using testing_support::openPricesAndWait;

namespace {

using bars::swings::Kind;

const QString kSample = QStringLiteral(HELIXOR_SAMPLE_DATA "/HLX.csv");

class PricesWindow : public testing_support::WindowTest {
protected:
    static QString typed(double price) { return QString::number(price, 'f', 2); }

    // Picks two ratio pivots by hand and presses ENTER in the second.
    void pickDates(const QDate& first, const QDate& second)
    {
        openPage("TabSheet5");
        find<QDateEdit>("DateTimePicker2")->setDate(first);
        find<QDateEdit>("DateTimePicker3")->setDate(second);
        enter("DateTimePicker3");
    }

    // After a swing has filled the pages: the trend page's labels equal those of typing its
    // prices, the Dates page's those of picking its dates, and both note boxes hold the symbol.
    void expectSameAsTyping(const chart::SwingChoice& choice)
    {
        const bool up = choice.swing.up();
        const char* page = up ? "TabSheet1" : "TabSheet2";
        EXPECT_EQ(form->pageControl()->currentWidget(), find(page));
        const auto filled = labels(page);
        const auto filledDates = labels("TabSheet5");
        EXPECT_EQ(text(up ? "USymbol" : "DSymbol"), QStringLiteral("HLX"));
        EXPECT_EQ(text("LblDRPSymbol"), QStringLiteral("HLX"));
        EXPECT_EQ(find<QDateEdit>("DateTimePicker2")->date(), choice.fromDate);
        EXPECT_EQ(find<QDateEdit>("DateTimePicker3")->date(), choice.toDate);
        EXPECT_FALSE(filled.at(up ? "UB24" : "DB24").isEmpty());

        // The pages emptied by another move, then the same prices typed and dates picked.
        const double low = up ? choice.swing.from.price : choice.swing.to.price;
        const double high = up ? choice.swing.to.price : choice.swing.from.price;
        openPage(page);
        if (up) {
            typeAll({{"UInputLow", "1"}, {"UInputHigh", "2"}});
            EXPECT_NE(labels(page), filled);
            typeAll({{"UInputLow", typed(low)}, {"UInputHigh", typed(high)}});
        } else {
            typeAll({{"DInputHigh", "2"}, {"DInputLow", "1"}});
            EXPECT_NE(labels(page), filled);
            typeAll({{"DInputHigh", typed(high)}, {"DInputLow", typed(low)}});
        }
        EXPECT_EQ(labels(page), filled);
        pickDates(choice.fromDate.addDays(-3), choice.toDate);
        EXPECT_NE(labels("TabSheet5"), filledDates);
        pickDates(choice.fromDate, choice.toDate);
        EXPECT_EQ(labels("TabSheet5"), filledDates);
        EXPECT_TRUE(dialogs.seen.empty());
    }

    QString writeFile(const char* name, const QByteArray& bytes)
    {
        QFile f(dir.filePath(QLatin1String(name)));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    }

    QTemporaryDir dir;
};

TEST_F(PricesWindow, OpenPricesIsInTheFileMenuWithCtrlO)
{
    QAction* open = form->action("OpenPrices1");
    ASSERT_TRUE(open);
    EXPECT_EQ(open->text(), QStringLiteral("&Open Prices"));
    EXPECT_EQ(open->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));
    EXPECT_EQ(form->findChild<QMenu*>(QStringLiteral("File1"))->actions().first(), open);
}

TEST_F(PricesWindow, LatestSwingFillsThePagesAsTypingDoes)
{
    ASSERT_TRUE(openPricesAndWait(form, kSample));
    chart::ChartWindow* chart = form->chartWindow();
    ASSERT_TRUE(chart);
    EXPECT_TRUE(chart->isVisible());
    EXPECT_FALSE(chart->isModal());
    EXPECT_EQ(chart->history().symbol, QStringLiteral("HLX"));
    EXPECT_EQ(chart->history().bars.size(), 500u);
    ASSERT_GE(chart->swings().size(), 3u);
    EXPECT_DOUBLE_EQ(chart->threshold(), 0.05);

    std::optional<chart::SwingChoice> seen;
    auto fill = [&](const chart::SwingChoice& c) {
        seen = c;
        form->fillFromSwing(c);
    };
    chart->setChoiceHandler(fill);
    QTest::mouseClick(chart->findChild<QPushButton*>(QStringLiteral("LatestSwing")), Qt::LeftButton);
    ASSERT_TRUE(seen);
    const auto& points = chart->swings();
    EXPECT_EQ(seen->swing.to.bar, points.back().bar);
    EXPECT_EQ(seen->swing.from.bar, points[points.size() - 2].bar);
    expectSameAsTyping(*seen);
}

TEST_F(PricesWindow, TwoClicksOnTheChartChooseTheOtherDirection)
{
    ASSERT_TRUE(openPricesAndWait(form, kSample));
    chart::ChartWindow* chart = form->chartWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(chart));
    std::optional<chart::SwingChoice> seen;
    chart->setChoiceHandler([&](const chart::SwingChoice& c) {
        seen = c;
        form->fillFromSwing(c);
    });
    // The last pair whose later point is of the other kind than the latest swing's end.
    const auto& points = chart->swings();
    const Kind latestEnd = points.back().kind;
    std::size_t later = points.size() - 2;
    ASSERT_NE(points[later].kind, latestEnd);
    chart::ChartView* view = chart->view();
    view->showBars(points[later - 1].bar - 5, points[later].bar + 5);
    QTest::mouseClick(view, Qt::LeftButton, {}, view->pointPosition(later).toPoint());
    EXPECT_FALSE(seen);
    QTest::mouseClick(view, Qt::LeftButton, {}, view->pointPosition(later - 1).toPoint());
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->swing.from.bar, points[later - 1].bar);
    EXPECT_EQ(seen->swing.to.bar, points[later].bar);
    EXPECT_EQ(seen->swing.up(), latestEnd == Kind::Low);
    expectSameAsTyping(*seen);
}

TEST_F(PricesWindow, TheChartDrawsTheFilledMovesLevels)
{
    ASSERT_TRUE(openPricesAndWait(form, kSample));
    chart::ChartWindow* chart = form->chartWindow();
    ASSERT_TRUE(chart->chooseLatestSwing());
    // Rendered with and without the levels: the lines make a difference in the picture.
    chart::ChartView* view = chart->view();
    QImage with(view->size(), QImage::Format_RGB32);
    {
        QPainter p(&with);
        view->render(p);
    }
    chart->setLevelsSource({});
    QImage without(view->size(), QImage::Format_RGB32);
    {
        QPainter p(&without);
        view->render(p);
    }
    EXPECT_NE(with, without);
}

// The chart's levels are the trend page's bounce row as its press wrote it, each under the
// grid's ratio caption with the label's text, in the page's colour, then the move's Low and
// High as the boxes hold them. They stay those of the move handed over while the trader types
// another on the page, and a move whose press is refused by the order check gives none.
TEST_F(PricesWindow, TheChartsLevelsAreTheBounceRowOfTheMoveHandedOver)
{
    ASSERT_TRUE(openPricesAndWait(form, kSample));
    EXPECT_TRUE(form->chartLevels().empty()) << "no move handed over yet";
    chart::ChartWindow* chart = form->chartWindow();
    std::optional<chart::SwingChoice> seen;
    chart->setChoiceHandler([&](const chart::SwingChoice& c) {
        seen = c;
        form->fillFromSwing(c);
    });
    ASSERT_TRUE(chart->chooseLatestSwing());
    ASSERT_TRUE(seen);
    const bool up = seen->swing.up();
    const std::vector<chart::Level> levels = form->chartLevels();
    ASSERT_EQ(levels.size(), std::size_t(core::projection::kColumns + 2));
    const QColor side = up ? toolkit::colour::lime : toolkit::colour::red;
    const QString bounceRow[core::projection::kColumns] = {".236", ".382", ".500", ".618", ".786",
                                                          "1.236", "1.382", "1.500", "1.618",
                                                          "1.786", "2.000"};
    const core::projection::Trend trend = up ? core::projection::Trend::Up : core::projection::Trend::Down;
    for (int c = 0; c < core::projection::kColumns; ++c) {
        SCOPED_TRACE(c);
        const QString shown = text(core::sheets::trendnames::bounce(trend, c).toLatin1().constData()).trimmed();
        EXPECT_EQ(levels[std::size_t(c)].caption, bounceRow[c] + QStringLiteral("  ") + shown);
        EXPECT_NEAR(levels[std::size_t(c)].price, shown.toDouble(), 0.005);
        EXPECT_EQ(levels[std::size_t(c)].colour, side);
    }
    const chart::Level& low = levels[core::projection::kColumns];
    const chart::Level& high = levels[core::projection::kColumns + 1];
    const QString sep = QLocale().decimalPoint();
    EXPECT_EQ(low.caption, QStringLiteral("LOW  ") + core::money(low.price, sep));
    EXPECT_EQ(high.caption, QStringLiteral("HIGH  ") + core::money(high.price, sep));
    EXPECT_EQ(low.price, text(up ? "UInputLow" : "DInputLow").toDouble());
    EXPECT_EQ(high.price, text(up ? "UInputHigh" : "DInputHigh").toDouble());
    EXPECT_EQ(low.colour, toolkit::colour::white);

    // Another move typed on the page leaves the chart with the one handed over.
    if (up)
        typeAll({{"UInputLow", "1"}, {"UInputHigh", "2"}});
    else
        typeAll({{"DInputHigh", "2"}, {"DInputLow", "1"}});
    const std::vector<chart::Level> after = form->chartLevels();
    ASSERT_EQ(after.size(), levels.size());
    for (std::size_t i = 0; i < levels.size(); ++i) {
        EXPECT_EQ(after[i].caption, levels[i].caption);
        EXPECT_EQ(after[i].price, levels[i].price);
    }

    // A move whose Low is not below its High: the order check refuses it, and the chart draws
    // no levels.
    chart::SwingChoice flat = *seen;
    flat.swing.to.price = flat.swing.from.price;
    dialogs.clear();
    form->fillFromSwing(flat);
    EXPECT_EQ(dialogNames(), std::vector<QString>{QStringLiteral("TOKRightDlg")});
    EXPECT_TRUE(form->chartLevels().empty());
}

TEST_F(PricesWindow, WheelZoomsAroundTheMouseDragPansHomeShowsAll)
{
    ASSERT_TRUE(openPricesAndWait(form, kSample));
    chart::ChartView* view = form->chartWindow()->view();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form->chartWindow()));
    EXPECT_EQ(view->firstBar(), 0u);
    EXPECT_EQ(view->lastBar(), 500u);
    const QPointF middle(view->width() / 2.0, view->height() / 2.0);
    auto wheel = [&](int delta) {
        QWheelEvent e(middle, view->mapToGlobal(middle), {}, {0, delta}, Qt::NoButton, {}, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view, &e);
    };
    auto mouse = [&](QEvent::Type type, QPointF at, Qt::MouseButtons held) {
        QMouseEvent e(type, at, view->mapToGlobal(at), Qt::LeftButton, held, {});
        QApplication::sendEvent(view, &e);
    };
    // Three notches in: about half the bars, the bar under the mouse kept under it (the
    // view shows room past the last bar while it reaches it).
    const QRectF plot = view->chartGeometry().plot;
    const auto barUnderMouse = [&] {
        return view->firstBar() + (middle.x() - plot.left()) / plot.width()
                                      * double(view->lastBar() + view->roomAfter() - view->firstBar());
    };
    const double under = barUnderMouse();
    wheel(120 * 3);
    const std::size_t span = view->lastBar() - view->firstBar();
    EXPECT_NEAR(double(span), 500 / 1.953125, 2);
    EXPECT_NEAR(barUnderMouse(), under, 2);
    // Dragging right by a fifth of the width shows earlier bars, the span kept.
    const std::size_t first = view->firstBar();
    mouse(QEvent::MouseButtonPress, middle, Qt::LeftButton);
    mouse(QEvent::MouseMove, middle + QPointF(view->width() / 5.0, 0), Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, middle + QPointF(view->width() / 5.0, 0), Qt::NoButton);
    EXPECT_LT(view->firstBar(), first);
    EXPECT_EQ(view->lastBar() - view->firstBar(), span);
    wheel(-120 * 10); // out past everything: all bars, no more
    EXPECT_EQ(view->firstBar(), 0u);
    EXPECT_EQ(view->lastBar(), 500u);
    wheel(120 * 2);
    QTest::keyClick(view, Qt::Key_Home);
    EXPECT_EQ(view->lastBar() - view->firstBar(), 500u);
}

// Opened, and opened again after it was closed, the chart has the keys: "+" zooms in and
// leaves the swing threshold as it was.
TEST_F(PricesWindow, TheChartHasTheKeysWhenItOpens)
{
    for (int opening = 0; opening < 2; ++opening) {
        SCOPED_TRACE(opening);
        ASSERT_TRUE(openPricesAndWait(form, kSample));
        chart::ChartWindow* chart = form->chartWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(chart));
        EXPECT_EQ(chart->focusWidget(), chart->view());
        QTest::keyClick(chart->focusWidget(), Qt::Key_Plus);
        EXPECT_LT(chart->view()->lastBar() - chart->view()->firstBar(), 500u);
        EXPECT_DOUBLE_EQ(chart->threshold(), 0.05);
        // Left in the threshold box, closed: the next opening gives the chart the keys again.
        chart->findChild<QWidget*>(QStringLiteral("SwingThreshold"))->setFocus();
        chart->close();
    }
}

TEST_F(PricesWindow, BadRowsAreReportedInOneMessageNamingTheirLines)
{
    const QString path = writeFile("ACME.csv",
                                   "Date,Open,High,Low,Close\n2024-01-02,10,12,9,11\n2024-01-03,10,8,9,9\n"
                                   "2024-01-04,10,12,9,11\n2024-01-05,10,x,9,9\n2024-01-08,10,12,9\n");
    ASSERT_TRUE(openPricesAndWait(form, path));
    ASSERT_EQ(dialogs.seen.size(), 1u);
    EXPECT_EQ(dialogs.seen[0].title, QStringLiteral("Open Prices"));
    EXPECT_EQ(dialogs.seen[0].text, QStringLiteral("ACME.csv: 2 bars loaded.\n3 rows were skipped:\n"
                                                   "line 3: High below Low\nline 5: unreadable High \"x\"\n"
                                                   "line 6: no Close"));
    EXPECT_EQ(form->chartWindow()->history().bars.size(), 2u);
}

TEST_F(PricesWindow, ALargeFileShowsItsProgressAndCancelLoadsNothing)
{
    ASSERT_TRUE(openPricesAndWait(form, kSample));
    QByteArray text = "Date,Open,High,Low,Close\n";
    QDate d(1900, 1, 1);
    // Long enough to read that the Cancel always comes first: about 11.5 MB.
    constexpr int kRows = 300000;
    for (int i = 0; i < kRows; ++i, d = d.addDays(1))
        text += d.toString(Qt::ISODate).toLatin1() + ",10.25,11.5,9.75,10.5\n";
    const QString big = writeFile("big.csv", text);
    // Read from a file it takes milliseconds on every core: the same rows come through a FIFO
    // at a pace no reader outruns, so that the Cancel always comes first.
    const QString fifo = dir.filePath(QStringLiteral("big.fifo"));
    const QByteArray fifoName = QFile::encodeName(fifo);
    ASSERT_EQ(::mkfifo(fifoName.constData(), 0600), 0);
    std::signal(SIGPIPE, SIG_IGN); // the writer learns of the closed end from its write
    std::thread writer([&] {
        const int fd = ::open(fifoName.constData(), O_WRONLY);
        if (fd < 0)
            return;
        for (qsizetype at = 0; at < text.size(); at += 65536) {
            if (::write(fd, text.constData() + at, std::size_t(std::min<qsizetype>(65536, text.size() - at))) <= 0)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ::close(fd);
    });
    // The progress shows at once, and its Cancel is pressed at the first chance (the harness
    // may come first, with ENTER on the same button).
    form->setPricesProgressDelay(0);
    int cancels = 0;
    QTimer pressCancel;
    pressCancel.setInterval(0);
    QObject::connect(&pressCancel, &QTimer::timeout, [&] {
        auto* progress = form->findChild<QProgressDialog*>(QStringLiteral("PricesProgress"));
        if (progress && progress->isVisible() && !progress->wasCanceled()) {
            ++cancels;
            QTest::mouseClick(progress->findChild<QPushButton*>(), Qt::LeftButton);
        }
    });
    pressCancel.start();
    EXPECT_FALSE(openPricesAndWait(form, fifo));
    pressCancel.stop();
    writer.join();
    EXPECT_EQ(cancels + int(dialogs.seen.size()), 1);
    for (const auto& seen : dialogs.seen)
        EXPECT_EQ(seen.objectName, QStringLiteral("PricesProgress"));
    EXPECT_EQ(form->chartWindow()->history().symbol, QStringLiteral("HLX")); // what was shown stays
    // When the progress never shows nobody cancels, and the same file loads whole.
    form->setPricesProgressDelay(3600 * 1000);
    dialogs.clear();
    EXPECT_TRUE(openPricesAndWait(form, big));
    EXPECT_TRUE(dialogs.seen.empty());
    EXPECT_EQ(form->chartWindow()->history().bars.size(), std::size_t(kRows));
}

TEST_F(PricesWindow, AFileWithNoGoodRowLoadsNothingAndSaysWhy)
{
    ASSERT_TRUE(openPricesAndWait(form, kSample));
    const QString bad = writeFile("bad.csv", "Date,Open,High,Low,Close\n2024-01-03,10,8,9,9\n");
    EXPECT_FALSE(openPricesAndWait(form, bad));
    ASSERT_EQ(dialogs.seen.size(), 1u);
    EXPECT_EQ(dialogs.seen[0].text,
              QStringLiteral("bad.csv: no row could be read.\n1 row was skipped:\nline 2: High below Low"));
    // The history shown before stays.
    EXPECT_EQ(form->chartWindow()->history().symbol, QStringLiteral("HLX"));
    dialogs.clear();
    EXPECT_FALSE(openPricesAndWait(form, dir.path()));
    ASSERT_EQ(dialogs.seen.size(), 1u);
    EXPECT_TRUE(dialogs.seen[0].text.endsWith(QStringLiteral("is a folder, not a file")));
}

TEST_F(PricesWindow, ThresholdStyleAndScaleAreThereAfterARestart)
{
    // The settings live in the tests' own folder, not the user's.
    const QString file = toolkit::settings::access().path;
    EXPECT_FALSE(file.startsWith(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))) << file.toStdString();
    EXPECT_FALSE(file.startsWith(QDir::homePath())) << file.toStdString();

    ASSERT_TRUE(openPricesAndWait(form, kSample));
    chart::ChartWindow* chart = form->chartWindow();
    EXPECT_EQ(chart->style(), chart::ChartView::Style::Candles); // the first run's defaults
    EXPECT_FALSE(chart->logScale());
    chart->setThreshold(0.03);
    chart->setStyle(chart::ChartView::Style::CloseLine);
    chart->setLogScale(true);
    restart();
    ASSERT_TRUE(openPricesAndWait(form, kSample));
    chart = form->chartWindow();
    EXPECT_DOUBLE_EQ(chart->threshold(), 0.03);
    EXPECT_EQ(chart->style(), chart::ChartView::Style::CloseLine);
    EXPECT_TRUE(chart->logScale());
    EXPECT_TRUE(chart->view()->logScale());
    EXPECT_EQ(chart->swings().size(), bars::swings::findSwings(chart->history().bars, 0.03).size());
}

// The timeframe box offers a daily file's D, W and M; W shows the weekly bars and their
// swings, the threshold's unit box 3 ATR beside the kept 5 %; both are there after a restart,
// and a minute file, which offers no W, opens in its own bars with its own timeframes.
TEST_F(PricesWindow, TimeframeAndThresholdUnitBoxes)
{
    ASSERT_TRUE(openPricesAndWait(form, kSample));
    chart::ChartWindow* chart = form->chartWindow();
    auto* timeframe = chart->findChild<QComboBox*>(QStringLiteral("ChartTimeframe"));
    auto* unit = chart->findChild<QComboBox*>(QStringLiteral("SwingUnit"));
    auto* threshold = chart->findChild<QDoubleSpinBox*>(QStringLiteral("SwingThreshold"));
    ASSERT_TRUE(timeframe && unit && threshold);
    auto items = [](QComboBox* box) {
        QStringList out;
        for (int i = 0; i < box->count(); ++i)
            out << box->itemText(i);
        return out.join(QLatin1Char(' '));
    };
    EXPECT_EQ(items(timeframe), QStringLiteral("D W M"));
    EXPECT_EQ(timeframe->currentText(), QStringLiteral("D"));
    EXPECT_EQ(items(unit), QStringLiteral("% ATR"));
    const bars::History file = chart->fileHistory();

    timeframe->setCurrentIndex(1);
    const bars::History weeks = bars::resample(file, bars::Timeframe::week());
    EXPECT_EQ(chart->history().bars.size(), weeks.bars.size());
    EXPECT_LT(weeks.bars.size(), file.bars.size() / 4);
    EXPECT_EQ(chart->swings().size(), bars::swings::findSwings(weeks.bars, 0.05).size());
    EXPECT_TRUE(chart->note().contains(QStringLiteral(" bars of W"))) << chart->note().toStdString();

    unit->setCurrentIndex(1);
    EXPECT_EQ(threshold->suffix(), QStringLiteral(" ATR"));
    EXPECT_DOUBLE_EQ(threshold->value(), 3);
    EXPECT_TRUE(chart->swingThreshold() == bars::swings::Threshold::atr(3));
    EXPECT_DOUBLE_EQ(chart->threshold(), 0.05); // the percent is kept beside it
    const auto atr = bars::swings::findSwings(weeks.bars, bars::swings::Threshold::atr(3));
    ASSERT_EQ(chart->swings().size(), atr.size());
    EXPECT_EQ(chart->swings().back().bar, atr.back().bar);
    EXPECT_TRUE(chart->note().contains(QStringLiteral("of 3 ATR"))) << chart->note().toStdString();
    threshold->setValue(2.5);
    EXPECT_EQ(chart->swings().size(), bars::swings::findSwings(weeks.bars, bars::swings::Threshold::atr(2.5)).size());

    restart();
    ASSERT_TRUE(openPricesAndWait(form, kSample));
    chart = form->chartWindow();
    EXPECT_EQ(chart->timeframe(), bars::Timeframe::week());
    EXPECT_TRUE(chart->swingThreshold() == bars::swings::Threshold::atr(2.5));
    unit = chart->findChild<QComboBox*>(QStringLiteral("SwingUnit"));
    unit->setCurrentIndex(0);
    EXPECT_TRUE(chart->swingThreshold() == bars::swings::Threshold(0.05));
    EXPECT_EQ(chart->findChild<QDoubleSpinBox*>(QStringLiteral("SwingThreshold"))->suffix(), QStringLiteral(" %"));

    QByteArray minutes = "Date,Open,High,Low,Close\n";
    for (int i = 0; i < 300; ++i) {
        const double p = 100 + 5 * std::sin(i / 20.0);
        minutes += QDateTime(QDate(2024, 3, 4), QTime(9, 30)).addSecs(60 * i).toString(QStringLiteral("yyyy-MM-dd HH:mm")).toLatin1()
                   + ',' + QByteArray::number(p) + ',' + QByteArray::number(p + 0.1) + ',' + QByteArray::number(p - 0.1)
                   + ',' + QByteArray::number(p) + '\n';
    }
    ASSERT_TRUE(openPricesAndWait(form, writeFile("MIN.csv", minutes)));
    chart = form->chartWindow(); // a second history opens in a window of its own
    timeframe = chart->findChild<QComboBox*>(QStringLiteral("ChartTimeframe"));
    EXPECT_EQ(items(timeframe), QStringLiteral("1m 5m 15m 1h 4h D"));
    EXPECT_EQ(timeframe->currentIndex(), 0);
    EXPECT_EQ(chart->history().bars.size(), 300u);
    EXPECT_TRUE(chart->setTimeframe(bars::Timeframe::minutes(60)));
    EXPECT_EQ(chart->history().bars.size(), 6u); // 09:30 to 14:29: the hours of 09:00 to 14:00
    EXPECT_FALSE(chart->setTimeframe(bars::Timeframe::week()));
}

TEST_F(PricesWindow, RecentPricesListsTheLatestFilesFirstAndOpensThem)
{
    QMenu* file = form->findChild<QMenu*>(QStringLiteral("File1"));
    auto* recent = form->findChild<QMenu*>(QStringLiteral("RecentPrices1"));
    ASSERT_TRUE(recent);
    EXPECT_EQ(file->actions().value(1), recent->menuAction()); // right under Open Prices
    EXPECT_EQ(recent->title(), QStringLiteral("&Recent Prices"));
    emit file->aboutToShow();
    EXPECT_FALSE(recent->isEnabled()); // nothing opened yet

    const QString other = writeFile("ACME.csv", "Date,Open,High,Low,Close\n2024-01-02,10,12,9,11\n2024-01-03,11,13,10,12\n");
    const QString sample = QFileInfo(kSample).absoluteFilePath();
    ASSERT_TRUE(openPricesAndWait(form, kSample));
    ASSERT_TRUE(openPricesAndWait(form, other));
    ASSERT_TRUE(openPricesAndWait(form, kSample)); // again: moved to the top, not listed twice
    EXPECT_EQ(form->recentPrices(), (QStringList{sample, QFileInfo(other).absoluteFilePath()}));

    restart();
    file = form->findChild<QMenu*>(QStringLiteral("File1"));
    recent = form->findChild<QMenu*>(QStringLiteral("RecentPrices1"));
    emit file->aboutToShow();
    EXPECT_TRUE(recent->isEnabled());
    const QList<QAction*> entries = recent->actions();
    ASSERT_EQ(entries.size(), 4); // two files, a separator, Clear List
    EXPECT_EQ(entries[0]->text(), QStringLiteral("&1 ") + QDir::toNativeSeparators(sample));
    EXPECT_EQ(entries[1]->text(), QStringLiteral("&2 ") + QDir::toNativeSeparators(QFileInfo(other).absoluteFilePath()));
    entries[1]->trigger();
    testing_support::waitForPrices(form);
    ASSERT_TRUE(form->chartWindow());
    EXPECT_EQ(form->chartWindow()->history().symbol, QStringLiteral("ACME"));
    EXPECT_EQ(form->recentPrices().first(), QFileInfo(other).absoluteFilePath());
    // Open Prices starts in the folder of the last file read.
    EXPECT_EQ(toolkit::settings::pricesFolder.read(), QFileInfo(other).absolutePath());

    // A file that has gone is reported once and leaves the list.
    QFile::remove(other);
    emit file->aboutToShow();
    recent->actions()[0]->trigger();
    testing_support::waitForPrices(form);
    EXPECT_EQ(form->recentPrices(), QStringList{sample});
    ASSERT_EQ(dialogs.seen.size(), 1u);
    EXPECT_EQ(dialogs.seen[0].title, QStringLiteral("Open Prices"));
    form->findChild<QAction*>(QStringLiteral("ClearRecentPrices"))->trigger();
    EXPECT_TRUE(form->recentPrices().isEmpty());
}

// Empty entries in the remembered list (a settings file edited by hand) are no files: the menu
// lists the others only, numbered from 1.
TEST_F(PricesWindow, RecentPricesLeavesOutEmptyEntries)
{
    const QString sample = QFileInfo(kSample).absoluteFilePath();
    QSettings(toolkit::settings::access().path, QSettings::IniFormat)
        .setValue(QStringLiteral("Prices/recent"), QStringList{QString(), sample, QString()});
    restart();
    EXPECT_EQ(form->recentPrices(), QStringList{sample});
    QMenu* file = form->findChild<QMenu*>(QStringLiteral("File1"));
    emit file->aboutToShow();
    const QList<QAction*> entries = form->findChild<QMenu*>(QStringLiteral("RecentPrices1"))->actions();
    ASSERT_EQ(entries.size(), 3); // one file, a separator, Clear List
    EXPECT_EQ(entries[0]->text(), QStringLiteral("&1 ") + QDir::toNativeSeparators(sample));
}

TEST_F(PricesWindow, TheWindowsComeBackWhereTheyWereWhileThatIsOnTheScreen)
{
    ASSERT_TRUE(openPricesAndWait(form, kSample));
    chart::ChartWindow* chart = form->chartWindow();
    const QRect screen = chart->screen()->availableGeometry();
    const QRect place(screen.left() + 40, screen.top() + 30, 700, 420);
    chart->setGeometry(place);
    chart->hide();
    form->PriceLadder1Click();
    ladder::LadderWindow* ladder = form->priceLadder();
    const QRect ladderPlace(screen.left() + 100, screen.top() + 50, 620, 460);
    ladder->setGeometry(ladderPlace);
    restart(); // the ladder is open as the program ends
    ASSERT_TRUE(openPricesAndWait(form, kSample));
    EXPECT_EQ(form->chartWindow()->geometry(), place);
    form->PriceLadder1Click();
    EXPECT_EQ(form->priceLadder()->geometry(), ladderPlace);

    // Left partly beyond the screen's edge: not put back there, and the call says so.
    chart = form->chartWindow();
    chart->setGeometry(QRect(screen.right() - 100, screen.top() + 30, 700, 420));
    chart->hide();
    chart::ChartWindow fresh;
    const QRect before = fresh.geometry();
    EXPECT_FALSE(fresh.restoreGeometryFromSettings());
    EXPECT_EQ(fresh.geometry(), before);
    chart->show();
    chart->setGeometry(place);
    chart->hide();
    EXPECT_TRUE(fresh.restoreGeometryFromSettings());
    EXPECT_EQ(fresh.geometry(), place);
}

TEST_F(PricesWindow, TheLaddersToleranceIsThereAfterARestart)
{
    form->PriceLadder1Click();
    form->priceLadder()->setTolerance(zones::confluence::Tolerance::absolute(0.1));
    restart();
    form->PriceLadder1Click();
    const zones::confluence::Tolerance tolerance = form->priceLadder()->tolerance();
    EXPECT_EQ(tolerance.kind, zones::confluence::Tolerance::Kind::Absolute);
    EXPECT_DOUBLE_EQ(tolerance.amount, 0.1);
}

TEST_F(PricesWindow, TheLaddersClustersShadeTheChartWhileTheLadderIsOpen)
{
    ASSERT_TRUE(openPricesAndWait(form, kSample));
    chart::ChartWindow* chart = form->chartWindow();
    ASSERT_TRUE(chart->chooseLatestSwing()); // fills a trend page, whose levels cluster
    chart::ChartView* view = chart->view();
    auto picture = [view] {
        QImage image(view->size(), QImage::Format_RGB32);
        QPainter p(&image);
        view->render(p);
        return image;
    };
    EXPECT_TRUE(view->bands().empty());
    const QImage without = picture();
    form->PriceLadder1Click();
    const auto& clusters = form->priceLadder()->view()->clusters();
    ASSERT_FALSE(clusters.empty());
    const std::vector<chart::Band> bands = view->bands();
    // The strongest zones, a few at most, strongest first.
    ASSERT_EQ(bands.size(), std::min<std::size_t>(clusters.size(), ladder::LadderWindow::kChartZones));
    EXPECT_EQ(bands[0].low, clusters[0].low);
    EXPECT_EQ(bands[0].high, clusters[0].high);
    EXPECT_EQ(bands[0].caption, QStringLiteral("1"));
    EXPECT_NE(picture(), without);
    form->priceLadder()->close();
    EXPECT_TRUE(view->bands().empty());
    EXPECT_EQ(picture(), without);
}

TEST_F(PricesWindow, OneBarLoadedIsSaidInTheSingular)
{
    const QString path = writeFile("ONE.csv", "Date,Open,High,Low,Close\n2024-01-02,10,12,9,11\n2024-01-03,10,8,9,9\n");
    ASSERT_TRUE(openPricesAndWait(form, path));
    ASSERT_EQ(dialogs.seen.size(), 1u);
    EXPECT_EQ(dialogs.seen[0].text, QStringLiteral("ONE.csv: 1 bar loaded.\n1 row was skipped:\nline 3: High below Low"));
    const QString note = form->chartWindow()->note();
    EXPECT_TRUE(note.startsWith(QStringLiteral("ONE: 1 bar, "))) << note.toStdString();
    EXPECT_TRUE(note.contains(QStringLiteral("; 0 swing points of "))) << note.toStdString();
}

// A swing from 1.5e-9 to 3.123e-9: "Latest swing" writes texts the boxes read back as the
// swing's prices, and the page computes without an order dialog.
TEST_F(PricesWindow, LatestSwingOfTinyPricesFillsTextsThatReadBack)
{
    const QString path = writeFile("TINY.csv", "Date,Open,High,Low,Close\n2024-01-02,1.5e-9,1.5e-9,1.5e-9,1.5e-9\n"
                                               "2024-01-03,3.123e-9,3.123e-9,3.123e-9,3.123e-9\n");
    ASSERT_TRUE(openPricesAndWait(form, path));
    chart::ChartWindow* chart = form->chartWindow();
    chart->setChoiceHandler([this](const chart::SwingChoice& c) { form->fillFromSwing(c); });
    QTest::mouseClick(chart->findChild<QPushButton*>(QStringLiteral("LatestSwing")), Qt::LeftButton);
    EXPECT_EQ(text("UInputLow"), QStringLiteral("1.5E-09"));
    EXPECT_EQ(text("UInputHigh"), QStringLiteral("3.123E-09"));
    EXPECT_TRUE(dialogs.seen.empty()) << dialogs.seen.front().objectName.toStdString();
}

// A file as data sites write it, 42.51 as 42.509998: the swing's prices go into the boxes at
// the history's quoting, two decimals.
TEST_F(PricesWindow, LatestSwingWritesItsPricesAtTheHistorysQuoting)
{
    const QString path = writeFile("NOISY.csv", "Date,Open,High,Low,Close\n2024-01-02,40.200001,40.200001,40.200001,40.200001\n"
                                                "2024-01-03,42.509998,42.509998,42.509998,42.509998\n"
                                                "2024-01-04,38.970001,38.970001,38.970001,38.970001\n");
    ASSERT_TRUE(openPricesAndWait(form, path));
    ASSERT_EQ(form->historyDecimals(), 2);
    chart::ChartWindow* chart = form->chartWindow();
    chart->setChoiceHandler([this](const chart::SwingChoice& c) { form->fillFromSwing(c); });
    QTest::mouseClick(chart->findChild<QPushButton*>(QStringLiteral("LatestSwing")), Qt::LeftButton);
    EXPECT_EQ(text("DInputHigh"), QStringLiteral("42.51"));
    EXPECT_EQ(text("DInputLow"), QStringLiteral("38.97"));
    EXPECT_TRUE(dialogs.seen.empty()) << dialogs.seen.front().objectName.toStdString();
}

// Prices of 1e300: the note, the axis, the readout and the levels write them short, and the
// window keeps the size it opened at.
TEST_F(PricesWindow, HugePricesAreWrittenShortAndSizeNoWindow)
{
    const QString path = writeFile("HUGE.csv", "Date,Open,High,Low,Close\n2024-01-02,1e300,1e300,1e300,1e300\n"
                                               "2024-01-03,2e300,2e300,2e300,2e300\n2024-01-04,1.5e300,1.5e300,1.5e300,1.5e300\n");
    ASSERT_TRUE(openPricesAndWait(form, path));
    chart::ChartWindow* chart = form->chartWindow();
    const QSize opened = chart->size();
    chart->setChoiceHandler([this](const chart::SwingChoice& c) { form->fillFromSwing(c); });
    QTest::mouseClick(chart->findChild<QPushButton*>(QStringLiteral("LatestSwing")), Qt::LeftButton);
    EXPECT_EQ(chart->note(), QStringLiteral("Down from 2E300 on %1 to 1.5E300 on %2.")
                                 .arg(QLocale().toString(QDate(2024, 1, 3), QLocale::ShortFormat),
                                      QLocale().toString(QDate(2024, 1, 4), QLocale::ShortFormat)));
    EXPECT_TRUE(chart->view()->readout().endsWith(QStringLiteral("C 1.5E300"))) << chart->view()->readout().toStdString();
    for (const chart::PriceTick& t : chart->view()->chartGeometry().ticks)
        EXPECT_LE(chart::axisPrice(t.price, t.step, chart->priceDecimals()).size(), chart::kAxisPriceRoom);
    for (const chart::Level& l : chart->view()->levels())
        EXPECT_LE(l.caption.size(), 20) << l.caption.toStdString();
    QCoreApplication::processEvents();
    EXPECT_EQ(chart->size(), opened);
    EXPECT_LE(chart->minimumSizeHint().width(), opened.width());
    // A note longer than the window (a symbol of 150 letters) is cut at its edge rather than
    // widening it; the window closed first, the next history is shown in it again.
    chart->close();
    const QByteArray name = QByteArray(150, 'W') + ".csv";
    ASSERT_TRUE(openPricesAndWait(form, writeFile(name.constData(), "Date,Open,High,Low,Close\n2024-01-02,1,2,1,2\n")));
    ASSERT_EQ(form->chartWindow(), chart);
    ASSERT_TRUE(chart->note().startsWith(QString(150, QLatin1Char('W'))));
    QCoreApplication::processEvents();
    EXPECT_EQ(chart->size(), opened);
    EXPECT_LE(chart->minimumSizeHint().width(), opened.width());
}

// Open Prices on a FIFO nobody writes: the window goes on with its events under the progress,
// whose Cancel (ENTER, as the harness answers) ends the load at once, and nothing is loaded.
TEST_F(PricesWindow, AFifoWithNoWriterNeverFreezesTheWindow)
{
    ASSERT_TRUE(openPricesAndWait(form, kSample));
    const QString fifo = dir.filePath(QStringLiteral("quiet.fifo"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    int ticks = 0; // the window's event loop at work while the file is open
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] { ++ticks; });
    tick.start(1);
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(openPricesAndWait(form, fifo));
    EXPECT_LT(clock.elapsed(), 10000); // a time limit, not a speed goal: Cancel ends it in tens of ms
    EXPECT_GT(ticks, 0);
    ASSERT_EQ(dialogs.seen.size(), 1u);
    EXPECT_EQ(dialogs.seen[0].objectName, QStringLiteral("PricesProgress"));
    EXPECT_EQ(form->chartWindow()->history().symbol, QStringLiteral("HLX")); // what was shown stays
}

// An endless stream of unreadable rows through a FIFO: the window stays live under the
// progress, the memory stays where it was however much is read, and Cancel ends the load.
TEST_F(PricesWindow, AnEndlessStreamOfBadRowsNeitherGrowsNorHoldsTheWindow)
{
    const QString fifo = dir.filePath(QStringLiteral("endless.fifo"));
    const QByteArray fifoName = QFile::encodeName(fifo);
    ASSERT_EQ(::mkfifo(fifoName.constData(), 0600), 0);
    std::signal(SIGPIPE, SIG_IGN); // the writer learns of the closed end from its write
    std::atomic<bool> stop{false};
    std::atomic<qint64> written{0};
    std::thread writer([&] {
        const int fd = ::open(fifoName.constData(), O_WRONLY);
        if (fd < 0)
            return;
        const QByteArray header = "Date,Open,High,Low,Close\n";
        const QByteArray rows = QByteArray("x,1,2,0,1\n").repeated(10000);
        bool ok = ::write(fd, header.constData(), std::size_t(header.size())) > 0;
        while (ok && !stop) {
            const ssize_t n = ::write(fd, rows.constData(), std::size_t(rows.size()));
            ok = n > 0;
            written += ok ? n : 0;
        }
        ::close(fd);
    });

    dialogs.leftOpen << QStringLiteral("PricesProgress");
    qint64 startKb = 0, peakGrowthKb = 0;
    QElapsedTimer clock;
    clock.start();
    bool progressSeen = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* progress = form->findChild<QProgressDialog*>(QStringLiteral("PricesProgress"));
        progressSeen = progressSeen || (progress && progress->isVisible());
        // Measured from once the load is under way, until some 20 MB of rows have gone by.
        if (startKb == 0 && written > 2'000'000)
            startKb = calcprocess::residentKb(QCoreApplication::applicationPid());
        if (startKb > 0)
            peakGrowthKb = std::max(peakGrowthKb, calcprocess::residentKb(QCoreApplication::applicationPid()) - startKb);
        if (progress && (written > 20'000'000 || clock.elapsed() > 20000))
            QTest::mouseClick(progress->findChild<QPushButton*>(), Qt::LeftButton);
    });
    watch.start(20);
    const bool loaded = openPricesAndWait(form, fifo);
    watch.stop();
    stop = true;
    // The reader has closed its end: the writer's next write fails and it ends.
    writer.join();
    EXPECT_FALSE(loaded);
    EXPECT_TRUE(progressSeen);
    EXPECT_LT(clock.elapsed(), 60000); // a time limit: Cancel ends the load within tens of ms
    EXPECT_GT(written, 4'000'000) << "the stream flowed";
    // Every bad row kept would take some 100 bytes: 2 million rows, 200 MB.
    EXPECT_LT(peakGrowthKb, 32 * 1024 * calcprocess::kMemoryScale) << written << " bytes read";
    EXPECT_TRUE(dialogs.seen.empty());
}

// A writer feeding a FIFO 'x' without a line end, as fast as the reader takes it, until it is
// stopped, the reader closes its end, or a deadline passes (so that a reader that never stops
// fails its test instead of holding it).
class EndlessLineWriter {
public:
    explicit EndlessLineWriter(const QString& fifo) : name_(QFile::encodeName(fifo))
    {
        std::signal(SIGPIPE, SIG_IGN); // the writer learns of the closed end from its write
        thread_ = std::thread([this] { run(); });
    }
    ~EndlessLineWriter()
    {
        stop_ = true;
        thread_.join();
    }
    qint64 written() const { return written_; }

private:
    void run()
    {
        QElapsedTimer clock;
        clock.start();
        const auto late = [&] { return stop_ || clock.elapsed() > 30000; };
        int fd = -1;
        while (fd < 0 && !late()) { // no reader yet: tried again, never blocked on
            fd = ::open(name_.constData(), O_WRONLY | O_NONBLOCK);
            if (fd < 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        if (fd < 0)
            return;
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        const QByteArray xs(64 * 1024, 'x');
        while (!late()) {
            const ssize_t n = ::write(fd, xs.constData(), std::size_t(xs.size()));
            if (n <= 0)
                break;
            written_ += n;
        }
        ::close(fd);
    }

    QByteArray name_;
    std::atomic<bool> stop_{false};
    std::atomic<qint64> written_{0};
    std::thread thread_;
};

// Reads that never end a line: a FIFO fed without end, /dev/zero from the Recent Prices. Cancel
// is pressed as soon as the progress shows, unless the read has ended first with its one
// message naming the file and why (a line beyond the limit, or no text at all). Either way the window answers within a limit:
// the progress gone, the window's event loop running, nothing loaded, and what was shown stays.
TEST_F(PricesWindow, AReadWithoutLineEndsEndsOrIsCancelledAndTheWindowAnswers)
{
    ASSERT_TRUE(openPricesAndWait(form, kSample));
    const QString fifo = dir.filePath(QStringLiteral("long.fifo"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    std::optional<EndlessLineWriter> writer;
    toolkit::settings::recentPrices.write({QStringLiteral("/dev/zero")});
    QMenu* file = form->findChild<QMenu*>(QStringLiteral("File1"));

    const struct {
        const char* what;
        QString name; // as the message calls the source
        std::function<bool()> open;
    } cases[] = {
        {"a FIFO fed without line ends", QStringLiteral("long.fifo"),
         [&] {
             writer.emplace(fifo);
             return openPricesAndWait(form, fifo);
         }},
        {"/dev/zero from the Recent Prices", QStringLiteral("zero"),
         [&] {
             emit file->aboutToShow();
             const QList<QAction*> entries = form->findChild<QMenu*>(QStringLiteral("RecentPrices1"))->actions();
             EXPECT_EQ(entries.value(0)->text(), QStringLiteral("&1 /dev/zero"));
             entries.value(0)->trigger();
             testing_support::waitForPrices(form);
             return form->chartWindow()->history().symbol != QLatin1String("HLX");
         }},
    };
    dialogs.leftOpen << QStringLiteral("PricesProgress");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dialogs.clear();
        int ticks = 0; // the window's event loop at work while the file is read
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, [&] { ++ticks; });
        tick.start(0); // started before the Cancel's timer: it runs first in each pass of the loop
        QElapsedTimer sinceCancel;
        qint64 cancelTook = -1;   // the click on Cancel, until it returned
        bool goneOnCancel = false; // the progress gone when the click returned
        QTimer pressCancel;
        QObject::connect(&pressCancel, &QTimer::timeout, [&] {
            auto* progress = form->findChild<QProgressDialog*>(QStringLiteral("PricesProgress"));
            if (progress && progress->isVisible() && !sinceCancel.isValid()) {
                sinceCancel.start();
                QTest::mouseClick(progress->findChild<QPushButton*>(), Qt::LeftButton);
                cancelTook = sinceCancel.elapsed();
                goneOnCancel = !progress->isVisible() && !form->pricesLoading();
            }
        });
        pressCancel.start(0);
        QElapsedTimer clock;
        clock.start();
        const bool loaded = c.open();
        const qint64 took = clock.elapsed();
        pressCancel.stop();
        // Time limits, not speed goals: either end comes in milliseconds.
        EXPECT_LT(took, 10000);
        if (sinceCancel.isValid()) {
            EXPECT_LT(sinceCancel.elapsed(), 2000) << "Cancel held the window";
            // Cancel answers within its limit whatever the read: it waits for nothing.
            EXPECT_LT(cancelTook, 100);
            EXPECT_TRUE(goneOnCancel);
        }
        EXPECT_FALSE(loaded);
        if (sinceCancel.isValid()) {
            EXPECT_GT(ticks, 0); // the progress was up: the window's loop ran while the file was read
        }
        const auto* progress = form->findChild<QProgressDialog*>(QStringLiteral("PricesProgress"));
        EXPECT_TRUE(!progress || !progress->isVisible());
        const int before = ticks;
        EXPECT_TRUE(QTest::qWaitFor([&] { return ticks > before + 5; }, 2000)) << "the event loop runs on";
        writer.reset();
        EXPECT_EQ(form->chartWindow()->history().symbol, QStringLiteral("HLX")); // what was shown stays
        // The read may end before Cancel: one message, naming the file and why.
        EXPECT_LE(dialogs.seen.size(), 1u);
        for (const auto& seen : dialogs.seen) {
            EXPECT_EQ(seen.title, QStringLiteral("Open Prices"));
            EXPECT_TRUE(seen.text.startsWith(c.name)) << seen.text.toStdString();
            EXPECT_TRUE(seen.text.contains(QString::number(bars::kLineLimit))
                        || seen.text.contains(QStringLiteral("is not a text file")))
                << seen.text.toStdString();
        }
        EXPECT_TRUE(sinceCancel.isValid() || !dialogs.seen.empty()) << "the read ended by Cancel or by itself";
    }
}

// A file whose columns its shape does not tell opens the import preview with the load's
// likeliest reading; the trader's choice loads it, and the next file with the same header
// loads with that choice without asking. A header-less file of one reading loads at once,
// and the note line says how it was read.
TEST_F(PricesWindow, TheImportPreviewsChoiceLoadsAndIsRemembered)
{
    const QByteArray header = "Datum;Hoch;Tief;Erster;Letzter\n";
    const QString first = writeFile("first.csv", header + "02/01/2024;12;9;10;11\n03/01/2024;13;10;11;12\n"
                                                          "04/01/2024;14;11;12;13\n");
    const QString second = writeFile("second.csv", header + "05/01/2024;15;12;13;14\n");
    dialogs.leftOpen << QStringLiteral("ImportPreview");
    int previews = 0;
    std::vector<QString> offered; // the columns the preview offered before the trader chose
    QTimer choose;
    choose.setInterval(5);
    QObject::connect(&choose, &QTimer::timeout, [&] {
        auto* preview = qobject_cast<app::ImportPreview*>(QApplication::activeModalWidget());
        if (!preview || !preview->isVisible())
            return;
        ++previews;
        offered.push_back(bars::columnsText(preview->layout().columns));
        EXPECT_EQ(preview->table()->columnCount(), 5);
        EXPECT_EQ(preview->table()->horizontalHeaderItem(1)->text(), QStringLiteral("Hoch"));
        EXPECT_EQ(preview->table()->item(0, 0)->text(), QStringLiteral("02/01/2024"));
        // Open and High crossed: OK is refused while two roles share a column.
        preview->roleBox(bars::Role::Open)->setCurrentIndex(3);
        EXPECT_FALSE(preview->okButton()->isEnabled());
        const std::pair<bars::Role, int> picks[] = {
            {bars::Role::Date, 1}, {bars::Role::High, 2}, {bars::Role::Low, 3},
            {bars::Role::Open, 4}, {bars::Role::Close, 5}, {bars::Role::Volume, 0},
        };
        for (const auto& [role, column] : picks)
            preview->roleBox(role)->setCurrentIndex(column);
        preview->dateFormBox()->setCurrentIndex(preview->dateFormBox()->findText(QStringLiteral("DD/MM/YYYY")));
        ASSERT_TRUE(preview->okButton()->isEnabled());
        QTest::mouseClick(preview->okButton(), Qt::LeftButton);
    });
    choose.start();
    ASSERT_TRUE(openPricesAndWait(form, first));
    EXPECT_EQ(previews, 1);
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_EQ(offered[0], QStringLiteral("date,open,high,low,close"));
    const auto& bars = form->chartWindow()->history().bars;
    ASSERT_EQ(bars.size(), 3u);
    EXPECT_EQ(bars[0].date(), QDate(2024, 1, 2));
    EXPECT_EQ(bars[0].open, 10);
    EXPECT_EQ(bars[0].high, 12);
    EXPECT_EQ(bars[0].low, 9);
    EXPECT_EQ(bars[2].close, 13);

    // The same header again, after a restart: read with the choice, no preview.
    restart();
    ASSERT_TRUE(openPricesAndWait(form, second));
    EXPECT_EQ(previews, 1);
    ASSERT_EQ(form->chartWindow()->history().bars.size(), 1u);
    EXPECT_EQ(form->chartWindow()->history().bars[0].date(), QDate(2024, 1, 5));
    EXPECT_EQ(form->chartWindow()->history().bars[0].open, 13);

    // Cancel loads nothing and keeps what was shown.
    const QString other = writeFile("other.csv", "01/02/2024,1,2,1,2\n02/03/2024,1,2,1,2\n");
    choose.stop();
    QTimer cancel;
    cancel.setInterval(5);
    QObject::connect(&cancel, &QTimer::timeout, [&] {
        if (auto* preview = qobject_cast<app::ImportPreview*>(QApplication::activeModalWidget()))
            preview->reject();
    });
    cancel.start();
    EXPECT_FALSE(openPricesAndWait(form, other));
    cancel.stop();
    EXPECT_EQ(form->chartWindow()->history().bars[0].date(), QDate(2024, 1, 5));

    // A header-less file of one reading: no question, and the note says what was assumed.
    dialogs.clear();
    const QString terminal = writeFile("terminal.csv", "2024.01.02,09:30,10,12,9,11,100\r\n2024.01.02,09:35,11,13,10,12,90\r\n");
    ASSERT_TRUE(openPricesAndWait(form, terminal));
    EXPECT_TRUE(dialogs.seen.empty());
    EXPECT_EQ(form->chartWindow()->history().bars.size(), 2u);
    EXPECT_TRUE(form->chartWindow()->note().endsWith(
        QStringLiteral("(File read as: date, time, open, high, low, close, volume; dates as YYYY.MM.DD.)")))
        << form->chartWindow()->note().toStdString();
}

// A file's name and its Symbol column that look like markup show as written wherever the
// window names them: the message boxes of a file that fails and of rows skipped, the import
// preview, the prices window's title and note line.
TEST_F(PricesWindow, NamesAndSymbolsThatLookLikeMarkupShowAsWritten)
{
    const QString hacked = QStringLiteral("<h1><font color=red>HACKED<br>x.csv");
    EXPECT_FALSE(openPricesAndWait(form, writeFile(hacked.toUtf8().constData(), "Date,Open,High,Low,Close\n2024-01-03,10,8,9,9\n")));
    ASSERT_EQ(dialogs.seen.size(), 1u);
    EXPECT_TRUE(dialogs.seen[0].text.startsWith(hacked + QStringLiteral(": no row could be read.")))
        << dialogs.seen[0].text.toStdString();
    EXPECT_EQ(dialogs.seen[0].textFormat, Qt::PlainText);

    // Rows skipped, the file's own text quoted in the message.
    dialogs.clear();
    const QString symbol = QStringLiteral("<b>HACK</b>");
    const QString opened = writeFile("<i>y.csv", "Symbol,Date,Open,High,Low,Close\n<b>HACK</b>,2024-01-02,10,12,9,11\n"
                                                 "<b>HACK</b>,2024-01-03,10,<img src=x>,9,11\n"
                                                 "<b>HACK</b>,2024-01-04,11,13,10,12\n");
    ASSERT_TRUE(openPricesAndWait(form, opened));
    ASSERT_EQ(dialogs.seen.size(), 1u);
    EXPECT_EQ(dialogs.seen[0].textFormat, Qt::PlainText);
    EXPECT_TRUE(dialogs.seen[0].text.startsWith(QStringLiteral("<i>y.csv: 2 bars loaded."))) << dialogs.seen[0].text.toStdString();
    EXPECT_TRUE(dialogs.seen[0].text.contains(QStringLiteral("<img src=x>"))) << dialogs.seen[0].text.toStdString();
    chart::ChartWindow* chart = form->chartWindow();
    ASSERT_TRUE(chart);
    EXPECT_EQ(chart->history().symbol, symbol);
    EXPECT_EQ(chart->windowTitle(), QStringLiteral("Prices: ") + symbol);
    const auto* note = chart->findChild<QLabel*>(QStringLiteral("ChartNote"));
    ASSERT_TRUE(note);
    EXPECT_EQ(note->textFormat(), Qt::PlainText);
    EXPECT_TRUE(note->text().startsWith(symbol + QStringLiteral(": 2 bars"))) << note->text().toStdString();
    // An ampersand in the Recent Prices list is one, not the mark of a shortcut.
    const QString amp = writeFile("A&B.csv", "Date,Open,High,Low,Close\n2024-01-02,10,12,9,11\n");
    ASSERT_TRUE(openPricesAndWait(form, amp));
    emit form->findChild<QMenu*>(QStringLiteral("File1"))->aboutToShow();
    EXPECT_EQ(form->findChild<QMenu*>(QStringLiteral("RecentPrices1"))->actions().value(0)->text(),
              QStringLiteral("&1 ") + QDir::toNativeSeparators(amp).replace(QStringLiteral("&"), QStringLiteral("&&")));

    // The import preview of a file of that name says what it found in plain text.
    dialogs.clear();
    dialogs.leftOpen << QStringLiteral("ImportPreview");
    const QString odd = writeFile(hacked.toUtf8().constData(), "Datum;Hoch;Tief;Erster;<b>Letzter</b>\n"
                                                                "02/01/2024;12;9;10;11\n");
    bool looked = false;
    QTimer look;
    look.setInterval(5);
    QObject::connect(&look, &QTimer::timeout, [&] {
        auto* preview = qobject_cast<app::ImportPreview*>(QApplication::activeModalWidget());
        if (!preview || !preview->isVisible())
            return;
        looked = true;
        EXPECT_TRUE(preview->windowTitle().endsWith(hacked));
        for (const char* name : {"ImportFound", "ImportFault"}) {
            const auto* label = preview->findChild<QLabel*>(QLatin1String(name));
            ASSERT_TRUE(label) << name;
            EXPECT_EQ(label->textFormat(), Qt::PlainText) << name;
        }
        EXPECT_TRUE(preview->findChild<QLabel*>(QStringLiteral("ImportFound"))->text().startsWith(hacked));
        preview->reject();
    });
    look.start();
    EXPECT_FALSE(openPricesAndWait(form, odd));
    look.stop();
    EXPECT_TRUE(looked);
}

// A layout chosen in the import preview that reads no row is not kept: the next open asks
// again. One that reads rows is kept; a file of its shape it then reads nothing of opens the
// preview again with that layout chosen, and Forget drops it.
TEST_F(PricesWindow, AWrongImportChoiceCanBeUndone)
{
    const QByteArray header = "Datum;Hoch;Tief;Erster;Letzter\n";
    const QString first = writeFile("first.csv", header + "02/01/2024;12;9;10;11\n03/01/2024;13;10;11;12\n");
    const QString iso = writeFile("iso.csv", header + "2024-01-05;15;12;13;14\n");
    dialogs.leftOpen << QStringLiteral("ImportPreview");
    // Each preview is answered by the next step: the roles and the date form it sets, or
    // nothing for Cancel. What the preview offered and whether it offered Forget are kept.
    struct Step {
        const char* dates; // nullptr: Cancel
        bool forget = false;
    };
    std::vector<Step> steps;
    std::vector<QString> offered;
    std::vector<bool> forgetShown;
    QStringList found;
    QTimer answer;
    answer.setInterval(5);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* preview = qobject_cast<app::ImportPreview*>(QApplication::activeModalWidget());
        if (!preview || !preview->isVisible() || steps.empty())
            return;
        const Step step = steps.front();
        steps.erase(steps.begin());
        offered.push_back(bars::columnsText(preview->layout().columns) + QLatin1Char(' ')
                          + preview->dateFormBox()->currentText());
        found.push_back(preview->findChild<QLabel*>(QStringLiteral("ImportFound"))->text());
        auto* forget = preview->findChild<QPushButton*>(QStringLiteral("ForgetLayout"));
        ASSERT_TRUE(forget);
        forgetShown.push_back(forget->isVisibleTo(preview) && forget->isEnabled());
        if (step.forget) {
            QTest::mouseClick(forget, Qt::LeftButton);
            EXPECT_FALSE(forget->isEnabled());
        }
        if (!step.dates) {
            preview->reject();
            return;
        }
        const std::pair<bars::Role, int> picks[] = {
            {bars::Role::Date, 1}, {bars::Role::High, 2}, {bars::Role::Low, 3}, {bars::Role::Open, 4}, {bars::Role::Close, 5},
        };
        for (const auto& [role, column] : picks)
            preview->roleBox(role)->setCurrentIndex(column);
        preview->dateFormBox()->setCurrentIndex(preview->dateFormBox()->findText(QLatin1String(step.dates)));
        QTest::mouseClick(preview->okButton(), Qt::LeftButton);
    });
    answer.start();
    auto kept = [] { return app::rememberedLayouts().size(); };

    // Dates read the wrong way round: 13/01 is no month. Nothing is read, nothing kept.
    steps = {{"YYYY.MM.DD"}};
    EXPECT_FALSE(openPricesAndWait(form, first));
    ASSERT_EQ(dialogs.seen.size(), 1u);
    EXPECT_TRUE(dialogs.seen[0].text.startsWith(QStringLiteral("first.csv: no row could be read")))
        << dialogs.seen[0].text.toStdString();
    EXPECT_EQ(kept(), 0u);
    // Asked again, and the right choice is kept.
    dialogs.clear();
    steps = {{"DD/MM/YYYY"}};
    ASSERT_TRUE(openPricesAndWait(form, first));
    EXPECT_TRUE(steps.empty());
    EXPECT_EQ(form->chartWindow()->history().bars.size(), 2u);
    EXPECT_EQ(kept(), 1u);
    EXPECT_EQ(forgetShown, (std::vector<bool>{false, false}));

    // A file of the same shape whose dates the kept layout cannot read: the preview again,
    // that layout chosen and Forget offered; Forget and Cancel leave nothing kept.
    steps = {{nullptr, true}};
    EXPECT_FALSE(openPricesAndWait(form, iso));
    EXPECT_TRUE(steps.empty());
    ASSERT_EQ(offered.size(), 3u);
    EXPECT_EQ(offered[2], QStringLiteral("date,high,low,open,close DD/MM/YYYY"));
    EXPECT_TRUE(forgetShown[2]);
    EXPECT_TRUE(found[2].startsWith(QStringLiteral("iso.csv: no row could be read with the layout kept for files like it.")))
        << found[2].toStdString();
    EXPECT_EQ(kept(), 0u);
    EXPECT_EQ(form->chartWindow()->history().bars.size(), 2u); // what was shown stays

    // Once forgotten, the first file asks again too.
    steps = {{nullptr}};
    EXPECT_FALSE(openPricesAndWait(form, first));
    EXPECT_TRUE(steps.empty());
    EXPECT_EQ(offered.size(), 4u);
    answer.stop();
}

} // namespace

namespace {

// Two histories open at once, each in its window: the second opens beside the first (cascaded
// from it, on the screen) instead of replacing it; the same file opened again brings its
// window forward. The pages follow the window last used: a swing chosen there, or the window
// activated again, fills the pages with its move, and the move's levels are drawn on that
// window only. The Dates page's dates, typed there, stand as time lines on both charts, past
// their last bars.
TEST_F(PricesWindow, TwoChartsOpenAtOnceAndThePagesFollowTheLastUsed)
{
    QFile sample(kSample);
    ASSERT_TRUE(sample.open(QIODevice::ReadOnly));
    const QByteArray rows = sample.readAll();
    const QString other = writeFile("ABC.csv", rows);

    ASSERT_TRUE(openPricesAndWait(form, kSample));
    chart::ChartWindow* hlx = form->chartWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(hlx));
    ASSERT_TRUE(openPricesAndWait(form, other));
    chart::ChartWindow* abc = form->chartWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(abc));
    ASSERT_NE(abc, hlx);
    EXPECT_EQ(form->chartWindows(), (std::vector<chart::ChartWindow*>{hlx, abc}));
    EXPECT_TRUE(hlx->isVisible());
    EXPECT_EQ(hlx->history().symbol, QStringLiteral("HLX"));
    EXPECT_EQ(abc->history().symbol, QStringLiteral("ABC"));
    EXPECT_EQ(abc->windowTitle(), QStringLiteral("Prices: ABC"));
    // Cascaded: not over the first one's corner, and wholly on the screen.
    QTest::qWait(50);
    EXPECT_NE(abc->geometry().topLeft(), hlx->geometry().topLeft());
    EXPECT_TRUE(abc->screen()->availableGeometry().contains(abc->frameGeometry())) << abc->frameGeometry().x();

    // A swing in each: the pages follow the one used last.
    const auto latest = [](chart::ChartWindow* w) {
        QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("LatestSwing")), Qt::LeftButton);
    };
    latest(hlx);
    EXPECT_EQ(form->chartWindow(), hlx);
    EXPECT_EQ(text("LblDRPSymbol"), QStringLiteral("HLX"));
    EXPECT_FALSE(hlx->view()->levels().empty());
    latest(abc);
    EXPECT_EQ(form->chartWindow(), abc);
    EXPECT_EQ(text("LblDRPSymbol"), QStringLiteral("ABC"));
    EXPECT_FALSE(abc->view()->levels().empty());
    EXPECT_TRUE(hlx->view()->levels().empty()) << "the move was chosen in the other window";
    // Activated, as the trader clicks into it, the first window leads the pages again: its
    // move on the pages, its levels drawn.
    hlx->activateWindow();
    EXPECT_TRUE(QTest::qWaitFor([&] { return form->chartWindow() == hlx; }, 2000));
    EXPECT_EQ(text("LblDRPSymbol"), QStringLiteral("HLX"));
    EXPECT_EQ(find<QDateEdit>("DateTimePicker3")->date(), hlx->chosenSwing()->toDate);
    EXPECT_FALSE(hlx->view()->levels().empty());
    EXPECT_TRUE(abc->view()->levels().empty());
    // And the second through the typed call activation makes.
    form->followChart(abc);
    EXPECT_EQ(form->chartWindow(), abc);
    EXPECT_EQ(text("LblDRPSymbol"), QStringLiteral("ABC"));
    EXPECT_EQ(find<QDateEdit>("DateTimePicker3")->date(), abc->chosenSwing()->toDate);

    // The same file again: its window, read anew and brought forward; no third one.
    ASSERT_TRUE(openPricesAndWait(form, kSample));
    EXPECT_EQ(form->chartWindow(), hlx);
    EXPECT_EQ(form->chartWindows().size(), 2u);

    // Pivots typed on the Dates page: 100 days to the last bar's date, so that the ratio dates
    // fall past the last bar; each chart draws them where its calendar puts them.
    const QDate last = hlx->history().bars.back().date();
    pickDates(last.addDays(-100), last);
    for (chart::ChartWindow* w : {hlx, abc}) {
        const std::vector<chart::TimeLine>& lines = w->view()->timeLines();
        ASSERT_FALSE(lines.empty());
        const auto one = std::find_if(lines.begin(), lines.end(), [](const chart::TimeLine& l) { return l.caption == QStringLiteral("1.000"); });
        ASSERT_NE(one, lines.end());
        EXPECT_EQ(one->date, last.addDays(100));
        const auto slot = w->view()->slotOf(one->date);
        ASSERT_TRUE(slot.has_value());
        EXPECT_GE(*slot, w->history().bars.size());
        // HLX trades on weekdays: the line's slot is the first weekday on or after its date.
        QDate expected = one->date;
        while (expected.dayOfWeek() > 5)
            expected = expected.addDays(1);
        EXPECT_EQ(QDate::fromJulianDay(w->view()->slotTime(*slot) / 86400), expected);
    }
    EXPECT_TRUE(dialogs.seen.empty());
}

} // namespace
