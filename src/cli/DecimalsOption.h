#pragma once

#include "core/PriceDecimals.h"

#include <QString>
#include <QStringList>
#include <optional>

// helixor-calc's --decimals N|auto: the decimals of the price levels (core::decimals). Taken
// out of the command line before anything else reads it, so that no command's own reading
// sees it; "--decimals N", "--decimals=N", anywhere before "--".
namespace cli {

struct DecimalsOption {
    QStringList arguments;                         // the command line without it
    std::optional<core::decimals::Choice> choice;  // nothing: not given
    QString error;                                 // not empty: a usage error, exit status 2
};
DecimalsOption takeDecimalsOption(const QStringList& arguments);

// The decimals a calculation writes its prices with. Given a count, that count; given auto,
// the file's count for a calculation on a file, else the most decimals typed among its
// prices. Not given: as the window shows a file it opens, the file's count where it is more
// than two ("auto" is the default there), else the standard two, as the window writes typed
// prices until the trader chooses.
int priceDecimals(const std::optional<core::decimals::Choice>& choice, std::optional<int> fileDecimals,
                  int typedDecimals);

// What --help says of the option.
QString decimalsHelp();

} // namespace cli
