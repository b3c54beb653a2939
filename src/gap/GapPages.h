#pragma once

#include "toolkit/Page.h"
#include "toolkit/SheetSet.h"
#include "core/Gap.h"

#include <array>

namespace gap {

// "50%Up" and "50%Down": three targets from a reversal and the two edges of a gap, in two
// independent sets side by side (the second one lies in the wide window's right part). Each
// set is a set of the page's sheet.
class GapPage : public toolkit::Page {
    Q_OBJECT
public:
    GapPage(toolkit::PageHost& host, core::gap::Direction direction);

    core::gap::Direction direction() const { return direction_; }

public slots:
    // ENTER in a set's bottom box: the first and second set going up, then going down. Each
    // page runs its own two.
    void FUlInputLow2KeyPress();
    void FULInputLow2bKeyPress();
    void FDLInputLow1KeyPress();
    void FDLInputLow1bKeyPress();

public:
    std::vector<const toolkit::SheetSet*> sheetSets() const override;
    void rewritePrices() override;

    // The second set's boxes show while Expand has them shown.
    void applyModes(const toolkit::WindowModes& modes) override;

protected:
    void build() override;

private:
    void buildSet(int index);
    // The ENTER rule, then the set's sheet: going up the targets come first and a failed
    // check then empties the set; going down the checks only warn, and the targets of the
    // prices as typed are shown after them.
    void pressSet(int index);

    core::gap::Direction direction_;
    std::array<toolkit::SheetSet, 2> sets_;
};

} // namespace gap
