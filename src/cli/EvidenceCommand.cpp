/*
 * Runs the evidence calculation over the bar histories a call names and lays the results out as a
 * Block, one row a history or, with --by-ratio, several. Options are read into one Settings, the
 * paths are resolved to a list of files, and each file's result lands in a slot of its own. The
 * histories that could be read then become rows, with a pooled row after them when there is more
 * than one, and closing notes put the last of these into words.
 */
#include "cli/EvidenceCommand.h"

#include "cli/ScanCommand.h"
#include "zones/Evidence.h"

#include <vector>

namespace cli {
namespace {

namespace evidence = zones::evidence;

// The highest --trials accepted, itself included; the error message takes its number from here.
constexpr int kMostTrials = 1000000;

// Starts from the defaults of evidence::Settings and the options shared with the scan; trials and
// seed are overwritten only when given.
evidence::Settings settingsOf(const Call& call)
{
    evidence::Settings s;
    s.scan = scanSettings(call);
    if (call.has(Option::Trials)) {
        const QString text = call.value(Option::Trials);
        bool ok = false;
        s.trials = text.trimmed().toInt(&ok);
        // toInt gives 0 for text that is no number. 1 and 1000000 pass, 0 and 1000001 are refused;
        // the message quotes the text as typed, blanks included.
        if (!ok || s.trials < 1 || s.trials > kMostTrials)
            throw InputError{QStringLiteral("--trials takes a whole number of trials from 1 to %1, not '%2'")
                                 .arg(kMostTrials)
                                 .arg(text)};
    }
    if (call.has(Option::Seed)) {
        const QString text = call.value(Option::Seed);
        bool ok = false;
        s.seed = text.trimmed().toULongLong(&ok);
        // Zero is a valid seed, so only ok tells it from text that could not be read.
        if (!ok)
            throw InputError{QStringLiteral("--seed takes a whole number of 0 or more, not '%1'").arg(text)};
    }
    return s;
}

Block evidencePaths(const Call& call)
{
    // Options come before the paths, so a wrong value is reported before any history is looked up
    // or read.
    const evidence::Settings settings = settingsOf(call);
    const zones::scan::Listing listing = historyListing(call, "evidence");
    const QStringList& files = listing.files;

    // Sized before the run because the callback stores by index: the rows then follow the order of
    // the files, whatever order their results arrive in.
    std::vector<evidence::FileResult> results(static_cast<std::size_t>(files.size()));
    evidence::evaluateFiles(files, settings, call.output.formatting.locale,
                            [&](int index, evidence::FileResult r) { results[static_cast<std::size_t>(index)] = std::move(r); });

    Block block;
    const bool byRatio = call.has(Option::ByRatio);
    const QString& point = call.output.formatting.decimalPoint;
    block.header = byRatio ? QStringList{QStringLiteral("Symbol")} + evidence::ratioHeader() : evidence::header();
    block.textLast = !byRatio; // the p, or the words of a row without figures
    const std::vector<evidence::Result*> read =
        filesRead(listing, results, &evidence::FileResult::result, &evidence::FileResult::path, block);
    // Pointers, not copies: what they point to, the pooled result included, must outlive the loop
    // and the notes below, which is why all is declared outside the if.
    std::vector<const evidence::Result*> rows(read.begin(), read.end());
    evidence::Result all;
    // Pooled before its own pointer is added, so the sum takes in just the histories. A single
    // history gets no such row, as it would repeat the figures.
    if (rows.size() > 1) {
        all = evidence::pooled(rows);
        rows.push_back(&all);
    }
    for (const evidence::Result* r : rows) {
        if (!byRatio) {
            block.rows.push_back(evidence::cells(*r, settings, point));
            continue;
        }
        // A history without figures still gets its row: the reason stands in the first cell after
        // the symbol and blanks fill the rest.
        if (r->status != evidence::Status::Done) {
            block.rows.push_back({r->symbol, r->note(settings), QString(), QString(), QString()});
            continue;
        }
        // One history gives a row for each ratio, with its symbol repeated so that every row names
        // its history.
        for (const QStringList& cells : evidence::ratioRows(*r, point))
            block.rows.push_back(QStringList{r->symbol} + cells);
    }
    // What the figures allow, in words, for the one history or the pooled row.
    block.notes << evidence::sentence(*rows.back(), settings, false) << evidence::sentence(*rows.back(), settings, true);
    return block;
}

} // namespace

Command evidenceCommand()
{
    Command c;
    c.name = "evidence";
    c.forms = QStringList{QStringLiteral(
        "PATH... [--threshold 5%] [--timeframe D] [--legs 3] [--tolerance 0.25%] [--trials 1000] [--seed 1] "
        "[--by-ratio] [--recursive]")};
    // At least one path, with no upper limit; takes supplies the words for the arguments, which a
    // bare count would not explain.
    c.least = 1;
    c.most = -1;
    c.takes = "files or folders";
    c.options = {Option::Threshold, Option::Timeframe, Option::Legs,     Option::Tolerance, Option::Trials,
                 Option::Seed,      Option::ByRatio,   Option::Recursive, Option::Decimals,  Option::Columns,
                 Option::DateFormat};
    c.summary = QStringLiteral(
        "whether bar histories' turns came to their last leg's bounce levels, and into their last legs' "
        "zones, more often than the same legs in random order: hits, hit %, the random trials' mean and "
        "2.5–97.5 % band, and p; one row each, and with several the row All of their sum");
    c.examples = QStringList{QStringLiteral("evidence watchlist/ --trials 1000")};
    c.run = evidencePaths;
    return c;
}

} // namespace cli
