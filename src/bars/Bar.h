#pragma once

#include <QDate>
#include <QString>
#include <QtGlobal>
#include <vector>

// A bar of a price history, and a history of them: what the reader makes of a file and the
// chart, the zigzag and the scan take. Reading lives in bars/BarHistory.h.
namespace bars {

struct Bar {
    qint64 time = 0; // seconds: Julian day × 86 400 + seconds of the day
    double open = 0, high = 0, low = 0, close = 0, volume = 0;

    QDate date() const { return QDate::fromJulianDay(time / 86400); }
    int secondsOfDay() const { return int(time % 86400); }
};

struct History {
    QString symbol;        // the Symbol or Ticker column, else the file's name without suffix
    std::vector<Bar> bars; // in date order, one per date and time
    bool withTimes = false; // some bar has a time of day other than 00:00
};

// Whether `after` goes on from `before`, as a file a platform appends to does: the same symbol,
// every bar of `before` but its last the same in `after`, its last at the same time (its
// prices may have been written again), any bars after it new. An empty `before` goes on to
// nothing.
bool goesOn(const History& before, const History& after);

// The quoting of a history (core/PriceDecimals.h's rule) on its last
// core::decimals::kRecentBars bars.
int historyDecimals(const std::vector<Bar>& bars);

} // namespace bars
