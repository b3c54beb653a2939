#pragma once

#include "cli/Calculators.h"

#include <QLocale>
#include <QStringList>
#include <optional>

// helixor-calc on bar history files: "swings FILE [--threshold 5%]" lists the swing points,
// "uptrend --from FILE" and "downtrend --from FILE" compute the latest upward or downward
// swing of the file as if its two prices had been typed.
namespace cli {

// The command line with --threshold and --from taken out: "swings FILE" gets the threshold as
// its second argument (5% unless given); "uptrend --from FILE" becomes "uptrend LOW HIGH" and
// "downtrend --from FILE" "downtrend HIGH LOW", the prices written as the boxes read them.
// When the file yields no such swing, `error` says why and `status` is not kOk.
struct SwingRewrite {
    QStringList arguments;
    QString error;
    int status = 0;
    QString warning; // the rows of the --from file that were skipped
    std::optional<int> fileDecimals; // how the --from file is quoted (core::decimals)
};
SwingRewrite rewriteSwingArguments(const QStringList& arguments, const QLocale& locale = QLocale());

// "swings FILE THRESHOLD", which the command line reaches through the rewrite.
const Command* findSwingCommand(const QString& name);

// The commands' lines in --help.
QString swingHelp();

} // namespace cli
