// File › Open Prices: a bar history read from a file, shown in the prices window, and the
// swing chosen there handed to the pages as if typed.
#include "app/HelixorUnit1.h"
#include "app/WindowSystem.h"

#include "app/ImportPreview.h"
#include "app/PriceLoading.h"

#include "bars/BarHistory.h"
#include "bars/Swings.h"
#include "chart/ChartWindow.h"
#include "core/NumberFormat.h"
#include "core/PriceText.h"
#include "dates/DatesPage.h"
#include "ladder/LadderView.h"
#include "ladder/LadderWindow.h"
#include "projection/TrendPage.h"
#include "toolkit/PlainText.h"
#include "toolkit/Settings.h"
#include "watchlist/WatchlistWindow.h"
#include "zones/Scan.h"

#include <QLocale>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QTabWidget>

namespace {

const QString kTitle = QStringLiteral("Open Prices");

void setRecent(const QStringList& paths) { toolkit::settings::recentPrices.write(paths); }

} // namespace

chart::ChartWindow* TCalcForm::chartWindow() const { return chart_; }

QStringList TCalcForm::recentPrices() const
{
    return toolkit::settings::recentPrices.read();
}

void TCalcForm::buildRecentPrices(QMenu* file)
{
    // Under Open Prices. Its files are read from the settings each time the File menu opens,
    // not at start-up: start-up reads no settings.
    recentPrices_ = new QMenu(QStringLiteral("&Recent Prices"), file);
    recentPrices_->setObjectName(QStringLiteral("RecentPrices1"));
    recentPrices_->menuAction()->setObjectName(QStringLiteral("RecentPrices1"));
    const QList<QAction*> items = file->actions();
    file->insertMenu(items.value(items.indexOf(actions_.openPrices) + 1), recentPrices_);
    connect(file, &QMenu::aboutToShow, this, &TCalcForm::fillRecentPrices);
}

void TCalcForm::fillRecentPrices()
{
    recentPrices_->clear();
    const QStringList paths = recentPrices();
    for (int i = 0; i < paths.size(); ++i) {
        const QString path = paths[i];
        QAction* open = recentPrices_->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(toolkit::plainMenuText(QDir::toNativeSeparators(path))));
        connect(open, &QAction::triggered, this, [this, path] {
            openPrices(path, [this, path](bool opened) {
                if (!opened && !QFileInfo::exists(path)) {
                    QStringList kept = recentPrices();
                    kept.removeAll(path);
                    setRecent(kept);
                }
            });
        });
    }
    recentPrices_->addSeparator();
    QAction* clear = recentPrices_->addAction(QStringLiteral("&Clear List"));
    clear->setObjectName(QStringLiteral("ClearRecentPrices"));
    connect(clear, &QAction::triggered, this, [] { setRecent({}); });
    recentPrices_->setEnabled(!paths.isEmpty());
}

void TCalcForm::OpenPrices1Click()
{
    if (pricesFolder_.isEmpty())
        pricesFolder_ = toolkit::settings::pricesFolder.read();
    const QString path = QFileDialog::getOpenFileName(
        this, kTitle, pricesFolder_,
        QStringLiteral("Bar histories (*.csv *.txt *.tsv);;All files (*)"));
    if (!path.isEmpty())
        openPrices(path);
}

bool TCalcForm::pricesLoading() const { return priceLoader_ && priceLoader_->loading(); }

void TCalcForm::openPrices(const QString& path, std::function<void(bool)> opened)
{
    const QFileInfo info(path);
    pricesFolder_ = info.absolutePath();
    toolkit::settings::pricesFolder.write(pricesFolder_);
    if (!priceLoader_)
        priceLoader_ = std::make_unique<app::PriceLoader>(this);
    priceLoader_->load(path, pricesProgressDelay_, [this, path, opened](bars::LoadResult loaded) {
        pricesRead(path, std::move(loaded), opened);
    });
}

