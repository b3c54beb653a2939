#pragma once

#include "cli/CommandTable.h"

// helixor-calc scan: which of many bar histories closes nearest to a cluster of its last legs'
// levels (zones/Scan.h), one row per history, nearest first.
namespace cli {

Command scanCommand();

} // namespace cli
