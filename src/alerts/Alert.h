#pragma once

#include "bars/Bar.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// Alerts: "tell me when it gets there", on a price level or a zone of a symbol.
//
// The rule, on a bar's close C and the close P of the bar before it:
//   close crosses above L: P at or below L, C above it;
//   close crosses below L: P at or above L, C below it;
//   enters the zone [A, B]: P outside it, C inside it (A ≤ C ≤ B).
// A bar without one before it crosses nothing. An alert fires at most once per bar: a bar read
// again (the platform rewriting its last row, a file read again whole) is the same bar by its
// time, and an alert that fired on it stays quiet; a bar's update that now meets an alert it
// did not meet before fires it. "Once" alerts are off after they fire, "every time" alerts stay
// on. Only bars that arrive after an alert is looked at count: a history read for the first
// time fires nothing for its old bars.
//
// Near (helixor-calc watch --near P): the close comes within P % of the close's magnitude of the
// level or the zone's nearer edge (inside the zone counts as 0) where the close before was
// farther: once per approach, whatever the alert's condition.
//
// The text form, as typed after --alert and kept in the settings:
//   "EURUSD above 1.1050", "EURUSD below 1.1050", "EURUSD enters 1.1000-1.1050"
// with "every" after it for an alert that fires every time (the default is once). Symbols are
// compared without regard to case; numbers are written with a full stop.
namespace alerts {

enum class Condition { CrossesAbove, CrossesBelow, EntersZone };
enum class Repeat { Once, Every };

// "close crosses above", "close crosses below", "enters the zone"
QString conditionText(Condition c);

struct Alert {
    QString symbol;
    Condition condition = Condition::CrossesAbove;
    double low = 0, high = 0; // the level (low == high), or the zone's edges
    Repeat repeat = Repeat::Once;
    bool on = true;           // a "once" alert that fired is off
    // The last firing: the bar's time (bars::Bar::time), its close and when it was seen.
    std::optional<qint64> lastBar;
    double lastPrice = 0;
    QDateTime lastSeen;
    // The decimals its symbol's history is quoted at (bars::historyDecimals), as last read:
    // what its prices are written with. Nothing until a history of it is read.
    std::optional<int> quoted;

    double level() const { return low; }
    // "close crosses above 1.1050", "enters the zone 1.1000 – 1.1050"
    QString description(int decimals) const;
    // "on", "off", "fired" (a once alert that fired)
    QString state() const;
};

Alert levelAlert(const QString& symbol, Condition c, double level, Repeat r = Repeat::Once);
Alert zoneAlert(const QString& symbol, double low, double high, Repeat r = Repeat::Once);

// The condition met by a close after a close, as the rule says.
bool meets(const Alert& a, double previousClose, double close);
// Near: within `percent` of the level or zone now, farther before.
bool nears(const Alert& a, double previousClose, double close, double percent);

// The decimals its prices are written with: its history's quoting where one was read, else as
// many as its level and edges need (two to eight).
int writtenDecimals(const Alert& a);

// The text form (see above), and back; `why` says what is wrong with a text that is none.
QString alertText(const Alert& a);
std::optional<Alert> parseAlert(const QString& text, QString* why = nullptr);
// Several alerts in one text, separated by semicolons.
std::optional<std::vector<Alert>> parseAlerts(const QString& text, QString* why = nullptr);

// As kept in the settings: the text form, then its state ("EURUSD above 1.1050 | off
// 1704448800 1.1052 2024-01-05T10:00:03 quoted 5": off, the last firing, the quoting); a line
// that does not read is passed over, a state that does not is read as "on".
QString storedText(const Alert& a);
std::optional<Alert> fromStored(const QString& line);

// One firing.
struct Firing {
    std::size_t alert = 0;  // index in the book
    bars::Bar bar;
    bool near = false;      // a --near approach, not the condition
};

// The alerts of a run, with their state.
class Book {
public:
    std::vector<Alert>& alerts() { return alerts_; }
    const std::vector<Alert>& alerts() const { return alerts_; }

    // The bars of `symbol` from index `first` on, each after the one before it, looked at:
    // the alerts they fire, in bar order, each alert at most once per bar. `seen` is when.
    // With `nearPercent`, approaches are told too (once per bar and alert, apart from the
    // condition's firing).
    std::vector<Firing> look(const QString& symbol, const std::vector<bars::Bar>& bars, std::size_t first,
                             const QDateTime& seen, std::optional<double> nearPercent = std::nullopt);

private:
    std::vector<Alert> alerts_;
    // Per alert, the bar of its last near approach, so that a bar read again says it once.
    std::vector<std::optional<qint64>> nearBar_;
};

} // namespace alerts
