// File › Alerts…: the Alerts window; the files on screen (the prices window's history, the
// watchlist's rows) followed as a platform appends to them, their new bars handed to the
// prices window, the watchlist's row and the alerts.
#include "app/HelixorUnit1.h"
#include "app/WindowSystem.h"

#include "alerts/Alert.h"
#include "bars/Bar.h"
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
    // Looked at even with nothing new: the alerts take the history's quoting.
    alertsWindow()->look(history.symbol, history.bars, first, history.withTimes);
    if (!news)
        return;
    if (watchlist_ && watchlist_->rowPaths().contains(path))
        watchlist_->rescanRow(path, history);
}

void TCalcForm::alertFromChart(const chart::ChartWindow& window, const chart::AlertRequest& request)
{
    const QString& symbol = window.history().symbol;
    const alerts::Repeat repeat = request.everyTime ? alerts::Repeat::Every : alerts::Repeat::Once;
    alerts::Alert alert;
    switch (request.condition) {
    case chart::AlertRequest::Condition::CrossesAbove:
        alert = alerts::levelAlert(symbol, alerts::Condition::CrossesAbove, request.low, repeat);
        break;
    case chart::AlertRequest::Condition::CrossesBelow:
        alert = alerts::levelAlert(symbol, alerts::Condition::CrossesBelow, request.low, repeat);
        break;
    case chart::AlertRequest::Condition::EntersZone:
        alert = alerts::zoneAlert(symbol, request.low, request.high, repeat);
        break;
    }
    if (!window.history().bars.empty())
        alert.quoted = bars::historyDecimals(window.history().bars);
    alertsWindow()->add(alert);
}

void TCalcForm::alertFromLadder(const QString& symbol, double low, double high)
{
    alerts::Alert alert = alerts::zoneAlert(symbol, low, high);
    // The ladder belongs to the history on screen: its quoting.
    if (chart_ && !chart_->history().bars.empty()
        && chart_->history().symbol.compare(symbol, Qt::CaseInsensitive) == 0)
        alert.quoted = bars::historyDecimals(chart_->history().bars);
    alertsWindow()->add(alert);
}
