/*
 * Runs a calculator page on typed entries, reads the prices back from the texts its labels would
 * show, and turns the zones found among them into rows of text. pageLevels gathers the named
 * levels, priceClusters and timeClusters strip them to price and source for the zone search, and
 * priceRows and dateRows write the result. A Cluster holds only indices, so the rows must be built
 * from the same vector, in the same order, that the clusters were found in.
 */
#include "zones/ConfluenceLevels.h"

#include "core/NumberFormat.h"
#include "core/PivotDates.h"
#include "core/PriceDecimals.h"
#include "core/PriceText.h"
#include "core/Projection.h"
#include "core/Sheets.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace zones::confluence {
namespace {

// The levels for the zone rule, each counting for its source: its page's swing.
std::vector<Level> plain(const std::vector<NamedLevel>& levels)
{
    // Page and swing as one number where both are small (as they are), else numbered apart.
    int pages = 0, swings = 0;
    // Both numbers below 2^15 keep page * swings + swing below 2^30, well inside an int. One
    // negative or larger value sends the whole list to the map instead, so the two numberings
    // never mix.
    bool small = true;
    for (const NamedLevel& l : levels) {
        small = small && l.page >= 0 && l.swing >= 0 && l.page < (1 << 15) && l.swing < (1 << 15);
        pages = std::max(pages, l.page + 1);
        swings = std::max(swings, l.swing + 1);
    }
    std::vector<Level> out;
    out.reserve(levels.size());
    if (small) {
        // Since swing < swings, no two (page, swing) pairs share a number: with swings = 3, page 2
        // swing 1 gives 7 and page 2 swing 2 gives 8. One Level goes out for each level in, which
        // keeps the indices in a Cluster valid for the named list.
        for (const NamedLevel& l : levels)
            out.push_back({l.value, l.page * swings + l.swing});
        return out;
    }
    std::map<std::pair<int, int>, int> sources;
    for (const NamedLevel& l : levels) {
        // The size is read before the insertion, so a new pair gets the next free number from 0;
        // for a pair already there emplace changes nothing and returns its old number.
        const auto source = sources.emplace(std::make_pair(l.page, l.swing), static_cast<int>(sources.size())).first;
        out.push_back({l.value, source->second});
    }
    return out;
}

// The names of a zone's levels, lowest first; a level its source shows for several results
// by all of them.
QString names(const std::vector<NamedLevel>& levels, const Cluster& c, bool wholeDays = false)
{
    // Has to match how the search merged the levels: same source and same price, where dates count
    // by their whole day because dateClusters floors them. Exact comparison of days with a
    // fraction would lose the names of dates merged into one.
    const auto same = [&](int a, int b) {
        const NamedLevel& x = levels[static_cast<std::size_t>(a)];
        const NamedLevel& y = levels[static_cast<std::size_t>(b)];
        return x.page == y.page && x.swing == y.swing
               && (wholeDays ? std::floor(x.value) == std::floor(y.value) : x.value == y.value);
    };
    QString out;
    for (int m : c.members) {
        if (!out.isEmpty())
            out += QStringLiteral("; ");
        out += levels[static_cast<std::size_t>(m)].name;
        for (int a : c.alike) // in the given order
            if (same(a, m))
                out += QStringLiteral(" = ") + levels[static_cast<std::size_t>(a)].name;
    }
    return out;
}

// The middle of a cluster is written with as many decimals as its levels show: two on pages
// at the standard two, five where they show a currency pair's five.
QString middleText(const std::vector<NamedLevel>& levels, const Cluster& c, const core::sheets::Formatting& formatting)
{
    int decimals = 0;
    for (int m : c.members)
        decimals = std::max(decimals, core::decimals::shownDecimals(levels[static_cast<std::size_t>(m)].shown,
                                                              formatting.decimalPoint));
    return core::price(c.middle(), decimals, formatting.decimalPoint);
}

// A run's results as the labels would show them after it.
class Shown : public core::sheets::Delivery {
public:
    // One slot for each result from the start, so results can arrive in any order and one never
    // delivered stays empty.
    explicit Shown(const core::sheets::Sheet& sheet) : texts(static_cast<std::size_t>(sheet.resultCount())) {}
    void result(int index, std::optional<double> value, const QString& text) override
    {
        // A result without a value is kept as an empty text, which shownPrice later reads as no
        // price, so it gives no level.
        texts[static_cast<std::size_t>(index)] = value ? text : QString();
    }
    void failed(const core::sheets::Check& check) override { dialogs << core::sheets::dialogText(check.dialog).message(); }
    void emptyResult(int index) override { texts[static_cast<std::size_t>(index)].clear(); }

