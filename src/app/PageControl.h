#pragma once

#include <QHash>
#include <QTabBar>
#include <QTabWidget>

namespace app {

// The tab strip of the page control: captions in blue on grey, the open page's tab white, the
// tab under the mouse lit, thin grey rules between the tabs and none towards the page. Drawn
// here rather than through a style sheet, which would bring the whole style-sheet machinery
// into start-up for seven tabs.
class PageTabBar : public QTabBar {
    Q_OBJECT
public:
    explicit PageTabBar(QWidget* parent = nullptr);

    // The tab under the mouse, or -1.
    int hoveredTab() const { return hovered_; }

protected:
    QSize tabSizeHint(int index) const override;
    QSize minimumTabSizeHint(int index) const override { return tabSizeHint(index); }
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    void setHovered(int index);
    int hovered_ = -1;
    // Each caption's tab size, measured once: the tab bar asks for it over and over.
    mutable QHash<QString, QSize> sizes_;
};

// The page control: a tab widget with that strip.
class PageControl : public QTabWidget {
    Q_OBJECT
public:
    explicit PageControl(QWidget* parent = nullptr);
};

} // namespace app
