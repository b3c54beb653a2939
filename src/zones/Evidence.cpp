#include "zones/Evidence.h"

#include "core/CalcError.h"
#include "core/NumberFormat.h"
#include "core/PriceText.h"

#include <QThread>
#include <algorithm>
#include <array>
#include <cmath>
#include <exception>
#include <limits>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <random>
#include <thread>

namespace zones::evidence {
namespace {

namespace projection = core::projection;
using confluence::Tolerance;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

const long double kScale[] = {1.0L, 10.0L, 100.0L, 1e3L, 1e4L, 1e5L, 1e6L, 1e7L, 1e8L};

// The tolerance's amount at a magnitude, as Tolerance::joins allows it (without its slack).
double allowedAt(const Tolerance& t, double magnitude)
{
    return t.kind == Tolerance::Kind::Percent ? magnitude * std::min(t.amount, 100.0) / 100 : t.amount;
}

// Within the tolerance of each other, in either order.
bool near(const Tolerance& t, double a, double b)
{
    return a <= b ? t.joins(a, b) : t.joins(b, a);
}

projection::Trend trendOf(bool up) { return up ? projection::Trend::Up : projection::Trend::Down; }

// Trial i's stream (see the header).
std::mt19937_64 trialStream(std::uint64_t seed, int trial)
{
    std::uint64_t z = seed + (static_cast<std::uint64_t>(trial) + 1) * 0x9E3779B97F4A7C15ULL;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return std::mt19937_64(z ^ (z >> 31));
}

// A whole number below `count` from raw 64-bit draws: the high half of draw × count, a draw
// refused where its low half falls in the few that would make some picks likelier.
std::uint64_t below(std::mt19937_64& rng, std::uint64_t count)
{
    unsigned __int128 m = static_cast<unsigned __int128>(rng()) * count;
    auto low = static_cast<std::uint64_t>(m);
    if (low < count) {
        const std::uint64_t refused = (0 - count) % count; // 2^64 mod count
        while (low < refused) {
            m = static_cast<unsigned __int128>(rng()) * count;
            low = static_cast<std::uint64_t>(m);
        }
    }
    return static_cast<std::uint64_t>(m >> 64);
}

template <typename T>
void shuffle(std::vector<T>& v, std::mt19937_64& rng)
{
    for (std::size_t i = v.size(); i > 1; --i)
        std::swap(v[i - 1], v[static_cast<std::size_t>(below(rng, i))]);
}

struct Candidate {
    double price;
    int leg;
};

// The work of one ratio table on one history: the legs' bounce values computed once, the
// levels near a turn gathered as asked.
class Run {
public:
    Run(const Prepared& p, const Ratios& r, const Settings& s)
        : p_(p), r_(r), s_(s), tol_(s.scan.tolerance), half_(0.5L / kScale[std::clamp(p.decimals, 0, 8)])
    {
        for (int r = 0; r < kProjectionRatios; ++r)
            projection_[static_cast<std::size_t>(r)] = static_cast<double>(r_.projection[static_cast<std::size_t>(r)]);
        bounce_.resize(p.moves.size());
        for (std::size_t j = 0; j < p.moves.size(); ++j) {
            if (!p.usable[j])
                continue;
            const projection::Trend trend = trendOf(up(j));
            for (int c = 0; c < kBounceRatios; ++c)
                bounce_[j][static_cast<std::size_t>(c)] =
                    projection::bounceAt(trend, p.moves[j], r.factor[static_cast<std::size_t>(c)],
                                         r.extension[static_cast<std::size_t>(c)]);
        }
    }

    bool up(std::size_t leg) const { return p_.points[leg + 1].kind == bars::swings::Kind::High; }

    // The shown bounce level of column c of leg j, where |value − x| may be within `reach`;
    // nothing where it plainly is not, or where no label would show it.
    std::optional<double> bounceNear(std::size_t j, int c, double x, double reach) const
    {
        const double b = bounce_[j][static_cast<std::size_t>(c)];
        if (!(std::fabs(b - x) <= reach + margin(x, b)))
            return std::nullopt;
        return shownLevel(b, p_.decimals);
    }

    std::optional<double> bounceShown(std::size_t j, int c) const
    {
        return shownLevel(bounce_[j][static_cast<std::size_t>(c)], p_.decimals);
    }

    // Every shown level of leg j (the page's 143) within `window` of x, into `out`. A column's
    // targets rise with the projection ratio (the table is sorted), so they are looked for
    // between the ratios that bring them to the window's ends.
    void levelsNear(std::size_t j, double x, double window, std::vector<Candidate>& out) const
    {
        const projection::Move& m = p_.moves[j];
        const double range = m.range;
        const double slack = static_cast<double>(half_) * 1.01
                             + 1e-9 * (2 * std::fabs(x) + (std::isfinite(window) ? window : 0) + 3 * std::fabs(range));
        const double lo = x - window - slack, hi = x + window + slack;
        for (int c = 0; c < kBounceRatios; ++c) {
            const double b = bounce_[j][static_cast<std::size_t>(c)];
            if (b >= lo && b <= hi)
                take(j, b, x, window, out);
            double from = (lo - b) / range, to = (hi - b) / range;
            if (from > to)
                std::swap(from, to);
            for (int r = 0; r < kProjectionRatios; ++r) {
                const double q = projection_[static_cast<std::size_t>(r)];
                if (q > to)
                    break;
                if (q >= from)
                    take(j, projection::targetAt(m, b, r_.projection[static_cast<std::size_t>(r)]), x, window, out);
            }
        }
    }

