#pragma once

#include "bars/BarHistory.h"
#include "bars/Swings.h"
#include "bars/Timeframe.h"
#include "core/PriceDecimals.h"
#include "core/SheetRunner.h"
#include "zones/Confluence.h"
#include "zones/ConfluenceLevels.h"

#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <optional>
#include <vector>

// The watchlist scan: which of many bar histories stands, at its last close, on a zone where
// the levels of several of its recent swings meet.
//
// The rule, for one history, with threshold T (5 % unless set), L legs (3 unless set) and a
// zone tolerance (0.25 % unless set):
//   1. Its swing points at T by the zigzag rule (bars/Swings.h).
//   2. Its last L legs: a leg is two consecutive points, so the last one may end at the open,
//      provisional point. A history with fewer than L legs gets no zone, and its row says so.
//   3. Each leg's levels are those of its page, as if the trader had typed its two prices:
//      an upward leg Low → High on the UpTrend page (LOW then HIGH), a downward leg
//      High → Low on the DownTrend page (HIGH then LOW), each price as an input box reads it
//      (bars::swings::priceBoxText), the page's sheet run on them, and every level as its
//      label shows it (zones::confluence::pageLevels) — the path `helixor-calc confluence`
//      takes, so that a row equals confluence on the same legs by hand. The levels are
//      written at the decimals the window shows the history with: the history's quoting where
//      that is more than two, else two (or the count the trader chose).
//   4. The zones of all those levels by the zone rule (zones/Confluence.h); each leg is a
//      source, so a zone's "pages" are its legs: every zone holds the levels of two legs or
//      more and is no wider than the tolerance, and a leg's levels at one price are one level.
//   5. The zone of the row is the one nearest to the last close: its distance is 0 when the
//      close lies between the zone's lowest and highest level, else the gap from the close to
//      the nearer edge. Equal distances (within a billionth of the close's magnitude) go to the
//      zone with more levels, then with more legs, then to the one the zone rule took first. A
//      history whose legs' levels form no zone has none, and its row says so.
//   6. The distance is given in percent of the last close's magnitude, signed: + when the zone
//      lies above the close, − when below. A close of zero gives none unless it lies inside.
//   7. Its touches: how many bars after the last leg's end (the last swing point) and before
//      the last bar traded inside the zone (a bar's Low at or under the zone's highest level
//      and its High at or over the lowest). 0 is a fresh zone: the last bar is the first since
//      the swing to reach it, or none has yet; a zone touched many times is an old story.
//
// Timeframes (bars/Timeframe.h): with a timeframe set, steps 1 to 7 run on the history's bars
// in that timeframe (the weekly bars of a daily file). With several, each timeframe gives its
// own last L legs, each leg a source of its own, and the zone rule takes all their levels at
// once: a zone of a weekly and a daily leg is one where the two timeframes meet. A level's
// name then starts with its timeframe ("W UpTrend #2 .618"), the legs are counted on each
// timeframe (the W's UpTrend #1 and the D's are two legs), the row says too few swings when
// one timeframe has fewer than L legs, and the touches (step 7) are counted on the finest
// timeframe's bars. The row's bar (its date and close) is the file's last bar, and the levels'
// decimals the file's quoting, whatever the timeframes. A timeframe the file does not offer
// (1h of a daily file) gives no zone, and its row says so.
//
// Rows are ordered by the absolute distance (nearer first), then by more levels, more legs,
// and by symbol; rows without a zone come last, by symbol.
//
// How a file is scanned: its rows are followed as they arrive (bars::LoadOptions::stream), so
// that a watchlist of long intraday histories is scanned without holding them. Each bar moves
// the zigzag on (bars::swings::ZigZag), which keeps only the last L + 1 swing points, all the
// legs need, each with its bar's index and time so that the legs keep their dates; the bar is
// then let go. Beside the zigzag the scan holds the last core::decimals::kRecentBars bars in a
// ring, for the history's quoting (step 3), the last of them being the row's bar (its date and
// close), and the Low and High of the bars since the last swing point, for the touches (step
// 7): a history that drifts long under the threshold holds those of its drift. A file of millions of bars is thus scanned in what one of a few hundred takes, beside
// what the loader holds while it reads (bars/BarHistory.h). The load has the last word on the
// dates: a history it finds daily at one time of day (14:30 on every bar) is dated by its days,
// as it would hold them. A file whose rows do not come in rising time (a site's file written
// newest first: LoadResult::unordered) cannot be followed: it is read again whole and scanned
// as a history, so such a file is held whole while it is scanned. Either way a file's row is
// the rule's on its whole history, field by field: the streamed scan and scanHistory give the
// same rows.
namespace zones::scan {

struct Settings {
    bars::swings::Threshold threshold; // 5 %
    // The timeframes the legs are taken from (see above); empty: the file's own.
    std::vector<bars::Timeframe> timeframes;
    int legs = 3;
    confluence::Tolerance tolerance = confluence::Tolerance::percent(0.25);
    // The decimals of the levels; nothing: as the window shows the history (see above).
    std::optional<core::decimals::Choice> decimals;
    // The decimal separator of the typed prices and shown levels.
    QString decimalPoint = QStringLiteral(".");
    // How the files' columns and dates are read: as each file's shape tells, unless given.
    std::optional<bars::Layout> layout;
    std::optional<bars::DateForm> dates;
    std::optional<char> decimalMark; // '.' or ','
};

// Two consecutive swing points, from the earlier to the later one.
using Leg = bars::swings::Swing;

// The nearest zone, as its levels are shown.
struct Zone {
    double low = 0, high = 0;
    QString lowText, highText; // the labels' texts of its lowest and highest level
    int levels = 0;
    int legs = 0;              // different legs its levels come from
    std::optional<double> distance; // percent of the close, + above; nothing for a close of 0
    int touches = 0;           // bars since the last leg's end that traded inside it (step 7)
    std::vector<QString> names; // the levels' names, lowest first ("UpTrend #2 .618")
    QStringList timeframes;     // with several timeframes: those its levels come from ("D", "W")
};

enum class Status {
    Zone,       // the nearest zone was found
    NoBars,     // the history holds no bar
    TooFewLegs, // fewer swings than the legs asked for
    NoCluster,  // no two legs' levels meet within the tolerance
    Fault       // a leg's page could not be run (a price beyond what it computes)
};

struct Row {
    QString symbol;
    QString path;          // the file it was read from, where it was read from one
    bars::Bar last;        // the last bar: its date and close
    bool withTimes = false;
    int decimals = 2;      // of the levels and the close as written
    Status status = Status::NoBars;
    int legsFound = 0;     // legs the history has at the threshold (at most those asked for)
    QString legsTimeframe; // with several timeframes: the one with too few legs
    std::vector<Leg> legs; // the legs scanned, earliest first (timeframe by timeframe)
    std::vector<bars::Timeframe> legTimeframes; // each leg's timeframe, where timeframes were set
    std::optional<Zone> zone;
    QString fault;         // Status::Fault: why

