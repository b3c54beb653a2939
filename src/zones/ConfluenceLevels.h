#pragma once

#include "core/PageId.h"
#include "core/SheetRunner.h"
#include "zones/Confluence.h"

#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

// The levels the calculators' results give, named as the trader reads them, and the rows in
// which the price ladder lists their zones (zones/Confluence.h) and helixor-calc prints them.
// Both front ends name, find zones and write through here, so they list the same zones in the
// same words. A level's source is its page's swing (page and swing): each swing typed, each
// gap set of a 50% page, each leg of a history is evidence of its own.
namespace zones::confluence {

// The pages whose results are price levels.
enum class PricePage { UpTrend = 0, DownTrend = 1, GapUp = 2, GapDown = 3 };
constexpr int kPricePages = 4;
constexpr std::array<PricePage, kPricePages> kPricePageList{PricePage::UpTrend, PricePage::DownTrend,
                                                            PricePage::GapUp, PricePage::GapDown};

core::PageId pageId(PricePage page);
// "UpTrend", "DownTrend", "50%Up", "50%Down": the tab captions.
QString pageName(PricePage page);
const core::sheets::Sheet& sheetOf(PricePage page);

// One level: where it comes from and what it shows.
struct NamedLevel {
    QString name;  // "UpTrend .382 × 1.618", "UpTrend .382" (a bounce level), "50%Up Gap High"
    QString shown; // the text its label shows: "20.00"
    double value = 0;
    int page = 0;  // a PricePage, or for dates the source group (0 the ratio dates, k pivot k)
    QString label; // the window's label that shows it ("UT3862"); empty where there is none
    int result = -1; // which result of its page's sheet it is, where it is one
    int swing = 0;   // which swing of its page (the set it was typed into), with page its source
};

// The name of a result of a page's swing. The first swing of a page goes by the page's name,
// a later one by the page's name and its number: "50%Up #2 Gap High".
QString levelName(PricePage page, int swing, int result);

// A page run on prices as its boxes read them (entries in typed order; swing: which of the
// page's swings this is, for the levels' names): the levels its labels then show, lowest
// result first, a failed check that empties a result taking it away again; the dialogs of the
// checks that failed; and whether one of them stopped the run, after which the page shows no
// results. A text that is no number ends the run with core::CalcError, as on the page.
// Unnamed leaves the names empty, for a caller that names only the few levels it shows
// (levelName of the level's result).
enum class Naming { Named, Unnamed };
struct PageRun {
    std::vector<NamedLevel> levels;
    QStringList dialogs;
    bool stopped = false;
};
PageRun pageLevels(PricePage page, int swing, const std::vector<core::sheets::Entry>& entries,
                   const core::sheets::Formatting& formatting, Naming naming = Naming::Named);

// The price a label's text shows, or nothing for blanks and for anything else that is no
// price (a label not yet computed).
std::optional<double> shownPrice(const QString& text, const core::sheets::Formatting& formatting);

// The ladder's list and helixor-calc's rows: rank, lowest and highest level as shown, the
// middle price, the number of levels and of sources ("Pages": swings, legs), and the names of
// the levels, lowest first, separated by "; ". A level that its source shows for several
// results is named by all of them, joined by " = " ("UpTrend .236 × .236 = UpTrend .382 ×
// .382"): it is one level.
QStringList priceHeader();
std::vector<QStringList> priceRows(const std::vector<NamedLevel>& levels,
                                   const std::vector<Cluster>& clusters,
                                   const core::sheets::Formatting& formatting);
std::vector<Cluster> priceClusters(const std::vector<NamedLevel>& levels, const Tolerance& tolerance);

// Dates: the ratio dates go by "Ratio .618", the sequence dates by "Pivot 2 +55".
QString ratioDateName(int row);
QString sequenceDateName(int pivot, int column); // pivot 1 to 3
QStringList dateHeader();
std::vector<QStringList> dateRows(const std::vector<NamedLevel>& dates,
                                  const std::vector<Cluster>& clusters);
std::vector<Cluster> timeClusters(const std::vector<NamedLevel>& dates, int days);

} // namespace zones::confluence
