#pragma once

#include "bars/Bar.h"
#include "bars/BarHistory.h"
#include "core/Gap.h"
#include "core/PageId.h"
#include "core/PriceDecimals.h"
#include "core/Projection.h"
#include "ladder/LadderLevels.h"
#include "projection/TrendPage.h"
#include "toolkit/DesignScale.h"
#include "toolkit/Page.h"
#include "zones/ConfluenceLevels.h"

#include <QMainWindow>
#include <QPointer>
#include <array>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QMenu;
class QPrinter;
class QTabWidget;
class TAboutBox;
class TDisclaimer;
class TOKRightDlg;
class TOops2;
class TOops3;
class TSplash;

namespace chart { class ChartWindow; struct AlertRequest; struct Level; struct SwingChoice; }
namespace dates { class DatesPage; }
namespace gap { class GapPage; }
namespace ladder { class LadderWindow; }
namespace watchlist { class WatchlistWindow; }
namespace evidence { class EvidenceWindow; }
namespace live { class AlertsWindow; class FileFollower; }
namespace bars { struct History; }
namespace bars::live { struct Update; }
namespace zones::scan { struct Row; struct Settings; }
namespace planning { class RiskPage; class ScalpPage; }

namespace app {

class PriceLoader;

// The items of the main menu, each the command of one TCalcForm slot (or, for the separators,
// none), and the menu bar's web-site item.
struct MenuActions {
    QAction* openPrices = nullptr;   // File › Open Prices
    QAction* scanWatchlist = nullptr; // File › Scan Watchlist…
    QAction* alerts = nullptr;       // File › Alerts…
    QAction* print = nullptr;        // File › Print
    QAction* printSetup = nullptr;   // File › Print Setup
    QAction* copyPage = nullptr;     // File › Copy Page
    QAction* exit = nullptr;         // File › Exit
    QAction* stayOnTop = nullptr;    // Mode › Stay On Top
    QAction* expand = nullptr;       // Mode › Expand
    QAction* allModesOn = nullptr;   // Mode › All Modes On
    QAction* priceLadder = nullptr;  // Mode › Price Ladder
    QAction* instructions = nullptr; // INSTRUCTIONS › INSTRUCTIONS
    QAction* onlineExamples = nullptr;
    QAction* disclaimer = nullptr;
    QAction* about = nullptr;
    QAction* makerSite = nullptr;    // the web-site item on the menu bar
    QAction* fileSeparator = nullptr;
    QAction* helpSeparator = nullptr;
};

} // namespace app

// The main window: the page control with the seven calculator pages, the main menu and the
// window modes. Closing it ends the application.
//
// Its parts lie in four files beside this header:
//   HelixorUnit1.cpp  the window itself: the menu, the pages and their tabs, the tab chain and
//                     the ENTER walk, the order-check dialogs, File › Print and Copy Page
//   MenuCommands.cpp  the other menu commands: Print Setup, Exit, the three modes, the Price
//                     Ladder, the help items
//   PriceFiles.cpp    File › Open Prices: the prices window, its levels, and a swing chosen
//                     there handed to the pages
//   Decimals.cpp      Mode › Decimals: its items, the decimals of every price level shown and
//                     the levels written again when they change, the count a history follows
//   Watchlist.cpp     File › Scan Watchlist: the watchlist window, and a row of it opened in
//                     the prices window
//   Alerts.cpp        File › Alerts…: the Alerts window, the files on screen followed as they
//                     grow and their new bars handed to the windows and the alerts
//   Evidence.cpp      Evidence…: the Evidence window, of the prices window's history or of the
//                     watchlist's files
//
// Every library keeps its classes in the namespace of its folder (core, toolkit, projection,
// gap, dates, planning, printing, chart, ladder, app, cli). The windows of the design stay at
// global scope under the names the design gives them (TCalcForm, TAboutBox, TDisclaimer,
// TOKRightDlg, TOops2, TOops3, TSplash), which they also carry as their object names and by
// which the tests and the desktop checks speak of them; what they are made of lives in
// namespace app.
class TCalcForm : public QMainWindow, public toolkit::PageHost {
    Q_OBJECT
public:
    // The program always holds the splash window at creation; tests build it without.
    enum class Hold { Splash, None };

