#pragma once

#include "bars/BarHistory.h"
#include "bars/Swings.h"
#include "bars/Timeframe.h"
#include "cli/CommandTable.h"
#include "core/Projection.h"

// helixor-calc on bar history files: "swings FILE [--threshold 5%]" lists the swing points,
// "uptrend --from FILE" and "downtrend --from FILE" compute the latest upward or downward
// swing of the file as if its two prices had been typed.
//
// Both need of a file only its swing points and the quoting of its last bars: a regular file's
// bars are followed as they are read (bars::swings::StreamedSwings on a streamed load, read in
// pieces on every core where it is large) and none of them is held. What they print is what the
// history held whole gives, and where the stream cannot give that (rows out of time order, or a
// file whose first ten thousand bars told its timeframe wrong) the file is read again whole. A
// pipe or a device, which cannot be read twice, is read whole, its bars held once.
namespace cli {

Command swingsCommand();

// How the bar histories of a call are read: dates and numbers as the locale writes them besides
// the ISO forms, the columns as --columns and --date-format say, else as each file's shape tells.
bars::LoadOptions historyOptions(const Call& call);

// --threshold as the trader writes it: "5%", "5" or "3atr" (bars::swings::parseSwingThreshold);
// anything else an InputError that says what it takes.
bars::swings::Threshold thresholdOf(const QString& text);
// --timeframe: one of bars::namedTimeframes' names; nothing when not given; anything else an
// InputError.
std::optional<bars::Timeframe> timeframeOf(const Call& call);
// The history in the timeframe asked for, or an InputError where its file does not offer it
// (1h of a daily file).
bars::History inTimeframe(bars::History history, std::optional<bars::Timeframe> timeframe, const QString& file);

// A trend page's command with its second form: --from FILE [--threshold 5%] instead of the
// two prices.
Command withSwingFrom(Command prices, core::projection::Trend trend);

} // namespace cli
