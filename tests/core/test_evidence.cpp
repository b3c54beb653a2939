// The evidence rule (zones/Evidence.h): histories built to turn on Fibonacci levels beat
// chance; seeded random walks give p-values spread over 0 … 1; the same seed gives the same
// figures; no level held against a turn moves when the turn or a later bar does; the pooled
// row is the sum of its histories; and the quick paths (the shown price without its text,
// the zone test near the turn only) give what the pages and the zone rule give on everything.
#include "zones/Evidence.h"

#include "core/NumberFormat.h"
#include "zones/ConfluenceLevels.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>

using namespace zones::evidence;
using bars::Bar;
using bars::History;

namespace {

// Daily bars of a seeded random walk, prices at `decimals` decimals.
History walk(unsigned seed, int count, double start = 100, int decimals = 2, double volatility = 0.018,
             double drift = 0)
{
    std::mt19937 rng(seed);
    std::normal_distribution<double> step(drift, volatility), wick(0, volatility / 3);
    const double unit = std::pow(10.0, decimals);
    const auto round = [unit](double v) { return std::round(v * unit) / unit; };
    History h;
    h.symbol = QStringLiteral("W%1").arg(seed);
    double close = start;
    for (int i = 0; i < count; ++i) {
        Bar b;
        b.time = (2450000 + i) * qint64(86400);
        b.open = round(close);
        close = std::max(start / 20, close * (1 + step(rng)));
        b.close = round(close);
        b.high = round(std::max(b.open, b.close) * (1 + std::fabs(wick(rng))));
        b.low = round(std::min(b.open, b.close) * (1 - std::fabs(wick(rng))));
        h.bars.push_back(b);
    }
    return h;
}

// A history whose every turn lies on a bounce level of the leg before it: each next leg is
// .382, .5 or .618 of the last one, or 1.236, 1.382 or 1.618 when the last one was short, so
// that the legs stay between 8 and 40 % of the price. Bars run in straight lines between the
// turns, so that the zigzag finds exactly them.
History fibonacciTurns(unsigned seed, int turns)
{
    std::mt19937 rng(seed);
    std::vector<double> ratios{0.382, 0.5, 0.618, 1.236, 1.382, 1.618};
    std::vector<double> points{100, 120};
    for (int k = 0; k < turns; ++k) {
        const double a = points[points.size() - 2], b = points.back();
        std::shuffle(ratios.begin(), ratios.end(), rng);
        // The first ratio whose leg is a clear swing (8 to 40 % of the price), rounded to cents.
        double next = 0;
        for (double r : ratios) {
            next = std::round((b - r * (b - a)) * 100) / 100;
            const double leg = std::fabs(next - b) / b;
            if (next > 10 && leg >= 0.08 && leg <= 0.4)
                break;
        }
        points.push_back(next);
    }
    History h;
    h.symbol = QStringLiteral("FIB");
    qint64 day = 2450000;
    for (std::size_t k = 0; k + 1 < points.size(); ++k)
        for (int s = 0; s < 6; ++s) {
            const double p = std::round((points[k] + (points[k + 1] - points[k]) * s / 6.0) * 100) / 100;
            h.bars.push_back({day++ * 86400, p, p, p, p, 0});
        }
    const double last = points.back();
    h.bars.push_back({day++ * 86400, last, last, last, last, 0});
    return h;
}

Settings withTrials(int trials, std::uint64_t seed = 1)
{
    Settings s;
    s.trials = trials;
    s.seed = seed;
    return s;
}

Result run(const History& h, const Settings& s)
{
    return evaluate(h, s);
}

} // namespace

TEST(Evidence, TurnsOnFibonacciLevelsBeatChance)
{
    const Settings s = withTrials(1000);
    const Result r = run(fibonacciTurns(7, 120), s);
    ASSERT_EQ(r.status, Status::Done);
    EXPECT_EQ(r.level.turns, 119); // 121 known points: turns P2 … P120
    EXPECT_EQ(r.level.hits, r.level.turns);
    const auto f = figures(r.level);
    ASSERT_TRUE(f);
    EXPECT_LT(f->p, 0.01);
    EXPECT_LT(f->randomHigh, 100.0);
    EXPECT_LT(f->randomPercent, f->percent);
    // The depths are the ratios the turns were built on.
    for (double d : r.depths)
        EXPECT_TRUE(std::any_of(fibonacci().bounce.begin(), fibonacci().bounce.end(),
                                [d](double ratio) { return std::fabs(d - ratio) < 0.01; }))
            << d;
    EXPECT_NE(sentence(r, s, false).indexOf(QStringLiteral("more often than chance here")), -1);
}