    explicit TCalcForm(Hold hold = Hold::None);
    ~TCalcForm() override;

    // The dialogs are created after the main window, and handed to it then.
    void setDialogs(TAboutBox* about, TOKRightDlg* okRight, TDisclaimer* disclaimer, TOops2* oops2,
                    TOops3* oops3);
    TAboutBox* aboutBox() const { return about_; }
    TDisclaimer* disclaimerBox() const { return disclaimer_; }

    // toolkit::PageHost
    const toolkit::DesignScale& scale() const override { return scale_; }
    void selectNext(QWidget* from) override;
    void showOrderDialog(toolkit::OrderDialog which) override;
    int priceDecimals(int typedDecimals, std::optional<int> filledFromQuoting) const override;
    // Of prices typed, or of the history open now.
    int priceDecimals(int typedDecimals) const { return priceDecimals(typedDecimals, std::nullopt); }

    // Mode › Decimals: the decimals of every price level the price pages, the Price Ladder and
    // the prices chart write. Setting it checks its menu item and writes the levels shown again
    // at once; remember keeps it for the next run, as a choice in the menu does.
    core::decimals::Choice decimals() const { return decimals_; }
    void setDecimals(const core::decimals::Choice& choice, bool remember = false);
    // The count "as the prices" takes from the history opened last; nothing before one is.
    std::optional<int> historyDecimals() const { return historyDecimals_; }

    // Every page's controls in the window's tab order, depth first.
    std::vector<QWidget*> tabOrder() const;
    QTabWidget* pageControl() const { return pageControl_; }
    // The pages; a page's controls exist once it has been opened (see buildPage).
    projection::TrendPage* trendPage(core::projection::Trend trend) const;
    gap::GapPage* gapPage(core::gap::Direction direction) const;
    dates::DatesPage* datesPage() const { return datesPage_; }
    planning::ScalpPage* scalpPage() const { return scalpPage_; }
    planning::RiskPage* riskPage() const { return riskPage_; }
    toolkit::Page* page(core::PageId id) const;
    toolkit::Page* pricePage(zones::confluence::PricePage page) const;
    // All seven, in the order of their tabs.
    std::array<toolkit::Page*, core::kPageCount> pages() const;
    // Makes a page's controls now if they do not exist yet, and fits them into the window:
    // the tab chain, the ENTER walk and the window modes in force.
    void buildPage(toolkit::Page* page);
    void buildAllPages();

    // The window's outer width in screen pixels, frame included; the height is kept.
    void setOuterWidth(int width);
    // The window's outer size when first shown.
    static constexpr int kNarrowWidth = 436;
    static constexpr int kWideWidth = 782;
    static constexpr int kStartHeight = 380;

    const app::MenuActions& actions() const { return actions_; }
    // A menu item by the name the design gives it ("Expand1", "PriceLadder1"), for tests and
    // tools that speak of items as the design does; null for a name no item has. The window
    // itself reaches its items through actions().
    QAction* action(const char* name) const;

    // The Price Ladder window, once PriceLadder1 has opened it.
    ladder::LadderWindow* priceLadder() const;

    // The printer Print uses: the system default, or what Print Setup chose.
    QPrinter& printer();