    // The zone test's hit for the turn x against the legs [first, last).
    bool zoneHit(std::size_t first, std::size_t last, double x) const
    {
        const bool wide = tol_.kind == Tolerance::Kind::Percent && tol_.amount > 20;
        std::vector<Candidate>& found = found_;
        if (!wide) {
            // The levels within the tolerance of the turn decide most turns at once. A turn is
            // a hit exactly when one of them belongs to a zone: a zone that holds the turn, or
            // whose nearer edge is within the tolerance of it, has a level that is (that edge,
            // or its lowest level, no further from the turn than the zone is wide); and a level
            // of a zone within the tolerance of the turn leaves the turn inside it or no
            // further from its nearer edge. None of them: no hit. Two of them of different legs
            // within the tolerance of each other: a hit, since the rule never ends with two
            // such levels both in its pool, and a zone taken between them holds a level nearer
            // the turn than the farther of the two.
            found.clear();
            const double close = allowedAt(tol_, 1.01 * std::fabs(x)) * 1.01 + 1e-9 * std::fabs(x);
            for (std::size_t j = first; j < last; ++j)
                levelsNear(j, x, close, found);
            std::size_t kept = 0;
            for (const Candidate& c : found)
                if (near(tol_, x, c.price))
                    found[kept++] = c;
            found.resize(kept);
            if (found.empty())
                return false;
            for (std::size_t a = 0; a < found.size(); ++a)
                for (std::size_t b = a + 1; b < found.size(); ++b)
                    if (found[a].leg != found[b].leg && near(tol_, found[a].price, found[b].price))
                        return true;
        }
        // The rest: the groups of levels that chain within the tolerance and hold a level
        // within it of the turn, each whole, through the zone rule.
        double window = wide ? std::numeric_limits<double>::infinity() : 3 * allowedAt(tol_, 1.02 * std::fabs(x));
        for (;;) {
            found.clear();
            const bool all = !std::isfinite(window);
            for (std::size_t j = first; j < last; ++j)
                levelsNear(j, x, window, found);
            std::sort(found.begin(), found.end(),
                      [](const Candidate& a, const Candidate& b) { return a.price < b.price; });
            // The groups that chain within the tolerance, and those with a level near x.
            levels_.clear();
            bool closed = true;
            std::size_t start = 0;
            for (std::size_t k = 1; k <= found.size(); ++k) {
                if (k < found.size() && tol_.joins(found[k - 1].price, found[k].price))
                    continue;
                bool relevant = false;
                for (std::size_t i = start; i < k && !relevant; ++i)
                    relevant = near(tol_, x, found[i].price);
                if (relevant) {
                    if (!all && (tol_.joins(x - window, found[start].price) || tol_.joins(found[k - 1].price, x + window)))
                        closed = false;
                    for (std::size_t i = start; i < k; ++i)
                        levels_.push_back({found[i].price, found[i].leg});
                }
                start = k;
            }
            if (!closed) {
                window *= 4;
                continue;
            }
            for (const confluence::Cluster& z : confluence::clusters(levels_, tol_))
                if ((x >= z.low && x <= z.high) || (x < z.low && tol_.joins(x, z.low))
                    || (x > z.high && tol_.joins(z.high, x)))
                    return true;
            return false;
        }
    }

private:
    // How far the unrounded value of a level may lie from its shown price, and a hair for
    // the arithmetic's rounding.
    double margin(double a, double b) const
    {
        return static_cast<double>(half_) * 1.01 + 1e-9 * (std::fabs(a) + std::fabs(b));
    }

    void take(std::size_t j, double value, double x, double window, std::vector<Candidate>& out) const
    {
        const std::optional<double> shown = shownLevel(value, p_.decimals);
        if (shown && std::fabs(*shown - x) <= window)
            out.push_back({*shown, static_cast<int>(j)});
    }

