#pragma once

#include "cli/CommandTable.h"
#include "zones/Scan.h"

// helixor-calc scan: which of many bar histories closes nearest to a cluster of its last legs'
// levels (zones/Scan.h), one row per history, nearest first.
namespace cli {

Command scanCommand();

// The scan's settings as a call gives them (--threshold, --legs, --tolerance, --decimals and
// how the histories are read); an InputError for a value out of range.
zones::scan::Settings scanSettings(const Call& call);

} // namespace cli
