#include "ladder/LadderLevels.h"

#include "core/Sheets.h"
#include "toolkit/SheetSet.h"

namespace ladder {

namespace confluence = zones::confluence;

std::vector<confluence::NamedLevel> LevelReader::prices(const core::sheets::Formatting& formatting)
{
    std::vector<confluence::NamedLevel> levels;
    for (int p = 0; p < confluence::kPricePages; ++p) {
        const toolkit::Page* page = pages_.prices[static_cast<std::size_t>(p)];
        if (!page)
            continue;
        const std::vector<const toolkit::SheetSet*> sets = page->sheetSets();
        auto& names = names_[static_cast<std::size_t>(p)];
        for (std::size_t s = names.size(); s < sets.size(); ++s) {
            names.emplace_back();
            for (std::size_t r = 0; r < sets[s]->labels().size(); ++r)
                names.back().push_back(confluence::levelName(static_cast<confluence::PricePage>(p),
                                                             static_cast<int>(s), static_cast<int>(r)));
        }
        for (std::size_t s = 0; s < sets.size(); ++s) {
            const toolkit::SheetSet& set = *sets[s];
            for (std::size_t r = 0; r < set.labels().size(); ++r) {
                if (!set.value(static_cast<int>(r)))
                    continue;
                const QLabel* label = set.labels()[r];
                const QString text = label->text();
                if (const auto price = confluence::shownPrice(text, formatting))
                    levels.push_back({names[s][r], text, *price, p, label->objectName()});
            }
        }
    }
    return levels;
}

std::vector<confluence::NamedLevel> LevelReader::dates()
{
    std::vector<confluence::NamedLevel> dates;
    if (!pages_.dates)
        return dates;
    int pivot = 0;
    for (const toolkit::SheetSet* set : pages_.dates->sheetSets()) {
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
