#include "zones/Evidence.h"

#include "core/CalcError.h"
#include "core/NumberFormat.h"
#include "core/PriceText.h"

#include <QThread>
#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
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

// A uniform in [0, 1) from one raw draw: its top 53 bits, exact in a double.
double uniform(std::mt19937_64& rng)
{
    return static_cast<double>(rng() >> 11) * 0x1.0p-53;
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

std::vector<Ratios> randomTables(std::uint64_t seed, int count)
{
    std::mt19937_64 rng(seed);
    std::vector<Ratios> tables(static_cast<std::size_t>(std::max(count, 0)));
    const double span = kHighestRatio - kLowestRatio;
    for (Ratios& r : tables) {
        for (double& b : r.bounce)
            b = kLowestRatio + span * uniform(rng);
        std::sort(r.bounce.begin(), r.bounce.end());
        for (int c = 0; c < kBounceRatios; ++c) {
            const double b = r.bounce[static_cast<std::size_t>(c)];
            r.extension[static_cast<std::size_t>(c)] = b >= 1;
            r.factor[static_cast<std::size_t>(c)] = b >= 1 ? static_cast<long double>(b) : 1.0L - b;
        }
        std::array<double, kProjectionRatios> projection{};
        for (double& q : projection)
            q = kLowestRatio + span * uniform(rng);
        std::sort(projection.begin(), projection.end());
        for (int k = 0; k < kProjectionRatios; ++k)
            r.projection[static_cast<std::size_t>(k)] = projection[static_cast<std::size_t>(k)];
    }
    return tables;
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
    core::sheets::Formatting f;
    f.decimalPoint = QStringLiteral(".");
    f.priceDecimals = decimals;
    return confluence::shownPrice(core::price(value, decimals, f.decimalPoint), f);
}

Prepared prepare(const bars::History& history, const Settings& settings)
{
    Prepared p;
    p.symbol = history.symbol;
    p.decimals = scan::levelDecimals(history, settings.scan);
    // In a timeframe of its own, the swings of the history's bars in it; the quoting stays the file's.
    if (settings.scan.timeframes.empty())
        p.points = bars::swings::findSwings(history.bars, settings.scan.threshold);
    else
        p.points = bars::swings::findSwings(bars::resample(history, settings.scan.timeframes.front()).bars,
                                            settings.scan.threshold);
    while (!p.points.empty() && !p.points.back().confirmed)
        p.points.pop_back();
    const QString point = QStringLiteral(".");
    std::vector<bool> read(p.points.size(), true);
    for (std::size_t i = 0; i < p.points.size(); ++i) {
        double price = kNaN;
        try {
            price = core::priceText(bars::swings::priceBoxText(p.points[i].price, point), point);
        } catch (const core::CalcError&) {
            read[i] = false;
        }
        p.prices.push_back(price);
    }
    for (std::size_t j = 0; j + 1 < p.points.size(); ++j) {
        const bool upward = p.points[j + 1].kind == bars::swings::Kind::High;
        const double from = p.prices[j], to = p.prices[j + 1];
        projection::Move m;
        bool ok = read[j] && read[j + 1];
        if (ok) {
            try {
                m = upward ? projection::makeMove(projection::Trend::Up, from, to)
                           : projection::makeMove(projection::Trend::Down, to, from);
                ok = projection::inOrder(m);
            } catch (const core::CalcError&) {
                ok = false;
            }
        }
        p.moves.push_back(m);
        p.usable.push_back(ok);
    }
    return p;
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

std::optional<double> Result::randomNearPercent() const
{
    if (level.turns <= 0 || trials <= 0)
        return std::nullopt;
    return 100.0 * randomNear / trials / level.turns;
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
    for (int c = 0; c < kBounceRatios; ++c)
        near[static_cast<std::size_t>(c)] += other.near[static_cast<std::size_t>(c)];
    randomNear += other.randomNear;
    trials = std::max(trials, other.trials);
    swings += other.swings;
    depths.insert(depths.end(), other.depths.begin(), other.depths.end());
    reach.insert(reach.end(), other.reach.begin(), other.reach.end());
}

Result evaluate(const bars::History& history, const Settings& settings, const std::vector<Ratios>& tables,
                const std::atomic<bool>* stop, const std::function<void(int done)>& progress)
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
    try {
        const Prepared p = prepare(history, settings);
        r.decimals = p.decimals;
        r.swings = static_cast<int>(p.points.size());
        if (p.points.size() < 3) {
            r.status = Status::TooFewSwings;
            return r;
        }
        for (std::size_t k = 1; k + 1 < p.points.size(); ++k)
            if (p.usable[k - 1]) {
                const double leg = std::fabs(p.prices[k] - p.prices[k - 1]);
                r.depths.push_back(std::fabs(p.prices[k + 1] - p.prices[k]) / leg);
                const zones::confluence::Tolerance& t = settings.scan.tolerance;
                const double allowed = t.kind == zones::confluence::Tolerance::Kind::Percent
                                           ? std::fabs(p.prices[k + 1]) * std::min(t.amount, 100.0) / 100
                                           : t.amount;
                r.reach.push_back(allowed / leg);
            }
        const Hits fib = hits(p, fibonacci(), settings);
        r.level.turns = fib.levelTurns;
        r.level.hits = fib.levelHits;
        r.zone.turns = fib.zoneTurns;
        r.zone.hits = fib.zoneHits;
        r.near = fib.near;
        r.trials = static_cast<int>(tables.size());
        r.level.trialHits.reserve(tables.size());
        r.zone.trialHits.reserve(tables.size());
        for (std::size_t t = 0; t < tables.size(); ++t) {
            if (stop && stop->load(std::memory_order_relaxed)) {
                r.status = Status::Stopped;
                return r;
            }
            const Hits h = hits(p, tables[t], settings);
            r.level.trialHits.push_back(h.levelHits);
            r.zone.trialHits.push_back(h.zoneHits);
            int near = 0;
            for (int c : h.near)
                near += c;
            r.randomNear += static_cast<double>(near) / kBounceRatios;
            if (progress && (t + 1) % 16 == 0)
                progress(static_cast<int>(t + 1));
        }
        if (progress)
            progress(static_cast<int>(tables.size()));
        r.status = Status::Done;
    } catch (const core::CalcError& e) {
        r.status = Status::Fault;
        r.fault = e.message();
    }
    return r;
}

void evaluateFiles(const QStringList& paths, const Settings& settings, const QLocale& locale,
                   const std::function<void(int index, FileResult result)>& done, int threads,
                   const std::atomic<bool>* stop)
{
    if (paths.isEmpty())
        return;
    if (threads <= 0)
        threads = std::max(1, QThread::idealThreadCount());
    threads = static_cast<int>(std::min<qsizetype>(threads, paths.size()));
    const std::vector<Ratios> tables = randomTables(settings.seed, settings.trials);
    std::atomic<qsizetype> next{0};
    std::mutex handing;
    const auto stopped = [stop] { return stop && stop->load(); };
    auto work = [&] {
        for (;;) {
            const qsizetype i = next.fetch_add(1);
            if (i >= paths.size() || stopped())
                return;
            FileResult out;
            out.path = paths[i];
            try {
                bars::LoadOptions options;
                options.locale = locale;
                options.layout = settings.scan.layout;
                options.dates = settings.scan.dates;
                options.decimalMark = settings.scan.decimalMark;
                options.progress = [&stopped](qint64, qint64) { return !stopped(); };
                bars::LoadResult loaded = bars::loadBarFile(paths[i], options);
                if (loaded.cancelled)
                    return;
                if (!loaded.ok()) {
                    out.error = loaded.error;
                } else {
                    out.result = evaluate(loaded.history, settings, tables, stop);
                    out.result->path = paths[i];
                    out.badRows = std::move(loaded.badRows);
                }
            } catch (const std::exception& e) {
                out.result.reset();
                out.error = QStringLiteral("cannot test %1: %2").arg(paths[i], QString::fromLocal8Bit(e.what()));
            }
            if (stopped())
                return;
            const std::lock_guard<std::mutex> lock(handing);
            done(static_cast<int>(i), std::move(out));
        }
    };
    std::vector<std::thread> workers;
    for (int t = 1; t < threads; ++t)
        workers.emplace_back(work);
    work();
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
    const std::optional<double> chance = r.randomNearPercent();
    for (int c = 0; c < kBounceRatios; ++c) {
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
    text += QStringLiteral("; random ratios give %1 % (%2–%3 %); p = %4: %5 here, on %6 at these settings (%7).")
                .arg(percentText(g.randomPercent, QStringLiteral(".")), percentText(g.randomLow, QStringLiteral(".")),
                     percentText(g.randomHigh, QStringLiteral(".")),
                     QString::number(g.p, 'g', 2),
                     better ? QStringLiteral("more often than chance") : QStringLiteral("no better than chance"),
                     which, settingsWords);
    return text;
}

} // namespace zones::evidence