    const Prepared& p_;
    const Ratios& r_;
    const Settings& s_;
    Tolerance tol_;
    long double half_;
    std::vector<std::array<double, kBounceRatios>> bounce_;
    std::array<double, kProjectionRatios> projection_{};
    mutable std::vector<Candidate> found_;
    mutable std::vector<confluence::Level> levels_;
};

std::size_t legsOf(const Settings& s)
{
    return static_cast<std::size_t>(std::max(s.scan.legs, 1));
}

bool legsUsable(const Prepared& p, std::size_t first, std::size_t last)
{
    for (std::size_t j = first; j < last; ++j)
        if (!p.usable[j])
            return false;
    return true;
}

QString percentText(double percent, const QString& point)
{
    if (!std::isfinite(percent))
        return QString();
    return core::formatFixed(percent, 8, 1, point);
}

int pDecimals(int trials)
{
    int d = 3; // 1 / (1 + N) shows at least one digit
    for (long long t = 1000; t < trials; t *= 10)
        ++d;
    return d;
}

QString pText(double p, int trials, const QString& point)
{
    return core::formatFixed(p, 8, pDecimals(trials), point);
}

// "0.25%" as the trader writes it, or "0.05" for an amount.
QString toleranceWords(const Tolerance& t)
{
    return confluence::toleranceText(t);
}

} // namespace

const Ratios& fibonacci()
{
    static const Ratios table = [] {
        Ratios r;
        const double bounce[kBounceRatios] = {0.236, 0.382, 0.5, 0.618, 0.786, 1.236, 1.382, 1.5, 1.618, 1.786, 2.0};
        for (int c = 0; c < kBounceRatios; ++c) {
            r.bounce[static_cast<std::size_t>(c)] = bounce[c];
            r.factor[static_cast<std::size_t>(c)] = projection::kBounceFactor[static_cast<std::size_t>(c)];
            r.extension[static_cast<std::size_t>(c)] = projection::isExtension(c);
        }
        for (int k = 0; k < kProjectionRatios; ++k)
            r.projection[static_cast<std::size_t>(k)] = projection::kProjectionRatio[static_cast<std::size_t>(k)];
        return r;
    }();
    return table;
}

std::optional<double> shownLevel(double value, int decimals)
{
    decimals = std::clamp(decimals, 0, 8);
    // Plainly inside: fewer integer digits than the price format keeps (core::price), a value
    // whose scaled fraction is not near a half, where rounding half up is all formatFixed does.
    // The scaled value is exact to a ten-millionth of a unit below 10^9 units, far finer than
    // the distance from a half that the test asks for. The last division is the one the
    // reading of the text makes (extended precision, then a double).
    static const double kUnits[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};
    const int integerRoom = std::min(core::pricePrecision(decimals) - decimals, 8);
    const double magnitude = std::fabs(value);
    if (magnitude < kUnits[integerRoom] / 10) {
        const double scaled = magnitude * kUnits[decimals];
        if (scaled < 1e9) {
            const double whole = std::floor(scaled);
            const double fraction = scaled - whole;
            if (std::fabs(fraction - 0.5) > 1e-6) {
                const double units = fraction > 0.5 ? whole + 1 : whole;
                if (units == 0)
                    return 0.0;
                const double shown = static_cast<double>(static_cast<long double>(units) / kScale[decimals]);
                return value < 0 ? -shown : shown;
            }
        }
    }
    // The pages' formatting at each number of decimals, with a full stop, made once and only
    // read: a QLocale made for every level takes a lock and a count shared by every worker,
    // which would have the workers of a folder wait on one another.
    static const std::array<core::sheets::Formatting, 9> formats = [] {
        std::array<core::sheets::Formatting, 9> all;
        for (int d = 0; d < 9; ++d) {
            all[static_cast<std::size_t>(d)].decimalPoint = QStringLiteral(".");
            all[static_cast<std::size_t>(d)].priceDecimals = d;
        }
        return all;
    }();
    const core::sheets::Formatting& f = formats[static_cast<std::size_t>(decimals)];
    return confluence::shownPrice(core::price(value, decimals, f.decimalPoint), f);
}

namespace {

// The legs' moves, and whether each leg's page runs it, from the points' prices (a price not
// read is not a number).
void takeLegs(Prepared& p)
{
    const std::size_t legs = p.points.empty() ? 0 : p.points.size() - 1;
    p.moves.resize(legs);
    p.usable.resize(legs);
    for (std::size_t j = 0; j < legs; ++j) {
        const bool upward = p.points[j + 1].kind == bars::swings::Kind::High;
        const double from = p.prices[j], to = p.prices[j + 1];
        projection::Move m;
        bool ok = std::isfinite(from) && std::isfinite(to);
        if (ok) {
            try {
                m = upward ? projection::makeMove(projection::Trend::Up, from, to)
                           : projection::makeMove(projection::Trend::Down, to, from);
                ok = projection::inOrder(m);
            } catch (const core::CalcError&) {
                ok = false;
            }
        }
        p.moves[j] = m;
        p.usable[j] = ok;
    }
}

// A history's legs ready to be reordered trial after trial: the up legs' ratios and the down
// legs', and a copy of the points whose prices, moves and usable legs each trial rewrites.
class Reorder {
public:
    explicit Reorder(const Prepared& p) : p_(p), out_(p)
    {
        for (std::size_t j = 0; j + 1 < p.points.size(); ++j)
            (up(j) ? ups_ : downs_).push_back(p.prices[j + 1] / p.prices[j]);
        unit_ = std::pow(10.0, std::clamp(p.quoted, 0, 12));
    }

