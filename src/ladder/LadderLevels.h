#pragma once

#include "core/ConfluenceLevels.h"
#include "toolkit/Page.h"

#include <QLabel>
#include <array>
#include <vector>

namespace ladder {

// The pages the ladder reads, as the window hands them over: the four price pages in the
// order of core::confluence::PricePage, and the Dates page. A page that was never opened has
// no labels yet and gives nothing.
struct Pages {
    std::array<toolkit::Page*, core::confluence::kPricePages> prices{};
    toolkit::Page* dates = nullptr;
};

// Reads the levels the pages' labels show now, found by the names their sheets give them.
// A label that shows blanks, or was never computed, gives no level; a label's price is the one
// its text shows. Labels are looked up once per page, after it has made them.
class LevelReader {
public:
    explicit LevelReader(const Pages& pages) : pages_(pages) {}

    const Pages& pages() const { return pages_; }
    std::vector<core::confluence::NamedLevel> prices(const core::sheets::Formatting& formatting);
    // The Dates page's ratio dates (group 0) and its three pivots' sequence dates (groups 1-3),
    // as day numbers, with the texts the labels show.
    std::vector<core::confluence::NamedLevel> dates();

private:
    struct Found {
        std::vector<std::vector<QLabel*>> sets; // by set, by result; empty until the page is made
        std::vector<std::vector<QString>> names; // the levels' names, made once beside them
    };
    const Found& labelsOf(toolkit::Page* page, const core::sheets::Sheet& sheet, Found& found);

    Pages pages_;
    std::array<Found, core::confluence::kPricePages> priceLabels_;
    Found ratioLabels_;
    Found sequenceLabels_;
};

} // namespace ladder