    std::vector<QString> texts;
    QStringList dialogs;
};

} // namespace

PageRun pageLevels(PricePage page, int swing, const std::vector<core::sheets::Entry>& entries,
                   const core::sheets::Formatting& formatting, Naming naming)
{
    const core::sheets::Sheet& sheet = sheetOf(page);
    Shown shown(sheet);
    PageRun out;
    out.stopped = core::sheets::run(sheet, entries, formatting, shown) == core::sheets::Outcome::Stopped;
    // Taken over before the early return, so that a stopped run still hands back its dialogs,
    // though no levels.
    out.dialogs = std::move(shown.dialogs);
    if (out.stopped)
        return out;
    for (int r = 0; r < sheet.resultCount(); ++r) {
        const QString& text = shown.texts[static_cast<std::size_t>(r)];
        // The price comes from the shown text, not from the computed value: two results that
        // differ only beyond the shown decimals become equal prices and so one level of their
        // source.
        if (const auto price = shownPrice(text, formatting))
            out.levels.push_back({naming == Naming::Named ? levelName(page, swing, r) : QString(), text, *price,
                                  static_cast<int>(page), {}, r, swing});
    }
    return out;
}

core::PageId pageId(PricePage page)
{
    switch (page) {
    case PricePage::UpTrend: return core::PageId::UpTrend;
    case PricePage::DownTrend: return core::PageId::DownTrend;
    case PricePage::GapUp: return core::PageId::GapUp;
    // The last case leaves the switch for the return below it, which gives every path a value;
    // sheetOf is built the same way.
    case PricePage::GapDown: break;
    }
    return core::PageId::GapDown;
}

QString pageName(PricePage page)
{
    return tabCaption(pageId(page));
}

const core::sheets::Sheet& sheetOf(PricePage page)
{
    switch (page) {
    case PricePage::UpTrend: return core::sheets::trend(core::projection::Trend::Up);
    case PricePage::DownTrend: return core::sheets::trend(core::projection::Trend::Down);
    case PricePage::GapUp: return core::sheets::gap(core::gap::Direction::Up);
    case PricePage::GapDown: break;
    }
    return core::sheets::gap(core::gap::Direction::Down);
}

QString levelName(PricePage page, int swing, int result)
{
    QString name = pageName(page);
    if (swing > 0)
        name += QStringLiteral(" #%1").arg(swing + 1);
    const core::sheets::Sheet& sheet = sheetOf(page);
    // Swings beyond the sheet's sets wrap round: with two sets, swing 3 takes its captions from
    // set 1. The cast needs a swing that is not negative.
    const core::sheets::Set& set = sheet.sets[static_cast<std::size_t>(swing) % sheet.sets.size()];
    if (page == PricePage::UpTrend || page == PricePage::DownTrend) {
        // The grid's header row holds the retracement ratios (after "Retrace"), its rows below
        // the bounce row the projection ratios.
        const QStringList& header = set.layout.header;
        if (result < core::projection::kColumns)
            return name + QLatin1Char(' ') + header[1 + result];
        // After the first kColumns results the grid is numbered column by column, kRows to each:
        // result kColumns + kRows is column 1, row 0, named by header[2] and rows[1].
        const int column = (result - core::projection::kColumns) / core::projection::kRows;
        const int row = (result - core::projection::kColumns) % core::projection::kRows;
        return name + QLatin1Char(' ') + header[1 + column] + QStringLiteral(" × ")
               + set.layout.rows[static_cast<std::size_t>(1 + row)].caption;
    }
    return name + QLatin1Char(' ') + set.results[static_cast<std::size_t>(result)].caption;
}

