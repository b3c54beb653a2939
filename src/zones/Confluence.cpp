#include "zones/Confluence.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace zones::confluence {
namespace {

constexpr double kSlack = 1e-9;

} // namespace

bool Tolerance::joins(double a, double b) const
{
    const double magnitude = std::max(std::fabs(a), std::fabs(b));
    double allowed = kind == Kind::Percent ? magnitude * amount / 100 : amount;
    if (!std::isfinite(allowed)) // a percentage of a price near the end of the double range
        allowed = magnitude / 100 * amount;
    const double gap = b - a;
    if (std::isfinite(gap))
        return gap <= allowed + magnitude * kSlack;
    // Neighbours further apart than a double can say: compared at half their size, which is
    // exact, so that an infinite gap never passes for one within an infinite tolerance.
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
    std::vector<int> order;
    order.reserve(levels.size());
    for (std::size_t i = 0; i < levels.size(); ++i)
        if (std::isfinite(levels[i].price))
            order.push_back(static_cast<int>(i));
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return levels[a].price < levels[b].price; });

    std::vector<Cluster> found;
    std::vector<int> pages;
    auto close = [&](std::size_t from, std::size_t to) { // order[from, to) is one run
        if (to - from < 2)
            return;
        Cluster c;
        c.members.assign(order.begin() + static_cast<std::ptrdiff_t>(from),
                         order.begin() + static_cast<std::ptrdiff_t>(to));
        c.low = levels[order[from]].price;
        c.high = levels[order[to - 1]].price;
        pages.clear();
        for (int m : c.members)
            pages.push_back(levels[m].page);
        std::sort(pages.begin(), pages.end());
        c.pages = static_cast<int>(std::unique(pages.begin(), pages.end()) - pages.begin());
        found.push_back(std::move(c));
    };
    std::size_t start = 0;
    for (std::size_t k = 1; k <= order.size(); ++k) {
        if (k == order.size() || !tolerance.joins(levels[order[k - 1]].price, levels[order[k]].price)) {
            close(start, k);
            start = k;
        }
    }
    // Clusters come out of the sweep lowest first, so a stable sort by strength settles the
    // last tie by the lowest price.
    std::stable_sort(found.begin(), found.end(), [](const Cluster& a, const Cluster& b) {
        if (a.count() != b.count())
            return a.count() > b.count();
        if (a.pages != b.pages)
            return a.pages > b.pages;
        return a.width() < b.width();
    });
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
