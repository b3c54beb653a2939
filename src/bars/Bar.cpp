#include "bars/Bar.h"

#include "core/PriceDecimals.h"

namespace bars {

int historyDecimals(const std::vector<Bar>& bars)
{
    using core::decimals::kRecentBars;
    const std::size_t first = bars.size() > std::size_t(kRecentBars) ? bars.size() - kRecentBars : 0;
    std::vector<double> prices;
    prices.reserve((bars.size() - first) * 4);
    for (std::size_t i = first; i < bars.size(); ++i)
        prices.insert(prices.end(), {bars[i].open, bars[i].high, bars[i].low, bars[i].close});
    return core::decimals::quotedDecimals(prices);
}

} // namespace bars
