// File › Open Prices: a bar history read from a file, shown in a prices window of its own,
// and the swing chosen there handed to the pages as if typed; the pages follow the prices
// window last used, and every prices window draws the Dates page's dates as time lines.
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
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QTabWidget>
#include <QWindow>

namespace {

const QString kTitle = QStringLiteral("Open Prices");

void setRecent(const QStringList& paths) { toolkit::settings::recentPrices.write(paths); }

} // namespace

// Null until a file has first been loaded; after that the same window serves each later file.
chart::ChartWindow* TCalcForm::chartWindow() const { return chart_; }

std::vector<chart::ChartWindow*> TCalcForm::chartWindows() const
{
    std::vector<chart::ChartWindow*> windows;
    for (const OpenChart& open : charts_)
        if (open.window)
            windows.push_back(open.window);
    return windows;
}

chart::ChartWindow* TCalcForm::chartOfFile(const QString& path) const
{
    for (const OpenChart& open : charts_)
        if (open.window && open.path == path)
            return open.window;
    return nullptr;
}

void TCalcForm::followChart(chart::ChartWindow* window)
{
    if (!window || window == chart_)
        return;
    chart_ = window;
    historyOnScreen_.reset();
    followHistoryDecimals(window->history().bars);
    showHistoryInLadder();
    if (const std::optional<chart::SwingChoice> choice = window->chosenSwing())
        fillFromSwing(*choice);
    for (chart::ChartWindow* w : chartWindows())
        w->view()->update();
}

void TCalcForm::showTimeLines()
{
    std::vector<chart::TimeLine> lines;
    if (datesPage_)
        for (const dates::ProjectedDate& date : datesPage_->projectedDates())
            lines.push_back({date.date, date.caption, date.byRatio ? toolkit::colour::aqua : QColor(255, 0, 255)});
    for (chart::ChartWindow* window : chartWindows())
        window->view()->setTimeLines(lines);
}

