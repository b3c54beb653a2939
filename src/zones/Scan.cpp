#include "zones/Scan.h"

#include "core/CalcError.h"
#include "core/NumberFormat.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <cmath>
#include <deque>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

namespace zones::scan {
namespace {

using confluence::PricePage;

// The gap from the close to a cluster: none inside it, else to its nearer edge.
double gapTo(const confluence::Cluster& c, double close)
{
    if (close < c.low)
        return c.low - close;
    if (close > c.high)
        return close - c.high;
    return 0;
}

std::size_t wantedLegs(const Settings& settings)
{
    return static_cast<std::size_t>(std::max(settings.legs, 1));
}

// The decimals of the levels for a history quoted to `quoted` decimals.
int decimalsFor(int quoted, const Settings& settings)
{
    // As the window does on opening a file: one quoted to more than two decimals is written
    // as it is quoted, any other with the standard two.
    if (!settings.decimals)
        return std::max(quoted, core::decimals::kStandard);
    return core::decimals::resolve(*settings.decimals, quoted, 0);
}

// A bar's range, for the touches.
struct Range {
    double low, high;
};

// One timeframe's swing points: `points` the last of them (all, or at least the legs' worth),
// `count` how many it has in all; no timeframe where none was set.
struct FramePoints {
    std::optional<bars::Timeframe> timeframe;
    std::vector<bars::swings::Point> points;
    std::size_t count = 0;
};

// Steps 2 to 7 of the rule on a history's swing points in each timeframe; `row` has its bars'
// part; `between` the ranges of the bars after the last point and before the last bar (of the
// finest timeframe).
Row legsAndZone(Row row, int quoted, const std::vector<FramePoints>& frames, const std::vector<Range>& between,
                const Settings& settings)
{
    row.decimals = decimalsFor(quoted, settings);
    const std::size_t wanted = wantedLegs(settings);
    const bool named = frames.size() > 1;
    std::vector<std::size_t> frameOfLeg;
    for (std::size_t f = 0; f < frames.size(); ++f) {
        const FramePoints& frame = frames[f];
        const std::size_t available = frame.count == 0 ? 0 : frame.count - 1;
        const std::size_t taken = std::min(available, wanted);
        if (taken > 0)
            for (std::size_t k = frame.points.size() - 1 - taken; k + 1 < frame.points.size(); ++k) {
                row.legs.push_back({frame.points[k], frame.points[k + 1]});
                frameOfLeg.push_back(f);
                if (frame.timeframe)
                    row.legTimeframes.push_back(*frame.timeframe);
            }
        if (taken < wanted) {
            row.legsFound = static_cast<int>(taken);
            if (named)
                row.legsTimeframe = frame.timeframe->name();
            row.status = Status::TooFewLegs;
            return row;
        }
    }
    row.legsFound = static_cast<int>(wanted);

    core::sheets::Formatting formatting;
    formatting.decimalPoint = settings.decimalPoint;
    formatting.priceDecimals = row.decimals;
    std::vector<confluence::NamedLevel> levels;
    std::map<std::pair<std::size_t, PricePage>, int> swingsOfPage; // legs each page has had in each timeframe
    std::vector<std::pair<PricePage, int>> pageOfLeg; // each leg's page and its swing there
    try {
        for (std::size_t k = 0; k < row.legs.size(); ++k) {
            const Leg& leg = row.legs[k];
            const PricePage page = leg.up() ? PricePage::UpTrend : PricePage::DownTrend;
            const std::vector<core::sheets::Entry> entries{bars::swings::priceBoxText(leg.from.price, settings.decimalPoint),
                                                     bars::swings::priceBoxText(leg.to.price, settings.decimalPoint)};
            const int swing = swingsOfPage[{frameOfLeg[k], page}]++;
            pageOfLeg.emplace_back(page, swing);
            // Only the zone's levels are named, once it is found: a scan of thousands of
            // histories would otherwise name hundreds of levels each to show a few.
            confluence::PageRun run =
                confluence::pageLevels(page, swing, entries, formatting, confluence::Naming::Unnamed);
            if (run.stopped) {
                row.status = Status::Fault;
                row.fault = run.dialogs.join(QLatin1Char(' '));
                return row;
            }
            for (confluence::NamedLevel& level : run.levels) {
                level.page = static_cast<int>(k); // a cluster's "pages" are its legs
                levels.push_back(std::move(level));
            }
        }
    } catch (const core::CalcError& e) {
        row.status = Status::Fault;
        row.fault = e.message();
        return row;
    }

    const std::vector<confluence::Cluster> clusters = confluence::priceClusters(levels, settings.tolerance);
    const double close = row.last.close;
    const double slack = 1e-9 * std::fabs(close);
    const confluence::Cluster* best = nullptr;
    double bestGap = 0;
    for (const confluence::Cluster& c : clusters) { // in the order the zone rule took them
        const double gap = gapTo(c, close);
        bool better = !best || gap < bestGap - slack;
        if (!better && std::fabs(gap - bestGap) <= slack)
            better = c.count() > best->count() || (c.count() == best->count() && c.pages > best->pages);
        if (better) {
            best = &c;
            bestGap = gap;
        }
    }
    if (!best) {
        row.status = Status::NoCluster;
        return row;
    }

    Zone zone;
    zone.low = best->low;
    zone.high = best->high;
    zone.lowText = levels[static_cast<std::size_t>(best->members.front())].shown;
    zone.highText = levels[static_cast<std::size_t>(best->members.back())].shown;
    zone.levels = best->count();
    zone.legs = best->pages;
    for (int m : best->members) {
        const confluence::NamedLevel& level = levels[static_cast<std::size_t>(m)];
        const auto& [page, swing] = pageOfLeg[static_cast<std::size_t>(level.page)];
        const std::size_t frame = frameOfLeg[static_cast<std::size_t>(level.page)];
        const QString name = confluence::levelName(page, swing, level.result);
        zone.names.push_back(named ? frames[frame].timeframe->name() + QLatin1Char(' ') + name : name);
    }
    if (named)
        for (const FramePoints& frame : frames) {
            const std::size_t f = std::size_t(&frame - frames.data());
            const bool inZone = std::any_of(best->members.begin(), best->members.end(), [&](int m) {
                return frameOfLeg[static_cast<std::size_t>(levels[static_cast<std::size_t>(m)].page)] == f;
            });
            if (inZone)
                zone.timeframes << frame.timeframe->name();
        }
    for (const Range& bar : between)
        zone.touches += bar.low <= best->high && bar.high >= best->low;
    const double gap = gapTo(*best, close);
    if (gap == 0)
        zone.distance = 0.0;
    else if (close != 0 && std::isfinite(gap / std::fabs(close) * 100))
        zone.distance = (close < best->low ? gap : -gap) / std::fabs(close) * 100;
    row.zone = std::move(zone);
    row.status = Status::Zone;
    return row;
}

// What the rule needs of one timeframe's bars as they go by: the zigzag with the points the
// legs need and the ranges of the bars since the last point.
class FrameFollowing {
public:
    explicit FrameFollowing(const Settings& settings) : zigzag_(settings.threshold, wantedLegs(settings) + 1) {}

