#include "zones/Confluence.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <cstdint>
#include <cstring>
#include <utility>

namespace zones::confluence {
namespace {

constexpr double kSlack = 1e-9;

} // namespace

bool Tolerance::joins(double a, double b) const
{
    const double magnitude = std::max(std::fabs(a), std::fabs(b));
    const double share = std::min(amount, 100.0); // see the header: above 100 % tells nothing more
    double allowed = kind == Kind::Percent ? magnitude * share / 100 : amount;
    if (!std::isfinite(allowed)) // a percentage of a price near the end of the double range
        allowed = magnitude / 100 * share;
    const double gap = b - a;
    if (std::isfinite(gap))
        return gap <= allowed + magnitude * kSlack;
    // Ends further apart than a double can say: compared at half their size, which is exact,
    // so that an infinite span never passes for one within an infinite tolerance.
    return b / 2 - a / 2 <= allowed / 2 + magnitude / 2 * kSlack;
}

std::optional<Tolerance> parseTolerance(QStringView text)
{
    QStringView t = text.trimmed();
    const bool percent = t.endsWith(QLatin1Char('%'));
    if (percent)
        t = t.chopped(1).trimmed();
    bool ok = false;
    const double amount = t.toDouble(&ok);
    if (!ok || !std::isfinite(amount) || amount < 0)
        return std::nullopt;
    return percent ? Tolerance::percent(amount) : Tolerance::absolute(amount);
}

QString toleranceText(const Tolerance& tolerance)
{
    const QString number = QString::number(tolerance.amount, 'g', 15);
    return tolerance.kind == Tolerance::Kind::Percent ? number + QLatin1Char('%') : number;
}

std::vector<Cluster> clusters(const std::vector<Level>& levels, const Tolerance& tolerance)
{
    // The finite levels by price, equal prices in the given order.
    std::vector<std::pair<double, int>> order;
    order.reserve(levels.size());
    for (std::size_t i = 0; i < levels.size(); ++i)
        if (std::isfinite(levels[i].price))
            order.emplace_back(levels[i].price, static_cast<int>(i));
    std::sort(order.begin(), order.end());

    // Sources as dense numbers: straight from their span where that is small, else by sorting.
    std::vector<int> sourceOfLevel(levels.size(), 0);
    std::size_t sourceCount = 0;
    if (!order.empty()) {
        const auto [least, most] = std::minmax_element(levels.begin(), levels.end(),
                                                       [](const Level& a, const Level& b) { return a.page < b.page; });
        const long long span = static_cast<long long>(most->page) - least->page + 1;
        if (span <= 4 * static_cast<long long>(levels.size()) + 16) {
            std::vector<int> dense(static_cast<std::size_t>(span), -1);
            for (std::size_t i = 0; i < levels.size(); ++i) {
                int& id = dense[static_cast<std::size_t>(levels[i].page - least->page)];
                if (id < 0)
                    id = static_cast<int>(sourceCount++);
                sourceOfLevel[i] = id;
            }
        } else {
            std::vector<int> ids;
            ids.reserve(levels.size());
            for (const Level& l : levels)
                ids.push_back(l.page);
            std::sort(ids.begin(), ids.end());
            ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
            sourceCount = ids.size();
            for (std::size_t i = 0; i < levels.size(); ++i)
                sourceOfLevel[i] = static_cast<int>(std::lower_bound(ids.begin(), ids.end(), levels[i].page) - ids.begin());
        }
    }

    // The distinct levels: one per source and price (rule 2). `first[k]` is the given level
    // that stands for level k; `repeats` pairs each other given level with the one it is.
    std::vector<double> price;
    std::vector<int> source, first;
    std::vector<std::pair<int, int>> repeats; // (distinct level, given index)
    price.reserve(order.size());
    source.reserve(order.size());
    first.reserve(order.size());
    std::vector<int> seenAt(sourceCount, -1); // the distinct level of a source at the current price
    std::vector<int> stamp(sourceCount, -1);
    int run = -1;
    for (std::size_t k = 0; k < order.size(); ++k) {
        const auto [p, i] = order[k];
        if (k == 0 || p != price.back())
            ++run;
        const int s = sourceOfLevel[static_cast<std::size_t>(i)];
        if (stamp[static_cast<std::size_t>(s)] == run) {
            repeats.emplace_back(seenAt[static_cast<std::size_t>(s)], i);
            continue;
        }
        stamp[static_cast<std::size_t>(s)] = run;
        seenAt[static_cast<std::size_t>(s)] = static_cast<int>(price.size());
        price.push_back(p);
        source.push_back(s);
        first.push_back(i);
    }
    const int n = static_cast<int>(price.size());
    if (n < 2)
        return {};

    // Each level's widest run to its right: reach[i] is its last level. A run within the
    // tolerance stays within it when either end moves inwards, so the reach only grows.
    std::vector<int> reach(static_cast<std::size_t>(n));
    for (int i = 0, j = 0; i < n; ++i) {
        j = std::max(j, i);
        while (j + 1 < n && tolerance.joins(price[static_cast<std::size_t>(i)], price[static_cast<std::size_t>(j + 1)]))
            ++j;
        reach[static_cast<std::size_t>(i)] = j;
    }

    // A run from level `start` to level `end` and its strength (rule 4), packed for quick
    // comparison: sources and levels (more first), then the width (narrower first; a
    // non-negative double's bits order as the number does), then the start (lower first; at
    // an equal price the wider run wins above). Among runs with the same first level the
    // widest is the strongest, so those are the only ones kept.
    struct Run {
        std::uint64_t strength; // sources above, levels below
        std::uint64_t width;    // the width's bits
        int start, end;
    };
    const auto weaker = [](const Run& a, const Run& b) { // the queue's order: the strongest on top
        if (a.strength != b.strength)
            return a.strength < b.strength;
        if (a.width != b.width)
            return a.width > b.width;
        return a.start > b.start;
    };
    std::vector<Run> queue;
    queue.reserve(static_cast<std::size_t>(n));
    std::vector<int> end(reach);           // each run's last level now (runs only shorten)
    std::vector<char> inPool(static_cast<std::size_t>(n), 1);
    const auto widthOf = [&](int a, int b) {
        double w = price[static_cast<std::size_t>(b)] - price[static_cast<std::size_t>(a)];
        if (!std::isfinite(w))
            w = std::numeric_limits<double>::max();
        std::uint64_t bits;
        std::memcpy(&bits, &w, sizeof bits);
        return bits;
    };
    const auto runOf = [&](int start, int sources) {
        const int e = end[static_cast<std::size_t>(start)];
        return Run{static_cast<std::uint64_t>(sources) << 32 | static_cast<std::uint32_t>(e - start + 1),
                   widthOf(start, e), start, e};
    };

    // Runs that end at the same level: the one that starts lowest holds all the others and
    // more, so only it is offered. The first strengths: a window sliding up with a count of
    // each source in it.
    {
        std::vector<int> inWindow(sourceCount, 0);
        int distinct = 0, right = -1;
        for (int i = 0; i < n; ++i) {
            while (right < reach[static_cast<std::size_t>(i)])
                distinct += inWindow[static_cast<std::size_t>(source[static_cast<std::size_t>(++right)])]++ == 0;
            if (distinct >= 2 && (i == 0 || reach[static_cast<std::size_t>(i)] != reach[static_cast<std::size_t>(i - 1)]))
                queue.push_back(runOf(i, distinct));
            distinct -= --inWindow[static_cast<std::size_t>(source[static_cast<std::size_t>(i)])] == 0;
        }
    }

    std::make_heap(queue.begin(), queue.end(), weaker);

    std::vector<Cluster> found;
    std::vector<int> sweepStamp(sourceCount, -1);
    int mark = 0;
    const auto offer = [&](int start, int sources) {
        if (sources >= 2) {
            queue.push_back(runOf(start, sources));
            std::push_heap(queue.begin(), queue.end(), weaker);
        }
    };
    while (!queue.empty()) {
        std::pop_heap(queue.begin(), queue.end(), weaker);
        const Run r = queue.back();
        queue.pop_back();
        if (!inPool[static_cast<std::size_t>(r.start)] || end[static_cast<std::size_t>(r.start)] != r.end)
            continue; // taken since, or shortened and offered again
        Cluster c;
        c.members.reserve(static_cast<std::size_t>(r.end - r.start + 1));
        for (int k = r.start; k <= r.end; ++k) {
            inPool[static_cast<std::size_t>(k)] = 0;
            c.members.push_back(first[static_cast<std::size_t>(k)]);
        }
        c.low = price[static_cast<std::size_t>(r.start)];
        c.high = price[static_cast<std::size_t>(r.end)];
        c.pages = static_cast<int>(r.strength >> 32);
        // The runs from below that reached into it now end below it: those of the levels
        // just under it, down to the first level out of the pool or whose run ends lower.
        // They all end at one level now, and the lowest of them is offered.
        ++mark;
        int distinct = 0, lowest = -1;
        for (int a = r.start - 1; a >= 0 && inPool[static_cast<std::size_t>(a)] && end[static_cast<std::size_t>(a)] >= r.start; --a) {
            int& seen = sweepStamp[static_cast<std::size_t>(source[static_cast<std::size_t>(a)])];
            if (seen != mark) {
                seen = mark;
                ++distinct;
            }
            end[static_cast<std::size_t>(a)] = r.start - 1;
            lowest = a;
        }
        if (lowest >= 0)
            offer(lowest, distinct);
        // The run just above it ended where a run now taken did, which held it: it is the
        // lowest of those that end there now, and is offered in its turn.
        const int above = r.end + 1;
        if (above < n && inPool[static_cast<std::size_t>(above)]
            && end[static_cast<std::size_t>(above)] == end[static_cast<std::size_t>(r.end)]) {
            ++mark;
            distinct = 0;
            for (int k = above; k <= end[static_cast<std::size_t>(above)]; ++k) {
                int& seen = sweepStamp[static_cast<std::size_t>(source[static_cast<std::size_t>(k)])];
                if (seen != mark) {
                    seen = mark;
                    ++distinct;
                }
            }
            offer(above, distinct);
        }
        found.push_back(std::move(c));
    }

    // Each zone's alike levels, in the given order.
    if (!repeats.empty() && !found.empty()) {
        std::vector<int> zoneOf(static_cast<std::size_t>(n), -1);
        std::vector<int> distinctOf(levels.size(), -1);
        for (int k = 0; k < n; ++k)
            distinctOf[static_cast<std::size_t>(first[static_cast<std::size_t>(k)])] = k;
        for (std::size_t z = 0; z < found.size(); ++z)
            for (int m : found[z].members)
                zoneOf[static_cast<std::size_t>(distinctOf[static_cast<std::size_t>(m)])] = static_cast<int>(z);
        std::sort(repeats.begin(), repeats.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
        for (const auto& [k, i] : repeats)
            if (const int z = zoneOf[static_cast<std::size_t>(k)]; z >= 0)
                found[static_cast<std::size_t>(z)].alike.push_back(i);
    }
    return found;
}

std::vector<Cluster> dateClusters(const std::vector<Level>& dates, int days)
{
    std::vector<Level> whole = dates;
    for (Level& d : whole)
        d.price = std::floor(d.price);
    return clusters(whole, Tolerance::absolute(days));
}

} // namespace zones::confluence
