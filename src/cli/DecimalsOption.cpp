#include "cli/DecimalsOption.h"

#include <algorithm>

namespace cli {

std::optional<core::decimals::Choice> decimalsChoice(const Call& call)
{
    if (!call.has(Option::Decimals))
        return std::nullopt;
    return core::decimals::parseChoice(call.value(Option::Decimals));
}

int priceDecimals(const std::optional<core::decimals::Choice>& choice, std::optional<int> fileDecimals,
                  int typedDecimals)
{
    // As the window does on opening a file: one quoted to more than two decimals is written as
    // it is quoted, any other with the standard two.
    if (!choice)
        return std::max(fileDecimals.value_or(core::decimals::kStandard), core::decimals::kStandard);
    return core::decimals::resolve(*choice, fileDecimals, typedDecimals);
}

core::sheets::Formatting formattingFor(const Call& call, const QStringList& prices, std::optional<int> fileDecimals)
{
    core::sheets::Formatting f = call.output.formatting;
    f.priceDecimals = priceDecimals(decimalsChoice(call), fileDecimals,
                                    core::decimals::mostTyped(prices, f.decimalPoint));
    return f;
}

} // namespace cli
