#include "app/HelixorUnit1.h"

#include "app/About.h"
#include "app/PriceLoading.h"
#include "app/DisclaimerUnit1.h"
#include "app/OopsUnit1.h"
#include "app/OopsUnit2.h"
#include "app/OopsUnit3.h"
#include "app/PageControl.h"
#include "app/SplashUnit.h"
#include "app/WindowSystem.h"
#include "dates/DatesPage.h"
#include "gap/GapPages.h"
#include "ladder/LadderWindow.h"
#include "planning/RiskPage.h"
#include "planning/ScalpPage.h"
#include "printing/Print.h"
#include "projection/TrendPage.h"
#include "toolkit/AppInfo.h"
#include "toolkit/Artwork.h"
#include "toolkit/CalcGuard.h"
#include "toolkit/PageLayout.h"
#include "toolkit/Settings.h"

#include <QAction>
#include <QActionGroup>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenuBar>
#include <QPrinter>
#include <QScreen>
#include <QShowEvent>
#include <QTabBar>
#include <QTabWidget>

TCalcForm::TCalcForm(Hold hold) : scale_(toolkit::DesignScale::forScreen())
{
    setObjectName(QStringLiteral("TCalcForm"));
    setWindowTitle(QStringLiteral("  Helixor 3  Fibonacci Calculator"));
    setWindowIcon(toolkit::appIcon());
    setFont(toolkit::designFont(toolkit::Face::Sans, scale_(14), false));
    buildMenu();
    resize(kNarrowWidth, kStartHeight); // before the pages, whose lines follow the width
    buildPages();
    // Settings refused (their file a pipe, a device, too large) are said under the pages.
    toolkit::settings::showNotice(*this);
    FormCreate(hold);
}

TCalcForm::~TCalcForm() = default;

void TCalcForm::FormCreate(Hold hold)
{
    if (hold == Hold::Splash)
        app::holdSplash();
}

void TCalcForm::setDialogs(TAboutBox* about, TOKRightDlg* okRight, TDisclaimer* disclaimer,
                           TOops2* oops2, TOops3* oops3)
{
    about_ = about;
    okRight_ = okRight;
    disclaimer_ = disclaimer;
    oops2_ = oops2;
    oops3_ = oops3;
}

void TCalcForm::buildMenu()
{
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    // The three menus, by their place on the bar.
    enum Menu { File, Mode, Help, Bar };
    struct MenuDef { const char* name; const char* caption; };
    const MenuDef menuDefs[] = {{"File1", "&File"}, {"Mode1", "&Mode"}, {"Help1", "&INSTRUCTIONS"}};
    std::array<QMenu*, 3> menus{};
    for (std::size_t m = 0; m < menus.size(); ++m) {
        menus[m] = bar->addMenu(QString::fromLatin1(menuDefs[m].caption));
        menus[m]->setObjectName(QLatin1String(menuDefs[m].name));
        menus[m]->menuAction()->setObjectName(QLatin1String(menuDefs[m].name));
    }
    struct Item {
        Menu menu;            // Bar: an item on the menu bar itself
        QAction* app::MenuActions::*action;
        const char* name;
        const char* caption;  // nullptr: a separator, or the bar's web-site item
        QKeySequence shortcut;
        void (TCalcForm::*slot)();
        bool checkable;
    };
    using A = app::MenuActions;
    const Item items[] = {
        {File, &A::openPrices, "OpenPrices1", "&Open Prices", QKeySequence(Qt::CTRL | Qt::Key_O), &TCalcForm::OpenPrices1Click, false},
        {File, &A::scanWatchlist, "ScanWatchlist1", "Scan &Watchlist…", {}, &TCalcForm::ScanWatchlist1Click, false},
        {File, &A::alerts, "Alerts1", "A&lerts…", {}, &TCalcForm::Alerts1Click, false},
        {File, &A::fileSeparator, "N2", nullptr, {}, nullptr, false},
        {File, &A::print, "Print1", "&Print", QKeySequence(Qt::CTRL | Qt::Key_P), &TCalcForm::Print1Click, false},
        {File, &A::printSetup, "PrintSetup1", "Print &Setup", {}, &TCalcForm::PrintSetup1Click, false},
        {File, &A::copyPage, "CopyPage1", "Copy Page", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C), &TCalcForm::CopyPage1Click, false},
        {File, &A::exit, "FileExit", "&Exit", {}, &TCalcForm::FileExitExecute, false},
        {Mode, &A::stayOnTop, "StayOnTop1", "Stay On Top", QKeySequence(Qt::Key_F5), &TCalcForm::StayOnTop1Click, true},
        {Mode, &A::expand, "Expand1", "Expand", QKeySequence(Qt::Key_F6), &TCalcForm::Expand1Click, true},
        {Mode, &A::allModesOn, "AllModesOn", "All Modes On", QKeySequence(Qt::Key_F12), &TCalcForm::AllModesOnClick, true},
        {Mode, &A::priceLadder, "PriceLadder1", "Price Ladder", QKeySequence(Qt::Key_F7), &TCalcForm::PriceLadder1Click, false},
        {Help, &A::instructions, "Instructions", "INSTRUCTIONS", {}, &TCalcForm::InstructionsClick, false},
        {Help, &A::onlineExamples, "OnLineExamples1", "Online Examples", {}, &TCalcForm::OnLineExamples1Click, false},
        {Help, &A::helpSeparator, "N1", nullptr, {}, nullptr, false},
        {Help, &A::disclaimer, "Disclaimer1", "DISCLAIMER", {}, &TCalcForm::Disclaimer1Click, false},
        {Help, &A::about, "About1", "About Helixor", {}, &TCalcForm::About1Click, false},
        {Bar, &A::makerSite, "Brackwatercom", nullptr, {}, &TCalcForm::BrackwatercomClick, false},
    };
    for (const Item& item : items) {
        QAction* action = nullptr;
        if (item.menu == Bar) {
            action = bar->addAction(toolkit::makerSiteName());
        } else {
            QMenu* menu = menus[item.menu];
            action = item.caption ? menu->addAction(QString::fromUtf8(item.caption))
                                  : menu->addSeparator();
        }
        actions_.*item.action = action;
        menuItems_.push_back(action);
        action->setObjectName(QLatin1String(item.name));
        action->setParent(this);
        if (!item.shortcut.isEmpty()) {
            action->setShortcut(item.shortcut);
            action->setShortcutContext(Qt::WindowShortcut);
            addAction(action); // shortcuts work wherever the focus is in the window
        }
        action->setCheckable(item.checkable);
        if (item.slot)
            connect(action, &QAction::triggered, this, item.slot);
    }
    buildDecimalsMenu(menus[Mode]);
    // "INSTRUCTIONS" is the menu's default item, drawn bold.
    QFont bold = actions_.instructions->font();
    bold.setBold(true);
    actions_.instructions->setFont(bold);
    menus[Help]->setDefaultAction(actions_.instructions);
    buildRecentPrices(menus[File]);
}

