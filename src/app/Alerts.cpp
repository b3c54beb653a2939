// File › Alerts…: the Alerts window; the files on screen (the prices window's history, the
// watchlist's rows) followed as a platform appends to them, their new bars handed to the
// prices window, the watchlist's row and the alerts.
#include "app/HelixorUnit1.h"
#include "app/WindowSystem.h"

#include "alerts/Alert.h"
#include "bars/LiveFile.h"
#include "chart/ChartWindow.h"
#include "live/AlertsWindow.h"
#include "live/FileFollower.h"
#include "toolkit/Settings.h"
#include "watchlist/WatchlistWindow.h"
#include "zones/Scan.h"

#include <QFileInfo>

live::AlertsWindow* TCalcForm::alertsWindow()
{
    if (!alerts_)
        alerts_ = new live::AlertsWindow(this);
    return alerts_;
}

live::FileFollower* TCalcForm::follower()
{
    if (!follower_) {
        follower_ = new live::FileFollower(this);
        connect(follower_, &live::FileFollower::updated, this,
                [this](const QString& path, const bars::History& history, std::size_t first,
                       const bars::live::Update& update) { fileUpdated(path, history, first, update); });
    }
    return follower_;
}

void TCalcForm::Alerts1Click()
{
    live::AlertsWindow* window = alertsWindow();
    if (!window->isVisible() && !toolkit::settings::alertsPlace.restore(*window))
        app::placeBeside(window, this);
    window->show();
    window->raise();
    window->activateWindow();
}

void TCalcForm::followFilesOnScreen()
{
    QStringList paths;
    for (const OpenChart& open : charts_)
        if (open.window && QFileInfo(open.path).isFile())
            paths << open.path;
    if (watchlist_)
        paths << watchlist_->rowPaths();
    paths.removeDuplicates();
    live::FileFollower* f = follower();
    f->keepOnly(paths);
    for (const QString& p : paths)
        f->follow(p);
}

void TCalcForm::fileUpdated(const QString& path, const bars::History& history, std::size_t first,
                            const bars::live::Update& update)
{
    if (update.kind == bars::live::Update::Failed || history.bars.empty())
        return; // a fault: what is on screen stays
    const bool news = first < history.bars.size();
    // A first read brings nothing new but the bars written since the window read the file.
    const auto differs = [&history](const bars::History& shown) {
        return shown.bars.size() != history.bars.size() || shown.bars.back().time != history.bars.back().time
               || shown.bars.back().close != history.bars.back().close;
    };
    for (const OpenChart& open : charts_) {
        chart::ChartWindow* window = open.window;
        if (!window || open.path != path || !(news || window->fileHistory().bars.empty() || differs(window->fileHistory())))
            continue;
        // The open leg, the levels and the zones follow the new bars.
        window->setHistory(history);
        if (window == chart_) {
            followHistoryDecimals(history.bars);
            historyOnScreen_.reset();
            showHistoryInLadder();
        }
    }
    if (!news)
        return;
    if (watchlist_ && watchlist_->rowPaths().contains(path))
        watchlist_->rescanRow(path, history);
    alertsWindow()->look(history.symbol, history.bars, first, history.withTimes);
}
