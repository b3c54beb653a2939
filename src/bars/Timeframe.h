#pragma once

#include "bars/Bar.h"

#include <QString>
#include <QStringView>
#include <functional>
#include <optional>
#include <vector>

// Timeframes: a history seen in longer bars than its file's own, as a trader looks at the
// weekly swings for the big zones and the daily ones for the entry.
//
// The rule:
// - A file's own timeframe is the length of its bars. An intraday file (History::withTimes)
//   has the most common gap between two bars of the same day among its first kProbeBars bars
//   (a minute file is "1m" though a few minutes are missing); a daily one the middle gap, in
//   days, between its bars: under 5 days D, 5 to 19 days W (a weekly file), 20 or more M.
// - The timeframes a file offers are its own and every coarser one that fits it, finest
//   first: for intraday bars 5m, 15m, 1h and 4h, each longer than the file's bars and a whole
//   number of them (a 10-minute file offers 1h and 4h, not 5m nor 15m), then D; for daily
//   bars W and M; for weekly bars M; for monthly bars none.
// - A coarser bar is built from the file's bars that fall in its bucket: the first Open, the
//   highest High, the lowest Low, the last Close and the summed Volume. The buckets: an
//   intraday timeframe's run from midnight (the 4h buckets start at 00:00, 04:00, 08:00, …),
//   by the time the file writes on its bars; D is the calendar day; W is a week from Monday
//   to Sunday; M a calendar month.
// - A coarser bar is dated by the start of its bucket, as charts label a period: the hour's
//   bar by its hour (10:00 for 10:00 to 10:59), the week's by its Monday and the month's by
//   its first day, even where the file has no bar on that day (a holiday Monday, New Year's
//   Day): the same period has the same date on every file, and a drawing or a daily date falls
//   in the bar whose period holds it. D, W and M bars carry no time of day.
// - A bucket with no bar of the file has no bar (a missing hour is not filled in); a bucket
//   with some bars is built from those (an hour with ten minutes missing is the other fifty).
// Resampling needs only the bars up to the one it looks at (Resampler): a bucket's bar is
// handed on when the first bar of a later bucket arrives, and the last one at the end.
namespace bars {

class Timeframe {
public:
    enum class Unit { Seconds, Day, Week, Month };

    constexpr Timeframe() = default;
    static constexpr Timeframe seconds(int length) { return Timeframe(Unit::Seconds, length); }
    static constexpr Timeframe minutes(int length) { return seconds(length * 60); }
    static constexpr Timeframe day() { return Timeframe(Unit::Day, 86400); }
    static constexpr Timeframe week() { return Timeframe(Unit::Week, 7 * 86400); }
    static constexpr Timeframe month() { return Timeframe(Unit::Month, 31 * 86400); }

    Unit unit() const { return unit_; }
    // The bar's length in seconds; a month's is counted as 31 days, for ordering.
    qint64 length() const { return length_; }
    bool intraday() const { return unit_ == Unit::Seconds; }

    // "5m", "15m", "1h", "4h", "D", "W", "M"; a file's own intraday length as "1m", "30s", "2h".
    QString name() const;

    friend bool operator==(const Timeframe& a, const Timeframe& b)
    {
        return a.unit_ == b.unit_ && a.length_ == b.length_;
    }
    friend bool operator!=(const Timeframe& a, const Timeframe& b) { return !(a == b); }
    // Finer: shorter bars.
    friend bool operator<(const Timeframe& a, const Timeframe& b) { return a.length_ < b.length_; }

private:
    constexpr Timeframe(Unit unit, qint64 length) : unit_(unit), length_(length) {}

    Unit unit_ = Unit::Day;
    qint64 length_ = 86400;
};

// The timeframes a file may be seen in beyond its own, as the trader names them.
const std::vector<Timeframe>& namedTimeframes(); // 5m, 15m, 1h, 4h, D, W, M

// A timeframe as the trader writes it: one of namedTimeframes' names (the letters in either
// case, but m for minutes and M for the month as written: "1H", "d", "w" read; "5M" does not).
std::optional<Timeframe> parseTimeframe(QStringView text);

// "D,W": timeframes separated by commas, each once, in the order given; nothing for an empty
// list, an unknown name or one given twice.
std::optional<std::vector<Timeframe>> parseTimeframes(QStringView text);

// The file's own timeframe told from its bars as they arrive (the rule above).
class OwnTimeframe {
public:
    static constexpr std::size_t kProbeBars = 10000;

    void add(const Bar& bar);
    // With `withTimes` as the load found the history (History::withTimes).
    Timeframe result(bool withTimes) const;

private:
    std::size_t bars_ = 0;
    qint64 lastTime_ = 0;
    std::vector<qint64> sameDayGaps_; // seconds
    std::vector<qint64> dayGaps_;     // days
};

Timeframe ownTimeframe(const History& history);
// The file's own timeframe first, then every coarser one that fits it (the rule above).
std::vector<Timeframe> offeredTimeframes(Timeframe own);
std::vector<Timeframe> offeredTimeframes(const History& history);
// `wanted` is among the timeframes a file of timeframe `own` offers.
bool offers(Timeframe own, Timeframe wanted);

// The start of the bucket of `wanted` that holds the time (Bar::time): the coarser bar's time;
// and the start of the next bucket.
qint64 bucketStart(qint64 time, Timeframe wanted);
qint64 bucketEnd(qint64 time, Timeframe wanted);

// The rule run bar by bar: each bar of the file given in rising time, each coarser bar handed
// to `out` once its bucket is complete (a later bucket's bar came, or finish()).
class Resampler {
public:
    Resampler(Timeframe wanted, std::function<void(const Bar&)> out);

    void add(const Bar& bar);
    void finish();

private:
    Timeframe wanted_;
    std::function<void(const Bar&)> out_;
    bool open_ = false;
    Bar bar_;
    qint64 bucketEnd_ = 0; // the first time after the open bucket: one comparison a bar
};

// The history in timeframe `wanted`: its bars resampled, the same symbol, withTimes only for an
// intraday timeframe. In its own timeframe a history is given back as it is.
History resample(const History& history, Timeframe wanted);

} // namespace bars