QAction* TCalcForm::action(const char* name) const
{
    for (QAction* item : menuItems_)
        if (item->objectName() == QLatin1String(name))
            return item;
    return nullptr;
}

void TCalcForm::buildPages()
{
    pageControl_ = new app::PageControl(this);
    pageControl_->setObjectName(QStringLiteral("PageControl1"));
    pageControl_->setTabPosition(QTabWidget::South);
    pageControl_->setFocusPolicy(Qt::NoFocus);
    pageControl_->tabBar()->setFocusPolicy(Qt::NoFocus);
    pageControl_->tabBar()->setAttribute(Qt::WA_Hover);
    pageControl_->tabBar()->setDrawBase(false);
    pageControl_->setDocumentMode(true);
    pageControl_->tabBar()->setFont(toolkit::designFont(toolkit::Face::Arial, scale_(17), true));
    // Seven tabs side by side in the narrow window, blue captions, the one under the mouse lit.
    pageControl_->setUsesScrollButtons(false);
    pageControl_->tabBar()->setExpanding(false);
    setCentralWidget(pageControl_);

    upTrendPage_ = new projection::TrendPage(*this, core::projection::Trend::Up);
    downTrendPage_ = new projection::TrendPage(*this, core::projection::Trend::Down);
    gapUpPage_ = new gap::GapPage(*this, core::gap::Direction::Up);
    gapDownPage_ = new gap::GapPage(*this, core::gap::Direction::Down);
    datesPage_ = new dates::DatesPage(*this);
    scalpPage_ = new planning::ScalpPage(*this);
    riskPage_ = new planning::RiskPage(*this);
    for (core::PageId id : core::kPageIds)
        pageControl_->addTab(page(id), core::tabCaption(id));
    pageControl_->setCurrentIndex(0);
    // The open page is made now; every other page when it is first opened.
    buildPage(upTrendPage_);
    connect(pageControl_, &QTabWidget::currentChanged, this,
            [this](int index) { buildPage(qobject_cast<toolkit::Page*>(pageControl_->widget(index))); });
}

projection::TrendPage* TCalcForm::trendPage(core::projection::Trend trend) const
{
    return trend == core::projection::Trend::Up ? upTrendPage_ : downTrendPage_;
}

gap::GapPage* TCalcForm::gapPage(core::gap::Direction direction) const
{
    return direction == core::gap::Direction::Up ? gapUpPage_ : gapDownPage_;
}

toolkit::Page* TCalcForm::page(core::PageId id) const
{
    switch (id) {
    case core::PageId::UpTrend: return upTrendPage_;
    case core::PageId::DownTrend: return downTrendPage_;
    case core::PageId::GapUp: return gapUpPage_;
    case core::PageId::GapDown: return gapDownPage_;
    case core::PageId::Dates: return datesPage_;
    case core::PageId::Scalp: return scalpPage_;
    case core::PageId::Risk: break;
    }
    return riskPage_;
}

