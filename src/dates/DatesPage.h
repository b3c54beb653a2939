#pragma once

#include "app/Page.h"
#include "core/PivotDates.h"

#include <array>

namespace dates {

// The "Dates" page. Left half, by ratio: two pivot pickers; ENTER in the second projects 24
// turning dates from the span between them. Right half, by sequence: three independent pivot
// pickers, hidden until the window is widened, each showing its pivot plus eight Fibonacci
// day counts as soon as the trader changes its date.
class DatesPage : public app::Page {
    Q_OBJECT
public:
    static constexpr int kSequencePivots = 3;

    explicit DatesPage(app::Shell& shell);

    // ENTER in the second ratio pivot: the ENTER rule, then the 24 ratio dates.
    void DateTimePicker3KeyPress();
    // A change of a sequence pivot's date (0: DateTimePicker1, 1: DateTimePicker4,
    // 2: DateTimePicker5) fills that pivot's eight labels.
    void sequenceChange(int pivot);
    void DateTimePicker1Change() { sequenceChange(0); }
    void DateTimePicker4Change() { sequenceChange(1); }
    void DateTimePicker5Change() { sequenceChange(2); }

protected:
    void build() override;

private:
    void buildRatioHalf();
    void buildSequenceHalf();

    app::DatePicker* pivot1_ = nullptr;
    app::DatePicker* pivot2_ = nullptr;
    std::array<QLabel*, core::pivotdates::kRatioRows> ratioResults_{};
    std::array<app::DatePicker*, kSequencePivots> sequencePickers_{};
    std::array<std::array<QLabel*, core::pivotdates::kDayCounts>, kSequencePivots> sequenceResults_{};
};

// "Dates": pivot dates by ratio and by sequence.
app::Page* createDatesPage(app::Shell& shell);

} // namespace dates