void TCalcForm::cascade(chart::ChartWindow* window, const chart::ChartWindow* from)
{
    window->ensurePolished();
    if (QLayout* layout = window->layout())
        layout->activate();
    const QSize opening = window->size().expandedTo(window->minimumSizeHint());
    app::placeByFrame(window, [window, from = QPointer<const chart::ChartWindow>(from), opening] {
        const QScreen* screen = from ? from->screen() : window->screen();
        if (!screen)
            return;
        const QRect area = screen->availableGeometry();
        const QMargins frame = app::frameMargins(window);
        const QRect last = from ? app::outerGeometry(from) : QRect(area.topLeft(), opening.grownBy(frame));
        // A title bar's height down and right of the last one; back to the work area's
        // top-left corner where that would leave it.
        const int step = std::max(24, frame.top());
        QRect r(last.topLeft() + QPoint(step, step), opening.grownBy(frame).boundedTo(area.size()));
        if (r.right() > area.right() || r.bottom() > area.bottom())
            r.moveTopLeft(area.topLeft());
        r.moveLeft(std::clamp(r.left(), area.left(), area.right() - r.width() + 1));
        r.moveTop(std::clamp(r.top(), area.top(), area.bottom() - r.height() + 1));
        app::setOuterGeometry(window, r);
    });
}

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

    const QString key = info.absoluteFilePath();
    // The window of the same file, else one the trader has closed (shown again where it was
    // left), else a new one.
    chart::ChartWindow* window = chartOfFile(key);
    const std::vector<chart::ChartWindow*> open = chartWindows();
    for (auto it = open.begin(); it != open.end() && !window; ++it)
        if (!(*it)->isVisible())
            window = *it;
    const bool opening = !window;
    chart::ChartWindow* previous = nullptr; // the window opened last, still on the screen
    for (auto it = open.rbegin(); it != open.rend() && !previous; ++it)
        if ((*it)->isVisible() && *it != window)
            previous = *it;
    if (!opening) {
        for (OpenChart& c : charts_)
            if (c.window == window)
                c.path = key;
    } else {
        window = new chart::ChartWindow(this);
        // A swing is chosen in the window the pages follow, since the trader used it.
        window->setChoiceHandler([this, window](const chart::SwingChoice& choice) {
            followChart(window);
            fillFromSwing(choice);
        });
        // A Time sequence drawing's pivot goes to the Dates page, which then shows.
        window->setPivotHandler([this, window](const chart::PivotChoice& pivot) {
            followChart(window);
            buildPage(datesPage_);
            datesPage_->enterSequencePivot(pivot.symbol, pivot.date);
            pageControl_->setCurrentWidget(datesPage_);
        });
        window->setLevelsSource([this, window] {
            return chartMove_ && chartMove_->from == window ? chartLevels() : std::vector<chart::Level>{};
        });
        window->setAlertHandler([this, window](const QString&, const chart::AlertRequest& request) {
            alertFromChart(*window, request);
        });
        window->setEvidenceHandler([this, window] {
            followChart(window);
            evidenceOfPrices();
        });
        window->setTimeframeHandler([this, window] {
            if (window == chart_)
                takeHistoryLegsAgain();
        });
        charts_.push_back({window, key});
        // The pages follow the prices window the trader turns to.
        if (charts_.size() == 1)
            connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* focused) {
                for (chart::ChartWindow* w : chartWindows())
                    if (focused && w->windowHandle() == focused)
                        followChart(w);
            });
        linkChartAndLadder();
        connect(datesPage_, &dates::DatesPage::datesProjected, this, &TCalcForm::showTimeLines, Qt::UniqueConnection);
    }
    if (chartMove_ && chartMove_->from == window)
        chartMove_.reset();
    chart_ = window;
    followHistoryDecimals(loaded.history.bars);
    window->setReadAs(loaded.note);
    window->setSourceFile(info.absoluteFilePath());
    window->setHistory(std::move(loaded.history));
    historyOnScreen_.reset();
    showHistoryInLadder();
    showTimeLines();
    // A file a platform goes on writing to: its new bars follow on its chart (Alerts.cpp).
    followFilesOnScreen();
    QStringList recent = recentPrices();
    recent.removeAll(info.absoluteFilePath());
    recent.prepend(info.absoluteFilePath());
    setRecent(recent);
    // Placed when it first opens, once it holds the history, whose note line is part of the
    // size it opens at: where the trader left it while that is still on a screen, else beside
    // the main window. Shown again, it is where the user left it.
    // A second window cascades from the one opened before it.
    if (opening && previous)
        cascade(window, previous);
    else if (opening && !window->restoreGeometryFromSettings())
        app::placeBeside(window, this);
    window->show();
    window->raise();
    window->activateWindow();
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
        const std::vector<bars::Timeframe> timeframes = ladder_ ? ladder_->timeframes() : std::vector<bars::Timeframe>{};
        const bars::History& history = chart_->history();
        historyOnScreen_ = timeframes.empty()
            ? ladder::historyLegs(history.symbol, history.bars, scan.threshold, scan.legs)
            : ladder::historyLegs(chart_->fileHistory(), timeframes, scan.threshold, scan.legs);
    }
    if (ladder_)
        ladder_->setHistory(historyOnScreen_);
}

void TCalcForm::takeHistoryLegsAgain()
{
    if (!historyOnScreen_)
        return;
    auto filled = std::move(historyOnScreen_->filled);
    historyOnScreen_.reset();
    showHistoryInLadder();
    if (historyOnScreen_) {
        historyOnScreen_->filled = std::move(filled);
        if (ladder_)
            ladder_->setHistory(historyOnScreen_);
    }
}

void TCalcForm::linkChartAndLadder()
{
    if (!ladder_)
        return;
    // The ladder's zones of each chart's symbol, strongest first, as bands numbered by rank.
    for (chart::ChartWindow* window : chartWindows()) {
        window->setBandsSource([this, window] {
            std::vector<chart::Band> bands;
            if (!ladder_ || !ladder_->isVisible())
                return bands;
            for (const ladder::LadderWindow::ZoneBand& zone : ladder_->zonesOfSymbol(window->history().symbol))
                bands.push_back({zone.low, zone.high, QString::number(zone.rank)});
            return bands;
        });
        connect(ladder_, &ladder::LadderWindow::clustersChanged, window->view(), qOverload<>(&QWidget::update),
                Qt::UniqueConnection);
    }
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
    // A drawing's move draws its own lines, from the move on; a swing picked draws the page's.
    if (!choice.drawn)
        chartMove_ = ChartMove{trend->trend(), trend->bounceLevels(), core::priceText(lowText, sep),
                               core::priceText(highText, sep), chart_};
    else
        chartMove_.reset();
    for (chart::ChartWindow* window : chartWindows())
        window->view()->update();
}
