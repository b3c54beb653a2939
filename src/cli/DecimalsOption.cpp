#include "cli/DecimalsOption.h"

#include <algorithm>

namespace cli {

DecimalsOption takeDecimalsOption(const QStringList& arguments)
{
    const QString name = QStringLiteral("--decimals");
    DecimalsOption r;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& arg = arguments[i];
        if (arg == QLatin1String("--")) {
            r.arguments += arguments.mid(i);
            break;
        }
        if (arg != name && !arg.startsWith(name + QLatin1Char('='))) {
            r.arguments << arg;
            continue;
        }
        if (r.choice) {
            r.error = QStringLiteral("--decimals is given twice");
            return r;
        }
        QString value;
        if (arg != name)
            value = arg.mid(name.size() + 1);
        else if (i + 1 < arguments.size())
            value = arguments[++i];
        else {
            r.error = QStringLiteral("--decimals takes a value: 0 to %1, or auto").arg(core::decimals::kMost);
            return r;
        }
        r.choice = core::decimals::parseChoice(value);
        if (!r.choice) {
            r.error = core::decimals::choiceUsage(value);
            return r;
        }
    }
    return r;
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

QString decimalsHelp()
{
    return QStringLiteral("price levels with N decimals, 0 to 8 (2 unless set), or auto: as the "
                          "prices typed, or as the file of --from and swings is quoted (there "
                          "the default, when the file is quoted to more than 2)");
}

} // namespace cli