    void add(const bars::Bar& bar)
    {
        since_.push_back({zigzag_.bars(), {bar.low, bar.high}});
        zigzag_.add(bar);
        // The last point only moves on, to a later bar: the ranges up to it are let go now and
        // then, not at every bar (asking the zigzag for its points makes them).
        if (since_.size() >= std::max<std::size_t>(kLetGo, 2 * kept_)) {
            letGo();
            kept_ = since_.size();
        }
    }

    // The ranges of the bars after the last point and before the last bar.
    std::vector<Range> between() const
    {
        const std::vector<bars::swings::Point> points = zigzag_.points();
        std::vector<Range> out;
        if (points.empty())
            return out;
        for (std::size_t k = 0; k + 1 < since_.size(); ++k) // the last bar is not counted
            if (since_[k].first > points.back().bar)
                out.push_back(since_[k].second);
        return out;
    }

    FramePoints points(std::optional<bars::Timeframe> timeframe) const
    {
        return {timeframe, zigzag_.points(), zigzag_.count()};
    }

private:
    static constexpr std::size_t kLetGo = 4096;

    void letGo()
    {
        const std::vector<bars::swings::Point> points = zigzag_.points();
        if (points.empty())
            return; // no point yet: every bar may still come after the first
        const std::size_t last = points.back().bar;
        since_.erase(since_.begin(), std::find_if(since_.begin(), since_.end(),
                                                  [last](const auto& b) { return b.first > last; }));
    }

