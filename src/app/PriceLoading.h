#pragma once

#include "bars/BarHistory.h"
#include "toolkit/BackgroundJob.h"

#include <QPointer>
#include <QString>
#include <QTimer>
#include <functional>
#include <optional>

class QProgressBar;
class QProgressDialog;
class QWidget;

namespace app {

// File › Open Prices reads its file as a background job (toolkit/BackgroundJob.h), so the
// window never waits on a file: a FIFO nobody writes, a pipe that never ends, a slow disk.
// While it reads, the window's event loop runs on (it paints and quits as ever) under a
// progress dialog with Cancel, shown at once for anything but a regular file (or when
// `progressDelayMs` is 0) and after `progressDelayMs` for a regular one that takes that long.
// Cancel (the button, Escape, the dialog closed) answers at once with nothing loaded, even as
// the read ends: `done` then takes a result marked cancelled, and the worker is told to stop
// and left to end by itself. A load started while another runs replaces it, whose `done` is
// never called; the loader going (its window closing) cancels its load without a word.
// The file is read with `layout` when one is given, else as its shape tells, a shape the
// trader chose a layout for in the import preview (app/ImportPreview.h) read with that one
// unless `keptLayouts` is false.
class PriceLoader {
public:
    using Done = std::function<void(bars::LoadResult)>;

    explicit PriceLoader(QWidget* window);
    ~PriceLoader();
    PriceLoader(const PriceLoader&) = delete;
    PriceLoader& operator=(const PriceLoader&) = delete;

    void load(const QString& path, int progressDelayMs, Done done,
              const std::optional<bars::Layout>& layout = std::nullopt, bool keptLayouts = true);
    bool loading() const { return job_.running(); }

private:
    void cancel();
    void finish(bars::LoadResult result);

    QWidget* window_;
    toolkit::BackgroundJob job_;
    QPointer<QProgressDialog> progress_; // made for the first load, kept for the next
    QProgressBar* bar_ = nullptr;        // the progress's bar
    QTimer showLater_;
    Done done_;
};

} // namespace app