    const Prepared& trial(std::uint64_t seed, int t)
    {
        std::mt19937_64 rng = trialStream(seed, t);
        upOrder_ = ups_;
        downOrder_ = downs_;
        shuffle(upOrder_, rng);
        shuffle(downOrder_, rng);
        // The unquoted chain runs on, so that quoting never adds up along it.
        double value = p_.prices.front();
        std::size_t u = 0, d = 0;
        for (std::size_t j = 0; j + 1 < p_.points.size(); ++j) {
            value *= up(j) ? upOrder_[u++] : downOrder_[d++];
            out_.prices[j + 1] = quote(value);
        }
        takeLegs(out_);
        return out_;
    }

private:
    bool up(std::size_t leg) const { return p_.points[leg + 1].kind == bars::swings::Kind::High; }

    // A price as the history quotes it, at least its smallest step: the whole number of steps
    // over an exact power of ten, which its box writes and reads back as this very double.
    double quote(double value) const
    {
        return std::max(1.0, std::round(value * unit_)) / unit_;
    }

    const Prepared& p_;
    Prepared out_;
    std::vector<double> ups_, downs_, upOrder_, downOrder_;
    double unit_ = 100;
};

} // namespace

Prepared prepare(const bars::History& history, const Settings& settings)
{
    Prepared p;
    p.symbol = history.symbol;
    p.decimals = scan::levelDecimals(history, settings.scan);
    p.quoted = bars::historyDecimals(history.bars);
    // In a timeframe of its own, the swings of the history's bars in it; the quoting stays the file's.
    if (settings.scan.timeframes.empty())
        p.points = bars::swings::findSwings(history.bars, settings.scan.threshold);
    else
        p.points = bars::swings::findSwings(bars::resample(history, settings.scan.timeframes.front()).bars,
                                            settings.scan.threshold);
    while (!p.points.empty() && !p.points.back().confirmed)
        p.points.pop_back();
    const QString point = QStringLiteral(".");
    for (const bars::swings::Point& s : p.points) {
        double price = kNaN;
        try {
            price = core::priceText(bars::swings::priceBoxText(s.price, point), point);
        } catch (const core::CalcError&) {
        }
        p.prices.push_back(price);
    }
    takeLegs(p);
    return p;
}

bool reorderable(const Prepared& p)
{
    return std::all_of(p.prices.begin(), p.prices.end(), [](double v) { return std::isfinite(v) && v > 0; });
}

Prepared reordered(const Prepared& p, std::uint64_t seed, int trial)
{
    if (!reorderable(p) || p.points.size() < 2)
        return p;
    Reorder reorder(p);
    return reorder.trial(seed, trial);
}

Hits hits(const Prepared& p, const Ratios& ratios, const Settings& settings)
{
    Hits h;
    const Tolerance& tol = settings.scan.tolerance;
    const Run run(p, ratios, settings);
    const std::size_t n = p.points.size(); // points 0 … n−1
    const std::size_t legs = legsOf(settings);
    for (std::size_t k = 1; k + 1 < n; ++k) {
        const double x = p.prices[k + 1];
        const std::size_t leg = k - 1; // (Pk−1, Pk)
        if (p.usable[leg]) {
            ++h.levelTurns;
            const double reach = allowedAt(tol, 2 * std::fabs(x)) + 1e-6 * std::fabs(x);
            bool hit = false;
            for (int c = 0; c < kBounceRatios; ++c) {
                const std::optional<double> level = run.bounceNear(leg, c, x, reach);
                if (level && near(tol, x, *level)) {
                    hit = true;
                    ++h.near[static_cast<std::size_t>(c)];
                }
            }
            h.levelHits += hit;
        }
        if (k >= legs && legsUsable(p, k - legs, k)) {
            ++h.zoneTurns;
            h.zoneHits += run.zoneHit(k - legs, k, x);
        }
    }
    return h;
}

std::vector<HeldLevels> heldLevels(const Prepared& p, const Ratios& ratios, const Settings& settings)
{
    std::vector<HeldLevels> out;
    const Run run(p, ratios, settings);
    const std::size_t n = p.points.size();
    const std::size_t legs = legsOf(settings);
    for (std::size_t k = 1; k + 1 < n; ++k) {
        HeldLevels held;
        held.turn = k + 1;
        if (p.usable[k - 1])
            for (int c = 0; c < kBounceRatios; ++c)
                if (const auto level = run.bounceShown(k - 1, c))
                    held.bounce.push_back(*level);
        if (k >= legs && legsUsable(p, k - legs, k)) {
            // Every level of the legs, as the scan hands them to the zone rule.
            std::vector<Candidate> all;
            for (std::size_t j = k - legs; j < k; ++j)
                run.levelsNear(j, 0, std::numeric_limits<double>::infinity(), all);
            std::vector<confluence::Level> levels;
            for (const Candidate& c : all)
                levels.push_back({c.price, c.leg});
            for (const confluence::Cluster& z : confluence::clusters(levels, settings.scan.tolerance))
                held.zones.emplace_back(z.low, z.high);
        }
        out.push_back(std::move(held));
    }
    return out;
}

void Test::add(const Test& other)
{
    turns += other.turns;
    hits += other.hits;
    if (trialHits.size() < other.trialHits.size())
        trialHits.resize(other.trialHits.size(), 0);
    for (std::size_t i = 0; i < other.trialHits.size(); ++i)
        trialHits[i] += other.trialHits[i];
}

std::optional<Figures> figures(const Test& test)
{
    if (test.turns <= 0)
        return std::nullopt;
    Figures f;
    const double turns = test.turns;
    f.percent = 100.0 * test.hits / turns;
    const std::size_t n = test.trialHits.size();
    if (n == 0) {
        f.randomPercent = f.randomLow = f.randomHigh = kNaN;
        f.p = 1;
        return f;
    }
    std::vector<int> sorted = test.trialHits;
    std::sort(sorted.begin(), sorted.end());
    double sum = 0;
    for (int h : sorted)
        sum += h;
    f.randomPercent = 100.0 * sum / static_cast<double>(n) / turns;
    const auto quantile = [&](double q) {
        const double at = q * static_cast<double>(n - 1);
        const std::size_t lo = static_cast<std::size_t>(std::floor(at));
        const std::size_t hi = std::min(lo + 1, n - 1);
        const double share = at - static_cast<double>(lo);
        return 100.0 * (sorted[lo] + share * (sorted[hi] - sorted[lo])) / turns;
    };
    f.randomLow = quantile(0.025);
    f.randomHigh = quantile(0.975);
    const auto atLeast = static_cast<double>(sorted.end() - std::lower_bound(sorted.begin(), sorted.end(), test.hits));
    f.p = (1 + atLeast) / (1 + static_cast<double>(n));
    return f;
}

std::optional<double> Result::nearPercent(int c) const
{
    if (level.turns <= 0 || c < 0 || c >= kBounceRatios)
        return std::nullopt;
    return 100.0 * near[static_cast<std::size_t>(c)] / level.turns;
}

std::optional<double> Result::randomNearPercent(int c) const
{
    if (level.turns <= 0 || trials <= 0 || c < 0 || c >= kBounceRatios)
        return std::nullopt;
    return 100.0 * static_cast<double>(randomNear[static_cast<std::size_t>(c)]) / trials / level.turns;
}

QString Result::note(const Settings& settings) const
{
    switch (status) {
    case Status::Done: return {};
    case Status::NoBars: return QStringLiteral("no bars");
    case Status::TooFewSwings:
        return QStringLiteral("too few swings: %1 at %2, 3 wanted")
            .arg(swings)
            .arg(bars::swings::thresholdText(settings.scan.threshold));
    case Status::Stopped: return QStringLiteral("stopped");
    case Status::Fault: break;
    }
    return fault;
}

void Result::add(const Result& other)
{
    level.add(other.level);
    zone.add(other.zone);
    for (int c = 0; c < kBounceRatios; ++c) {
        near[static_cast<std::size_t>(c)] += other.near[static_cast<std::size_t>(c)];
        randomNear[static_cast<std::size_t>(c)] += other.randomNear[static_cast<std::size_t>(c)];
    }
    trials = std::max(trials, other.trials);
    swings += other.swings;
    depths.insert(depths.end(), other.depths.begin(), other.depths.end());
    reach.insert(reach.end(), other.reach.begin(), other.reach.end());
}

namespace {

// Everything of the rule but the trials: the history's own figures and depths. Status::Done
// (for now) where trials are to run on `p`.
Result observe(const bars::History& history, const Settings& settings, Prepared& p)
{
    Result r;
    r.symbol = history.symbol;
    if (history.bars.empty())
        return r;
    if (!settings.scan.timeframes.empty()) {
        const bars::Timeframe own = bars::ownTimeframe(history);
        if (!bars::offers(own, settings.scan.timeframes.front())) {
            r.status = Status::Fault;
            r.fault = QStringLiteral("no %1 bars: the file's bars are %2")
                          .arg(settings.scan.timeframes.front().name(), own.name());
            return r;
        }
    }
    p = prepare(history, settings);
    r.decimals = p.decimals;
    r.swings = static_cast<int>(p.points.size());
    if (p.points.size() < 3) {
        r.status = Status::TooFewSwings;
        return r;
    }
    if (!reorderable(p)) {
        r.status = Status::Fault;
        r.fault = QStringLiteral("a swing price at or below zero: its legs have no ratios to reorder");
        return r;
    }
    const zones::confluence::Tolerance& t = settings.scan.tolerance;
    for (std::size_t k = 1; k + 1 < p.points.size(); ++k)
        if (p.usable[k - 1]) {
            const double leg = std::fabs(p.prices[k] - p.prices[k - 1]);
            r.depths.push_back(std::fabs(p.prices[k + 1] - p.prices[k]) / leg);
            r.reach.push_back(allowedAt(t, std::fabs(p.prices[k + 1])) / leg);
        }
    const Hits fib = hits(p, fibonacci(), settings);
    r.level.turns = fib.levelTurns;
    r.level.hits = fib.levelHits;
    r.zone.turns = fib.zoneTurns;
    r.zone.hits = fib.zoneHits;
    r.near = fib.near;
    r.trials = std::max(settings.trials, 0);
    r.level.trialHits.assign(static_cast<std::size_t>(r.trials), 0);
    r.zone.trialHits.assign(static_cast<std::size_t>(r.trials), 0);
    r.status = Status::Done;
    return r;
}

// Trials [first, last) of a history: each trial's hits into its place of the result's tests,
// the ratios' turns near their levels added into `near`. False when stopped before the end;
// `each` hears every trial done.
bool runTrials(const Prepared& p, const Settings& settings, int first, int last, Result& r,
               std::array<long long, kBounceRatios>& near, const std::atomic<bool>* stop,
               const std::function<void()>& each = {})
{
    Reorder reorder(p);
    for (int t = first; t < last; ++t) {
        if (stop && stop->load(std::memory_order_relaxed))
            return false;
        const Hits h = hits(reorder.trial(settings.seed, t), fibonacci(), settings);
        r.level.trialHits[static_cast<std::size_t>(t)] = h.levelHits;
        r.zone.trialHits[static_cast<std::size_t>(t)] = h.zoneHits;
        for (int c = 0; c < kBounceRatios; ++c)
            near[static_cast<std::size_t>(c)] += h.near[static_cast<std::size_t>(c)];
        if (each)
            each();
    }
    return true;
}

} // namespace

Result evaluate(const bars::History& history, const Settings& settings, const std::atomic<bool>* stop,
                const std::function<void(int done)>& progress)
{
    Prepared p;
    Result r;
    try {
        r = observe(history, settings, p);
        if (r.status != Status::Done)
            return r;
        int done = 0;
        const bool ended = runTrials(p, settings, 0, r.trials, r, r.randomNear, stop, [&] {
            if (progress && ++done % 16 == 0)
                progress(done);
        });
        if (!ended) {
            r.status = Status::Stopped;
            return r;
        }
        if (progress)
            progress(r.trials);
    } catch (const core::CalcError& e) {
        r.status = Status::Fault;
        r.fault = e.message();
    }
    return r;
}

namespace {

// The folder's work (evaluateFiles): files to read, and the parts of the trials of the
// histories read, which any worker takes, the largest first.
class FolderWork {
public:
    FolderWork(const QStringList& paths, const Settings& settings, const QLocale& locale,
               const std::function<void(int index, FileResult result)>& done, const std::atomic<bool>* stop,
               int workers)
        : paths_(paths), settings_(settings), locale_(locale), done_(done), stop_(stop), workers_(workers)
    {
    }

