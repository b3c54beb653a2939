#pragma once

#include "cli/CommandTable.h"

// helixor-calc evidence: whether a history's turns came to its last leg's bounce levels and to
// its last legs' zones more often than the same legs in random order do (zones/Evidence.h), one row per
// history and, with several, the row All of their sum.
namespace cli {

Command evidenceCommand();

} // namespace cli