toolkit::Page* TCalcForm::pricePage(zones::confluence::PricePage page) const
{
    return this->page(zones::confluence::pageId(page));
}

std::array<toolkit::Page*, core::kPageCount> TCalcForm::pages() const
{
    std::array<toolkit::Page*, core::kPageCount> all{};
    for (std::size_t i = 0; i < all.size(); ++i)
        all[i] = page(core::kPageIds[i]);
    return all;
}

void TCalcForm::buildPage(toolkit::Page* page)
{
    if (!page || !page->ensureBuilt())
        return;
    toolkit::nameForScreenReaders(page->panel(), pageControl_->tabText(pageControl_->indexOf(page)),
                              scale_(45));
    chainTabOrder();
    enterWalk_.clear();
    page->applyModes(modes_);
}

void TCalcForm::buildAllPages()
{
    for (toolkit::Page* page : pages())
        buildPage(page);
}

void TCalcForm::chainTabOrder()
{
    // Tab moves through the same chain that ENTER walks.
    QWidget* previous = nullptr;
    for (QWidget* w : tabOrder()) {
        if (!(w->focusPolicy() & Qt::TabFocus))
            continue;
        if (previous)
            QWidget::setTabOrder(previous, w);
        previous = w;
    }
}

std::vector<QWidget*> TCalcForm::tabOrder() const
{
    std::vector<QWidget*> order;
    for (const toolkit::Page* page : pages()) {
        if (!page)
            continue;
        const std::vector<QWidget*> controls = page->tabOrder();
        order.insert(order.end(), controls.begin(), controls.end());
    }
    return order;
}

void TCalcForm::selectNext(QWidget* from)
{
    // The walk's list is made again only when a page has made its controls.
    if (enterWalk_.empty())
        enterWalk_ = tabOrder();
    const std::vector<QWidget*>& order = enterWalk_;
    const auto it = std::find(order.begin(), order.end(), from);
    if (it == order.end())
        return;
    const std::size_t start = static_cast<std::size_t>(it - order.begin());
    for (std::size_t k = 1; k < order.size(); ++k) {
        QWidget* w = order[(start + k) % order.size()];
        if (w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

void TCalcForm::showOrderDialog(toolkit::OrderDialog which)
{
    QDialog* dialog = nullptr;
    switch (which) {
    case toolkit::OrderDialog::OKRight: dialog = okRight_; break;
    case toolkit::OrderDialog::Oops2: dialog = oops2_; break;
    case toolkit::OrderDialog::Oops3: dialog = oops3_; break;
    }
    if (dialog)
        dialog->exec();
}

void TCalcForm::setOuterWidth(int width)
{
    // Kept at this width, frame included, should the window manager report another frame
    // while the window settles.
    const QRect now = app::outerGeometry(this);
    const QRect outer(now.topLeft(), QSize(width, now.height()));
    app::placeByFrame(this, [this, outer] { app::setOuterGeometry(this, outer); });
}

void TCalcForm::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!firstShow_)
        return;
    firstShow_ = false;
    // The outer size is 436 × 380 screen pixels, frame included, centred on the screen: placed
    // again once a window manager has framed the window.
    app::placeByFrame(this, [this] {
        const QSize outer(kNarrowWidth, kStartHeight);
        const QScreen* s = screen();
        app::setOuterGeometry(this, s ? app::centredIn(outer, s->availableGeometry())
                                      : QRect(app::outerGeometry(this).topLeft(), outer));
    });
    // The focus goes to the first tab stop of the window: UInputLow.
    for (QWidget* w : tabOrder()) {
        if (w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) {
            w->setFocus(Qt::ActiveWindowFocusReason);
            break;
        }
    }
}

void TCalcForm::CopyPage1Click()
{
    // The open page's inputs and results, ready to paste into a spreadsheet.
    if (auto* page = qobject_cast<toolkit::Page*>(pageControl_->currentWidget()))
        QGuiApplication::clipboard()->setText(page->copyText());
}

void TCalcForm::Print1Click()
{
    // While the Price Ladder is the active window, Print prints the ladder.
    if (ladder_ && ladder_->isActiveWindow()) {
        ladder_->print();
        return;
    }
    toolkit::runGuarded([this] {
        // A page that refreshes after a printout and was never opened is made first, so that
        // it goes through paper colours and back like every page made before, and the print
        // leaves it as it leaves a page opened long ago.
        std::vector<toolkit::Page*> built;
        for (toolkit::Page* page : pages()) {
            if (page->refreshesAfterPrint())
                buildPage(page);
            if (page->isBuilt())
                built.push_back(page);
        }
        // The client area: the open page at the window's width with the tab strip below it,
        // without caption and menu bar.
        printing::printWindow(built, *this, *pageControl_, printer());
    });
}

QPrinter& TCalcForm::printer()
{
    if (!printer_)
        printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *printer_;
}