    void work()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            if (stopped()) {
                wake_.notify_all();
                return;
            }
            // A file read while the others still have parts at hand keeps every worker busy
            // to the end; parts first once enough are queued, so that few histories are held.
            const bool filesLeft = next_ < paths_.size();
            if (filesLeft && parts_.size() < static_cast<std::size_t>(workers_)) {
                const qsizetype i = next_++;
                ++busy_;
                lock.unlock();
                read(i);
                lock.lock();
                continue;
            }
            if (!parts_.empty()) {
                std::pop_heap(parts_.begin(), parts_.end());
                const Part part = parts_.back();
                parts_.pop_back();
                lock.unlock();
                test(part);
                lock.lock();
                continue;
            }
            if (!filesLeft && busy_ == 0) {
                wake_.notify_all();
                return;
            }
            wake_.wait(lock);
        }
    }

private:
    struct Job {
        int index = 0;
        FileResult out;
        Prepared prepared;
        int partsLeft = 0;
    };
    struct Part {
        double cost; // turns × trials: the heap's order
        Job* job;
        int first, last;
        bool operator<(const Part& other) const { return cost < other.cost; }
    };

    bool stopped() const { return stop_ && stop_->load(); }

    // Called without the lock held, counted busy; holds it to queue the parts or hand the file
    // over.
    void read(qsizetype i)
    {
        auto job = std::make_unique<Job>();
        job->index = static_cast<int>(i);
        job->out.path = paths_[i];
        bool queued = false;
        try {
            bars::LoadOptions options;
            options.locale = locale_;
            options.layout = settings_.scan.layout;
            options.dates = settings_.scan.dates;
            options.decimalMark = settings_.scan.decimalMark;
            options.progress = [this](qint64, qint64) { return !stopped(); };
            bars::LoadResult loaded = bars::loadBarFile(paths_[i], options);
            if (loaded.cancelled) {
                finish(nullptr);
                return;
            }
            if (!loaded.ok()) {
                job->out.error = loaded.error;
            } else {
                job->out.badRows = std::move(loaded.badRows);
                try {
                    job->out.result = observe(loaded.history, settings_, job->prepared);
                } catch (const core::CalcError& e) {
                    job->out.result = Result{};
                    job->out.result->symbol = loaded.history.symbol;
                    job->out.result->status = Status::Fault;
                    job->out.result->fault = e.message();
                }
                job->out.result->path = paths_[i];
                if (job->out.result->status == Status::Done && job->out.result->trials > 0)
                    queued = true;
            }
        } catch (const std::exception& e) {
            job->out.result.reset();
            job->out.error = QStringLiteral("cannot test %1: %2").arg(paths_[i], QString::fromLocal8Bit(e.what()));
        }
        if (!queued) {
            finish(std::move(job));
            return;
        }
        // Parts of about a sixteenth of the trials, at least 8 trials each: small enough that
        // the last ones end close together, large enough that a part's setting up is nothing.
        const int trials = job->out.result->trials;
        const int count = std::clamp(trials / 8, 1, 16);
        const double turns = static_cast<double>(job->prepared.points.size());
        Job* held = job.get();
        const std::lock_guard<std::mutex> lock(mutex_);
        held->partsLeft = count;
        for (int k = 0; k < count; ++k) {
            const int first = static_cast<int>(static_cast<long long>(trials) * k / count);
            const int last = static_cast<int>(static_cast<long long>(trials) * (k + 1) / count);
            parts_.push_back({turns * (last - first), held, first, last});
            std::push_heap(parts_.begin(), parts_.end());
        }
        jobs_.push_back(std::move(job));
        --busy_;
        wake_.notify_all();
    }

