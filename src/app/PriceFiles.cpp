// File › Open Prices: a bar history read from a file, shown in the prices window, and the
// swing chosen there handed to the pages as if typed.
#include "app/HelixorUnit1.h"

#include "chart/ChartWindow.h"
#include "core/BarHistory.h"
#include "core/NumberFormat.h"
#include "core/PriceText.h"
#include "core/Swings.h"
#include "dates/DatesPage.h"
#include "projection/TrendPage.h"

#include <QLocale>
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QProgressDialog>
#include <QTabWidget>

namespace {

// Files above this size are read under a progress dialog the user can cancel.
constexpr qint64 kProgressFrom = 1024 * 1024;

const QString kTitle = QStringLiteral("Open Prices");

} // namespace

chart::ChartWindow* TCalcForm::chartWindow() const { return chart_; }

void TCalcForm::OpenPrices1Click()
{
    const QString path = QFileDialog::getOpenFileName(
        this, kTitle, pricesFolder_,
        QStringLiteral("Bar histories (*.csv *.txt *.tsv);;All files (*)"));
    if (!path.isEmpty())
        openPrices(path);
}

bool TCalcForm::openPrices(const QString& path)
{
    const QFileInfo info(path);
    pricesFolder_ = info.absolutePath();

    core::bars::LoadOptions options;
    std::unique_ptr<QProgressDialog> progress;
    if (info.size() > kProgressFrom) {
        progress = std::make_unique<QProgressDialog>(QStringLiteral("Reading %1…").arg(info.fileName()),
                                                     QStringLiteral("Cancel"), 0, 1000, this);
        progress->setObjectName(QStringLiteral("PricesProgress"));
        progress->setWindowTitle(kTitle);
        progress->setWindowModality(Qt::ApplicationModal);
        progress->setMinimumDuration(pricesProgressDelay_);
        options.progress = [&progress](qint64 done, qint64 total) {
            if (total > 0)
                progress->setValue(int(done * 1000 / total));
            QApplication::processEvents(); // the dialog is modal: only Cancel can be pressed
            return !progress->wasCanceled();
        };
    }
    core::bars::LoadResult loaded = core::bars::loadBarFile(path, options);
    progress.reset();
    if (loaded.cancelled)
        return false;
    if (!loaded.ok()) {
        QMessageBox::warning(this, kTitle, loaded.error);
        return false;
    }

    if (!chart_) {
        chart_ = new chart::ChartWindow(this);
        chart_->setChoiceHandler([this](const chart::SwingChoice& choice) { fillFromSwing(choice); });
        chart_->setLevelsSource([this] { return chartLevels(); });
    }
    chartMove_.reset();
    chart_->setHistory(std::move(loaded.history));
    chart_->show();
    chart_->raise();
    chart_->activateWindow();
    if (!loaded.badRows.empty())
        QMessageBox::warning(chart_, kTitle,
                             QStringLiteral("%1: %2 bars loaded.\n").arg(info.fileName()).arg(chart_->history().bars.size())
                                 + core::bars::badRowReport(loaded.badRows));
    return true;
}

std::vector<chart::Level> TCalcForm::chartLevels() const
{
    std::vector<chart::Level> levels;
    if (!chartMove_ || chartMove_->bounces.empty())
        return levels;
    const QString sep = QLocale().decimalPoint();
    const QColor colour = chartMove_->trend == core::projection::Trend::Up ? toolkit::colour::lime
                                                                           : toolkit::colour::red;
    for (const projection::TrendPage::BounceLevel& bounce : chartMove_->bounces)
        levels.push_back({bounce.price, bounce.ratio + QStringLiteral("  ") + core::money(bounce.price, sep), colour});
    levels.push_back({chartMove_->low, QStringLiteral("LOW"), toolkit::colour::white});
    levels.push_back({chartMove_->high, QStringLiteral("HIGH"), toolkit::colour::white});
    return levels;
}

void TCalcForm::fillFromSwing(const chart::SwingChoice& choice)
{
    const QString sep = QLocale().decimalPoint();
    const bool up = choice.swing.up();
    const double low = up ? choice.swing.from.price : choice.swing.to.price;
    const double high = up ? choice.swing.to.price : choice.swing.from.price;
    const QString lowText = core::swings::priceBoxText(low, sep);
    const QString highText = core::swings::priceBoxText(high, sep);

    dates::DatesPage* dates = datesPage_;
    buildPage(dates);
    dates->enterPivots(choice.symbol, choice.fromDate, choice.toDate);

    projection::TrendPage* trend = trendPage(up ? core::projection::Trend::Up : core::projection::Trend::Down);
    buildPage(trend);
    pageControl_->setCurrentWidget(trend);
    chartMove_.reset();
    trend->enterMove(choice.symbol, lowText, highText);
    chartMove_ = ChartMove{trend->trend(), trend->bounceLevels(), core::priceText(lowText, sep),
                           core::priceText(highText, sep)};
    if (chart_)
        chart_->view()->update();
}