    // File › Open Prices without its file dialog: reads a bar history in the background and
    // shows it in a prices window of its own, beside the ones open already (cascaded from the
    // last one, on the screen); a file that a prices window shows already is read again into
    // that window, which comes forward. Then `opened(true)`; `opened(false)` when nothing was
    // loaded (the reason shown in a message, or the read cancelled). Another Open Prices while
    // one reads replaces it, whose `opened` is never called.
    void openPrices(const QString& path, std::function<void(bool)> opened = {});
    // An Open Prices reading its file.
    bool pricesLoading() const;
    // How long reading a file runs before its progress shows, in milliseconds (a pipe or a
    // FIFO shows it at once).
    void setPricesProgressDelay(int ms) { pricesProgressDelay_ = ms; }
    // The prices window the pages follow: the one last used (activated, or where a swing was
    // chosen) or opened; null before a history has been opened.
    chart::ChartWindow* chartWindow() const;
    // Every prices window open, in the order they were opened.
    std::vector<chart::ChartWindow*> chartWindows() const;
    // The pages follow this prices window from now on: its swing last chosen fills the trend
    // page and the Dates page again, the ladder takes its history, "as the prices" its
    // quoting, and the chart's levels are drawn on it. Nothing for the window they follow
    // already. Activating a prices window calls it.
    void followChart(chart::ChartWindow* window);
    // A swing chosen on the chart fills the UpTrend or DownTrend page and the Dates page.
    void fillFromSwing(const chart::SwingChoice& choice);
    // File › Recent Prices: the files Open Prices read last, the latest first.
    QStringList recentPrices() const;
    // The levels the prices window draws: the bounce row of the move last handed to a trend
    // page, as its press wrote it, each captioned with its ratio and price, then that move's
    // Low and High; none before a move was handed over, or when its press wrote nothing. They
    // are drawn on the prices window the move was chosen in.
    std::vector<chart::Level> chartLevels() const;

    // File › Scan Watchlist without its folder dialog: the watchlist window, scanning these
    // files and folders.
    void scanWatchlist(const QStringList& paths);
    // The watchlist window, once Scan Watchlist has opened it.
    watchlist::WatchlistWindow* watchlistWindow() const;
    // A watchlist row double-clicked: its history in the prices window at the scan's threshold,
    // the scanned legs marked, and its latest swing handed to the pages as "Latest swing" does.
    // Nothing more when the file could not be opened.
    void openFromWatchlist(const zones::scan::Row& row, const zones::scan::Settings& settings);

    // The prices window's File › Evidence…: the evidence of the history shown; and the
    // watchlist's Evidence…: of its files. Both at the watchlist's threshold, legs and
    // tolerance. The Evidence window, once either has opened it.
    void evidenceOfPrices();
    void evidenceOfFiles(const QStringList& paths, bool recursive, const zones::scan::Settings& settings);
    evidence::EvidenceWindow* evidenceWindow() const;

    // File › Alerts…: the Alerts window (made at start-up hidden, as it looks at every new bar
    // of the files followed), and the follower of the files on screen: the prices window's
    // history and the watchlist's rows' files, read as they grow.
    live::AlertsWindow* alertsWindow();
    live::FileFollower* follower();
    // An alert set from a level line's or a zone's menu on a chart, and from a zone row of the
    // ladder: in the Alerts window, at the quoting of the history it was set on.
    void alertFromChart(const chart::ChartWindow& window, const chart::AlertRequest& request);
    void alertFromLadder(const QString& symbol, double low, double high);

public slots:
    // Menu commands.
    void OpenPrices1Click();
    void ScanWatchlist1Click();
    void Alerts1Click();
    void Print1Click();
    void PrintSetup1Click();
    void CopyPage1Click();
    void FileExitExecute();
    void StayOnTop1Click();
    void Expand1Click();
    void AllModesOnClick();
    void PriceLadder1Click();
    void InstructionsClick();
    void OnLineExamples1Click();
    void Disclaimer1Click();
    void About1Click();
    void BrackwatercomClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormCreate(Hold hold);
    void buildMenu();
    void buildRecentPrices(QMenu* file);
    void fillRecentPrices();
    // The steps of Open Prices, each as the read before it ends: the file read as its shape
    // tells, then read again where a kept layout failed, then as the import preview says where
    // the shape does not tell; then shown.
    void pricesRead(const QString& path, bars::LoadResult loaded, std::function<void(bool)> opened);
    void pricesShaped(const QString& path, bars::LoadResult loaded, std::function<void(bool)> opened);
    bool showPrices(const QString& path, bars::LoadResult loaded);
    // A watchlist row's history just opened: the scan's threshold, legs and latest swing.
    void markWatchlistRow(const zones::scan::Row& row, const zones::scan::Settings& settings);
    // The prices window shades the Price Ladder's zones of its symbol while both are open.
    void linkChartAndLadder();
    // Every prices window draws the dates the Dates page shows now as time lines.
    void showTimeLines();
    // The prices window showing a file (by its absolute path); null for none.
    chart::ChartWindow* chartOfFile(const QString& path) const;
    // Where a prices window opened beside others goes: cascaded down and right from the last
    // one opened, kept on its screen's work area.
    void cascade(chart::ChartWindow* window, const chart::ChartWindow* from);
    // The history on screen handed to the ladder: its symbol, its last legs at the scan's
    // threshold (the watchlist's while it is open, else the scan's own), the sets its chart
    // filled.
    void showHistoryInLadder();
    // The history's legs taken again, as the chart's timeframe or the ladder's timeframes
    // changed: the sets filled from its chart still belong to it.
    void takeHistoryLegsAgain();
    void buildDecimalsMenu(QMenu* mode);
    // A history just read: its quoting is what "as the prices" follows from now on, and one
    // quoted to more than two decimals switches the decimals to "as the prices".
    void followHistoryDecimals(const std::vector<bars::Bar>& bars);
    // Every price level shown, written again at the decimals now in force.
    void rewritePrices();
    // The prices chart's own prices at the decimals now in force.
    void followOnChart();
    void buildPages();
    void setStayOnTop(bool onTop);
    void chainTabOrder();
    void applyModes();

