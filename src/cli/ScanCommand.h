#pragma once

#include "bars/BarHistory.h"
#include "cli/CommandTable.h"
#include "zones/Scan.h"

#include <optional>
#include <vector>

// helixor-calc scan: which of many bar histories closes nearest to a cluster of its last legs'
// levels (zones/Scan.h), one row per history, nearest first.
namespace cli {

Command scanCommand();

// The scan's settings as a call gives them (--threshold, --legs, --tolerance, --decimals and
// how the histories are read); an InputError for a value out of range.
zones::scan::Settings scanSettings(const Call& call);

// The bar histories the call's paths name, for scan and evidence: files as given, and the .csv,
// .txt and .tsv files of folders (--recursive: of their subfolders too). An empty path is a
// usage error; a call whose paths hold no history, or whose every path is unreadable, is an
// InputError saying which.
zones::scan::Listing historyListing(const Call& call, const char* command);

// --near 1% (or 1): a percentage of the close, 0 or more; nothing when not given. A value
// that is none is an input error whose message shows `example` ("1%").
std::optional<double> nearOf(const Call& call, const char* example);

// What each file of a listing gave, in the listing's order: the values of the files read, and
// the block's warnings, every path unread first (the listing's folders, then the files, as
// their errors say it) and then each file whose rows were partly bad, named as `name` holds it.
// A call that read no file is an InputError naming every one unread.
template <typename FileResult, typename Value>
std::vector<Value*> filesRead(const zones::scan::Listing& listing, std::vector<FileResult>& results,
                              std::optional<Value> FileResult::*value, QString FileResult::*name,
                              Block& block)
{
    std::vector<Value*> read;
    QStringList errors = listing.errors; // a folder unread is said as a file unread is
    QStringList badRows;
    for (FileResult& r : results) {
        if (!(r.*value)) {
            errors << r.error;
            continue;
        }
        if (!r.badRows.empty())
            badRows << r.*name + QStringLiteral(": ")
                           + bars::badRowReport(r.badRows).replace(QLatin1Char('\n'), QStringLiteral("; "));
        read.push_back(&*(r.*value));
    }
    // Every file unreadable is a call that could not be made; some of them, a call on the
    // others that says which were left out.
    if (read.empty())
        throw InputError{errors.join(QLatin1Char('\n'))};
    block.warnings << errors << badRows;
    return read;
}

} // namespace cli
