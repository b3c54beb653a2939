#pragma once

#include "core/Projection.h"
#include "toolkit/DesignScale.h"
#include "toolkit/Page.h"

#include <QMainWindow>
#include <QPointer>
#include <array>
#include <memory>
#include <optional>

class QAction;
class QPrinter;
class QTabWidget;
class TAboutBox;
class TDisclaimer;
class TOKRightDlg;
class TOops2;
class TOops3;
class TSplash;

namespace chart { class ChartWindow; struct SwingChoice; }
namespace projection { class TrendPage; }
namespace ladder { class LadderWindow; }

// The main window: the page control with the seven calculator pages, the main menu and the
// window modes. Closing it ends the application.
class TCalcForm : public QMainWindow, public toolkit::Shell {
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

    // toolkit::Shell
    const toolkit::DesignScale& scale() const override { return scale_; }
    void selectNext(QWidget* from) override;
    void showOrderDialog(toolkit::OrderDialog which) override;

    // Every page's controls in the window's tab order, depth first.
    std::vector<QWidget*> tabOrder() const;
    QTabWidget* pageControl() const { return pageControl_; }
    // The seven pages; a page's controls exist once it has been opened (see buildPage).
    const std::array<toolkit::Page*, 7>& pages() const { return pages_; }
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

    QAction* action(const char* name) const;

    // The Price Ladder window, once PriceLadder1 has opened it.
    ladder::LadderWindow* priceLadder() const;

    // The printer Print uses: the system default, or what Print Setup chose.
    QPrinter& printer();

    // File › Open Prices without its file dialog: reads a bar history and shows it in the
    // prices window. False when nothing was loaded (the reason shown in a message).
    bool openPrices(const QString& path);
    // How long reading a file runs before its progress shows, in milliseconds (a pipe or a
    // FIFO shows it at once).
    void setPricesProgressDelay(int ms) { pricesProgressDelay_ = ms; }
    // The prices window, once a history has been opened.
    chart::ChartWindow* chartWindow() const;
    // A swing chosen on the chart fills the UpTrend or DownTrend page and the Dates page.
    void fillFromSwing(const chart::SwingChoice& choice);

public slots:
    // Menu commands.
    void OpenPrices1Click();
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
    void buildPages();
    void setStayOnTop(bool onTop);
    void chainTabOrder();
    void applyModes();

    toolkit::DesignScale scale_;
    QTabWidget* pageControl_ = nullptr;
    std::array<toolkit::Page*, 7> pages_{};
    TAboutBox* about_ = nullptr;
    TOKRightDlg* okRight_ = nullptr;
    TDisclaimer* disclaimer_ = nullptr;
    TOops2* oops2_ = nullptr;
    TOops3* oops3_ = nullptr;
    std::unique_ptr<QPrinter> printer_;
    QPointer<chart::ChartWindow> chart_;
    QString pricesFolder_; // where Open Prices last found a file
    int pricesProgressDelay_ = 300;
    // The move last handed to a trend page from the chart, whose levels the chart draws.
    struct ChartMove {
        core::projection::Trend trend;
        QString low, high; // as written into the boxes
    };
    std::optional<ChartMove> chartMove_;
    QPointer<ladder::LadderWindow> ladder_;
    bool firstShow_ = true;
    std::vector<QWidget*> enterWalk_;
    // What the window modes have set, for the pages made so far and those made later.
    toolkit::WindowModes modes_;
};