    bars::swings::ZigZag zigzag_;
    std::deque<std::pair<std::size_t, Range>> since_; // bar index and range, since the last point
    std::size_t kept_ = 0; // held after the last letting go
};

// The timeframe of `timeframes` with the shortest bars.
std::size_t finest(const std::vector<bars::Timeframe>& timeframes)
{
    return std::size_t(std::min_element(timeframes.begin(), timeframes.end()) - timeframes.begin());
}

QString notOffered(bars::Timeframe wanted, bars::Timeframe own)
{
    return QStringLiteral("no %1 bars: the file's bars are %2").arg(wanted.name(), own.name());
}

// What the rule needs of a history whose bars go by (see the header): each timeframe's part,
// the last bars for the quoting and the last bar. With timeframes set, the file's own is told
// from its first bars (bars::OwnTimeframe::kProbeBars of them, held until then), so that a
// timeframe that is the file's own takes its bars as they are, as the history held whole.
class Following {
public:
    explicit Following(const Settings& settings)
        : settings_(settings), recent_(std::size_t(core::decimals::kRecentBars))
    {
        if (settings.timeframes.empty()) {
            frames_.push_back(std::make_unique<FrameFollowing>(settings));
            decided_ = true;
        }
    }

    void add(const bars::Bar& bar)
    {
        recent_[next_] = bar;
        next_ = (next_ + 1) % recent_.size();
        ++count_;
        if (decided_) {
            feed(bar);
            return;
        }
        own_.add(bar);
        probe_.push_back(bar);
        if (probe_.size() >= bars::OwnTimeframe::kProbeBars)
            decide(guessTimes());
    }

    // The row once the last bar has come, or nothing where the first bars told the file's
    // timeframe wrong (the load found times of day the first bars did not have), for the file
    // to be scanned whole. `withTimes` is the load's word: a history whose
    // every bar is at one time of day is a daily one, and the reader drops that time from the
    // bars it holds, but the bars handed on as they came still carry it; the row's bar and
    // its legs' points are dated as the history held whole dates them.
    std::optional<Row> row(const QString& symbol, bool withTimes)
    {
        if (!decided_)
            decide(withTimes);
        else if (!settings_.timeframes.empty() && guessed_ != withTimes)
            return std::nullopt;
        for (auto& r : resamplers_)
            if (r)
                r->finish();
        Row row;
        row.symbol = symbol;
        row.withTimes = withTimes;
        if (count_ == 0)
            return row;
        // The ring in the order of the bars: from the oldest one it holds.
        std::vector<bars::Bar> recent;
        const std::size_t held = std::min(count_, recent_.size());
        recent.reserve(held);
        for (std::size_t k = 0; k < held; ++k)
            recent.push_back(recent_[(next_ + recent_.size() - held + k) % recent_.size()]);
        row.last = recent.back();
        if (!fault_.isEmpty()) {
            row.status = Status::Fault;
            row.fault = fault_;
            return row;
        }
        std::vector<FramePoints> frames;
        for (std::size_t f = 0; f < frames_.size(); ++f)
            frames.push_back(frames_[f]->points(settings_.timeframes.empty()
                                                    ? std::nullopt
                                                    : std::optional<bars::Timeframe>(settings_.timeframes[f])));
        const std::size_t touchFrame = settings_.timeframes.empty() ? 0 : finest(settings_.timeframes);
        row = legsAndZone(std::move(row), bars::historyDecimals(recent), frames, frames_[touchFrame]->between(),
                          settings_);
        if (!withTimes) {
            auto toTheDay = [](qint64& time) { time -= (time % 86400 + 86400) % 86400; };
            toTheDay(row.last.time);
            for (Leg& leg : row.legs) {
                toTheDay(leg.from.time);
                toTheDay(leg.to.time);
            }
        }
        return row;
    }

private:
    // The load's rule on the first bars: times of day when not all at one.
    bool guessTimes() const
    {
        return std::any_of(probe_.begin(), probe_.end(),
                           [&](const bars::Bar& b) { return b.secondsOfDay() != probe_.front().secondsOfDay(); });
    }

