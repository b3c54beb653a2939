// File › Scan Watchlist: the watchlist window, and a row of it opened in the prices window with
// its scanned legs marked and its latest swing handed to the pages.
#include "app/HelixorUnit1.h"
#include "app/WindowSystem.h"

#include "alerts/Alert.h"
#include "chart/ChartView.h"
#include "live/AlertsWindow.h"
#include "chart/ChartWindow.h"
#include "toolkit/Settings.h"
#include "watchlist/WatchlistWindow.h"
#include "zones/Scan.h"

#include <QFileDialog>

namespace {

const QString kFolder = QStringLiteral("Watchlist/folder");

} // namespace

watchlist::WatchlistWindow* TCalcForm::watchlistWindow() const { return watchlist_; }

watchlist::WatchlistWindow* TCalcForm::showWatchlist()
{
    if (!watchlist_) {
        watchlist_ = new watchlist::WatchlistWindow(this);
        watchlist_->setOpenHandler([this](const zones::scan::Row& row, const zones::scan::Settings& settings) {
            openFromWatchlist(row, settings);
        });
        watchlist_->setEvidenceHandler([this](const QStringList& paths, bool recursive,
                                              const zones::scan::Settings& settings) {
            evidenceOfFiles(paths, recursive, settings);
        });
        // The rows' files followed once they are scanned; a row's zone set as an alert.
        connect(watchlist_, &watchlist::WatchlistWindow::finished, this, [this] { followFilesOnScreen(); });
        watchlist_->setAlertHandler([this](const zones::scan::Row& row) {
            if (row.zone)
                alertsWindow()->add(alerts::zoneAlert(row.symbol, row.zone->low, row.zone->high));
        });
        // Where the trader left it while that is still on a screen, else beside the main window.
        if (!watchlist_->restoreGeometryFromSettings())
            app::placeBeside(watchlist_, this);
    }
    watchlist_->show();
    watchlist_->raise();
    watchlist_->activateWindow();
    return watchlist_;
}

void TCalcForm::ScanWatchlist1Click()
{
    // The trader's watchlist of the last run is scanned again at once; the first time, a folder
    // is chosen. The window's own buttons choose another folder or files.
    watchlist::WatchlistWindow* window = showWatchlist();
    if (window->scanning())
        return;
    if (!window->paths().isEmpty()) {
        window->rescan();
        return;
    }
    const QString folder = QFileDialog::getExistingDirectory(window, QStringLiteral("Scan Watchlist"),
                                                             toolkit::settings::watchlistFolder.read());
    if (folder.isEmpty())
        return;
    toolkit::settings::watchlistFolder.write(folder);
    window->scan({folder});
}

void TCalcForm::scanWatchlist(const QStringList& paths)
{
    showWatchlist()->scan(paths);
}

void TCalcForm::openFromWatchlist(const zones::scan::Row& row, const zones::scan::Settings& settings)
{
    if (row.path.isEmpty())
        return;
    openPrices(row.path, [this, row, settings](bool opened) {
        if (opened)
            markWatchlistRow(row, settings);
    });
}

void TCalcForm::markWatchlistRow(const zones::scan::Row& row, const zones::scan::Settings& settings)
{
    chart_->setThreshold(settings.threshold);
    // A scan of one timeframe opens in it, so that its legs are marked on its bars; across
    // several, the file's own bars.
    chart_->setTimeframe(settings.timeframes.size() == 1 ? settings.timeframes.front() : chart_->timeframes().front());
    // The legs as the chart finds them again: by the bars of their first and last point, so a
    // file changed since the scan marks nothing rather than other legs.
    if (!row.legs.empty() && settings.timeframes.size() <= 1) {
        const auto& points = chart_->swings();
        std::optional<std::size_t> first, last;
        for (std::size_t i = 0; i < points.size(); ++i) {
            if (points[i].bar == row.legs.front().from.bar)
                first = i;
            if (points[i].bar == row.legs.back().to.bar)
                last = i;
        }
        if (first && last && *first < *last)
            chart_->view()->setMarkedLegs(std::make_pair(*first, *last));
    }
    chart_->chooseLatestSwing();
}
