#pragma once

#include "bars/Swings.h"
#include "bars/Timeframe.h"

#include <memory>
#include <optional>
#include <vector>

// The swing points of a history whose bars go by once, in rising time, as a streamed load hands
// them on (LoadOptions::stream): what findSwings finds on the history held whole, in its own
// timeframe or a coarser one (resampled bar by bar, bars/Timeframe.h), with the quoting of its
// last bars (bars::historyDecimals). It holds the points, the last
// core::decimals::kRecentBars bars and, where a timeframe is asked for, the file's first
// OwnTimeframe::kProbeBars bars until they have told its own timeframe: never the history.
//
// The file's own timeframe depends on whether its bars carry times of day (History::withTimes),
// which the load says only at its end. The first bars tell it beforehand as the load will (some
// bar at another time of day than the first: times; all at one: a daily history); where the
// load's word turns out otherwise (a file whose later bars take other times), the points cannot
// be those of the history held whole, and finish() says so, for the caller to read it whole.
namespace bars::swings {

class StreamedSwings {
public:
    // `wanted`: the timeframe the swings are taken in; nothing: the file's own.
    StreamedSwings(Threshold threshold, std::optional<Timeframe> wanted);
    ~StreamedSwings();
    StreamedSwings(const StreamedSwings&) = delete;
    StreamedSwings& operator=(const StreamedSwings&) = delete;

    void add(const Bar& bar);

    enum class End {
        Points,     // points(), withTimes() and decimals() are the history's
        NotOffered, // the file does not offer the wanted timeframe: own() is its own
        ReadWhole,  // the first bars told the file's timeframe wrong: read the history whole
    };
    // After the last bar, with the load's History::withTimes.
    End finish(bool withTimes);

    const std::vector<Point>& points() const { return points_; }
    // The points' bars carry a time of day: the load's word in the file's own timeframe, else
    // the wanted timeframe's (intraday or not), as bars::resample says.
    bool withTimes() const { return withTimes_; }
    // The quoting of the file's last bars (bars::historyDecimals).
    int decimals() const { return decimals_; }
    Timeframe own() const { return own_; }

private:
    void decide(bool withTimes);
    void feed(const Bar& bar);

    std::optional<Timeframe> wanted_;
    ZigZag zigzag_;
    std::unique_ptr<Resampler> resampler_; // none: the file's own bars
    bool decided_ = false;
    bool guessed_ = false; // the first bars' word on times of day
    bool offered_ = true;
    OwnTimeframe probeTimeframe_;
    std::vector<Bar> probe_;
    std::vector<Bar> recent_; // a ring of the last bars; next_ is where the next bar goes
    std::size_t next_ = 0;
    std::size_t count_ = 0;
    Timeframe own_;
    std::vector<Point> points_;
    bool withTimes_ = false;
    int decimals_ = 0;
};

} // namespace bars::swings
