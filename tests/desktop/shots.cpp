// Pictures of every window as the window manager shows it, for a person to look at: the
// splash during its hold, each page narrow and wide, the three error dialogs, About and
// Disclaimer, the Price Ladder, the prices window, the import preview, the watchlist and the
// alerts, the evidence of 20 years of daily bars, and the whole screen with them beside the main
// window. Written as PNG files into the folder given (default /tmp/shots).
//   desktop_shots [folder]        under an X server with a window manager (see README)
#include "app/About.h"
#include "app/DisclaimerUnit1.h"
#include "app/HelixorUnit1.h"
#include "app/StartUp.h"
#include "chart/ChartWindow.h"
#include "chart/DrawingsList.h"
#include "evidence/EvidenceWindow.h"
#include "ladder/LadderWindow.h"
#include "watchlist/WatchlistWindow.h"
#include "alerts/Alert.h"
#include "live/AlertsWindow.h"
#include "support/XServer.h"

#include <optional>
#include <QAction>
#include <QContextMenuEvent>
#include <cmath>
#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QProcess>
#include <QSettings>
#include <QTabWidget>
#include <QPalette>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QDate>
#include <algorithm>
#include <cstdio>
#include <random>

namespace {

// Set once in main before the first picture; save() reads it for each path.
QString folder;

// A picture that is null or can't be written is reported on stderr and the run goes on, so the
// exit code doesn't tell of it.
void save(const QImage& image, const QString& name)
{
    const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".png");
    if (image.isNull() || !image.save(path))
        std::fprintf(stderr, "no picture for %s\n", qPrintable(name));
    else
        std::printf("%s\n", qPrintable(path));
}

// The window as the screen shows it, frame included.
QImage onScreen(const desktop::XServer& x, const QWidget* w)
{
    // The pixels come from the root window, so whatever lies over the window at that moment is in
    // the picture too.
    return x.grabScreen(x.frameRect(w->winId()));
}

void splashShot(const desktop::XServer& x, const QString& program, const QString& configHome)
{
    QProcess run;
    run.setProcessChannelMode(QProcess::ForwardedChannels);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome);
    run.setProcessEnvironment(env);
    run.start(program, {});
    if (!run.waitForStarted())
        return;
    desktop::XWindow splash = 0;
    desktop::pollUntil([&] {
        for (desktop::XWindow w : x.clientsOf(run.processId()))
            if (x.isViewable(w) && x.clientRect(w).size() == QSize(534, 423))
                splash = w;
        return splash != 0;
    }, 15000, false);
    if (splash) {
        QThread::msleep(800); // well into the hold
        save(x.grabScreen(x.clientRect(splash)), QStringLiteral("splash-hold"));
    }
    run.kill();
    run.waitForFinished();
}

void dialogShot(const desktop::XServer& x, QDialog* dialog, const QString& name)
{
    // exec() blocks until the dialog closes, so the pictures are queued beforehand and taken from
    // inside its event loop. The name is captured by value, x by reference, which holds because
    // exec() returns only after accept() below.
    QTimer::singleShot(0, dialog, [&x, dialog, name] {
        // Polling processes events here, without which the dialog could not be mapped and painted
        // while this function runs.
        desktop::pollUntil([&] { return x.isViewable(dialog->winId()); }, 10000);
        desktop::pollUntil([] { return false; }, 500); // let it paint
        save(onScreen(x, dialog), name + QStringLiteral("-screen"));
        save(x.grabWindow(dialog->winId()), name + QStringLiteral("-client"));
        dialog->accept();
    });
    dialog->exec();
}

// A click on the chart at a bar's price, as the mouse makes it.
void clickChart(chart::ChartView* view, std::size_t bar, double price)
{
    const chart::ChartGeometry g = view->chartGeometry();
    const QPointF at(g.x(bar), g.y(price));
    const QPointF global = view->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(view, &release);
}

void keyOnChart(chart::ChartView* view, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(QChar(key)));
    QApplication::sendEvent(view, &press);
}

