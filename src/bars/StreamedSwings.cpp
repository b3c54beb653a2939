#include "bars/StreamedSwings.h"

#include "core/PriceDecimals.h"

#include <algorithm>

namespace bars::swings {

StreamedSwings::StreamedSwings(Threshold threshold, std::optional<Timeframe> wanted)
    : wanted_(wanted), zigzag_(threshold), decided_(!wanted), recent_(std::size_t(core::decimals::kRecentBars))
{
}

StreamedSwings::~StreamedSwings() = default;

void StreamedSwings::add(const Bar& bar)
{
    recent_[next_] = bar;
    next_ = (next_ + 1) % recent_.size();
    ++count_;
    if (decided_) {
        feed(bar);
        return;
    }
    probeTimeframe_.add(bar);
    probe_.push_back(bar);
    if (probe_.size() >= OwnTimeframe::kProbeBars) {
        // The load's rule on the bars so far: times of day where they are not all at one.
        const bool times = std::any_of(probe_.begin(), probe_.end(), [&](const Bar& b) {
            return b.secondsOfDay() != probe_.front().secondsOfDay();
        });
        decide(times);
    }
}

void StreamedSwings::decide(bool withTimes)
{
    decided_ = true;
    guessed_ = withTimes;
    own_ = probeTimeframe_.result(withTimes);
    offered_ = offers(own_, *wanted_);
    if (offered_ && *wanted_ != own_)
        resampler_ = std::make_unique<Resampler>(*wanted_, [this](const Bar& b) { zigzag_.add(b); });
    for (const Bar& bar : probe_)
        feed(bar);
    probe_.clear();
    probe_.shrink_to_fit();
}

void StreamedSwings::feed(const Bar& bar)
{
    if (!offered_)
        return; // the load goes on to its end, which may say more than the timeframe's fault
    if (resampler_)
        resampler_->add(bar);
    else
        zigzag_.add(bar);
}

StreamedSwings::End StreamedSwings::finish(bool withTimes)
{
    if (!decided_)
        decide(withTimes);
    else if (wanted_ && guessed_ != withTimes)
        return End::ReadWhole;
    if (!offered_)
        return End::NotOffered;
    if (resampler_)
        resampler_->finish();
    points_ = zigzag_.points();
    withTimes_ = resampler_ ? wanted_->intraday() : withTimes;
    // The ring in the order of the bars, from the oldest one it holds.
    const std::size_t held = std::min(count_, recent_.size());
    std::vector<Bar> recent;
    recent.reserve(held);
    for (std::size_t k = 0; k < held; ++k)
        recent.push_back(recent_[(next_ + recent_.size() - held + k) % recent_.size()]);
    decimals_ = historyDecimals(recent);
    return End::Points;
}

} // namespace bars::swings
