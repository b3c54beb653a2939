#pragma once

#include "core/PriceDecimals.h"
#include "core/SheetRunner.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

// The calculators of the window as command-line sub-commands: each prints a sheet of the
// window, run by the same runner, with the same formats, messages and checks.
namespace cli {

// What one calculation produced, laid out as its page shows it: an optional header row, then
// rows whose first cell names the row.
struct Block {
    QStringList header;
    std::vector<QStringList> rows;
    QStringList warnings; // order-check dialogs that do not stop the calculation
    bool textLast = false; // the last column is words, left-aligned in the table
    // Beside the rows, cell by cell (the row's caption included), the unrounded value of a
    // price level its text rounds; nothing elsewhere. Empty for a block without price levels.
    std::vector<std::vector<std::optional<double>>> values;
};

struct Options {
    core::sheets::Formatting formatting;
    bool isoDates = false;
    // --decimals, nothing when not given; and the count of the file the prices came from
    // (--from), which "auto" and the default follow.
    std::optional<core::decimals::Choice> decimals;
    std::optional<int> fileDecimals;
    // The formatting of a calculation on these typed prices.
    core::sheets::Formatting formattingFor(const QStringList& prices) const;
};

// A sub-command prints one set of a sheet.
struct Command {
    const char* name;
    const core::sheets::Sheet* sheet;
    int set;
    QStringList arguments;   // names of the arguments (the set's inputs), for the usage text
    const char* summary;     // UTF-8
    const char* example;
    std::function<Block(const QStringList& args, const Options& options)> run;
};

const std::vector<Command>& commands();
const Command* findCommand(const QString& name);

// Thrown for an order check after which the window shows no results: the dialog's lines.
struct OrderError {
    QString message;
};

// Thrown for arguments that are not what the command takes.
struct UsageError {
    QString message;
};

} // namespace cli
