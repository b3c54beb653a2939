#pragma once

#include "cli/CommandTable.h"

// helixor-calc watch: bar histories followed as a platform or a script appends to them
// (bars/LiveFile.h), and one line per alert as it fires (alerts/Alert.h), for scripts:
//   TIME<TAB>SYMBOL<TAB>CONDITION<TAB>CLOSE
// TIME the bar's date (and time of day, for intraday bars) as YYYY-MM-DD[THH:MM[:SS]], CLOSE
// the bar's close as the history quotes it. With --near P a line "near: CONDITION" is written
// too when a new close comes within P % of an alert's level or zone, having been farther
// (alerts::nears). The alerts are those of --alert, else those the window keeps in the
// settings. Each line is written out at once; once the files are read and watched, standard
// error says so ("watching 2 files for 3 alerts"). SIGINT and SIGTERM end the watch with status 0;
// no alert, an alert that does not read or a file that cannot be read at the start is a usage
// error (2); a file that fails later is said on standard error and followed on.
namespace cli {

Command watchCommand();

} // namespace cli