    // What the row says instead of a zone: "2 legs of 5 %, 3 wanted", "no cluster" (no two
    // legs' levels meet); empty for a row with a zone.
    QString note(const Settings& settings) const;
};

// The rule on one history held whole.
Row scanHistory(const bars::History& history, const Settings& settings);

// The decimals the scan writes a history's levels with.
int levelDecimals(const bars::History& history, const Settings& settings);

// The order of the rows (see above); a strict weak order.
bool rowBefore(const Row& a, const Row& b);

// Rows whose zone lies within `percent` of the close (|distance| ≤ percent).
bool within(const Row& row, double percent);

// The files a scan of these paths reads: a file as given; a folder's bar-history files
// (kHistoryPatterns, hidden ones left out) in name order, its subfolders too with `recursive`
// (hidden ones and links to folders left out). A path that is neither a file nor a folder is
// kept, so that its read names why. A file is read once however often it is given, as the
// same path or through another (a folder and a file in it, a link): the first time.
//
// The scan's messages name a file by its path in the folder it was found in ("a/X.csv"), so
// that two X.csv in different subfolders are told apart; where several paths are given, after
// that folder as given ("list/a/X.csv"). A file given by itself is named by its file name, or
// as given where another file scanned has that name.
extern const QStringList kHistoryPatterns; // "*.csv", "*.txt", "*.tsv": as File › Open Prices lists
struct Listing {
    Listing() = default;
    // Files as given, each named as given.
    Listing(const QStringList& paths) : files(paths), names(paths) {}

    QStringList files;
    QStringList names;  // what the scan's messages call each file, as said above
    // A folder that could not be listed, named as its files are: "cannot read a: Permission
    // denied". Its files are not scanned, and the scan says so as it does of a file it cannot read.
    QStringList errors;
};
Listing historyFiles(const QStringList& paths, bool recursive);

// One file scanned, as its rows arrive (see above): its row, or why it could not be read.
struct FileResult {
    QString path;
    QString name;        // what messages call it (Listing::names); the file's name by default
    std::optional<Row> row;
    QString error;       // not empty: the file could not be read
    bars::BadRows badRows;
};
FileResult scanFile(const QString& path, const Settings& settings, const QLocale& locale);

// Scans the files on `threads` workers (0: one per core), each reading one file at a time, so
// that what is held at once is a file's scan per worker however many files there are (and
// however long they are, but for files written out of order, see above). `done`
// gets each file's result with its index in `paths`, one call at a time, from the worker that
// scanned it; returning false stops the scan (files already begun are finished, none other is
// started). Setting `stop` stops it too, a file being read included, and hands nothing more
// on. Returns once every worker has ended.
void scanFiles(const Listing& paths, const Settings& settings, const QLocale& locale,
               const std::function<bool(int index, FileResult result)>& done, int threads = 0,
               const std::atomic<bool>* stop = nullptr);

// The headers of a scan's table and a row's cells as the command line and the watchlist write
// them: Symbol, Date, Close, Cluster Low, Cluster High, Levels, Legs, Touches, Distance % (the
// last, which for a row without a zone says why); a distance with two decimals and its sign,
// "+0.42", "-1.10", "0.00". A scan across several timeframes adds Timeframes before the
// distance, so that the words of a row without a zone stay last: the zone's timeframes, "D W".
QStringList header();
QStringList header(const Settings& settings);
bool acrossTimeframes(const Settings& settings);
QString distanceText(double percent, const QString& decimalPoint);

} // namespace zones::scan
