// File › Open Prices: a bar history read from a file, shown in the prices window, and the
// swing chosen there handed to the pages as if typed.
#include "app/HelixorUnit1.h"

#include "app/PriceLoading.h"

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
#include <QTabWidget>

namespace {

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

    core::bars::LoadResult loaded = app::loadPricesInBackground(this, path, pricesProgressDelay_);
    if (loaded.cancelled)
        return false;
    if (!loaded.ok()) {
        QMessageBox::warning(this, kTitle, loaded.error);
        return false;
    }

    if (!chart_) {
        chart_ = new chart::ChartWindow(this);
        chart_->setChoiceHandler([this](const chart::SwingChoice& choice) { fillFromSwing(choice); });
        chart_->setLevelsSource([this] {
            // The bounce levels of the move last handed to a trend page, with its two prices.
            std::vector<chart::Level> levels;
            if (!chartMove_)
                return levels;
            const QString sep = QLocale().decimalPoint();
            const double low = core::priceText(chartMove_->low, sep);
            const double high = core::priceText(chartMove_->high, sep);
            const auto move = core::projection::makeMove(chartMove_->trend, low, high);
            if (!core::projection::inOrder(move))
                return levels;
            const QColor colour = chartMove_->trend == core::projection::Trend::Up ? toolkit::colour::lime
                                                                                   : toolkit::colour::red;
            for (int c = 0; c < core::projection::kColumns; ++c) {
                // Columns up to .786 retrace by the complement of their factor.
                const long double factor = core::projection::kBounceFactor[std::size_t(c)];
                const double ratio = double(c < 5 ? 1 - factor : factor);
                QString caption = QString::number(ratio, 'f', 3);
                if (caption.startsWith(QLatin1String("0.")))
                    caption.remove(0, 1);
                levels.push_back({core::projection::bounce(chartMove_->trend, move, c),
                                  caption + QStringLiteral("  ") + core::money(core::projection::bounce(chartMove_->trend, move, c), sep),
                                  colour});
            }
            levels.push_back({low, QStringLiteral("LOW"), toolkit::colour::white});
            levels.push_back({high, QStringLiteral("HIGH"), toolkit::colour::white});
            return levels;
        });
    }
    chartMove_.reset();
    chart_->setHistory(std::move(loaded.history));
    chart_->show();
    chart_->raise();
    chart_->activateWindow();
    if (!loaded.badRows.empty())
        QMessageBox::warning(chart_, kTitle,
                             QStringLiteral("%1: %2\n").arg(info.fileName(), core::bars::barsLoadedText(qint64(chart_->history().bars.size())))
                                 + core::bars::badRowReport(loaded.badRows));
    return true;
}

void TCalcForm::fillFromSwing(const chart::SwingChoice& choice)
{
    const QString sep = QLocale().decimalPoint();
    const bool up = choice.swing.up();
    const double low = up ? choice.swing.from.price : choice.swing.to.price;
    const double high = up ? choice.swing.to.price : choice.swing.from.price;
    const QString lowText = core::swings::priceBoxText(low, sep);
    const QString highText = core::swings::priceBoxText(high, sep);

    auto* dates = static_cast<dates::DatesPage*>(pages_[4]);
    buildPage(dates);
    dates->enterPivots(choice.symbol, choice.fromDate, choice.toDate);

    auto* trend = static_cast<projection::TrendPage*>(pages_[up ? 0 : 1]);
    buildPage(trend);
    pageControl_->setCurrentWidget(trend);
    chartMove_ = ChartMove{trend->trend(), lowText, highText};
    trend->enterMove(choice.symbol, lowText, highText);
    if (chart_)
        chart_->view()->update();
}
