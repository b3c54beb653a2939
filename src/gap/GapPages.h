#pragma once

#include "toolkit/Page.h"
#include "core/Gap.h"

#include <array>

namespace gap {

// The controls of one input set: three price boxes top to bottom and the three result labels
// in writing order. The two sets of a page differ only in these.
struct GapSet {
    toolkit::PriceEdit* top = nullptr;     // the reversal
    toolkit::PriceEdit* middle = nullptr;  // the gap edge nearer to the reversal
    toolkit::PriceEdit* bottom = nullptr;  // the farther edge; ENTER here computes the set
    std::array<QLabel*, core::gap::kResults> results{}; // Gap High, Center, Gap Low
};

// "50%Up" and "50%Down": three targets from a reversal and the two edges of a gap, in two
// independent sets side by side (the second one lies in the wide window's right part).
class GapPage : public toolkit::Page {
    Q_OBJECT
public:
    GapPage(toolkit::Shell& shell, core::gap::Direction direction);

    core::gap::Direction direction() const { return direction_; }
    const GapSet& set(int index) const { return sets_[index]; }

    // ENTER in a set's bottom box: FUlInputLow2KeyPress / FULInputLow2bKeyPress going up,
    // FDLInputLow1KeyPress / FDLInputLow1bKeyPress going down.
    void computeKeyPress(int setIndex);

    // The second set's boxes show while Expand has them shown.
    void applyModes(const toolkit::WindowModes& modes) override;

protected:
    void build() override;

private:
    void buildSet(int index);
    // Going up the targets come first and a failed check then empties the set; going down the
    // checks only warn, and the targets of the prices as typed are shown after them.
    void computeUp(const GapSet& set, const core::gap::Gap& gap, const QString& sep);
    void computeDown(const GapSet& set, const core::gap::Gap& gap, const QString& sep);
    void writeTargets(const GapSet& set, const core::gap::Gap& gap, const QString& sep);

    core::gap::Direction direction_;
    std::array<GapSet, 2> sets_{};
};

toolkit::Page* createGapUpPage(toolkit::Shell& shell);
toolkit::Page* createGapDownPage(toolkit::Shell& shell);

} // namespace gap
