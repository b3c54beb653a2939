#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

// The calculators of the window as command-line sub-commands: the same formulas, the same
// number formats, the same messages and checks.
namespace cli {

// What one calculation produced, laid out as its page shows it: an optional header row, then
// rows whose first cell names the row.
struct Block {
    QStringList header;
    std::vector<QStringList> rows;
    QStringList warnings; // order-check dialogs that do not stop the calculation
};

struct Options {
    QLocale locale;
    // The locale's decimal separator, read once: asking the locale for it costs more than
    // converting a price.
    QString decimalPoint = locale.decimalPoint();
    bool isoDates = false;
};

struct Command {
    const char* name;
    QStringList arguments;   // names of the arguments, for the usage text
    const char* summary;     // UTF-8
    const char* example;
    std::function<Block(const QStringList& args, const Options& options)> run;
};

const std::vector<Command>& commands();
const Command* findCommand(const QString& name);

// Thrown for an order check that stops a calculation: the dialog's lines.
struct OrderError {
    QString message;
};

// Thrown for arguments that are not what the command takes.
struct UsageError {
    QString message;
};

} // namespace cli
