#pragma once

#include "core/SheetRunner.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <optional>
#include <vector>

// helixor-calc's commands as one table: each command's name, the arguments and options it
// takes, its help and the function that runs it. The parser, --help, the usage errors and the
// batch all read this table, so that a command is described once.
namespace cli {

class Streams;

// What one calculation produced, laid out as its page shows it: an optional header row, then
// rows whose first cell names the row.
struct Block {
    QStringList header;
    std::vector<QStringList> rows;
    QStringList warnings; // order-check dialogs that do not stop the calculation
    // Said on standard error as notes, the exit status unchanged: how a bar history was read.
    QStringList notes;
    bool textLast = false; // the last column is words, left-aligned in the table
    // What the calculation ran on, when it is not the arguments as given: the file and the
    // threshold of swings, the swing's prices of --from. Empty: the arguments.
    QStringList inputs;
    // Beside the rows, cell by cell (the row's caption included), the unrounded value of a
    // price level its text rounds; nothing elsewhere. Empty for a block without price levels.
    std::vector<std::vector<std::optional<double>>> values;
};

// How results are written: the locale's numbers, and dates in its short format or as
// YYYY-MM-DD (--iso).
struct Output {
    core::sheets::Formatting formatting;
    bool isoDates = false;
};

// The options that belong to commands (the others, --csv, --batch and the like, hold for the
// whole run).
enum class Option { Threshold, From, Tolerance, Days, Decimals, Legs, Near, Recursive, Columns, DateFormat, DecimalMark,
                    Trials, Seed, ByRatio, Alert, Timeframe, Timeframes };

struct OptionInfo {
    Option id;
    const char* name;      // without the dashes: "threshold"
    const char* valueName; // for the help: "PERCENT"; empty for a switch, which takes no value
    const char* help;      // UTF-8, after the commands that take it
    const char* wants;     // what an empty value lacks: "a value", "a file name"
    // Given with --batch, it holds for every line whose command takes it (a line's own wins).
    bool wholeBatch;
    // The command reads its inputs from it instead of from its arguments (--from FILE).
    bool replacesArguments;

    // A switch (--recursive) is given or not; a call holds it with an empty value.
    bool isSwitch() const { return !*valueName; }
};

const std::vector<OptionInfo>& commandOptions();
const OptionInfo& optionInfo(Option option);
// "--threshold"
QString optionName(Option option);

// One command as it is to be run: its arguments with the options taken out, and the options
// it got, each with its one value.
struct Call {
    QStringList arguments;
    std::map<Option, QString> options;
    const Output& output;

    bool has(Option o) const { return options.count(o) != 0; }
    QString value(Option o, const QString& unset = {}) const
    {
        const auto it = options.find(o);
        return it == options.end() ? unset : it->second;
    }
};

struct Command {
    const char* name = "";
    // The ways to call it, without its name: "LOW HIGH", "--from FILE [--threshold 5%]". The
    // first is the one the arguments' count is checked against.
    QStringList forms;
    int least = 0; // how many arguments it takes; most < 0: any number, which its runner checks
    int most = 0;
    const char* takes = nullptr; // the arguments in words, where their count would not say it
    std::vector<Option> options;
    QString summary;
    QStringList examples;
    // The window's calculator it prints, when it prints one (the tests compare the two).
    const core::sheets::Sheet* sheet = nullptr;
    int set = 0;
    std::function<Block(const Call& call)> run;
    // A command that goes on until it is stopped (watch) writes its lines as they come instead
    // of one block at its end: it runs here, on the run's results and messages, and returns
    // the exit status. Such a command runs only on its own, never on a line of a batch.
    std::function<int(const Call& call, Streams& streams)> follow;

    bool takesOption(Option o) const;
    // "stf takes 2: stf HIGH LOW"
    QString countMessage() const;
    // "swings takes --threshold, not --from; --from goes with uptrend or downtrend"
    QString refusal(Option o) const;
    // The lines "Usage: helixor-calc NAME FORM", one a form.
    QString usage() const;
};

const std::vector<Command>& commands();
const Command* findCommand(const QString& name);

// The command names, for a message: "uptrend, downtrend, … and time-confluence".
QString commandNames();
// The names of the commands that take an option.
QStringList commandsTaking(Option option);

// A flaw in one value of a command option ("--tolerance is given twice", "--from takes a file
// name", a count of --decimals outside 0 … 8), or nothing.
QString valueFault(Option option, const QStringList& values);

// Thrown for an order check after which the window shows no results: the dialog's lines.
struct OrderError {
    QString message;
};

// Thrown for a call that is not shaped as the command takes it (too few words, a word where
// none belongs); the command line follows it with the command's usage.
struct UsageError {
    QString message;
};

// Thrown for one value the command cannot use: a date not in the form, a threshold out of
// range, a file it cannot read. A usage error too (exit status 2), but its message says what
// the value must be, which the usage lines would not.
struct InputError {
    QString message;
};

// Exactly YYYY-MM-DD, a day the calendar has: nothing before or after it, no time of day.
// Anything else is an InputError.
QDate isoDate(const QString& text);

// A result date as --iso writes it. YYYY-MM-DD holds only the years 1 to 9999; a date outside
// them is a calculation error naming the result (caption) and the date as the window
// writes it (text).
QString isoDateText(const QString& caption, double day, const QString& text);

// "1 row", "2 rows".
QString counted(qint64 count, const char* one, const char* many);

} // namespace cli