    void test(const Part& part)
    {
        Job& job = *part.job;
        std::array<long long, kBounceRatios> near{};
        bool ended = false;
        try {
            ended = runTrials(job.prepared, settings_, part.first, part.last, *job.out.result, near, stop_);
        } catch (const core::CalcError&) {
            ended = true; // the trials' arithmetic is the history's own, which went through
        }
        std::unique_lock<std::mutex> lock(mutex_);
        for (int c = 0; c < kBounceRatios; ++c)
            job.out.result->randomNear[static_cast<std::size_t>(c)] += near[static_cast<std::size_t>(c)];
        if (!ended || --job.partsLeft > 0)
            return;
        // Its last part: the history handed over and let go.
        const auto it = std::find_if(jobs_.begin(), jobs_.end(), [&](const auto& j) { return j.get() == &job; });
        std::unique_ptr<Job> done = std::move(*it);
        jobs_.erase(it);
        ++busy_;
        lock.unlock();
        finish(std::move(done));
    }

    // A file's result handed over (none when the reading was cancelled), one at a time.
    void finish(std::unique_ptr<Job> job)
    {
        if (job && !stopped()) {
            const std::lock_guard<std::mutex> lock(handing_);
            done_(job->index, std::move(job->out));
        }
        const std::lock_guard<std::mutex> lock(mutex_);
        --busy_;
        wake_.notify_all();
    }

