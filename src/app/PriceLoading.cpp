#include "app/PriceLoading.h"

#include "app/ImportPreview.h"
#include "toolkit/PlainText.h"

#include <QFileInfo>
#include <QProgressBar>
#include <QProgressDialog>
#include <limits>

namespace app {
namespace {

constexpr int kProgressSteps = 1000;

} // namespace

PriceLoader::PriceLoader(QWidget* window) : window_(window), job_(window)
{
    showLater_.setSingleShot(true);
}

PriceLoader::~PriceLoader() { job_.cancel(); }

void PriceLoader::load(const QString& path, int progressDelayMs, Done done, const std::optional<bars::Layout>& layout,
                       bool keptLayouts)
{
    job_.cancel();
    showLater_.stop();
    done_ = std::move(done);
    bars::LoadOptions options;
    options.layout = layout;
    // Read here, on the window's thread; the worker asks the copy.
    if (keptLayouts)
        options.rememberedLayout = [remembered = rememberedLayouts()](const QString& key) -> std::optional<bars::Layout> {
        const auto it = remembered.find(key);
        return it == remembered.end() ? std::nullopt : std::optional<bars::Layout>(it->second);
    };
    options.progressStep = 64 * 1024;

    if (!progress_) {
        progress_ = new QProgressDialog(QString(), QStringLiteral("Cancel"), 0, kProgressSteps, window_);
        progress_->setObjectName(QStringLiteral("PricesProgress"));
        progress_->setWindowTitle(QStringLiteral("Open Prices"));
        progress_->setWindowModality(Qt::ApplicationModal);
        // Its bar moved by the loader itself: the dialog's own setValue runs the window's events
        // from inside the call when the dialog is modal.
        bar_ = new QProgressBar(progress_);
        progress_->setBar(bar_);
        progress_->setAutoReset(false);
        progress_->setAutoClose(false);
        // Shown by the loader's own timer, not by the dialog's guess from its values: a read
        // that outlasts the delay shows its progress whatever values it has reported by then.
        progress_->setMinimumDuration(std::numeric_limits<int>::max());
        QObject::connect(progress_, &QProgressDialog::canceled, window_, [this] { cancel(); });
        QObject::connect(progress_, &QDialog::rejected, window_, [this] { cancel(); });
        QObject::connect(&showLater_, &QTimer::timeout, progress_, &QWidget::show);
    }
    const QFileInfo info(path);
    progress_->reset();
    progress_->hide();
    progress_->setLabel(toolkit::plainLabel(progress_, QStringLiteral("Reading %1…").arg(info.fileName())));
    // A pipe or a FIFO may take any time and says nothing of its size (a folder or a missing
    // file is said to be so at once).
    const bool stream = info.exists() && !info.isFile() && !info.isDir();
    bar_->setRange(0, stream ? 0 : kProgressSteps);
    bar_->setValue(0);

    QPointer<QProgressBar> bar = bar_;
    job_.start(
        [path, options, bar](const toolkit::BackgroundJob::Run& run) mutable {
            // The progress is handed over as the bar moves, a thousand steps at most.
            int shown = -1;
            options.progress = [&run, &shown, bar](qint64 done, qint64 total) {
                const int step = total > 0 ? int(std::min(done, total) * kProgressSteps / total) : -1;
                if (step != shown && step >= 0) {
                    shown = step;
                    run.hand([bar, step] {
                        if (bar)
                            bar->setValue(step);
                    });
                }
                return !run.stopping();
            };
            return bars::loadBarFile(path, options);
        },
        [this](bars::LoadResult result) { finish(std::move(result)); });
    if (stream)
        progress_->show();
    else
        showLater_.start(progressDelayMs);
}

void PriceLoader::cancel()
{
    if (!job_.running())
        return;
    job_.cancel();
    bars::LoadResult nothing;
    nothing.cancelled = true;
    finish(std::move(nothing));
}

void PriceLoader::finish(bars::LoadResult result)
{
    showLater_.stop();
    if (progress_)
        progress_->hide();
    // Taken first: what it does may start the next load.
    const Done done = std::move(done_);
    done_ = nullptr;
    if (done)
        done(std::move(result));
}

} // namespace app