// On a random walk a turn owes nothing to the leg before it, so its p-values are spread
// evenly: over many walks about 5 % come to 0.05 or below and about half to 0.5 or below, for
// the levels and for the zones, with drift or without, on a stock's cents and a currency's
// fifth decimals. The bands, over the 800 walks of the four kinds, hold a sound test with near
// certainty (the share at 0.05 or below has a standard deviation of 0.8 %) and fail a chance
// that is not calibrated: random ratio tables held against the same turns gave 0.7 % below
// 0.05 and 40 % below 0.5. A trial with as many hits as the history counts against it, so a
// history of few hits has p a little high; the walks are long enough (40 to 70 turns) for
// that to stay small.
TEST(Evidence, RandomWalksGivePValuesSpreadOverZeroToOne)
{
    struct Case {
        const char* name;
        double drift, start;
        int decimals;
        double volatility;
        int bars;
    };
    const Case cases[] = {
        {"no drift", 0, 100, 2, 0.018, 700},
        {"drift up", 0.002, 100, 2, 0.018, 700},
        {"drift down", -0.002, 100, 2, 0.018, 700},
        {"currency", 0, 1.0831, 5, 0.01, 1500},
    };
    // 99 trials: p ≤ 0.05 is at most four trials of 99 with as many hits, which chance gives
    // one history in 20, and p ≤ 0.5 one in 2.
    const Settings s = withTrials(99);
    int count = 0;
    std::array<int, 2> below5{}, below50{}; // levels, zones
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::array<int, 2> mine5{}, mine50{};
        for (unsigned seed = 1; seed <= 200; ++seed) {
            const Result r = run(walk(seed, c.bars, c.start, c.decimals, c.volatility, c.drift), s);
            ASSERT_EQ(r.status, Status::Done);
            ++count;
            const auto level = figures(r.level), zone = figures(r.zone);
            ASSERT_TRUE(level && zone);
            mine5[0] += level->p <= 0.05;
            mine50[0] += level->p <= 0.5;
            mine5[1] += zone->p <= 0.05;
            mine50[1] += zone->p <= 0.5;
        }
        for (int t = 0; t < 2; ++t) {
            below5[t] += mine5[t];
            below50[t] += mine50[t];
            std::printf("%s, %s: p <= 0.05: %d of 200; p <= 0.5: %d\n", c.name, t ? "zones" : "levels", mine5[t],
                        mine50[t]);
        }
    }
    for (int t = 0; t < 2; ++t) {
        SCOPED_TRACE(t ? "zones" : "levels");
        EXPECT_GE(below5[t], count * 2 / 100) << below5[t] << " of " << count;
        EXPECT_LE(below5[t], count * 10 / 100) << below5[t] << " of " << count;
        EXPECT_GE(below50[t], count * 35 / 100) << below50[t] << " of " << count;
        EXPECT_LE(below50[t], count * 65 / 100) << below50[t] << " of " << count;
    }
}

TEST(Evidence, TheSameSeedGivesTheSameFigures)
{
    const History h = walk(3, 2000);
    const Result a = run(h, withTrials(200, 5)), b = run(h, withTrials(200, 5)), c = run(h, withTrials(200, 6));
    EXPECT_EQ(a.level.trialHits, b.level.trialHits);
    EXPECT_EQ(a.zone.trialHits, b.zone.trialHits);
    EXPECT_EQ(a.randomNear, b.randomNear);
    EXPECT_NE(a.level.trialHits, c.level.trialHits);
}

