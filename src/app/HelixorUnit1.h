#pragma once

#include "toolkit/DesignScale.h"
#include "toolkit/Page.h"

#include <QMainWindow>
#include <QPointer>
#include <array>
#include <memory>

class QAction;
class QPrinter;
class QTabWidget;
class TAboutBox;
class TDisclaimer;
class TOKRightDlg;
class TOops2;
class TOops3;
class TSplash;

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

public slots:
    // Menu commands.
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
    QPointer<ladder::LadderWindow> ladder_;
    bool firstShow_ = true;
    std::vector<QWidget*> enterWalk_;
    // What the window modes have set, for the pages made so far and those made later.
    toolkit::WindowModes modes_;
};