    void decide(bool withTimes)
    {
        decided_ = true;
        guessed_ = withTimes;
        const bars::Timeframe own = own_.result(withTimes);
        for (const bars::Timeframe& wanted : settings_.timeframes) {
            if (!bars::offers(own, wanted) && fault_.isEmpty())
                fault_ = notOffered(wanted, own);
            frames_.push_back(std::make_unique<FrameFollowing>(settings_));
            FrameFollowing* frame = frames_.back().get();
            if (wanted == own)
                resamplers_.push_back(nullptr);
            else
                resamplers_.push_back(
                    std::make_unique<bars::Resampler>(wanted, [frame](const bars::Bar& b) { frame->add(b); }));
        }
        for (const bars::Bar& bar : probe_)
            feed(bar);
        probe_.clear();
        probe_.shrink_to_fit();
    }

    void feed(const bars::Bar& bar)
    {
        for (std::size_t f = 0; f < frames_.size(); ++f) {
            if (f < resamplers_.size() && resamplers_[f])
                resamplers_[f]->add(bar);
            else
                frames_[f]->add(bar);
        }
    }

    const Settings& settings_;
    std::vector<std::unique_ptr<FrameFollowing>> frames_;
    std::vector<std::unique_ptr<bars::Resampler>> resamplers_; // none: the file's own bars
    std::vector<bars::Bar> recent_; // a ring; next_ is where the next bar goes
    std::size_t next_ = 0;
    std::size_t count_ = 0;
    bool decided_ = false;
    bool guessed_ = false;
    bars::OwnTimeframe own_;
    std::vector<bars::Bar> probe_;
    QString fault_;
};

// A file read and scanned as its rows arrive; `going` is asked now and then while it is
// read, and a false answer stops the read.
FileResult readAndScan(const QString& path, const QString& name, const Settings& settings, const QLocale& locale,
                       const std::function<bool()>& going)
{
    FileResult result;
    result.path = path;
    result.name = name.isEmpty() ? QFileInfo(path).fileName() : name;
    bars::LoadOptions options;
    options.name = name;
    options.locale = locale;
    options.layout = settings.layout;
    options.dates = settings.dates;
    options.decimalMark = settings.decimalMark;
    if (going)
        options.progress = [&going](qint64, qint64) { return going(); };
    Following following(settings);
    options.stream = [&following](const bars::Bar& bar) { following.add(bar); };
    bars::LoadResult loaded = bars::loadBarFile(path, options);
    std::optional<Row> followed;
    if (!loaded.unordered && !loaded.cancelled && loaded.ok())
        followed = following.row(loaded.history.symbol, loaded.history.withTimes);
    const bool whole = !loaded.cancelled && (loaded.unordered || (loaded.ok() && !followed));
    if (whole) {
        // Rows out of time order cannot be followed: the file is read again, whole, and
        // sorted by the reader.
        options.stream = {};
        loaded = bars::loadBarFile(path, options);
    }
    if (loaded.cancelled) {
        result.error = QStringLiteral("the scan was stopped");
        return result;
    }
    if (!loaded.ok()) {
        result.error = loaded.error;
        return result;
    }
    result.row = whole ? scanHistory(loaded.history, settings) : std::move(*followed);
    result.row->path = path;
    result.badRows = std::move(loaded.badRows);
    return result;
}

} // namespace

const QStringList kHistoryPatterns{QStringLiteral("*.csv"), QStringLiteral("*.txt"), QStringLiteral("*.tsv")};

int levelDecimals(const bars::History& history, const Settings& settings)
{
    return decimalsFor(bars::historyDecimals(history.bars), settings);
}

QString Row::note(const Settings& settings) const
{
    switch (status) {
    case Status::Zone: return {};
    case Status::NoBars: return QStringLiteral("no bars");
    case Status::TooFewLegs:
        return QStringLiteral("too few swings: %1 of %2 legs at %3")
            .arg(legsFound)
            .arg(settings.legs)
            .arg(bars::swings::thresholdText(settings.threshold))
            .append(legsTimeframe.isEmpty() ? QString() : QStringLiteral(" on ") + legsTimeframe);
    case Status::NoCluster: return QStringLiteral("no cluster");
    case Status::Fault: break;
    }
    return fault;
}

Row scanHistory(const bars::History& history, const Settings& settings)
{
    Row row;
    row.symbol = history.symbol;
    row.withTimes = history.withTimes;
    if (history.bars.empty())
        return row;
    row.last = history.bars.back();
    std::vector<FramePoints> frames;
    std::vector<Range> between;
    auto frameOf = [&](const bars::History& bars, std::optional<bars::Timeframe> timeframe, bool touches) {
        FramePoints frame{timeframe, bars::swings::findSwings(bars.bars, settings.threshold), 0};
        frame.count = frame.points.size();
        if (touches && !frame.points.empty())
            for (std::size_t k = frame.points.back().bar + 1; k + 1 < bars.bars.size(); ++k)
                between.push_back({bars.bars[k].low, bars.bars[k].high});
        frames.push_back(std::move(frame));
    };
    if (settings.timeframes.empty()) {
        frameOf(history, std::nullopt, true);
    } else {
        const bars::Timeframe own = bars::ownTimeframe(history);
        for (const bars::Timeframe& wanted : settings.timeframes)
            if (!bars::offers(own, wanted)) {
                row.status = Status::Fault;
                row.fault = notOffered(wanted, own);
                return row;
            }
        const std::size_t touchFrame = finest(settings.timeframes);
        for (std::size_t f = 0; f < settings.timeframes.size(); ++f)
            frameOf(bars::resample(history, settings.timeframes[f]), settings.timeframes[f], f == touchFrame);
    }
    return legsAndZone(std::move(row), bars::historyDecimals(history.bars), frames, between, settings);
}

bool rowBefore(const Row& a, const Row& b)
{
    const bool aNear = a.zone && a.zone->distance;
    const bool bNear = b.zone && b.zone->distance;
    if (aNear != bNear)
        return aNear;
    if (aNear) {
        const double da = std::fabs(*a.zone->distance), db = std::fabs(*b.zone->distance);
        if (da != db)
            return da < db;
        if (a.zone->levels != b.zone->levels)
            return a.zone->levels > b.zone->levels;
        if (a.zone->legs != b.zone->legs)
            return a.zone->legs > b.zone->legs;
    }
    if (a.symbol != b.symbol)
        return a.symbol < b.symbol;
    return a.path < b.path;
}

bool within(const Row& row, double percent)
{
    return row.zone && row.zone->distance && std::fabs(*row.zone->distance) <= percent;
}

Listing historyFiles(const QStringList& paths, bool recursive)
{
    Listing listing;
    QSet<QString> seen; // the files taken, by their canonical paths
    std::vector<qsizetype> given; // the files given by themselves, by their index
    auto take = [&](const QString& path, const QString& name) {
        const QFileInfo info(path);
        QString key = info.canonicalFilePath();
        if (key.isEmpty()) // nothing there: by the path, for its read to name why once
            key = QDir::cleanPath(info.absoluteFilePath());
        if (seen.contains(key))
            return false;
        seen.insert(key);
        listing.files << path;
        listing.names << name;
        return true;
    };
    for (const QString& path : paths) {
        if (!QFileInfo(path).isDir()) {
            const QString name = QFileInfo(path).fileName();
            if (take(path, name.isEmpty() ? path : name))
                given.push_back(listing.files.size() - 1);
            continue;
        }
        // Each folder's files and subfolders, the folders checked for being readable: a folder
        // that cannot be listed lists as empty, and would pass for one without histories.
        std::vector<std::pair<QString, QString>> found; // path, name
        std::vector<std::pair<QString, QString>> folders{{path, paths.size() > 1 ? path : QString()}};
        while (!folders.empty()) {
            const auto [folder, name] = folders.back();
            folders.pop_back();
            auto named = [&name](const QString& entry) {
                return name.isEmpty() ? entry : QDir::cleanPath(name + QLatin1Char('/') + entry);
            };
            if (DIR* d = ::opendir(QFile::encodeName(folder).constData())) {
                ::closedir(d);
            } else {
                const int error = errno;
                listing.errors << QStringLiteral("cannot read %1: %2")
                                      .arg(name.isEmpty() ? path : name, QString::fromLocal8Bit(std::strerror(error)));
                continue;
            }
            const QDir dir(folder);
            for (const QFileInfo& f : dir.entryInfoList(kHistoryPatterns, QDir::Files | QDir::NoDotAndDotDot))
                found.emplace_back(f.filePath(), named(f.fileName()));
            if (recursive)
                for (const QFileInfo& sub : dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks))
                    folders.emplace_back(sub.filePath(), named(sub.fileName()));
        }
        std::sort(found.begin(), found.end());
        for (const auto& [file, name] : found)
            take(file, name);
    }
    QHash<QString, int> uses; // how many files scanned each name would name
    for (const QString& name : listing.names)
        ++uses[name];
    for (const qsizetype i : given)
        if (uses.value(listing.names[i]) > 1)
            listing.names[i] = listing.files[i];
    return listing;
}