// A trial keeps P0 and the alternation, and only reorders the legs: the up legs' ratios among
// the up positions, the down legs' among the down positions, every price positive and quoted
// as the history is. Its order is the header's: Fisher–Yates from the raw 64-bit draws of the
// trial's own stream, the same on every machine, and the same for every history of as many
// up and down legs.
TEST(Evidence, ATrialReordersTheLegsWithinTheirDirection)
{
    const Settings s;
    const Prepared p = prepare(walk(8, 1500), s);
    ASSERT_GT(p.points.size(), 20u);
    ASSERT_TRUE(reorderable(p));
    const auto isUp = [&](std::size_t leg) { return p.points[leg + 1].kind == bars::swings::Kind::High; };
    std::vector<double> ups, downs;
    for (std::size_t j = 0; j + 1 < p.points.size(); ++j)
        (isUp(j) ? ups : downs).push_back(p.prices[j + 1] / p.prices[j]);
    // The header's stream and shuffle, written out again.
    const auto expected = [&](std::uint64_t seed, int trial) {
        std::uint64_t z = seed + (std::uint64_t(trial) + 1) * 0x9E3779B97F4A7C15ULL;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        std::mt19937_64 rng(z ^ (z >> 31));
        const auto pick = [&](std::uint64_t count) {
            for (;;) {
                const unsigned __int128 m = static_cast<unsigned __int128>(rng()) * count;
                if (static_cast<std::uint64_t>(m) >= (0 - count) % count)
                    return static_cast<std::size_t>(m >> 64);
            }
        };
        std::vector<double> u = ups, d = downs;
        for (std::vector<double>* v : {&u, &d})
            for (std::size_t i = v->size(); i > 1; --i)
                std::swap((*v)[i - 1], (*v)[pick(i)]);
        std::vector<double> prices{p.prices.front()};
        double value = p.prices.front();
        for (std::size_t j = 0, a = 0, b = 0; j + 1 < p.points.size(); ++j) {
            value *= isUp(j) ? u[a++] : d[b++];
            prices.push_back(std::max(1.0, std::round(value * 100)) / 100);
        }
        return prices;
    };
    for (int trial : {0, 1, 17, 998}) {
        SCOPED_TRACE(trial);
        const Prepared q = reordered(p, 1, trial);
        ASSERT_EQ(q.points.size(), p.points.size());
        EXPECT_EQ(q.prices, expected(1, trial));
        EXPECT_NE(q.prices, p.prices);
        EXPECT_EQ(q.prices.front(), p.prices.front());
        for (std::size_t i = 0; i < q.points.size(); ++i)
            EXPECT_EQ(q.points[i].kind, p.points[i].kind);
        EXPECT_TRUE(std::all_of(q.prices.begin(), q.prices.end(), [](double v) { return v >= 0.01; }));
        EXPECT_TRUE(std::all_of(q.usable.begin(), q.usable.end(), [](bool u) { return u; }));
        // The legs' sizes within each direction are the history's, but for the quoting.
        for (bool up : {true, false}) {
            std::vector<double> mine, theirs;
            for (std::size_t j = 0; j + 1 < p.points.size(); ++j)
                if (isUp(j) == up) {
                    mine.push_back(std::log(p.prices[j + 1] / p.prices[j]));
                    theirs.push_back(std::log(q.prices[j + 1] / q.prices[j]));
                }
            std::sort(mine.begin(), mine.end());
            std::sort(theirs.begin(), theirs.end());
            for (std::size_t j = 0; j < mine.size(); ++j)
                EXPECT_NEAR(theirs[j], mine[j], 2e-3);
        }
    }
    EXPECT_NE(reordered(p, 1, 3).prices, reordered(p, 2, 3).prices);
    // A history with a price at or below zero has no ratios to reorder: it says so.
    History negative = walk(8, 300, 30);
    for (Bar& bar : negative.bars) {
        bar.open -= 60;
        bar.high -= 60;
        bar.low -= 60;
        bar.close -= 60;
    }
    const Result r = run(negative, withTrials(10));
    EXPECT_EQ(r.status, Status::Fault);
    EXPECT_TRUE(r.note(s).contains(QStringLiteral("at or below zero"))) << r.note(s).toStdString();
}

