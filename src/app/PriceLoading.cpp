#include "app/PriceLoading.h"

#include "app/ImportPreview.h"
#include "toolkit/PlainText.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QProgressDialog>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>
#include <atomic>
#include <limits>
#include <memory>

namespace app {
namespace {

// What the worker and the window share while a file loads.
struct Shared {
    std::atomic<bool> stop{false};
    std::atomic<qint64> done{0};
    std::atomic<qint64> total{0};
};

constexpr int kProgressSteps = 1000;
constexpr int kRefreshMs = 50;

} // namespace

bars::LoadResult loadPricesInBackground(QWidget* parent, const QString& path, int progressDelayMs,
                                              const std::optional<bars::Layout>& layout, bool keptLayouts)
{
    const auto shared = std::make_shared<Shared>();
    bars::LoadOptions options;
    options.layout = layout;
    // Read here, on the window's thread; the worker asks the copy.
    if (keptLayouts)
        options.rememberedLayout = [remembered = rememberedLayouts()](const QString& key) -> std::optional<bars::Layout> {
        const auto it = remembered.find(key);
        return it == remembered.end() ? std::nullopt : std::optional<bars::Layout>(it->second);
    };
    options.progressStep = 64 * 1024;
    options.progress = [shared](qint64 done, qint64 total) {
        shared->done = done;
        shared->total = total;
        return !shared->stop;
    };
    QFutureWatcher<bars::LoadResult> watcher;
    QEventLoop loop;
    QObject::connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);

    const QFileInfo info(path);
    QProgressDialog progress(QString(), QStringLiteral("Cancel"), 0, kProgressSteps, parent);
    progress.setLabel(toolkit::plainLabel(&progress, QStringLiteral("Reading %1…").arg(info.fileName())));
    progress.setObjectName(QStringLiteral("PricesProgress"));
    progress.setWindowTitle(QStringLiteral("Open Prices"));
    progress.setWindowModality(Qt::ApplicationModal);
    progress.setAutoReset(false);
    progress.setAutoClose(false);
    // A pipe or a FIFO may take any time and says nothing of its size (a folder or a missing
    // file is said to be so at once).
    const bool stream = info.exists() && !info.isFile() && !info.isDir();
    if (stream)
        progress.setRange(0, 0);
    // Shown by the window's own timer, not by the dialog's guess from its values: a read that
    // outlasts the delay shows its progress whatever values it has reported by then.
    progress.setMinimumDuration(std::numeric_limits<int>::max());
    bool cancelled = false; // Cancel, Escape or the dialog closed
    const auto cancel = [&] {
        cancelled = true;
        shared->stop = true;
        loop.quit();
    };
    QObject::connect(&progress, &QProgressDialog::canceled, cancel);
    QObject::connect(&progress, &QDialog::rejected, cancel);
    QTimer refresh;
    QObject::connect(&refresh, &QTimer::timeout, [&] {
        const qint64 total = shared->total;
        if (total > 0 && !cancelled)
            progress.setValue(int(std::min<qint64>(shared->done, total) * kProgressSteps / total));
    });
    refresh.start(kRefreshMs);
    QTimer showLater;
    showLater.setSingleShot(true);
    QObject::connect(&showLater, &QTimer::timeout, [&] {
        if (!cancelled)
            progress.show();
    });
    if (stream)
        progress.show();
    else
        showLater.start(progressDelayMs);
    // The reading starts once its progress is ready, so that the progress can show for any
    // read that outlasts the delay, however soon the dialog takes to be made.
    watcher.setFuture(QtConcurrent::run([path, options] { return bars::loadBarFile(path, options); }));

    // The application quitting ends this loop too.
    if (!watcher.isFinished())
        loop.exec();
    // A worker still reading is told to stop and left to end by itself: the window never
    // waits for a read, whatever the source does. What it still reads is dropped with it; the
    // application waits for its workers, which stop at the next look, as it ends.
    cancelled = cancelled || !watcher.isFinished();
    shared->stop = true;
    refresh.stop();
    showLater.stop();
    if (cancelled) {
        bars::LoadResult nothing;
        nothing.cancelled = true;
        return nothing;
    }
    return watcher.result();
}

} // namespace app
