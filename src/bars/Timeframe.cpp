/*
 * Tells how long a history's bars are and builds coarser bars from them. Times are seconds whose
 * whole days are Julian day numbers, so buckets come from floor division, and only months go
 * through the calendar. resample() compares the wanted timeframe with ownTimeframe(), then feeds
 * the bars to a Resampler, which asks bucketStart() and bucketEnd() once for each bucket it opens.
 * OwnTimeframe and Resampler both take bars one at a time in rising time, and a Resampler needs a
 * closing finish().
 */
#include "bars/Timeframe.h"

#include <QDate>
#include <algorithm>
#include <unordered_map>
#include <utility>

namespace bars {
namespace {

constexpr qint64 kDay = 86400;

// Floor division, for times before the Julian epoch as after it.
qint64 floorDiv(qint64 a, qint64 b)
{
    // C++ division rounds toward zero: −1 / 86400 is 0, which would put the second before the
    // epoch on day 0. The remainder and the differing signs correct it to day −1.
    const qint64 q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

} // namespace

QString Timeframe::name() const
{
    switch (unit_) {
    case Unit::Day: return QStringLiteral("D");
    case Unit::Week: return QStringLiteral("W");
    case Unit::Month: return QStringLiteral("M");
    case Unit::Seconds: break;
    }
    // The largest unit that divides the length names it: 7200 is "2h", 5400 is "90m" and 90 is
    // "90s".
    if (length_ % 3600 == 0)
        return QString::number(length_ / 3600) + QLatin1Char('h');
    if (length_ % 60 == 0)
        return QString::number(length_ / 60) + QLatin1Char('m');
    return QString::number(length_) + QLatin1Char('s');
}

const std::vector<Timeframe>& namedTimeframes()
{
    static const std::vector<Timeframe> named{Timeframe::minutes(5), Timeframe::minutes(15), Timeframe::minutes(60),
                                              Timeframe::minutes(240), Timeframe::day(), Timeframe::week(),
                                              Timeframe::month()};
    // The order, finest first, is a rule: offeredTimeframes() copies from this list without
    // sorting.
    return named;
}

std::optional<Timeframe> parseTimeframe(QStringView text)
{
    text = text.trimmed();
    for (const Timeframe& t : namedTimeframes()) {
        // Only the spelling name() gives is matched, so 60 minutes reads as "1h" and not as "60m".
        const QString name = t.name();
        // D, W and h in either case; m (minutes) and M (the month) only as written.
        const bool caseFree = t.unit() == Timeframe::Unit::Day || t.unit() == Timeframe::Unit::Week
            || (t.intraday() && name.endsWith(QLatin1Char('h')));
        if (text.compare(name, caseFree ? Qt::CaseInsensitive : Qt::CaseSensitive) == 0)
            return t;
    }
    return std::nullopt;
}

std::optional<std::vector<Timeframe>> parseTimeframes(QStringView text)
{
    std::vector<Timeframe> out;
    for (QStringView part : text.split(QLatin1Char(','))) {
        const auto t = parseTimeframe(part);
        // An empty part matches no name, so "D,,W" and "D," are refused as a whole.
        if (!t || std::find(out.begin(), out.end(), *t) != out.end())
            return std::nullopt;
        out.push_back(*t);
    }
    if (out.empty())
        return std::nullopt;
    return out;
}

void OwnTimeframe::add(const Bar& bar)
{
    // Bars past the probe are counted but leave no gaps behind, which bounds the memory for a file
    // of any length.
    if (bars_++ >= kProbeBars)
        return;
    if (bars_ > 1) {
        // A gap across midnight is left out, since the night's pause says nothing about the bar
        // length, and so is a repeated time with its gap of 0.
        const qint64 gap = bar.time - lastTime_;
        if (gap > 0 && floorDiv(bar.time, kDay) == floorDiv(lastTime_, kDay))
            sameDayGaps_.push_back(gap);
        const qint64 days = floorDiv(bar.time, kDay) - floorDiv(lastTime_, kDay);
        if (days > 0)
            dayGaps_.push_back(days);
    }
    lastTime_ = bar.time;
}

Timeframe OwnTimeframe::result(bool withTimes) const
{
    // Intraday bars that never share a day have no such gaps; they fall through to the gaps in
    // days.
    if (withTimes && !sameDayGaps_.empty()) {
        std::unordered_map<qint64, std::size_t> counts;
        qint64 best = 0;
        std::size_t bestCount = 0;
        for (qint64 gap : sameDayGaps_) {
            const std::size_t n = ++counts[gap];
            // The most common gap; of two as common, the shorter.
            if (n > bestCount || (n == bestCount && gap < best)) {
                best = gap;
                bestCount = n;
            }
        }
        return best >= kDay ? Timeframe::day() : Timeframe::seconds(int(best));
    }
    if (dayGaps_.empty())
        return Timeframe::day();
    // nth_element reorders, so it works on a copy. With an even count the upper of the two middle
    // gaps is taken. Daily bars over a weekend give 1, 1, 1, 1, 3, whose middle is 1: D.
    std::vector<qint64> gaps = dayGaps_;
    auto middle = gaps.begin() + std::ptrdiff_t(gaps.size() / 2);
    std::nth_element(gaps.begin(), middle, gaps.end());
    if (*middle >= 20)
        return Timeframe::month();
    if (*middle >= 5)
        return Timeframe::week();
    return Timeframe::day();
}

Timeframe ownTimeframe(const History& history)
{
    OwnTimeframe own;
    for (std::size_t i = 0; i < history.bars.size() && i < OwnTimeframe::kProbeBars; ++i)
        own.add(history.bars[i]);
    return own.result(history.withTimes);
}

std::vector<Timeframe> offeredTimeframes(Timeframe own)
{
    std::vector<Timeframe> out{own};
    if (own.intraday()) {
        // For 30-minute bars (1800 s) 5m and 15m are too short, while 3600 and 14400 divide
        // evenly. The strict comparison keeps the file's own timeframe from being listed twice.
        for (const Timeframe& t : namedTimeframes())
            if (t.intraday() && t.length() > own.length() && t.length() % own.length() == 0)
                out.push_back(t);
        if (own.length() < kDay)
            out.push_back(Timeframe::day());
    } else if (own.unit() == Timeframe::Unit::Day) {
        out.push_back(Timeframe::week());
        out.push_back(Timeframe::month());
    } else if (own.unit() == Timeframe::Unit::Week) {
        out.push_back(Timeframe::month());
    }
    return out;
}

std::vector<Timeframe> offeredTimeframes(const History& history)
{
    return offeredTimeframes(ownTimeframe(history));
}

bool offers(Timeframe own, Timeframe wanted)
{
    const std::vector<Timeframe> offered = offeredTimeframes(own);
    return std::find(offered.begin(), offered.end(), wanted) != offered.end();
}

// The week's line takes the remainder twice so that it stays within 0 to 6 for negative days too:
// day 10 has remainder 3 and goes back to day 7, and day −1 has 6 and goes back to day −7.
qint64 bucketStart(qint64 time, Timeframe wanted)
{
    const qint64 day = floorDiv(time, kDay);
    switch (wanted.unit()) {
    case Timeframe::Unit::Seconds: return floorDiv(time, wanted.length()) * wanted.length();
    case Timeframe::Unit::Day: return day * kDay;
    // Julian day 0 is a Monday: a week starts on the days divisible by seven.
    case Timeframe::Unit::Week: return (day - ((day % 7) + 7) % 7) * kDay;
    case Timeframe::Unit::Month: {
        const QDate date = QDate::fromJulianDay(day);
        return QDate(date.year(), date.month(), 1).toJulianDay() * kDay;
    }
    }
    return time;
}

qint64 bucketEnd(qint64 time, Timeframe wanted)
{
    const qint64 start = bucketStart(time, wanted);
    if (wanted.unit() != Timeframe::Unit::Month)
        return start + wanted.length();
    // Months differ in length, so the end is the first day of the next month, not the start plus
    // the nominal 31 days. The start is a whole number of days, so the division is exact.
    return QDate::fromJulianDay(start / kDay).addMonths(1).toJulianDay() * kDay;
}

Resampler::Resampler(Timeframe wanted, std::function<void(const Bar&)> out)
    : wanted_(wanted), out_(std::move(out))
{
}

void Resampler::add(const Bar& b)
{
    // Only the bucket's end is compared, so a bar given out of order, with a time before the
    // bucket, would be merged into it.
    if (open_ && b.time < bucketEnd_) {
        bar_.high = std::max(bar_.high, b.high);
        bar_.low = std::min(bar_.low, b.low);
        bar_.close = b.close;
        bar_.volume += b.volume;
        return;
    }
    finish();
    // The copy brings the first bar's Open along; its time is then replaced by the bucket's start.
    bar_ = b;
    bar_.time = bucketStart(b.time, wanted_);
    bucketEnd_ = bucketEnd(b.time, wanted_);
    open_ = true;
}

void Resampler::finish()
{
    // Closing twice hands nothing on twice. The receiver gets a reference to bar_, which the next
    // bucket overwrites, so it has to copy what it keeps.
    if (open_)
        out_(bar_);
    open_ = false;
}

History resample(const History& history, Timeframe wanted)
{
    // Bars in their own timeframe keep the dates the file gave them: a weekly file dated on
    // Fridays is not moved to Mondays.
    if (wanted == ownTimeframe(history))
        return history;
    History out;
    out.symbol = history.symbol;
    out.withTimes = wanted.intraday();
    Resampler resampler(wanted, [&out](const Bar& bar) { out.bars.push_back(bar); });
    for (const Bar& bar : history.bars)
        resampler.add(bar);
    // Without this the last bucket would be missing, as no later bar comes to close it.
    resampler.finish();
    return out;
}

} // namespace bars