    const QStringList& paths_;
    const Settings& settings_;
    const QLocale& locale_;
    const std::function<void(int index, FileResult result)>& done_;
    const std::atomic<bool>* stop_;
    const int workers_;

    std::mutex mutex_;
    std::condition_variable wake_;
    qsizetype next_ = 0;
    int busy_ = 0; // workers reading a file or handing one over
    std::vector<Part> parts_;
    std::vector<std::unique_ptr<Job>> jobs_;
    std::mutex handing_;
};

} // namespace

void evaluateFiles(const QStringList& paths, const Settings& settings, const QLocale& locale,
                   const std::function<void(int index, FileResult result)>& done, int threads,
                   const std::atomic<bool>* stop)
{
    if (paths.isEmpty())
        return;
    if (threads <= 0)
        threads = std::max(1, QThread::idealThreadCount());
    FolderWork folder(paths, settings, locale, done, stop, threads);
    std::vector<std::thread> workers;
    for (int t = 1; t < threads; ++t)
        workers.emplace_back([&folder] { folder.work(); });
    folder.work();
    for (std::thread& w : workers)
        w.join();
}

Result pooled(const std::vector<const Result*>& results)
{
    Result all;
    all.symbol = QStringLiteral("All");
    all.status = Status::TooFewSwings;
    for (const Result* r : results) {
        if (!r || r->status != Status::Done)
            continue;
        all.add(*r);
        all.status = Status::Done;
        all.decimals = std::max(all.decimals, r->decimals);
    }
    return all;
}

QStringList header()
{
    return {QStringLiteral("Symbol"),
            QStringLiteral("Turns"),
            QStringLiteral("Level Hits"),
            QStringLiteral("Level %"),
            QStringLiteral("Random Level %"),
            QStringLiteral("Random Level Low %"),
            QStringLiteral("Random Level High %"),
            QStringLiteral("Level p"),
            QStringLiteral("Zone Turns"),
            QStringLiteral("Zone Hits"),
            QStringLiteral("Zone %"),
            QStringLiteral("Random Zone %"),
            QStringLiteral("Random Zone Low %"),
            QStringLiteral("Random Zone High %"),
            QStringLiteral("Zone p")};
}

