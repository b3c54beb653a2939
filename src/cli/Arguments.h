#pragma once

#include "cli/CommandTable.h"

#include <QCommandLineParser>
#include <QString>
#include <QStringList>
#include <map>

// How helixor-calc reads its words, on the command line and on a batch line alike: which word
// is an option, which option takes a value, and what is left as arguments.
namespace cli {

// The one rule: "--name", "--name=value" and "-h" are options. Anything else that starts with
// "-" is an argument, a price such as -5, -.5 or -1e3; so is every word after "--".
bool isOption(const QString& word);

// The options that hold for the whole run, as the parser knows them.
struct RunOptions {
    QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("this text")};
    QCommandLineOption version{QStringLiteral("version"), QStringLiteral("the program's version")};
    QCommandLineOption csv{QStringLiteral("csv"), QStringLiteral("comma-separated rows")};
    QCommandLineOption json{QStringLiteral("json"), QStringLiteral("one JSON object per calculation")};
    QCommandLineOption iso{QStringLiteral("iso"), QStringLiteral("dates as YYYY-MM-DD")};
    QCommandLineOption batch{QStringLiteral("batch"),
                             QStringLiteral("one calculation per line: COMMAND,ARG,ARG,... ('-' reads "
                                            "standard input; blank lines and lines starting with # "
                                            "are skipped; CR, LF and CR LF end a line; a line takes "
                                            "what the command line takes, its options too)"),
                             QStringLiteral("FILE")};

    QList<QCommandLineOption> all() const { return {help, version, csv, json, iso, batch}; }
};

// The parser with every option: those of the run, then those of the commands, each described
// with the commands that take it.
void setUp(QCommandLineParser& parser, const RunOptions& options);

// Words read: the arguments in order with the options taken out, and the options given.
struct Reading {
    QStringList arguments;
    QString fault; // not empty: the words are wrong in this way
    std::map<Option, QStringList> options; // the commands' options, every value given
    // The run's options.
    bool help = false;
    bool version = false;
    bool csv = false;
    bool json = false;
    bool iso = false;
    QStringList batches; // the values of --batch
    QString runOption;   // the first of the run's options given, as "--csv"; empty: none
};

// Reads words the way the command line is read. Without any option among them the words are
// the arguments, and no parser is built (a batch line is almost always such).
Reading readWords(const QStringList& words);

} // namespace cli
