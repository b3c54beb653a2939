#pragma once

#include "toolkit/Page.h"
#include "toolkit/SheetSet.h"

#include <array>

namespace planning {

// "Scalp": on the left the ScalpCalc table (what a move of .05 to 3.00 per share nets over a
// number of round trips), on the right two share-count sets for a margin account. The two
// calculators share the page and its tab order but no values.
class ScalpPage : public toolkit::Page {
    Q_OBJECT
public:
    explicit ScalpPage(toolkit::PageHost& host);

public slots:
    // ENTER in the round-trips box: the ENTER rule, then the whole table.
    void MlpKeyPress();
    // The calculation strips: shares for a price (first set), price for a number of shares
    // (second set).
    void Button3Click();
    void Button9Click();

public:
    // The table, then the two share-count sets.
    std::vector<const toolkit::SheetSet*> sheetSets() const override;

protected:
    void build() override;

private:
    void buildTable();
    void buildShareSets();

    toolkit::SheetSet table_;
    std::array<toolkit::SheetSet, 2> shareSets_;
};

} // namespace planning
