#pragma once

#include "chart/Drawings.h"

#include <QWidget>
#include <functional>
#include <vector>

class QTableWidget;

namespace chart {

// The list of a history's drawings beside the prices window: for each, whether it is shown,
// its colour, its tool, the prices and the dates of its points, and whether its lines run from
// the left edge; Show, Hide and Remove act on the rows chosen. It changes nothing itself: it
// tells the window, which edits the drawings as one step each.
class DrawingsList : public QWidget {
    Q_OBJECT
public:
    struct Handlers {
        std::function<void(const std::vector<std::size_t>&, bool)> setVisible;
        std::function<void(const std::vector<std::size_t>&)> remove;
        std::function<void(std::size_t, const QColor&)> setColour;
        std::function<void(std::size_t, bool)> setExtendLeft;
        std::function<void(std::size_t)> select;
    };

    DrawingsList(QWidget* parent, Handlers handlers);

    // Shows the drawings as they are now, the selected one chosen.
    void show(const std::vector<drawings::Drawing>& drawings, std::optional<std::size_t> selected, int decimals);
    using QWidget::show;

    QTableWidget* table() const { return table_; }
    // The rows chosen, top to bottom.
    std::vector<std::size_t> chosenRows() const;

private:
    Handlers handlers_;
    QTableWidget* table_ = nullptr;
    bool filling_ = false;
};

} // namespace chart