// The prices window with a retracement of the latest finished move, an extension of the move
// before it from the latest point, time ratios of an earlier move, and the list of them.
void drawingsShots(const desktop::XServer& x, chart::ChartWindow* chart)
{
    const auto& points = chart->swings();
    if (points.size() < 8)
        return;
    chart->resize(1000, 640);
    desktop::pollUntil([] { return false; }, 500);
    chart::ChartView* view = chart->view();
    const auto& p = points[points.size() - 8];
    const auto& q = points[points.size() - 7];
    view->showBars(p.bar > 5 ? p.bar - 5 : 0, chart->history().bars.size());
    const auto& a = points[points.size() - 4];
    const auto& b = points[points.size() - 3];
    const auto& c = points[points.size() - 2];
    keyOnChart(view, Qt::Key_T);
    clickChart(view, p.bar, p.price);
    clickChart(view, q.bar, q.price);
    keyOnChart(view, Qt::Key_F);
    clickChart(view, b.bar, b.price);
    clickChart(view, c.bar, c.price);
    keyOnChart(view, Qt::Key_X);
    clickChart(view, a.bar, a.price);
    clickChart(view, b.bar, b.price);
    clickChart(view, c.bar, c.price);
    keyOnChart(view, Qt::Key_S);
    clickChart(view, a.bar, a.price);
    desktop::pollUntil([] { return false; }, 800);
    save(onScreen(x, chart), QStringLiteral("prices-drawings"));
    // A tool picked, its button marked, in the palette the desktop gives and in a dark one.
    keyOnChart(view, Qt::Key_X);
    desktop::pollUntil([] { return false; }, 400);
    save(onScreen(x, chart), QStringLiteral("prices-tool-picked"));
    const QPalette given = QApplication::palette();
    QPalette dark(QColor(53, 53, 58), QColor(45, 45, 48));
    dark.setColor(QPalette::WindowText, QColor(220, 220, 220));
    dark.setColor(QPalette::ButtonText, QColor(220, 220, 220));
    dark.setColor(QPalette::Text, QColor(220, 220, 220));
    dark.setColor(QPalette::Base, QColor(30, 30, 30));
    dark.setColor(QPalette::Highlight, QColor(42, 130, 218));
    dark.setColor(QPalette::HighlightedText, Qt::white);
    QApplication::setPalette(dark);
    desktop::pollUntil([] { return false; }, 400);
    save(onScreen(x, chart), QStringLiteral("prices-tool-picked-dark"));
    QApplication::setPalette(given);
    keyOnChart(view, Qt::Key_Escape);
    chart::DrawingsList* list = chart->showDrawingsList();
    desktop::pollUntil([&] { return x.isViewable(list->winId()); }, 10000);
    desktop::pollUntil([] { return false; }, 800);
    save(onScreen(x, list), QStringLiteral("drawings-list"));
    list->hide();
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication application(argc, argv);
    // As a first start shows them: no remembered places or chart settings of the user's.
    const QTemporaryDir settings;
    // Nor the drawings the user keeps.
    const QTemporaryDir data;
    qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());
    for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, settings.path());
    folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp/shots");
    QDir().mkpath(folder);
    desktop::XServer x;
    if (!x.connected() || x.windowManager().isEmpty()) {
        std::fprintf(stderr, "needs an X server with a window manager\n");
        return 2;
    }
    splashShot(x, QStringLiteral(HELIXOR_PROGRAM), settings.path());

    app::Windows windows = app::createWindows(TCalcForm::Hold::None);
    TCalcForm* form = windows.form;
    form->show();
    desktop::pollUntil([&] { return x.activeWindow() == form->winId(); }, 10000);
    desktop::pollUntil([] { return false; }, 500);
    save(onScreen(x, form), QStringLiteral("main-start"));
    for (bool wide : {false, true}) {
        if (wide) {
            form->action("Expand1")->trigger();
            desktop::pollUntil([&] { return x.frameRect(form->winId()).width() == 782; }, 5000);
        }
        for (int i = 0; i < form->pageControl()->count(); ++i) {
            form->pageControl()->setCurrentIndex(i);
            desktop::pollUntil([] { return false; }, 300);
            save(onScreen(x, form), QStringLiteral("page%1-%2").arg(i + 1).arg(
                                        wide ? QStringLiteral("wide") : QStringLiteral("narrow")));
        }
    }
    form->action("Expand1")->trigger();
    form->pageControl()->setCurrentIndex(0);
    const struct { toolkit::OrderDialog which; const char* name; } order[] = {
        {toolkit::OrderDialog::OKRight, "TOKRightDlg"},
        {toolkit::OrderDialog::Oops2, "TOops2"},
        {toolkit::OrderDialog::Oops3, "TOops3"}};
    for (const auto& o : order) {
        QDialog* dialog = form->findChild<QDialog*>(QLatin1String(o.name));
        if (dialog)
            dialogShot(x, dialog, QLatin1String(o.name));
    }
    dialogShot(x, form->aboutBox(), QStringLiteral("TAboutBox"));
    dialogShot(x, form->disclaimerBox(), QStringLiteral("TDisclaimer"));

    // The Price Ladder, then the prices window with its latest swing handed to the pages, each
    // where it opens beside the main window; and the whole screen with the panel.
    form->action("PriceLadder1")->trigger();
    desktop::pollUntil([&] { return x.isViewable(form->priceLadder()->winId()); }, 10000);
    desktop::pollUntil([] { return false; }, 800);
    // Open Prices reads in the background: whether it showed the file, once it has.
    const auto openAndWait = [&](const QString& path) {
        std::optional<bool> opened;
        form->openPrices(path, [&](bool shown) { opened = shown; });
        desktop::pollUntil([&] { return opened.has_value(); }, 20000);
        return opened.value_or(false);
    };
    if (openAndWait(QStringLiteral(HELIXOR_SAMPLE_DATA "/HLX.csv"))) {
        desktop::pollUntil([&] { return x.isViewable(form->chartWindow()->winId()); }, 10000);
        form->chartWindow()->chooseLatestSwing();
        desktop::pollUntil([] { return false; }, 800);
        save(onScreen(x, form->chartWindow()), QStringLiteral("prices"));
        // A level line's menu: the alerts it sets, over the window.
        if (chart::ChartView* view = form->chartWindow()->view(); !view->levels().empty()) {
            const chart::ChartGeometry g = view->chartGeometry();
            const QPoint at(int(g.plot.center().x()), int(std::lround(g.y(view->levels().front().price))));
            QContextMenuEvent event(QContextMenuEvent::Mouse, at, view->mapToGlobal(at));
            QApplication::sendEvent(view, &event);
            if (QWidget* menu = QApplication::activePopupWidget()) {
                desktop::pollUntil([&] { return x.isViewable(menu->winId()); }, 5000);
                desktop::pollUntil([] { return false; }, 400);
                save(x.grabScreen(x.frameRect(form->chartWindow()->winId()).united(x.frameRect(menu->winId()))),
                     QStringLiteral("prices-alert-menu"));
                menu->close();
            }
        }
        // The same file in weekly bars, and in its own bars with swings of 3 ATR; then as before.
        chart::ChartWindow* chart = form->chartWindow();
        if (chart->setTimeframe(bars::Timeframe::week())) {
            chart->chooseLatestSwing();
            desktop::pollUntil([] { return false; }, 800);
            save(onScreen(x, chart), QStringLiteral("prices-weekly"));
        }
        chart->setTimeframe(chart->timeframes().front());
        chart->setThreshold(bars::swings::Threshold::atr(3));
        chart->chooseLatestSwing();
        desktop::pollUntil([] { return false; }, 800);
        save(onScreen(x, chart), QStringLiteral("prices-3atr"));
        chart->setThreshold(0.05);
        chart->chooseLatestSwing();
        drawingsShots(x, form->chartWindow());
        // A second history, traded every day, in a window of its own cascaded from the first;
        // its latest swing on the pages, whose dates both charts draw as time lines.
        chart::ChartWindow* first = form->chartWindow();
        const QString coin = QDir(folder).filePath(QStringLiteral("COIN.csv"));
        {
            QFile file(coin);
            if (file.open(QIODevice::WriteOnly)) {
                std::mt19937 rng(5);
                std::normal_distribution<double> move(0.0005, 0.03);
                double close = 30000;
                QByteArray rows = "Date,Open,High,Low,Close\n";
                for (QDate d(2023, 6, 1); d <= QDate(2024, 11, 30); d = d.addDays(1)) {
                    const double open = close;
                    close = open * (1 + move(rng));
                    rows += QStringLiteral("%1,%2,%3,%4,%5\n").arg(d.toString(Qt::ISODate)).arg(open, 0, 'f', 2)
                                .arg(std::max(open, close) * 1.01, 0, 'f', 2).arg(std::min(open, close) * 0.99, 0, 'f', 2)
                                .arg(close, 0, 'f', 2).toLatin1();
                }
                file.write(rows);
            }
        }
        if (openAndWait(coin)) {
            desktop::pollUntil([&] { return x.isViewable(form->chartWindow()->winId()); }, 10000);
            form->chartWindow()->chooseLatestSwing();
            desktop::pollUntil([] { return false; }, 800);
            save(onScreen(x, form->chartWindow()), QStringLiteral("prices-second"));
            save(onScreen(x, first), QStringLiteral("prices-first-with-time-lines"));
            save(x.grabScreen(x.clientRect(x.root())), QStringLiteral("screen-two-charts"));
        }
        QFile::remove(coin);
    }
    save(onScreen(x, form->priceLadder()), QStringLiteral("ladder"));
    // The import preview of a file whose shape does not tell its columns (open, high, low and
    // close out of order, no header), closed without loading.
    const QString odd = QDir(folder).filePath(QStringLiteral("unrecognised.txt"));
    {
        QFile file(odd);
        if (file.open(QIODevice::WriteOnly))
            file.write("31/12/2014;45.56;44.97;45.45;44.97\n02/01/2015;45.80;44.90;44.97;45.60\n"
                       "05/01/2015;46.10;45.20;45.60;45.90\n");
    }
    // Looked for now and then, never waiting inside the event loop the load runs under.
    QTimer lookForPreview;
    lookForPreview.setInterval(100);
    QObject::connect(&lookForPreview, &QTimer::timeout, [&] {
        auto* preview = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!preview || preview->objectName() != QLatin1String("ImportPreview") || !x.isViewable(preview->winId()))
            return;
        lookForPreview.stop();
        desktop::pollUntil([] { return false; }, 500);
        save(onScreen(x, preview), QStringLiteral("import-preview"));
        preview->reject();
    });
    lookForPreview.start();
    bool oddEnded = false;
    form->openPrices(odd, [&](bool) { oddEnded = true; });
    desktop::pollUntil([&] { return oddEnded; }, 20000);
    QFile::remove(odd);
    // The watchlist scanned over the sample folder, beside the others.
    form->scanWatchlist({QStringLiteral(HELIXOR_SAMPLE_DATA)});
    desktop::pollUntil([&] { return x.isViewable(form->watchlistWindow()->winId()) && !form->watchlistWindow()->scanning(); }, 10000);
    desktop::pollUntil([] { return false; }, 800);
    save(onScreen(x, form->watchlistWindow()), QStringLiteral("watchlist"));
    // The Alerts window with a level's and a zone's alert, one of them fired by a bar.
    {
        live::AlertsWindow* alerts = form->alertsWindow();
        alerts->add(alerts::levelAlert(QStringLiteral("HLX"), alerts::Condition::CrossesAbove, 21.5));
        alerts->add(alerts::zoneAlert(QStringLiteral("HLX"), 18.2, 18.6, alerts::Repeat::Every));
        // Quoted with two decimals, as HLX's file is.
        const std::vector<bars::Bar> bars{{2460000LL * 86400, 21.03, 21.42, 20.91, 21.24, 0},
                                          {2460001LL * 86400, 21.24, 21.93, 21.11, 21.82, 0}};
        alerts->look(QStringLiteral("HLX"), bars, 1, false);
        form->Alerts1Click();
        desktop::pollUntil([&] { return x.isViewable(alerts->winId()); }, 10000);
        desktop::pollUntil([] { return false; }, 800);
        save(onScreen(x, alerts), QStringLiteral("alerts"));
    }
    save(x.grabScreen(x.clientRect(x.root())), QStringLiteral("screen"));
    // The evidence of 20 years of daily bars (a seeded walk) where it opens beside the others.
    const QString years = QDir(folder).filePath(QStringLiteral("WALK.csv"));
    {
        QFile file(years);
        if (file.open(QIODevice::WriteOnly)) {
            std::mt19937 rng(20);
            std::normal_distribution<double> step(0.0003, 0.018);
            QByteArray csv = "Date,Open,High,Low,Close,Volume\n";
            QDate day(2005, 1, 3);
            double close = 40;
            for (int i = 0; i < 5040; day = day.addDays(1)) {
                if (day.dayOfWeek() > 5)
                    continue;
                const double open = close;
                close = std::max(1.0, close * (1 + step(rng)));
                const double high = std::max(open, close) * 1.004, low = std::min(open, close) * 0.996;
                csv += day.toString(Qt::ISODate).toLatin1();
                for (double v : {open, high, low, close})
                    csv += ',' + QByteArray::number(v, 'f', 2);
                csv += ",1000\n";
                ++i;
            }
            file.write(csv);
        }
    }
    if (openAndWait(years)) {
        desktop::pollUntil([&] { return x.isViewable(form->chartWindow()->winId()); }, 10000);
        if (QAction* evidence = form->chartWindow()->findChild<QAction*>(QStringLiteral("ChartEvidenceAction")))
            evidence->trigger();
        if (evidence::EvidenceWindow* w = form->evidenceWindow()) {
            desktop::pollUntil([&] { return x.isViewable(w->winId()) && !w->running(); }, 30000);
            desktop::pollUntil([] { return false; }, 800);
            save(onScreen(x, w), QStringLiteral("evidence"));
            save(x.grabScreen(x.clientRect(x.root())), QStringLiteral("screen-evidence"));
        }
    }
    QFile::remove(years);
    app::destroyWindows(windows);
    return 0;
}
