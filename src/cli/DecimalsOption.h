#pragma once

#include "cli/CommandTable.h"
#include "core/PriceDecimals.h"

#include <QStringList>
#include <optional>

// helixor-calc's --decimals N|auto: the decimals of the price levels (core::decimals). An
// option of the command table, taken by the commands that write price levels; a value the
// table's check refused never reaches these functions.
namespace cli {

// The choice the call was given, nothing when it was given none.
std::optional<core::decimals::Choice> decimalsChoice(const Call& call);

// The decimals a calculation writes its prices with. Given a count, that count; given auto,
// the file's count for a calculation on a file, else the most decimals typed among its
// prices. Not given: as the window shows a file it opens, the file's count where it is more
// than two ("auto" is the default there), else the standard two, as the window writes typed
// prices until the trader chooses.
int priceDecimals(const std::optional<core::decimals::Choice>& choice, std::optional<int> fileDecimals,
                  int typedDecimals);

// The call's formatting for a calculation on these typed prices, or on the prices of a file
// quoted to fileDecimals.
core::sheets::Formatting formattingFor(const Call& call, const QStringList& prices,
                                       std::optional<int> fileDecimals = std::nullopt);

} // namespace cli
