#pragma once

#include "toolkit/Page.h"
#include "toolkit/SheetSet.h"
#include "core/Projection.h"


namespace projection {

// The "UpTrend" and "DownTrend" pages: one class, two mirror-image configurations. They share
// the ratio tables, the grid geometry and the press; names, colours, input order and the
// bounce rule are what a trend decides.
class TrendPage : public toolkit::Page {
    Q_OBJECT
public:
    TrendPage(toolkit::PageHost& host, core::projection::Trend trend);

    core::projection::Trend trend() const { return trend_; }

public slots:
    // ENTER in the box typed last: the High going up, the Low going down. Each page runs its
    // own.
    void UInputHighKeyPress();
    void DInputLowKeyPress();

public:
    // A move handed over whole (from a chart): the symbol into the note box, the two prices
    // into their boxes, then ENTER in the computing box, as if typed; the levels are written
    // as prices of a history quoted to `quotedDecimals` while the boxes hold these prices.
    void enterMove(const QString& symbol, const QString& low, const QString& high, std::optional<int> quotedDecimals);

    // The page's sheet laid out for the clipboard: a header row of retracement ratios, the
    // bounce row, then one row per projection ratio, with the page's symbol and its two prices
    // in the first two columns as on screen.
    QString copyText() const override;

    std::vector<const toolkit::SheetSet*> sheetSets() const override;
    void rewritePrices() override;

    // One level of the bounce row as the last press wrote it.
    struct BounceLevel {
        QString ratio; // the column's retracement ratio as the grid heads it: ".236", "1.618"
        double price = 0;
    };
    // The bounce row, column by column; empty when the last press wrote no results (an order
    // check or a fault stopped it) or there was none.
    std::vector<BounceLevel> bounceLevels() const;

    // The separator under the bounce row follows the window's width.
    QFrame* separator() const { return separator_; }

    // The separator under the bounce row takes the width the last width command set.
    void applyModes(const toolkit::WindowModes& modes) override;

protected:
    void build() override;

private:
    void buildGrid();
    // The computation after the ENTER rule: the page's sheet on its two boxes.
    void pressGrid();
    // A click on a column header, column 0 to 10, places the column markers around it; one on
    // "Retrace" (column -1) hides them.
    void markColumn(int column);

    core::projection::Trend trend_;
    toolkit::SheetSet sheet_;
    toolkit::PriceEdit* computing_ = nullptr;
    QFrame* leftMarker_ = nullptr;
    QFrame* rightMarker_ = nullptr;
    QFrame* separator_ = nullptr;
};

// Separator widths for the narrow and the wide window, in pixels at the screen's scale.
int separatorWidth(const toolkit::DesignScale& scale, bool wide);

} // namespace projection
