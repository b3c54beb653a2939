/*
 * Gathers named levels from two origins: the last swing legs of a price history, and the labels
 * the pages show now. The historyLegs functions cut the legs out of the swing points, and
 * legLevels runs each leg through a trend page's computation to get its levels. LevelReader walks
 * the sheet sets of the pages instead, and keeps level names and parsed prices between calls so
 * that an unchanged label is not parsed again.
 */
#include "ladder/LadderLevels.h"

#include "core/CalcError.h"
#include "core/Sheets.h"
#include "toolkit/SheetSet.h"

#include <algorithm>

namespace ladder {

namespace confluence = zones::confluence;

HistoryOnScreen historyLegs(const QString& symbol, const std::vector<bars::Bar>& bars, bars::swings::Threshold threshold,
                            int wanted)
{
    HistoryOnScreen history;
    history.symbol = symbol;
    history.threshold = threshold;
    // At least one leg is asked for, which also keeps a negative count from turning huge in the
    // unsigned cast below.
    history.wanted = std::max(wanted, 1);
    const std::vector<bars::swings::Point> points = bars::swings::findSwings(bars, threshold);
    // Neighbouring points bound a leg, so n points give n - 1 legs; with no points the unsigned
    // subtraction would wrap. Six points and three wanted legs start the loop at k = 2 and give
    // legs 2-3, 3-4 and 4-5, earliest first.
    const std::size_t available = points.empty() ? 0 : points.size() - 1;
    const std::size_t taken = std::min(available, static_cast<std::size_t>(history.wanted));
    if (taken > 0)
        for (std::size_t k = points.size() - 1 - taken; k + 1 < points.size(); ++k)
            history.legs.push_back({points[k], points[k + 1]});
    return history;
}

HistoryOnScreen historyLegs(const bars::History& file, const std::vector<bars::Timeframe>& timeframes,
                            bars::swings::Threshold threshold, int wanted)
{
    HistoryOnScreen history;
    history.symbol = file.symbol;
    history.threshold = threshold;
    const bars::Timeframe own = bars::ownTimeframe(file);
    int asked = 0;
    for (const bars::Timeframe& t : timeframes) {
        if (!bars::offers(own, t))
            continue;
        const HistoryOnScreen one = historyLegs(file.symbol, bars::resample(file, t).bars, threshold, wanted);
        history.legs.insert(history.legs.end(), one.legs.begin(), one.legs.end());
        // One timeframe per leg just added keeps the two lists parallel, which legLevels needs to
        // name legs by timeframe.
        history.legTimeframes.insert(history.legTimeframes.end(), one.legs.size(), t);
        // Only offered timeframes add to the total: three wanted legs in each of two offered
        // timeframes make 6, even if fewer were found.
        asked += one.wanted;
    }
    history.wanted = std::max(asked, 1);
    return history;
}

bool namesSymbol(const QString& note, const QString& symbol)
{
    const QString n = note.trimmed();
    // An empty note names nothing, not even an empty symbol.
    return !n.isEmpty() && n.compare(symbol.trimmed(), Qt::CaseInsensitive) == 0;
}

std::vector<confluence::NamedLevel> legLevels(const std::vector<bars::swings::Swing>& legs,
                                              const core::sheets::Formatting& formatting,
                                              const std::vector<bars::Timeframe>& timeframes)
{
    std::vector<confluence::NamedLevel> levels;
    // Without exactly one timeframe per leg, the legs are numbered straight through and named
    // without a timeframe.
    const bool named = timeframes.size() == legs.size() && !timeframes.empty();
    for (std::size_t k = 0; k < legs.size(); ++k) {
        const bars::swings::Swing& leg = legs[k];
        const confluence::PricePage page = leg.up() ? confluence::PricePage::UpTrend : confluence::PricePage::DownTrend;
        // The prices go in as text in the order the leg ran: low then high going up, high then low
        // going down.
        const std::vector<core::sheets::Entry> entries{bars::swings::priceBoxText(leg.from.price, formatting.decimalPoint),
                                                       bars::swings::priceBoxText(leg.to.price, formatting.decimalPoint)};
        try {
            confluence::PageRun run = confluence::pageLevels(page, 0, entries, formatting);
            if (run.stopped)
                continue;
            // Counted in its timeframe: the first W leg is "W Leg 1" after any number of D legs.
            const std::size_t number = named ? std::size_t(std::count(timeframes.begin(),
                                                                      timeframes.begin() + std::ptrdiff_t(k) + 1,
                                                                      timeframes[k]))
                                             : k + 1;
            const QString prefix = named ? QStringLiteral("%1 Leg %2 ").arg(timeframes[k].name()).arg(number)
                                         : QStringLiteral("Leg %1 ").arg(number);
            for (confluence::NamedLevel& level : run.levels) {
                level.name.prepend(prefix);
                // Leg sources are numbered after the price pages, so no leg shares a source with a
                // page or another leg. k is the position in the input, so a skipped leg does not
                // renumber those after it.
                level.page = kLegLane + static_cast<int>(k);
                level.swing = 0;
                levels.push_back(std::move(level));
            }
        } catch (const core::CalcError&) {
            // A price beyond what the page computes: the leg gives no levels.
        }
    }
    return levels;
}

std::vector<PageSource> LevelReader::priceSources(const core::sheets::Formatting& formatting)
{
    std::vector<PageSource> sources;
    // The cached prices were parsed with the previous decimal separator, and the same text can
    // mean another price under a new one, so all of them are dropped.
    if (readPoint_ != formatting.decimalPoint) {
        for (auto& page : read_)
            page.clear();
        readPoint_ = formatting.decimalPoint;
    }
    for (int p = 0; p < confluence::kPricePages; ++p) {
        const toolkit::Page* page = pages_.prices[static_cast<std::size_t>(p)];
        if (!page)
            continue;
        const std::vector<const toolkit::SheetSet*> sets = page->sheetSets();
        auto& names = names_[static_cast<std::size_t>(p)];
        auto& read = read_[static_cast<std::size_t>(p)];
        // Continues after the sets already named, so sets that appear once a page is built get
        // their names on a later call. A set's label count must not grow after that, since
        // names[s][r] is indexed by label below.
        for (std::size_t s = names.size(); s < sets.size(); ++s) {
            names.emplace_back();
            for (std::size_t r = 0; r < sets[s]->labels().size(); ++r)
                names.back().push_back(confluence::levelName(static_cast<confluence::PricePage>(p),
                                                             static_cast<int>(s), static_cast<int>(r)));
        }
        for (std::size_t s = 0; s < sets.size(); ++s) {
            const toolkit::SheetSet& set = *sets[s];
            PageSource source;
            source.page = static_cast<confluence::PricePage>(p);
            source.set = static_cast<int>(s);
            source.completed = set.lastRunCompleted();
            if (set.note())
                source.note = set.note()->text().trimmed();
            if (read.size() <= s)
                read.resize(s + 1);
            read[s].resize(set.labels().size());
            for (std::size_t r = 0; r < set.labels().size(); ++r) {
                // The stored value only tells whether the label was computed; the price itself
                // comes from the shown text, with the rounding it has there.
                if (!set.value(static_cast<int>(r)))
                    continue;
                const QLabel* label = set.labels()[r];
                Read& seen = read[s][r];
                // An entry not read yet has a null text, which Qt compares equal to an empty one,
                // so the null test forces its first read.
                if (const QString text = label->text(); text != seen.text || seen.text.isNull()) {
                    seen.text = text;
                    seen.price = confluence::shownPrice(text, formatting);
                }
                if (seen.price)
                    source.levels.push_back({names[s][r], seen.text, *seen.price, p, label->objectName(),
                                             static_cast<int>(r), static_cast<int>(s)});
            }
            // A set whose last run did not complete still passes with the levels it shows; its
            // completed flag lets the caller decide.
            if (!source.levels.empty())
                sources.push_back(std::move(source));
        }
    }
    return sources;
}

std::vector<confluence::NamedLevel> LevelReader::dates()
{
    std::vector<confluence::NamedLevel> dates;
    if (!pages_.dates)
        return dates;
    int pivot = 0;
    for (const toolkit::SheetSet* set : pages_.dates->sheetSets()) {
        // The ratio set is recognised by the address of its sheet, not by its position. Only the
        // other sets advance the pivot count, so they become groups 1, 2, 3 in page order wherever
        // the ratio set stands.
        const bool byRatio = &set->sheet() == &core::sheets::datesByRatio();
        const int group = byRatio ? 0 : ++pivot;
        for (std::size_t r = 0; r < set->labels().size(); ++r) {
            const auto day = set->value(static_cast<int>(r));
            const QLabel* label = set->labels()[r];
            if (!day || label->text().trimmed().isEmpty())
                continue; // a date no calendar holds shows nothing
            const int index = static_cast<int>(r);
            dates.push_back({byRatio ? confluence::ratioDateName(index) : confluence::sequenceDateName(group, index),
                             label->text(), *day, group, label->objectName()});
        }
    }
    return dates;
}

} // namespace ladder