TEST(Evidence, NoLevelHeldAgainstATurnDependsOnThatTurnOrALaterBar)
{
    const Settings s;
    const History h = walk(11, 1200);
    const Prepared p = prepare(h, s);
    ASSERT_GT(p.points.size(), 20u);
    const std::size_t turn = p.points.size() / 2; // Pk+1
    const auto held = heldLevels(p, fibonacci(), s);
    const auto sameUpTo = [&](const std::vector<HeldLevels>& other) {
        for (const HeldLevels& a : held) {
            if (a.turn > turn)
                break;
            const auto b = std::find_if(other.begin(), other.end(), [&](const HeldLevels& x) { return x.turn == a.turn; });
            ASSERT_NE(b, other.end());
            EXPECT_EQ(a.bounce, b->bounce) << "turn " << a.turn;
            EXPECT_EQ(a.zones, b->zones) << "turn " << a.turn;
        }
    };
    // Every bar after the turn replaced by another walk at the same quoting.
    History later = h;
    const History other = walk(999, 1200, h.bars[p.points[turn].bar].close);
    for (std::size_t i = p.points[turn].bar + 1, k = 0; i < later.bars.size(); ++i, ++k) {
        const qint64 time = later.bars[i].time;
        later.bars[i] = other.bars[k];
        later.bars[i].time = time;
    }
    const Prepared q = prepare(later, s);
    sameUpTo(heldLevels(q, fibonacci(), s));
    // The turn itself pushed further: another price, the same levels held against it.
    History pushed = h;
    Bar& b = pushed.bars[p.points[turn].bar];
    if (p.points[turn].kind == bars::swings::Kind::High)
        b.high = std::round(b.high * 103) / 100;
    else
        b.low = std::round(b.low * 97) / 100;
    const Prepared r = prepare(pushed, s);
    ASSERT_NE(r.prices[turn], p.prices[turn]);
    sameUpTo(heldLevels(r, fibonacci(), s));
}

TEST(Evidence, ThePooledRowIsTheSumOfItsHistories)
{
    const Settings s = withTrials(100);
    const Result a = run(walk(21, 1500), s), b = run(walk(22, 900, 40), s);
    const Result none = run(walk(23, 5, 40), s);
    EXPECT_EQ(none.status, Status::TooFewSwings);
    const Result all = pooled({&a, &none, &b});
    EXPECT_EQ(all.symbol, QStringLiteral("All"));
    EXPECT_EQ(all.level.turns, a.level.turns + b.level.turns);
    EXPECT_EQ(all.level.hits, a.level.hits + b.level.hits);
    EXPECT_EQ(all.zone.turns, a.zone.turns + b.zone.turns);
    EXPECT_EQ(all.zone.hits, a.zone.hits + b.zone.hits);
    ASSERT_EQ(all.level.trialHits.size(), 100u);
    for (std::size_t i = 0; i < 100; ++i) {
        EXPECT_EQ(all.level.trialHits[i], a.level.trialHits[i] + b.level.trialHits[i]);
        EXPECT_EQ(all.zone.trialHits[i], a.zone.trialHits[i] + b.zone.trialHits[i]);
    }
    for (int c = 0; c < kBounceRatios; ++c) {
        EXPECT_EQ(all.near[c], a.near[c] + b.near[c]);
        EXPECT_EQ(all.randomNear[c], a.randomNear[c] + b.randomNear[c]);
    }
    EXPECT_EQ(all.depths.size(), a.depths.size() + b.depths.size());
    // Its p is that of the sum: the trials with at least as many pooled hits.
    int atLeast = 0;
    for (std::size_t i = 0; i < 100; ++i)
        atLeast += all.level.trialHits[i] >= all.level.hits;
    EXPECT_DOUBLE_EQ(figures(all.level)->p, (1.0 + atLeast) / 101);
}

