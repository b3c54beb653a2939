#pragma once

#include "cli/CommandTable.h"
#include "core/Projection.h"

// helixor-calc on bar history files: "swings FILE [--threshold 5%]" lists the swing points,
// "uptrend --from FILE" and "downtrend --from FILE" compute the latest upward or downward
// swing of the file as if its two prices had been typed.
namespace cli {

Command swingsCommand();

// A trend page's command with its second form: --from FILE [--threshold 5%] instead of the
// two prices.
Command withSwingFrom(Command prices, core::projection::Trend trend);

} // namespace cli