namespace {

// A label's usual text, digits with the decimal separator and perhaps a minus: its digits as
// a whole number over a power of ten, both exact in a long double, whose quotient is the
// correctly rounded long double that a full reading gives too. Nothing for any other text.
std::optional<long double> plainDecimal(const QString& text, const QString& point)
{
    const qsizetype n = text.size();
    qsizetype i = 0;
    const bool negative = n > 0 && text[0] == QLatin1Char('-');
    if (negative)
        ++i;
    unsigned long long digits = 0;
    int count = 0, decimals = -1;
    for (; i < n; ++i) {
        const QChar c = text[i];
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            // Eighteen digits stay below 10^18, which an unsigned long long holds without
            // overflow. Leading zeros count too; a longer text is left to the full reading.
            if (++count > 18)
                return std::nullopt;
            digits = digits * 10 + static_cast<unsigned>(c.unicode() - '0');
            if (decimals >= 0)
                ++decimals;
        } else if (decimals < 0 && !point.isEmpty() && QStringView(text).mid(i).startsWith(point)) {
            // Counting decimals starts here, and a second separator fails the test above. The
            // separator may be longer than one character; the loop's own ++i steps over its last
            // one.
            decimals = 0;
            i += point.size() - 1;
        } else {
            return std::nullopt;
        }
    }
    // A lone minus or separator gets this far without a digit and is no number.
    if (count == 0)
        return std::nullopt;
    // "20.05" arrives as digits 2005 with 2 decimals, so it is divided by 100; without a separator
    // decimals is still -1 and the scale stays 1.
    long double scale = 1;
    for (int k = 0; k < std::max(decimals, 0); ++k)
        scale *= 10;
    const long double value = static_cast<long double>(digits) / scale;
    return negative ? -value : value;
}

} // namespace

std::optional<double> shownPrice(const QString& text, const core::sheets::Formatting& formatting)
{
    // The quick reading settles the usual label; what it declines is not yet rejected but goes on
    // to the full parser below.
    if (const std::optional<long double> plain = plainDecimal(text, formatting.decimalPoint))
        return static_cast<double>(*plain);
    if (text.trimmed().isEmpty())
        return std::nullopt;
    const std::optional<long double> v = core::parseExtended(text, formatting.decimalPoint);
    // Tested after narrowing, since a long double can hold a finite value that becomes infinite as
    // a double.
    if (!v || !std::isfinite(static_cast<double>(*v)))
        return std::nullopt;
    return static_cast<double>(*v);
}

QStringList priceHeader()
{
    // The captions stand in the order in which priceRows fills its cells; a column changed in one
    // must change in the other.
    return {QStringLiteral("Cluster"), QStringLiteral("Low"),    QStringLiteral("High"),
            QStringLiteral("Middle"),  QStringLiteral("Levels"), QStringLiteral("Pages"),
            QStringLiteral("Ratios")};
}

std::vector<Cluster> priceClusters(const std::vector<NamedLevel>& levels, const Tolerance& tolerance)
{
    return clusters(plain(levels), tolerance);
}

std::vector<QStringList> priceRows(const std::vector<NamedLevel>& levels,
                                   const std::vector<Cluster>& clusters,
                                   const core::sheets::Formatting& formatting)
{
    std::vector<QStringList> rows;
    int rank = 0;
    for (const Cluster& c : clusters) {
        // front() and back() are the lowest and highest level because members are sorted by price,
        // and they exist because a zone has at least two. The rank is just the place in the list,
        // so the clusters must come in the order they were found.
        rows.push_back({QString::number(++rank),
                        levels[static_cast<std::size_t>(c.members.front())].shown,
                        levels[static_cast<std::size_t>(c.members.back())].shown,
                        middleText(levels, c, formatting), QString::number(c.count()),
                        QString::number(c.pages), names(levels, c)});
    }
    return rows;
}

QString ratioDateName(int row)
{
    return QStringLiteral("Ratio ") + core::sheets::datesByRatio().sets[0].results[static_cast<std::size_t>(row)].caption;
}

QString sequenceDateName(int pivot, int column)
{
    return QStringLiteral("Pivot %1 +%2").arg(pivot).arg(core::pivotdates::kDayCount[static_cast<std::size_t>(column)]);
}

QStringList dateHeader()
{
    return {QStringLiteral("Cluster"), QStringLiteral("From"), QStringLiteral("To"),
            QStringLiteral("Dates"), QStringLiteral("Sources")};
}

std::vector<Cluster> timeClusters(const std::vector<NamedLevel>& dates, int days)
{
    // The values go in with their time of day; dateClusters drops it on its own copy, so the dates
    // here keep theirs.
    return dateClusters(plain(dates), days);
}

std::vector<QStringList> dateRows(const std::vector<NamedLevel>& dates,
                                  const std::vector<Cluster>& clusters)
{
    std::vector<QStringList> rows;
    int rank = 0;
    for (const Cluster& c : clusters)
        rows.push_back({QString::number(++rank), dates[static_cast<std::size_t>(c.members.front())].shown,
                        dates[static_cast<std::size_t>(c.members.back())].shown,
                        QString::number(c.count()), names(dates, c, true)});
    return rows;
}

} // namespace zones::confluence