void TCalcForm::pricesRead(const QString& path, bars::LoadResult loaded, std::function<void(bool)> opened)
{
    // A file the layout kept for its shape reads nothing of (its dates in another form, its
    // columns moved): the trader is asked again, that layout to begin with, rather than the
    // file failing the same way each time it is opened.
    if (loaded.keptLayout && !loaded.ok() && !loaded.cancelled && QFileInfo(path).isFile()) {
        const auto kept = app::rememberedLayouts();
        const auto found = kept.find(loaded.shapeKey);
        std::optional<bars::Layout> layout;
        if (found != kept.end())
            layout = found->second;
        QString fault = loaded.error.section(QLatin1Char('\n'), 0, 0);
        if (fault.endsWith(QLatin1Char('.')))
            fault.chop(1);
        priceLoader_->load(path, pricesProgressDelay_, [this, path, opened, layout, fault](bars::LoadResult again) {
            if (again.needsLayout && layout) {
                again.error = fault + QStringLiteral(" with the layout kept for files like it.");
                again.layout = *layout;
            }
            pricesShaped(path, std::move(again), opened);
        }, std::nullopt, false);
        return;
    }
    pricesShaped(path, std::move(loaded), opened);
}

void TCalcForm::pricesShaped(const QString& path, bars::LoadResult loaded, std::function<void(bool)> opened)
{
    const auto answer = [this, path, opened](bars::LoadResult result) {
        const bool shown = showPrices(path, std::move(result));
        if (opened)
            opened(shown);
    };
    // A shape that does not tell which column is which: the trader says, in the import
    // preview, and the choice holds for the next file of that shape once it has read this
    // one (a choice that reads no row is not kept, and the preview asks again next time). A
    // pipe cannot be read again once its first rows are read: it is told so instead.
    const QFileInfo info(path);
    if (loaded.needsLayout && info.isFile()) {
        const QString shapeKey = loaded.shapeKey;
        app::ImportPreview preview(this, info.fileName(), loaded);
        if (preview.exec() != QDialog::Accepted) {
            if (opened)
                opened(false);
            return;
        }
        const bars::Layout layout = preview.layout();
        priceLoader_->load(path, pricesProgressDelay_, [answer, shapeKey, layout](bars::LoadResult chosen) {
            if (chosen.ok() && !chosen.history.bars.empty())
                app::rememberLayout(shapeKey, layout);
            answer(std::move(chosen));
        }, layout);
        return;
    }
    if (loaded.needsLayout)
        loaded.error += QStringLiteral(". Save it to a file to say which column is which.");
    answer(std::move(loaded));
}

bool TCalcForm::showPrices(const QString& path, bars::LoadResult loaded)
{
    const QFileInfo info(path);
    if (loaded.cancelled)
        return false;
    if (!loaded.ok()) {
        toolkit::plainWarning(this, kTitle, loaded.error);
        return false;
    }

    const bool opening = !chart_;
    if (opening) {
        chart_ = new chart::ChartWindow(this);
        chart_->setChoiceHandler([this](const chart::SwingChoice& choice) { fillFromSwing(choice); });
        chart_->setLevelsSource([this] { return chartLevels(); });
        chart_->setEvidenceHandler([this] { evidenceOfPrices(); });
        linkChartAndLadder();
    }
    chartMove_.reset();
    followHistoryDecimals(loaded.history.bars);
    chart_->setReadAs(loaded.note);
    chart_->setHistory(std::move(loaded.history));
    historyOnScreen_.reset();
    showHistoryInLadder();
    QStringList recent = recentPrices();
    recent.removeAll(info.absoluteFilePath());
    recent.prepend(info.absoluteFilePath());
    setRecent(recent);
    // Placed when it first opens, once it holds the history, whose note line is part of the
    // size it opens at: where the trader left it while that is still on a screen, else beside
    // the main window. Shown again, it is where the user left it.
    if (opening && !chart_->restoreGeometryFromSettings())
        app::placeBeside(chart_, this);
    chart_->show();
    chart_->raise();
    chart_->activateWindow();
    if (!loaded.badRows.empty())
        toolkit::plainWarning(chart_, kTitle,
                             QStringLiteral("%1: %2\n").arg(info.fileName(), bars::barsLoadedText(qint64(chart_->history().bars.size())))
                                 + bars::badRowReport(loaded.badRows));
    return true;
}