QStringList ratioHeader()
{
    return {QStringLiteral("Ratio"), QStringLiteral("Turns Near"), QStringLiteral("%"), QStringLiteral("Random %")};
}

QStringList cells(const Result& r, const Settings& settings, const QString& point)
{
    QStringList out{r.symbol};
    const int columns = static_cast<int>(header().size());
    if (r.status != Status::Done) {
        while (out.size() < columns - 1)
            out << QString();
        out << r.note(settings);
        return out;
    }
    const auto test = [&](const Test& t, bool withTurns) {
        if (withTurns)
            out << QString::number(t.turns);
        const std::optional<Figures> f = figures(t);
        if (!f) {
            out << QString() << QString() << QString() << QString() << QString() << QString();
            return;
        }
        out << QString::number(t.hits) << percentText(f->percent, point) << percentText(f->randomPercent, point)
            << percentText(f->randomLow, point) << percentText(f->randomHigh, point)
            << pText(f->p, r.trials, point);
    };
    test(r.level, true);
    test(r.zone, true);
    if (r.zone.turns == 0)
        out.last() = QStringLiteral("no turn after %1 legs").arg(settings.scan.legs);
    return out;
}

QString ratioText(double ratio)
{
    QString text = QString::number(ratio, 'f', 3);
    if (text.startsWith(QLatin1String("0.")))
        text.remove(0, 1);
    return text;
}

std::vector<QStringList> ratioRows(const Result& r, const QString& point)
{
    std::vector<QStringList> rows;
    for (int c = 0; c < kBounceRatios; ++c) {
        const std::optional<double> chance = r.randomNearPercent(c);
        QString ratio = ratioText(fibonacci().bounce[static_cast<std::size_t>(c)]);
        ratio.replace(QLatin1Char('.'), point);
        const std::optional<double> share = r.nearPercent(c);
        rows.push_back({ratio, QString::number(r.near[static_cast<std::size_t>(c)]),
                        share ? percentText(*share, point) : QString(),
                        chance ? percentText(*chance, point) : QString()});
    }
    return rows;
}

QString sentence(const Result& r, const Settings& settings, bool zones)
{
    const Test& t = zones ? r.zone : r.level;
    const std::optional<Figures> f = r.status == Status::Done ? figures(t) : std::nullopt;
    const bool pooledRow = r.symbol == QLatin1String("All");
    const QString on = pooledRow ? QStringLiteral("these histories")
                       : r.symbol.isEmpty() ? QStringLiteral("this history") : r.symbol;
    const QString which = pooledRow ? QStringLiteral("these histories") : QStringLiteral("this history");
    const QString swingWords = settings.scan.timeframes.empty()
        ? bars::swings::thresholdText(settings.scan.threshold)
        : QStringLiteral("%1 bars, %2").arg(settings.scan.timeframes.front().name(),
                                            bars::swings::thresholdText(settings.scan.threshold));
    const QString settingsWords = QStringLiteral("%1 swings, tolerance %2%3")
                                      .arg(swingWords,
                                           toleranceWords(settings.scan.tolerance),
                                           zones ? QStringLiteral(", %1 legs").arg(settings.scan.legs) : QString());
    if (!f) {
        if (r.status != Status::Done)
            return QStringLiteral("%1: %2; nothing to test.").arg(on, r.note(settings));
        return zones ? QStringLiteral("%1: no turn after %2 legs to test against zones.").arg(on).arg(settings.scan.legs)
                     : QStringLiteral("%1: no turn to test.").arg(on);
    }
    const Figures g = *f;
    const QString what = zones ? QStringLiteral("in or within %1 of a zone of the last %2 legs' levels")
                                     .arg(toleranceWords(settings.scan.tolerance))
                                     .arg(settings.scan.legs)
                               : QStringLiteral("within %1 of the last leg's bounce levels")
                                     .arg(toleranceWords(settings.scan.tolerance));
    QString text = QStringLiteral("On %1, %2 of %3 turns (%4 %) came %5")
                       .arg(on)
                       .arg(t.hits)
                       .arg(t.turns)
                       .arg(percentText(g.percent, QStringLiteral(".")), what);
    if (t.trialHits.empty())
        return text + QStringLiteral(" (%1); no random trials to compare with.").arg(settingsWords);
    const bool better = g.p < 0.05;
    text += QStringLiteral("; the same legs in random order give %1 % (%2–%3 %); p = %4: %5 here, on %6 at these settings (%7).")
                .arg(percentText(g.randomPercent, QStringLiteral(".")), percentText(g.randomLow, QStringLiteral(".")),
                     percentText(g.randomHigh, QStringLiteral(".")),
                     QString::number(g.p, 'g', 2),
                     better ? QStringLiteral("more often than chance") : QStringLiteral("no better than chance"),
                     which, settingsWords);
    return text;
}

} // namespace zones::evidence
