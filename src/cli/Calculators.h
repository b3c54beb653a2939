#pragma once

#include "cli/CommandTable.h"

#include <optional>

// The calculators of the window as command-line sub-commands: each prints a sheet of the
// window, run by the same runner, with the same formats, messages and checks.
namespace cli {

// The command that prints one set of a sheet: its arguments are the set's inputs in typed
// order.
Command sheetCommand(const char* name, const core::sheets::Sheet& sheet, int set, const char* summary,
                     const char* example);

// Runs a set of a sheet on its inputs and lays the results out in the sheet's rows. A failed
// check after which the page shows no results throws OrderError; one after which they stand
// is a warning of the block. Its price levels are written at the call's --decimals, which on
// the prices of a file (fileDecimals: how the file is quoted) follow the file.
Block calculate(const core::sheets::Sheet& sheet, int set, const QStringList& inputs, const Call& call,
                std::optional<int> fileDecimals = std::nullopt);

} // namespace cli
