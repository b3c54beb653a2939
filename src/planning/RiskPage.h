#pragma once

#include "toolkit/Page.h"
#include "core/Risk.h"

#include <array>

namespace planning {

// Who runs the five-day computation: its own strip, or printing after it restored the screen.
enum class FiveDayMode { Press, Print };

// Runs the five-day computation of set 0 (MA1…MA5 → MATOTAL, Percent1) or set 1 (MA1b…MA5b →
// MATOTALb, Percent1b) on the " Risk" page, with the colouring rules of the mode; throws
// core::CalcError like any handler (the caller runs it inside toolkit::runGuarded or lets it
// propagate).
void runFiveDay(toolkit::Page* riskPage, int set, FiveDayMode mode);

// " Risk": four risk/return plan columns on the left; the five-day moving average (two sets)
// and the STF ratio (two sets) on the right, in the part the wide window shows.
class RiskPage : public toolkit::Page {
    Q_OBJECT
public:
    static constexpr int kPlanColumns = 4;
    static constexpr int kFiveDaySets = 2;
    static constexpr int kStfRatioSets = 2;

    explicit RiskPage(toolkit::Shell& shell);

    // The strips of the four plan columns.
    void Button1Click() { planPress(0); }
    void Button2Click() { planPress(1); }
    void Button5Click() { planPress(2); }
    void Button7Click() { planPress(3); }
    // The five-day strips of the first and second set.
    void Button4Click() { fiveDay(0, FiveDayMode::Press); }
    void Button10Click() { fiveDay(1, FiveDayMode::Press); }
    // The STF ratio strips of the first and second set.
    void Button6Click() { stfRatioPress(0); }
    void Button11Click() { stfRatioPress(1); }

    void planPress(int column);
    void fiveDay(int set, FiveDayMode mode);
    void stfRatioPress(int set);

    // After a printout both five-day sets are worked out again from their boxes, so that their
    // averages and STF values are coloured by their values once more.
    bool refreshesAfterPrint() const override { return true; }
    void refreshAfterPrint() override;
    std::vector<const QLabel*> valueColouredLabels() const override;

protected:
    void build() override;

private:
    void buildPlans();
    void buildFiveDay();
    void buildStfRatio();

    struct PlanControls {
        // Price, Stop, Target, Shares, Cost: the order of the boxes on the sheet.
        std::array<toolkit::PriceEdit*, 5> boxes{};
        std::array<QLabel*, core::risk::kPlanResults> results{};
    };
    struct FiveDayControls {
        std::array<toolkit::PriceEdit*, core::risk::kDays> boxes{};
        QLabel* average = nullptr;
        QLabel* stf = nullptr;
    };
    struct StfRatioControls {
        toolkit::PriceEdit* high = nullptr;
        toolkit::PriceEdit* low = nullptr;
        QLabel* range = nullptr;
        QLabel* ratio = nullptr;
    };

    std::array<PlanControls, kPlanColumns> plans_{};
    std::array<FiveDayControls, kFiveDaySets> fiveDays_{};
    std::array<StfRatioControls, kStfRatioSets> stfRatios_{};
};

// " Risk": risk/return plans, the five-day average and the STF ratio.
toolkit::Page* createRiskPage(toolkit::Shell& shell);

} // namespace planning