void TCalcForm::showHistoryInLadder()
{
    if (!chart_)
        return;
    if (!historyOnScreen_) {
        const zones::scan::Settings scan = watchlist_ ? watchlist_->settings() : zones::scan::Settings{};
        const bars::History& history = chart_->history();
        historyOnScreen_ = ladder::historyLegs(history.symbol, history.bars, scan.threshold, scan.legs);
    }
    if (ladder_)
        ladder_->setHistory(historyOnScreen_);
}

void TCalcForm::linkChartAndLadder()
{
    if (!chart_ || !ladder_)
        return;
    // The ladder's zones of the chart's symbol, strongest first, as bands numbered by rank.
    chart_->setBandsSource([this] {
        std::vector<chart::Band> bands;
        if (!ladder_ || !ladder_->isVisible() || !chart_)
            return bands;
        for (const ladder::LadderWindow::ZoneBand& zone : ladder_->zonesOfSymbol(chart_->history().symbol))
            bands.push_back({zone.low, zone.high, QString::number(zone.rank)});
        return bands;
    });
    connect(ladder_, &ladder::LadderWindow::clustersChanged, chart_->view(), qOverload<>(&QWidget::update),
            Qt::UniqueConnection);
}

std::vector<chart::Level> TCalcForm::chartLevels() const
{
    std::vector<chart::Level> levels;
    if (!chartMove_ || chartMove_->bounces.empty())
        return levels;
    const QString sep = QLocale().decimalPoint();
    const QColor colour = chartMove_->trend == core::projection::Trend::Up ? toolkit::colour::lime
                                                                           : toolkit::colour::red;
    // At the decimals the trend page writes these levels with: the move's prices are the
    // history's.
    const int decimals = priceDecimals(historyDecimals_.value_or(core::decimals::kStandard));
    for (const projection::TrendPage::BounceLevel& bounce : chartMove_->bounces)
        levels.push_back({bounce.price, bounce.ratio + QStringLiteral("  ") + core::price(bounce.price, decimals, sep), colour});
    levels.push_back({chartMove_->low, QStringLiteral("LOW  ") + core::price(chartMove_->low, decimals, sep), toolkit::colour::white});
    levels.push_back({chartMove_->high, QStringLiteral("HIGH  ") + core::price(chartMove_->high, decimals, sep), toolkit::colour::white});
    return levels;
}

void TCalcForm::fillFromSwing(const chart::SwingChoice& choice)
{
    const QString sep = QLocale().decimalPoint();
    const bool up = choice.swing.up();
    const double low = up ? choice.swing.from.price : choice.swing.to.price;
    const double high = up ? choice.swing.to.price : choice.swing.from.price;
    // At the quoting of the history on screen: 42.51, not the file's 42.509998.
    const auto boxText = [this, &sep](double price) {
        return historyDecimals_ ? bars::swings::priceBoxText(price, *historyDecimals_, sep)
                                : bars::swings::priceBoxText(price, sep);
    };
    const QString lowText = boxText(low);
    const QString highText = boxText(high);

    dates::DatesPage* dates = datesPage_;
    buildPage(dates);
    dates->enterPivots(choice.symbol, choice.fromDate, choice.toDate);

    projection::TrendPage* trend = trendPage(up ? core::projection::Trend::Up : core::projection::Trend::Down);
    buildPage(trend);
    pageControl_->setCurrentWidget(trend);
    chartMove_.reset();
    // The set belongs to the history on screen, also where its symbol is empty.
    if (historyOnScreen_) {
        const auto set = std::make_pair(up ? zones::confluence::PricePage::UpTrend : zones::confluence::PricePage::DownTrend, 0);
        if (std::find(historyOnScreen_->filled.begin(), historyOnScreen_->filled.end(), set) == historyOnScreen_->filled.end())
            historyOnScreen_->filled.push_back(set);
        if (ladder_)
            ladder_->setHistory(historyOnScreen_);
    }
    trend->enterMove(choice.symbol, lowText, highText, historyDecimals_);
    chartMove_ = ChartMove{trend->trend(), trend->bounceLevels(), core::priceText(lowText, sep),
                           core::priceText(highText, sep)};
    if (chart_)
        chart_->view()->update();
}
