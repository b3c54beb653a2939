#pragma once

#include "bars/BarHistory.h"

#include <QString>
#include <optional>

class QWidget;

namespace app {

// File › Open Prices reads its file on a worker thread, so the window never waits on a file:
// a FIFO nobody writes, a pipe that never ends, a slow disk. While it reads, the window's own
// event loop runs on (it paints and quits as ever) under a progress dialog with Cancel, shown
// at once for anything but a regular file (or when `progressDelayMs` is 0) and after
// `progressDelayMs` for a regular one that takes that long. Cancel, or the application
// quitting, returns at once with nothing loaded (a Cancel pressed as the load ends still loads
// nothing): the worker is told to stop, and no call waits for it to end.
// The file is read with `layout` when one is given, else as its shape tells, a shape the
// trader chose a layout for in the import preview (app/ImportPreview.h) read with that one
// unless `keptLayouts` is false.
bars::LoadResult loadPricesInBackground(QWidget* parent, const QString& path, int progressDelayMs,
                                              const std::optional<bars::Layout>& layout = std::nullopt,
                                              bool keptLayouts = true);

} // namespace app