// A folder on several workers, its trials cut into parts taken in any order, gives every
// history the figures it has alone, each handed over once; and a file that cannot be read
// is named.
TEST(Evidence, AFolderOnManyWorkersGivesEachHistoryItsOwnFigures)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const Settings s = withTrials(150, 3);
    std::vector<History> histories{walk(41, 1500), walk(42, 400, 30), walk(43, 4), walk(44, 2500, 1.2, 5, 0.01)};
    QStringList paths;
    for (std::size_t i = 0; i < histories.size(); ++i) {
        histories[i].symbol = QStringLiteral("H%1").arg(i);
        QFile f(dir.filePath(histories[i].symbol + QStringLiteral(".csv")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Date,Open,High,Low,Close\n");
        for (const Bar& b : histories[i].bars)
            f.write(b.date().toString(Qt::ISODate).toLatin1() + ',' + QByteArray::number(b.open, 'g', 12) + ','
                    + QByteArray::number(b.high, 'g', 12) + ',' + QByteArray::number(b.low, 'g', 12) + ','
                    + QByteArray::number(b.close, 'g', 12) + '\n');
        paths << f.fileName();
    }
    paths << dir.filePath(QStringLiteral("missing.csv"));
    for (int threads : {1, 3, 8}) {
        SCOPED_TRACE(threads);
        std::vector<int> calls(static_cast<std::size_t>(paths.size()), 0);
        std::vector<FileResult> got(static_cast<std::size_t>(paths.size()));
        evaluateFiles(paths, s, QLocale::c(), [&](int index, FileResult r) {
            ++calls[static_cast<std::size_t>(index)];
            got[static_cast<std::size_t>(index)] = std::move(r);
        }, threads);
        for (int c : calls)
            EXPECT_EQ(c, 1);
        for (std::size_t i = 0; i < histories.size(); ++i) {
            ASSERT_TRUE(got[i].result) << got[i].error.toStdString();
            const Result alone = run(histories[i], s);
            const Result& r = *got[i].result;
            EXPECT_EQ(r.status, alone.status) << i;
            EXPECT_EQ(r.level.hits, alone.level.hits);
            EXPECT_EQ(r.level.trialHits, alone.level.trialHits);
            EXPECT_EQ(r.zone.trialHits, alone.zone.trialHits);
            EXPECT_EQ(r.randomNear, alone.randomNear);
        }
        EXPECT_EQ(got[2].result->status, Status::TooFewSwings);
        EXPECT_FALSE(got.back().result);
        EXPECT_NE(got.back().error.indexOf(QStringLiteral("missing.csv")), -1) << got.back().error.toStdString();
    }
}

TEST(Evidence, FiguresOfATest)
{
    zones::evidence::Test t;
    t.turns = 10;
    t.hits = 4;
    t.trialHits = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 4};
    const Figures f = *figures(t);
    EXPECT_DOUBLE_EQ(f.percent, 40);
    EXPECT_DOUBLE_EQ(f.randomPercent, 100.0 * 49 / 11 / 10);
    EXPECT_DOUBLE_EQ(f.p, (1.0 + 7) / 12); // 4, 4, 5 … 9
    EXPECT_DOUBLE_EQ(f.randomLow, 2.5);     // 0.025 × 10 = 0.25 of the way from 0 to 1 hit
    EXPECT_DOUBLE_EQ(f.randomHigh, 87.5);
    EXPECT_FALSE(figures(zones::evidence::Test{}));
}

// The quick paths against the slow ones, on legs of a stock and of a currency pair.
TEST(Evidence, LevelsAndZonesAreThoseOfThePagesAndTheZoneRule)
{
    namespace confluence = zones::confluence;
    for (const History& h : {walk(31, 800), walk(32, 800, 1.0831, 5, 0.01)}) {
        Settings s;
        const Prepared p = prepare(h, s);
        ASSERT_GT(p.points.size(), 10u);
        core::sheets::Formatting f;
        f.priceDecimals = p.decimals;
        const auto levelsOf = [&](std::size_t leg) {
            const bool up = p.points[leg + 1].kind == bars::swings::Kind::High;
            const auto page = up ? confluence::PricePage::UpTrend : confluence::PricePage::DownTrend;
            return confluence::pageLevels(page, 0,
                                          {bars::swings::priceBoxText(p.points[leg].price, QStringLiteral(".")),
                                           bars::swings::priceBoxText(p.points[leg + 1].price, QStringLiteral("."))},
                                          f, confluence::Naming::Unnamed)
                .levels;
        };
        for (const HeldLevels& held : heldLevels(p, fibonacci(), s)) {
            const std::size_t k = held.turn - 1;
            const auto page = levelsOf(k - 1);
            std::vector<double> bounce;
            for (const auto& l : page)
                if (l.result < core::projection::kColumns)
                    bounce.push_back(l.value);
            EXPECT_EQ(held.bounce, bounce) << "turn " << held.turn;
            if (k < 3)
                continue;
            std::vector<confluence::NamedLevel> all;
            for (std::size_t j = k - 3; j < k; ++j)
                for (confluence::NamedLevel l : levelsOf(j)) {
                    l.page = static_cast<int>(j);
                    all.push_back(l);
                }
            std::vector<std::pair<double, double>> zones;
            for (const auto& z : confluence::priceClusters(all, s.scan.tolerance))
                zones.emplace_back(z.low, z.high);
            EXPECT_EQ(held.zones, zones) << "turn " << held.turn;
        }
        // The zone test near the turn only gives the hits of all the zones.
        for (const Prepared& q : {p, reordered(p, 4, 0), reordered(p, 4, 2)}) {
            const Hits quick = hits(q, fibonacci(), s);
            int zoneHits = 0, levelHits = 0;
            for (const HeldLevels& held : heldLevels(q, fibonacci(), s)) {
                const double x = q.prices[held.turn];
                const auto near = [&](double a, double b) { return a <= b ? s.scan.tolerance.joins(a, b) : s.scan.tolerance.joins(b, a); };
                levelHits += std::any_of(held.bounce.begin(), held.bounce.end(), [&](double l) { return near(x, l); });
                zoneHits += std::any_of(held.zones.begin(), held.zones.end(), [&](const auto& z) {
                    return (x >= z.first && x <= z.second) || near(x, z.first) || near(x, z.second);
                });
            }
            EXPECT_EQ(quick.levelHits, levelHits);
            EXPECT_EQ(quick.zoneHits, zoneHits);
        }
    }
}

