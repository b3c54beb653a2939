/*
 * Answers two questions about loaded histories: how many decimals their recent prices are quoted
 * in, and whether one continues another.
 */
#include "bars/Bar.h"

#include "core/PriceDecimals.h"

namespace bars {

int historyDecimals(const std::vector<Bar>& bars)
{
    using core::decimals::kRecentBars;
    // A shorter history is used whole; the test also keeps the unsigned subtraction from wrapping
    // below zero.
    const std::size_t first = bars.size() > std::size_t(kRecentBars) ? bars.size() - kRecentBars : 0;
    std::vector<double> prices;
    prices.reserve((bars.size() - first) * 4);
    for (std::size_t i = first; i < bars.size(); ++i)
        prices.insert(prices.end(), {bars[i].open, bars[i].high, bars[i].low, bars[i].close});
    return core::decimals::quotedDecimals(prices);
}

bool goesOn(const History& before, const History& after)
{
    const std::size_t n = before.bars.size();
    if (n == 0 || after.bars.size() < n || before.symbol != after.symbol || before.withTimes != after.withTimes)
        return false;
    const auto same = [](const Bar& a, const Bar& b) {
        return a.time == b.time && a.open == b.open && a.high == b.high && a.low == b.low && a.close == b.close
               && a.volume == b.volume;
    };
    // With 3 bars in before, bars 0 and 1 must match in every field, bar 2 only in time.
    for (std::size_t i = 0; i + 1 < n; ++i)
        if (!same(before.bars[i], after.bars[i]))
            return false;
    return before.bars[n - 1].time == after.bars[n - 1].time;
}

} // namespace bars
