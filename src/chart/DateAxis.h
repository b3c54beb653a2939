#pragma once

#include "bars/Bar.h"

#include <QLocale>
#include <QString>
#include <functional>
#include <vector>

namespace chart {

// A caption of the date axis: under the first bar of a calendar period.
struct DateTick {
    std::size_t bar; // a slot past the last bar where the axis goes on past it
    double x;       // the centre of the caption, under the bar
    QString caption;
    double width;   // of the caption, in pixels
};

// Which calendar period the ticks mark ("years", "5 years", "quarters", "months", "weeks",
// "days", "hours", …) and the ticks themselves, left to right.
struct DateAxis {
    QString unit;
    std::vector<DateTick> ticks;
};

// Where the bars [first, last) stand: bar i at left + (i − first + ½) × perBar.
struct BarPlacement {
    std::size_t first = 0, last = 0;
    double left = 0, perBar = 1;
    double x(std::size_t bar) const { return left + (double(bar) - double(first) + 0.5) * perBar; }
};

// The date axis by the calendar: the finest of hours (for bars with times of day), days,
// weeks, months, quarters, years and their multiples whose captions fit side by side, each
// caption under the first bar of its period and naming it (a day's number, a month, a year
// where a new one begins; in a view within one year, the first caption with room for it
// names the year as well: "3 Jun 2002", "Jun 2002"). Captions are `gap` pixels apart at
// least, never overlap, and lie wholly between minX and maxX; the first bar of the history
// marks no period, since the period may have begun before it.
// Past the last bar the axis goes on over the times `after` holds (the slots the history's
// calendar gives after its last bar, bars/Calendar.h): a placement may reach into them, slot
// bars.size() + k standing for after[k], and their periods are captioned as the bars' are.
DateAxis dateAxis(const std::vector<bars::Bar>& bars, const BarPlacement& placement, bool intraday,
                  double minX, double maxX, const std::function<double(const QString&)>& captionWidth,
                  const QLocale& locale = QLocale(), double gap = 14, const std::vector<qint64>& after = {});

} // namespace chart