TEST(Evidence, AShownLevelIsThePriceItsLabelShows)
{
    core::sheets::Formatting f;
    std::mt19937_64 rng(3);
    std::vector<double> values{0.005, 0.015, 1.005, 2.675, 10.125, 99999.995, 123456.785, -4.125, 0.0049, 1e-9, 0};
    for (int i = 0; i < 20000; ++i) {
        const double v = std::ldexp(static_cast<double>(rng() >> 11), -53) * std::pow(10.0, static_cast<int>(rng() % 8) - 2);
        values.push_back(v);
        values.push_back(std::round(v * 1000) / 1000 + 0.0005); // near a half at two and three decimals
    }
    for (int decimals : {0, 2, 3, 5, 8}) {
        f.priceDecimals = decimals;
        for (double v : values) {
            const auto expected = zones::confluence::shownPrice(core::price(v, decimals, f.decimalPoint), f);
            const auto got = shownLevel(v, decimals);
            ASSERT_EQ(got.has_value(), expected.has_value()) << v;
            if (got) {
                ASSERT_EQ(*got, *expected) << v << " at " << decimals;
            }
        }
    }
}

TEST(Evidence, RowsAndSentences)
{
    const Settings s = withTrials(50);
    const Result few = run(walk(5, 3), s);
    EXPECT_EQ(few.status, Status::TooFewSwings);
    const QStringList fewCells = cells(few, s, QStringLiteral("."));
    EXPECT_EQ(fewCells.size(), header().size());
    EXPECT_TRUE(fewCells.last().startsWith(QStringLiteral("too few swings"))) << fewCells.last().toStdString();

    const Result r = run(walk(6, 1500), s);
    const QStringList c = cells(r, s, QStringLiteral(","));
    ASSERT_EQ(c.size(), header().size());
    EXPECT_EQ(c[1], QString::number(r.level.turns));
    EXPECT_TRUE(c[3].contains(QLatin1Char(','))) << c[3].toStdString();
    const auto f = figures(r.level);
    const QString words = sentence(r, s, false);
    EXPECT_NE(words.indexOf(QStringLiteral("%1 of %2 turns").arg(r.level.hits).arg(r.level.turns)), -1);
    EXPECT_NE(words.indexOf(f->p < 0.05 ? QStringLiteral("more often than chance") : QStringLiteral("no better than chance")), -1);
    EXPECT_NE(words.indexOf(QStringLiteral("this history")), -1);
    const auto rows = ratioRows(r, QStringLiteral("."));
    ASSERT_EQ(rows.size(), std::size_t(kBounceRatios));
    EXPECT_EQ(rows[3][0], QStringLiteral(".618"));
    EXPECT_EQ(rows[8][0], QStringLiteral("1.618"));
}