FileResult scanFile(const QString& path, const Settings& settings, const QLocale& locale)
{
    return readAndScan(path, QString(), settings, locale, {});
}

void scanFiles(const Listing& listing, const Settings& settings, const QLocale& locale,
               const std::function<bool(int index, FileResult result)>& done, int threads,
               const std::atomic<bool>* stop)
{
    const QStringList& paths = listing.files;
    if (paths.isEmpty())
        return;
    if (threads <= 0)
        threads = std::max(1, QThread::idealThreadCount());
    threads = std::min<qsizetype>(threads, paths.size());
    std::atomic<qsizetype> next{0};
    std::atomic<bool> stopped{false};
    std::mutex handing;
    const std::function<bool()> going = [&stopped, stop] {
        if (stop && *stop)
            stopped = true;
        return !stopped.load();
    };
    auto work = [&] {
        for (;;) {
            const qsizetype i = next.fetch_add(1);
            if (i >= paths.size() || !going())
                return;
            FileResult result;
            try {
                result = readAndScan(paths[i], listing.names.value(i), settings, locale, going);
            } catch (const std::exception& e) {
                result = FileResult{};
                result.path = paths[i];
                result.name = listing.names.value(i, paths[i]);
                result.error = QStringLiteral("cannot scan %1: %2").arg(result.name, QString::fromLocal8Bit(e.what()));
            }
            if (!going())
                return;
            const std::lock_guard<std::mutex> lock(handing);
            if (!stopped && !done(static_cast<int>(i), std::move(result)))
                stopped = true;
        }
    };
    std::vector<std::thread> workers;
    for (int t = 1; t < threads; ++t)
        workers.emplace_back(work);
    work();
    for (std::thread& w : workers)
        w.join();
}

QStringList header()
{
    return {QStringLiteral("Symbol"),       QStringLiteral("Date"),   QStringLiteral("Close"),
            QStringLiteral("Cluster Low"),  QStringLiteral("Cluster High"), QStringLiteral("Levels"),
            QStringLiteral("Legs"),         QStringLiteral("Touches"),      QStringLiteral("Distance %")};
}

QStringList header(const Settings& settings)
{
    QStringList out = header();
    if (acrossTimeframes(settings))
        out.insert(out.size() - 1, QStringLiteral("Timeframes"));
    return out;
}

bool acrossTimeframes(const Settings& settings)
{
    return settings.timeframes.size() > 1;
}

QString distanceText(double percent, const QString& decimalPoint)
{
    const QString text = core::money(percent, decimalPoint);
    return percent > 0 && text != core::money(0, decimalPoint) ? QLatin1Char('+') + text : text;
}

} // namespace zones::scan
