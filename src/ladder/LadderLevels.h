#pragma once

#include "toolkit/Page.h"
#include "zones/ConfluenceLevels.h"

#include <array>
#include <vector>

namespace ladder {

// The pages the ladder reads, as the window hands them over: the four price pages in the
// order of zones::confluence::PricePage, and the Dates page. A page that was never opened has
// no labels yet and gives nothing.
struct Pages {
    std::array<toolkit::Page*, zones::confluence::kPricePages> prices{};
    toolkit::Page* dates = nullptr;
};

// Reads the levels the pages' labels show now, through the pages' sheet sets: a label that
// shows blanks, or was never computed, gives no level; a label's price is the one its text
// shows.
class LevelReader {
public:
    explicit LevelReader(const Pages& pages) : pages_(pages) {}

    const Pages& pages() const { return pages_; }
    std::vector<zones::confluence::NamedLevel> prices(const core::sheets::Formatting& formatting);
    // The Dates page's ratio dates (group 0) and its three pivots' sequence dates (groups 1-3),
    // as day numbers, with the texts the labels show.
    std::vector<zones::confluence::NamedLevel> dates();

private:
    Pages pages_;
    // The price levels' names by page, set and result, made once.
    std::array<std::vector<std::vector<QString>>, zones::confluence::kPricePages> names_;
};

} // namespace ladder
