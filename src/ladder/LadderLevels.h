#pragma once

#include "bars/Bar.h"
#include "bars/Swings.h"
#include "bars/Timeframe.h"
#include "toolkit/Page.h"
#include "zones/ConfluenceLevels.h"

#include <QString>
#include <array>
#include <optional>
#include <vector>

namespace ladder {

// The pages the ladder reads, as the window hands them over: the four price pages in the
// order of zones::confluence::PricePage, and the Dates page. A page that was never opened has
// no labels yet and gives nothing.
struct Pages {
    std::array<toolkit::Page*, zones::confluence::kPricePages> prices{};
    toolkit::Page* dates = nullptr;
};

// One set of a price page as the ladder finds it: each set is a swing of its own, a source
// of the zone rule (zones/Confluence.h).
struct PageSource {
    zones::confluence::PricePage page = zones::confluence::PricePage::UpTrend;
    int set = 0;
    QString note;       // what its note box names, blanks around it dropped
    bool completed = false; // its last run wrote all its results (no check stopped it, no fault)
    // The levels its labels show now, each counting for its page and set; empty for a set that
    // never computed. A set whose last run did not complete keeps the labels of an earlier one,
    // which the ladder leaves out.
    std::vector<zones::confluence::NamedLevel> levels;
};

// The history on screen, as the prices window shows it: the ladder takes its last legs as
// sources, and the pages whose note box names its symbol.
struct HistoryOnScreen {
    QString symbol;
    // Its last legs as the watchlist scan takes them (zones/Scan.h): the swing points at the
    // scan's threshold, the last `wanted` legs (fewer where the history has fewer), earliest
    // first.
    std::vector<bars::swings::Swing> legs;
    // Each leg's timeframe where the legs of several were taken, parallel to `legs`.
    std::vector<bars::Timeframe> legTimeframes;
    int wanted = 3; // legs asked for, of every timeframe together
    bars::swings::Threshold threshold; // 5 %
    // The sets a swing chosen on this history's chart filled: they belong to it even with an
    // empty note box.
    std::vector<std::pair<zones::confluence::PricePage, int>> filled;
};

// The history's last legs by the scan's rule.
HistoryOnScreen historyLegs(const QString& symbol, const std::vector<bars::Bar>& bars, bars::swings::Threshold threshold,
                            int wanted);

// The legs of several timeframes of a file's history at once (bars/Timeframe.h), as the
// watchlist scan takes them: each timeframe's last `wanted` legs, in the order given, each leg
// a source of its own. A timeframe the file does not offer gives none.
HistoryOnScreen historyLegs(const bars::History& file, const std::vector<bars::Timeframe>& timeframes,
                            bars::swings::Threshold threshold, int wanted);

// Whether a note box names the symbol: the same letters, case and blanks around them aside.
bool namesSymbol(const QString& note, const QString& symbol);

// The levels of a history's legs, each leg a source of its own: an upward leg's on the
// UpTrend page (its Low then its High), a downward leg's on the DownTrend page, typed as an
// input box reads the prices and shown as the labels would show them (what the scan and
// `helixor-calc confluence` compute on the same legs). They are drawn in the ladder's leg lane
// (kLegLane), leg k (0 the earliest) counting as source kLegLane + k, and named "Leg 2 UpTrend
// .618". A leg whose page cannot compute it gives nothing. With the legs' timeframes given,
// the legs are counted in each timeframe and named with it: "W Leg 2 UpTrend .618".
constexpr int kLegLane = zones::confluence::kPricePages;
std::vector<zones::confluence::NamedLevel> legLevels(const std::vector<bars::swings::Swing>& legs,
                                                     const core::sheets::Formatting& formatting,
                                                     const std::vector<bars::Timeframe>& timeframes = {});

// Reads the levels the pages' labels show now, through the pages' sheet sets: a label that
// shows blanks, or was never computed, gives no level; a label's price is the one its text
// shows.
class LevelReader {
public:
    explicit LevelReader(const Pages& pages) : pages_(pages) {}

    const Pages& pages() const { return pages_; }
    // Every set of the price pages that shows levels, page by page and set by set.
    std::vector<PageSource> priceSources(const core::sheets::Formatting& formatting);
    // The Dates page's ratio dates (group 0) and its three pivots' sequence dates (groups 1-3),
    // as day numbers, with the texts the labels show.
    std::vector<zones::confluence::NamedLevel> dates();

private:
    Pages pages_;
    // The price levels' names by page, set and result, made once.
    std::array<std::vector<std::vector<QString>>, zones::confluence::kPricePages> names_;
    // The price each label's text showed when it was last read, by page, set and result: a
    // press rewrites every label, but a label of another page reads as it did.
    struct Read {
        QString text;
        std::optional<double> price;
    };
    std::array<std::vector<std::vector<Read>>, zones::confluence::kPricePages> read_;
    QString readPoint_; // the decimal separator they were read with
};

} // namespace ladder
