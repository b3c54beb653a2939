#include "chart/DateAxis.h"

#include <QDate>
#include <QTime>
#include <algorithm>
#include <cmath>

namespace chart {
namespace {

constexpr qint64 kDay = 86400;

enum class Kind { Hour, Day, Week, Month, Year };

struct Unit {
    Kind kind;
    int count;       // hours, months or years per period
    const char* name;
    double seconds;  // about how long a period lasts, to skip units far too fine
};

// Finest first.
const Unit kUnits[] = {
    {Kind::Hour, 1, "hours", 3600},
    {Kind::Hour, 3, "3 hours", 3 * 3600},
    {Kind::Hour, 6, "6 hours", 6 * 3600},
    {Kind::Day, 1, "days", kDay},
    {Kind::Week, 1, "weeks", 7 * kDay},
    {Kind::Month, 1, "months", 30.4 * kDay},
    {Kind::Month, 3, "quarters", 91.3 * kDay},
    {Kind::Year, 1, "years", 365.25 * kDay},
    {Kind::Year, 2, "2 years", 2 * 365.25 * kDay},
    {Kind::Year, 5, "5 years", 5 * 365.25 * kDay},
    {Kind::Year, 10, "10 years", 10 * 365.25 * kDay},
    {Kind::Year, 25, "25 years", 25 * 365.25 * kDay},
    {Kind::Year, 100, "100 years", 100 * 365.25 * kDay},
};

qint64 dayStart(const QDate& d) { return d.toJulianDay() * kDay; }

QDate dateOf(qint64 t) { return QDate::fromJulianDay(t / kDay); }
int secondsOf(qint64 t) { return int(t % kDay); }

// The times of the slots on the axis: the bars', then those the calendar goes on with.
struct Times {
    const std::vector<bars::Bar>& bars;
    const std::vector<qint64>& after;
    qint64 operator[](std::size_t i) const { return i < bars.size() ? bars[i].time : after[i - bars.size()]; }
    std::size_t size() const { return bars.size() + after.size(); }
    // The first slot in [from, to) at or after t.
    std::size_t lowerBound(std::size_t from, std::size_t to, qint64 t) const
    {
        while (from < to) {
            const std::size_t mid = from + (to - from) / 2;
            if ((*this)[mid] < t)
                from = mid + 1;
            else
                to = mid;
        }
        return from;
    }
};

// The start of the period holding time t.
qint64 periodStart(const Unit& u, qint64 t)
{
    const QDate d = QDate::fromJulianDay(t / kDay);
    switch (u.kind) {
    case Kind::Hour: {
        const qint64 span = 3600 * qint64(u.count);
        return t / kDay * kDay + (t % kDay) / span * span;
    }
    case Kind::Day:
        return dayStart(d);
    case Kind::Week:
        return dayStart(d.addDays(1 - d.dayOfWeek())); // Mondays
    case Kind::Month:
        return dayStart(QDate(d.year(), (d.month() - 1) / u.count * u.count + 1, 1));
    case Kind::Year: {
        const int y = d.year();
        const int start = int(std::floor(double(y) / u.count)) * u.count;
        return dayStart(QDate(start == 0 ? 1 : start, 1, 1));
    }
    }
    return t;
}

// The start of the period after the one that starts at `start`.
qint64 nextPeriod(const Unit& u, qint64 start)
{
    const QDate d = QDate::fromJulianDay(start / kDay);
    switch (u.kind) {
    case Kind::Hour:
        return start + 3600 * qint64(u.count);
    case Kind::Day:
        return start + kDay;
    case Kind::Week:
        return start + 7 * kDay;
    case Kind::Month:
        return dayStart(d.addMonths(u.count));
    case Kind::Year:
        return dayStart(d.addYears(u.count));
    }
    return start + kDay;
}

// The caption under the first bar of a period: what changed since the bar before it, named by
// the largest change (a new year by its number, a new month by its name).
QString caption(const Unit& u, qint64 bar, qint64 before, const QLocale& locale)
{
    const QDate d = dateOf(bar);
    const QDate p = dateOf(before);
    const QString year = QString::number(d.year());
    switch (u.kind) {
    case Kind::Hour:
        if (d != p)
            return QStringLiteral("%1 %2").arg(d.day()).arg(locale.monthName(d.month(), QLocale::ShortFormat));
        return locale.toString(QTime(0, 0).addSecs(secondsOf(bar)), QStringLiteral("HH:mm"));
    case Kind::Day:
        if (d.year() != p.year())
            return year;
        if (d.month() != p.month())
            return locale.monthName(d.month(), QLocale::ShortFormat);
        return QString::number(d.day());
    case Kind::Week:
        if (d.year() != p.year())
            return year;
        return QStringLiteral("%1 %2").arg(d.day()).arg(locale.monthName(d.month(), QLocale::ShortFormat));
    case Kind::Month:
        if (d.year() != p.year())
            return year;
        return locale.monthName(d.month(), QLocale::ShortFormat);
    case Kind::Year:
        return year;
    }
    return year;
}

// Whether the caption under the first bar of a period names its year.
bool namesYear(const Unit& u, qint64 bar, qint64 before)
{
    return u.kind == Kind::Year || (u.kind != Kind::Hour && dateOf(bar).year() != dateOf(before).year());
}

// The caption that names the year as well, for a view within one year: "3 Jun 2002",
// "Jun 2002", "3 Jun 2002 10:00".
QString captionWithYear(const Unit& u, qint64 bar, qint64 before, const QLocale& locale)
{
    if (namesYear(u, bar, before))
        return caption(u, bar, before, locale);
    const QDate d = dateOf(bar);
    const QString month = locale.monthName(d.month(), QLocale::ShortFormat);
    switch (u.kind) {
    case Kind::Hour:
        if (d != dateOf(before))
            return QStringLiteral("%1 %2 %3").arg(d.day()).arg(month).arg(d.year());
        return QStringLiteral("%1 %2 %3 %4").arg(d.day()).arg(month).arg(d.year())
            .arg(locale.toString(QTime(0, 0).addSecs(secondsOf(bar)), QStringLiteral("HH:mm")));
    case Kind::Day:
        if (d.month() != dateOf(before).month())
            return QStringLiteral("%1 %2").arg(month).arg(d.year());
        return QStringLiteral("%1 %2 %3").arg(d.day()).arg(month).arg(d.year());
    case Kind::Week:
        return QStringLiteral("%1 %2 %3").arg(d.day()).arg(month).arg(d.year());
    case Kind::Month:
        return QStringLiteral("%1 %2").arg(month).arg(d.year());
    case Kind::Year:
        break;
    }
    return QString::number(d.year());
}

// Where each period of the unit begins among the bars in view, at most `limit` of them.
// False when there would be more.
bool periodStarts(const Times& times, const BarPlacement& at, const Unit& u,
                  std::size_t limit, std::vector<std::size_t>& starts)
{
    starts.clear();
    qint64 boundary = periodStart(u, times[at.first]);
    std::size_t from = at.first;
    while (true) {
        const std::size_t i = times.lowerBound(from, at.last, boundary);
        if (i == at.last)
            return true;
        // The first bar of the history, or of the view when the bar before shares its period,
        // begins nothing that can be seen.
        if (i > 0 && times[i - 1] < boundary) {
            if (starts.size() == limit)
                return false;
            starts.push_back(i);
        }
        boundary = nextPeriod(u, periodStart(u, times[i]));
        from = i + 1;
        if (from >= at.last)
            return true;
    }
}

} // namespace

DateAxis dateAxis(const std::vector<bars::Bar>& bars, const BarPlacement& at, bool intraday,
                  double minX, double maxX, const std::function<double(const QString&)>& captionWidth,
                  const QLocale& locale, double gap, const std::vector<qint64>& after)
{
    DateAxis axis;
    const Times times{bars, after};
    if (at.first >= at.last || at.last > times.size() || !(maxX > minX))
        return axis;
    const double room = maxX - minX;
    const double narrowest = captionWidth(QStringLiteral("00")) + gap;
    const std::size_t limit = std::size_t(room / narrowest) + 1;
    const double span = double(times[at.last - 1] - times[at.first]);
    std::vector<std::size_t> starts;
    for (const Unit& u : kUnits) {
        if (u.kind == Kind::Hour && !intraday)
            continue;
        // Far too many periods for the room, even if markets were shut for three quarters of it.
        const bool last = &u == &kUnits[std::size(kUnits) - 1];
        if (!last && span / u.seconds > 4.0 * double(limit))
            continue;
        if (!periodStarts(times, at, u, limit, starts) && !last)
            continue;
        std::vector<DateTick> ticks;
        ticks.reserve(starts.size());
        for (std::size_t i : starts) {
            QString text = caption(u, times[i], times[i - 1], locale);
            const double w = captionWidth(text);
            ticks.push_back({i, at.x(i), std::move(text), w});
        }
        // The unit fits when neighbours clear each other nearly everywhere (a holiday may
        // bring two closer); those that do not are left out below.
        std::size_t crowded = 0;
        for (std::size_t k = 1; k < ticks.size(); ++k)
            if (ticks[k].x - ticks[k - 1].x < (ticks[k].width + ticks[k - 1].width) / 2 + gap)
                ++crowded;
        if (crowded * 10 > ticks.size() && !last)
            continue;
        axis.unit = QLatin1String(u.name);
        double freeFrom = minX;
        bool yearNamed = false;
        for (DateTick& t : ticks) {
            const double left = t.x - t.width / 2;
            if (left < freeFrom || t.x + t.width / 2 > maxX)
                continue;
            freeFrom = t.x + t.width / 2 + gap;
            yearNamed = yearNamed || namesYear(u, times[t.bar], times[t.bar - 1]);
            axis.ticks.push_back(std::move(t));
        }
        // Zoomed into part of a year, which no caption names: the first caption with room for
        // it on the axis names the year as well, the captions it would cover left out.
        for (std::size_t k = 0; !yearNamed && k < axis.ticks.size(); ++k) {
            DateTick t = axis.ticks[k];
            t.caption = captionWithYear(u, times[t.bar], times[t.bar - 1], locale);
            t.width = captionWidth(t.caption);
            const double left = t.x - t.width / 2, right = t.x + t.width / 2;
            if (left < minX || right > maxX)
                continue;
            std::vector<DateTick> kept;
            for (std::size_t n = 0; n < axis.ticks.size(); ++n) {
                const DateTick& o = axis.ticks[n];
                if (n == k)
                    kept.push_back(t);
                else if (o.x + o.width / 2 + gap <= left || o.x - o.width / 2 >= right + gap)
                    kept.push_back(o);
            }
            axis.ticks = std::move(kept);
            yearNamed = true;
        }
        return axis;
    }
    return axis;
}

} // namespace chart
