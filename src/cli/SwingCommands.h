#pragma once

#include "bars/BarHistory.h"
#include "cli/CommandTable.h"
#include "core/Projection.h"

// helixor-calc on bar history files: "swings FILE [--threshold 5%]" lists the swing points,
// "uptrend --from FILE" and "downtrend --from FILE" compute the latest upward or downward
// swing of the file as if its two prices had been typed.
namespace cli {

Command swingsCommand();

// How the bar histories of a call are read: dates and numbers as the locale writes them besides
// the ISO forms, the columns as --columns and --date-format say, else as each file's shape tells.
bars::LoadOptions historyOptions(const Call& call);

// A trend page's command with its second form: --from FILE [--threshold 5%] instead of the
// two prices.
Command withSwingFrom(Command prices, core::projection::Trend trend);

} // namespace cli
