#pragma once

#include "toolkit/Page.h"
#include "toolkit/SheetSet.h"

#include <array>

namespace planning {

// " Risk": four risk/return plan columns on the left; the five-day moving average (two sets)
// and the STF ratio (two sets) on the right, in the part the wide window shows. Each column
// and set is a set of its calculator's sheet.
class RiskPage : public toolkit::Page {
    Q_OBJECT
public:
    static constexpr int kPlanColumns = 4;
    static constexpr int kFiveDaySets = 2;
    static constexpr int kStfRatioSets = 2;

    explicit RiskPage(toolkit::PageHost& host);

public slots:
    // The strips of the four plan columns.
    void Button1Click();
    void Button2Click();
    void Button5Click();
    void Button7Click();
    // The five-day strips of the first and second set.
    void Button4Click();
    void Button10Click();
    // The STF ratio strips of the first and second set.
    void Button6Click();
    void Button11Click();

public:
    // After a printout both five-day sets are worked out again from their boxes, so that their
    // averages and STF values are coloured by their values once more.
    bool refreshesAfterPrint() const override { return true; }
    void refreshAfterPrint() override;
    // One five-day set's part of it; throws core::CalcError like any press.
    void refreshFiveDay(int set);
    std::vector<const QLabel*> valueColouredLabels() const override;
    // The plan columns, then the five-day sets, then the STF ratio sets.
    std::vector<const toolkit::SheetSet*> sheetSets() const override;

protected:
    void build() override;

private:
    void buildPlans();
    void buildFiveDay();
    void buildStfRatio();

    std::array<toolkit::SheetSet, kPlanColumns> plans_;
    std::array<toolkit::SheetSet, kFiveDaySets> fiveDays_;
    std::array<toolkit::SheetSet, kStfRatioSets> stfRatios_;
};

} // namespace planning