    toolkit::DesignScale scale_;
    QTabWidget* pageControl_ = nullptr;
    projection::TrendPage* upTrendPage_ = nullptr;
    projection::TrendPage* downTrendPage_ = nullptr;
    gap::GapPage* gapUpPage_ = nullptr;
    gap::GapPage* gapDownPage_ = nullptr;
    dates::DatesPage* datesPage_ = nullptr;
    planning::ScalpPage* scalpPage_ = nullptr;
    planning::RiskPage* riskPage_ = nullptr;
    app::MenuActions actions_;
    std::vector<QAction*> menuItems_; // every item of actions_ and of Mode › Decimals, in menu order
    TAboutBox* about_ = nullptr;
    TOKRightDlg* okRight_ = nullptr;
    TDisclaimer* disclaimer_ = nullptr;
    TOops2* oops2_ = nullptr;
    TOops3* oops3_ = nullptr;
    std::unique_ptr<QPrinter> printer_;
    QPointer<chart::ChartWindow> chart_; // the one the pages follow
    struct OpenChart {
        QPointer<chart::ChartWindow> window;
        QString path; // absolute
    };
    std::vector<OpenChart> charts_; // in the order they were opened
    QString pricesFolder_; // where Open Prices last found a file
    QMenu* recentPrices_ = nullptr;
    int pricesProgressDelay_ = 300;
    std::unique_ptr<app::PriceLoader> priceLoader_; // Open Prices' reads
    // The move last handed to a trend page from the chart, whose levels the chart draws: the
    // bounce row its press wrote (none when the press wrote nothing), its Low and its High.
    struct ChartMove {
        core::projection::Trend trend;
        std::vector<projection::TrendPage::BounceLevel> bounces;
        double low = 0, high = 0; // as written into the boxes
        const chart::ChartWindow* from = nullptr; // the window it was chosen in
    };
    std::optional<ChartMove> chartMove_;
    std::optional<ladder::HistoryOnScreen> historyOnScreen_;
    QPointer<ladder::LadderWindow> ladder_;
    // Made and placed when first asked for.
    watchlist::WatchlistWindow* showWatchlist();
    QPointer<watchlist::WatchlistWindow> watchlist_;
    evidence::EvidenceWindow* showEvidence();
    QPointer<evidence::EvidenceWindow> evidence_;
    live::AlertsWindow* alerts_ = nullptr;
    live::FileFollower* follower_ = nullptr;
    // The files on screen followed from now on, the others let go.
    void followFilesOnScreen();
    void fileUpdated(const QString& path, const bars::History& history, std::size_t first,
                     const bars::live::Update& update);
    bool firstShow_ = true;
    std::vector<QWidget*> enterWalk_;
    // What the window modes have set, for the pages made so far and those made later.
    toolkit::WindowModes modes_;
    core::decimals::Choice decimals_;
    std::optional<int> historyDecimals_;
    std::vector<std::pair<core::decimals::Choice, QAction*>> decimalsItems_;
};
