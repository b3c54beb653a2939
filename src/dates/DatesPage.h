#pragma once

#include "toolkit/Page.h"
#include "toolkit/SheetSet.h"
#include "core/PivotDates.h"

#include <QDate>
#include <QString>
#include <array>
#include <utility>
#include <vector>

namespace dates {

// A turning date the page shows: by ratio of the two pivots' span (its caption the ratio,
// ".618") or by a day count from a sequence pivot (its caption the count, "89").
struct ProjectedDate {
    QDate date;
    QString caption;
    bool byRatio = true;
};

// The "Dates" page. Left half, by ratio: two pivot pickers; ENTER in the second projects 24
// turning dates from the span between them. Right half, by sequence: three independent pivot
// pickers, hidden until the window is widened, each showing its pivot plus eight Fibonacci
// day counts as soon as the trader changes its date.
class DatesPage : public toolkit::Page {
    Q_OBJECT
public:
    static constexpr int kSequencePivots = 3;

    explicit DatesPage(toolkit::PageHost& host);

public slots:
    // ENTER in the second ratio pivot: the ENTER rule, then the 24 ratio dates.
    void DateTimePicker3KeyPress();
    // A change of a sequence pivot's date fills that pivot's eight labels.
    void DateTimePicker1Change();
    void DateTimePicker4Change();
    void DateTimePicker5Change();

public:
    // Two pivots handed over whole (from a chart): the symbol into the note box, the dates
    // into the ratio pickers, then ENTER in the second, as if picked.
    void enterPivots(const QString& symbol, const QDate& first, const QDate& second);
    // A sequence pivot handed over (a chart's Time sequence drawing): the symbol into the note
    // box, the date into the first sequence pivot, whose eight day counts are filled as when
    // the trader changes its date; filled again for the same date, since the drawing asks.
    void enterSequencePivot(const QString& symbol, const QDate& pivot);
    // The dates the page shows now, as its labels show them: the 24 by ratio, then each
    // sequence pivot's eight; dates not computed yet, or emptied, are left out.
    std::vector<ProjectedDate> projectedDates() const;

    // The ratio set, then the three sequence pivots' sets.
    std::vector<const toolkit::SheetSet*> sheetSets() const override;

    // The three sequence pivots' pickers show in the wide modes.
    void applyModes(const toolkit::WindowModes& modes) override;

signals:
    // A calculator of the page has written its dates (projectedDates() holds them now).
    void datesProjected();

protected:
    void build() override;

private:
    void buildRatioHalf();
    void buildSequenceHalf();

    // An upright strip of the page whose controls move sideways together: the pickers, a
    // column of captions, a column of dates. Each keeps its design place unless the strip on
    // its left reaches too far; then it moves right just enough to keep a gap.
    struct Band {
        std::vector<std::pair<QWidget*, QRect>> controls; // with their design places
        std::vector<std::pair<QWidget*, QRect>> riders;   // move along, but span other bands
        std::vector<std::pair<QLabel*, QRect>> dates;     // right-aligned, of one width
        int widestDate = 0; // the widest date of the locale's short format in these labels
        int gap = 0;        // the least room to the band on its left, in design pixels
    };
    void planBands();
    // Places every band for the widest date of the locale's format (or a wider one written).
    void fitDates();
    // Writes a date; a date wider than its column moves the columns apart.
    void writeDate(QLabel* label, const QString& text);

    toolkit::SheetSet ratio_;
    std::array<toolkit::SheetSet, kSequencePivots> sequence_;
    toolkit::DatePicker* pivot1_ = nullptr;
    toolkit::DatePicker* pivot2_ = nullptr;
    std::array<QLabel*, core::pivotdates::kRatioRows> ratioCaptions_{};
    std::array<toolkit::DatePicker*, kSequencePivots> sequencePickers_{};
    std::array<std::array<QLabel*, core::pivotdates::kDayCounts>, kSequencePivots> sequenceCaptions_{};
    QLabel* symbolCaption_ = nullptr;
    QLabel* sequenceTitle_ = nullptr;
    std::array<QLabel*, 2> rules_{};
    std::vector<Band> bands_;
};

} // namespace dates
