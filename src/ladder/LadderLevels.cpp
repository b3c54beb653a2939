#include "ladder/LadderLevels.h"

#include "core/Sheets.h"
#include "toolkit/SheetSet.h"

namespace ladder {

namespace confluence = core::confluence;

const LevelReader::Found& LevelReader::labelsOf(toolkit::Page* page, const core::sheets::Sheet& sheet,
                                                Found& found)
{
    if (!found.sets.empty() || !page || !page->isBuilt())
        return found;
    for (const core::sheets::Set& set : sheet.sets) {
        std::vector<QLabel*> labels;
        for (const core::sheets::Label& result : set.results)
            labels.push_back(page->findChild<QLabel*>(result.name));
        found.sets.push_back(std::move(labels));
    }
    return found;
}

std::vector<confluence::NamedLevel> LevelReader::prices(const core::sheets::Formatting& formatting)
{
    std::vector<confluence::NamedLevel> levels;
    for (int p = 0; p < confluence::kPricePages; ++p) {
        const auto page = static_cast<confluence::PricePage>(p);
        const Found& found = labelsOf(pages_.prices[static_cast<std::size_t>(p)],
                                      confluence::sheetOf(page), priceLabels_[static_cast<std::size_t>(p)]);
        Found& names = priceLabels_[static_cast<std::size_t>(p)];
        if (names.names.size() != found.sets.size()) {
            names.names.clear();
            for (std::size_t s = 0; s < found.sets.size(); ++s) {
                names.names.emplace_back();
                for (std::size_t r = 0; r < found.sets[s].size(); ++r)
                    names.names.back().push_back(confluence::levelName(page, static_cast<int>(s), static_cast<int>(r)));
            }
        }
        for (std::size_t s = 0; s < found.sets.size(); ++s) {
            const std::vector<QLabel*>& labels = found.sets[s];
            for (std::size_t r = 0; r < labels.size(); ++r) {
                const QLabel* label = labels[r];
                if (!label || !toolkit::resultValue(label))
                    continue;
                const QString text = label->text();
                if (const auto price = confluence::shownPrice(text, formatting))
                    levels.push_back({names.names[s][r], text, *price, p, label->objectName()});
            }
        }
    }
    return levels;
}

std::vector<confluence::NamedLevel> LevelReader::dates()
{
    std::vector<confluence::NamedLevel> dates;
    auto add = [&](const QLabel* label, int group, const QString& name) {
        if (!label)
            return;
        const auto day = toolkit::resultValue(label);
        if (day && !label->text().trimmed().isEmpty())
            dates.push_back({name, label->text(), *day, group, label->objectName()});
    };
    const Found& ratio = labelsOf(pages_.dates, core::sheets::datesByRatio(), ratioLabels_);
    for (const std::vector<QLabel*>& labels : ratio.sets)
        for (std::size_t r = 0; r < labels.size(); ++r)
            add(labels[r], 0, confluence::ratioDateName(static_cast<int>(r)));
    const Found& sequence = labelsOf(pages_.dates, core::sheets::datesBySequence(), sequenceLabels_);
    for (std::size_t s = 0; s < sequence.sets.size(); ++s)
        for (std::size_t c = 0; c < sequence.sets[s].size(); ++c)
            add(sequence.sets[s][c], static_cast<int>(s) + 1,
                confluence::sequenceDateName(static_cast<int>(s) + 1, static_cast<int>(c)));
    return dates;
}

} // namespace ladder
