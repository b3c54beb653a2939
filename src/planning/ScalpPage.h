#pragma once

#include "toolkit/Page.h"
#include "core/Scalp.h"

#include <array>

namespace planning {

// "Scalp": on the left the ScalpCalc table (what a move of .05 to 3.00 per share nets over a
// number of round trips), on the right two share-count sets for a margin account. The two
// calculators share the page and its tab order but no values.
class ScalpPage : public toolkit::Page {
    Q_OBJECT
public:
    explicit ScalpPage(toolkit::Shell& shell);

    // ENTER in the round-trips box: the ENTER rule, then the whole table.
    void mlpKeyPress();
    // The calculation strips: shares for a price (first set), price for a number of shares
    // (second set).
    void button3Click();
    void button9Click();

protected:
    void build() override;

private:
    struct ShareSet {
        toolkit::PriceEdit* capital = nullptr;
        toolkit::PriceEdit* margin = nullptr;
        toolkit::PriceEdit* third = nullptr;
        QLabel* result = nullptr;
    };

    void buildTable();
    void buildShareSets();
    void computeShareSet(const ShareSet& set);

    toolkit::PriceEdit* shares_ = nullptr;
    toolkit::PriceEdit* fees_ = nullptr;
    toolkit::PriceEdit* mlp_ = nullptr;
    std::array<QLabel*, core::scalp::kSteps> cells_{};
    ShareSet first_;
    ShareSet second_;
};

// "Scalp": the ScalpCalc table and the number of shares.
toolkit::Page* createScalpPage(toolkit::Shell& shell);

} // namespace planning
