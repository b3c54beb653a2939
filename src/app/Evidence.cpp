// Evidence…: the Evidence window, of the history in the prices window or of the watchlist's
// files, at the watchlist's threshold, legs and tolerance.
#include "app/HelixorUnit1.h"
#include "app/WindowSystem.h"

#include "chart/ChartWindow.h"
#include "evidence/EvidenceWindow.h"
#include "watchlist/WatchlistWindow.h"

evidence::EvidenceWindow* TCalcForm::evidenceWindow() const { return evidence_; }

evidence::EvidenceWindow* TCalcForm::showEvidence()
{
    if (!evidence_) {
        evidence_ = new evidence::EvidenceWindow(this);
        // Where the trader left it while that is still on a screen, else beside the main window.
        if (!evidence_->restoreGeometryFromSettings())
            app::placeBeside(evidence_, this);
    }
    evidence_->show();
    evidence_->raise();
    evidence_->activateWindow();
    return evidence_;
}

void TCalcForm::evidenceOfPrices()
{
    if (!chart_)
        return;
    // The watchlist's settings: those of its boxes while it is open, else those it keeps.
    const zones::scan::Settings settings = watchlist_ ? watchlist_->settings() : watchlist::keptSettings();
    showEvidence()->evaluate(chart_->history(), settings);
}

void TCalcForm::evidenceOfFiles(const QStringList& paths, bool recursive, const zones::scan::Settings& settings)
{
    showEvidence()->evaluate(paths, recursive, settings);
}
