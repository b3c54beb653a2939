#pragma once

#include "cli/CommandTable.h"

// helixor-calc confluence and time-confluence: any number of swings (or dates) on one line,
// and the clusters where their levels meet, as the price ladder lists them. --tolerance 0.25%
// (or an absolute amount such as 0.05) and --days N say how close levels and dates join.
namespace cli {

Command priceConfluenceCommand();
Command timeConfluenceCommand();

} // namespace cli
