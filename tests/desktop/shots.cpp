// Pictures of every window as the window manager shows it, for a person to look at: the
// splash during its hold, each page narrow and wide, the three error dialogs, About and
// Disclaimer, the Price Ladder, the prices window, the import preview and the watchlist, and
// the whole screen with them beside the main window. Written as PNG files into the folder
// given (default /tmp/shots).
//   desktop_shots [folder]        under an X server with a window manager (see README)
#include "app/About.h"
#include "app/DisclaimerUnit1.h"
#include "app/HelixorUnit1.h"
#include "app/StartUp.h"
#include "chart/ChartWindow.h"
#include "ladder/LadderWindow.h"
#include "watchlist/WatchlistWindow.h"
#include "support/XServer.h"

#include <optional>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <cstdio>

namespace {

QString folder;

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
    QTimer::singleShot(0, dialog, [&x, dialog, name] {
        desktop::pollUntil([&] { return x.isViewable(dialog->winId()); }, 10000);
        desktop::pollUntil([] { return false; }, 500); // let it paint
        save(onScreen(x, dialog), name + QStringLiteral("-screen"));
        save(x.grabWindow(dialog->winId()), name + QStringLiteral("-client"));
        dialog->accept();
    });
    dialog->exec();
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication application(argc, argv);
    // As a first start shows them: no remembered places or chart settings of the user's.
    const QTemporaryDir settings;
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
    std::optional<bool> sampleOpened;
    form->openPrices(QStringLiteral(HELIXOR_SAMPLE_DATA "/HLX.csv"), [&](bool shown) { sampleOpened = shown; });
    desktop::pollUntil([&] { return sampleOpened.has_value(); }, 20000);
    if (sampleOpened.value_or(false)) {
        desktop::pollUntil([&] { return x.isViewable(form->chartWindow()->winId()); }, 10000);
        form->chartWindow()->chooseLatestSwing();
        desktop::pollUntil([] { return false; }, 800);
        save(onScreen(x, form->chartWindow()), QStringLiteral("prices"));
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
    save(x.grabScreen(x.clientRect(x.root())), QStringLiteral("screen"));
    app::destroyWindows(windows);
    return 0;
}
