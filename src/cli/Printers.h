#pragma once

#include "cli/CommandTable.h"

#include <QString>
#include <QStringList>
#include <map>

// helixor-calc's three ways of writing results, each one printer that every command's block
// goes through: the table (columns two blanks apart), --csv (one row a line, the batch line
// first) and --json (one compact object a calculation). A command hands over a Block and never
// writes a style of its own.
namespace cli {

class OutputFile;

enum class Style { Table, Csv, Json };

// Which calculation a block or a failure belongs to, as the printers name it.
struct Calculation {
    QString command;
    QStringList words;     // as given after the command: the table heads a batch line's block with them
    QStringList arguments; // what it ran on (Block::inputs, else the arguments): --json's "arguments"
    std::map<Option, QString> options; // the options it got: --json's "options"
    qint64 line = 0;       // the batch line it came from, 0 on the command line
};

class Printer {
public:
    virtual ~Printer() = default;
    // A calculation's results.
    virtual void results(OutputFile& out, const Calculation& c, const Block& block) const = 0;
    // A calculation that ended with this message, which standard error says besides: only
    // --json writes a result for it (an object with "error"), so that a reader of one object
    // a line sees every calculation.
    virtual void failure(OutputFile& out, const Calculation& c, const QString& message) const;
};

// The printer of a style, one for the whole run.
const Printer& printer(Style style);

// A cell of a table or a CSV row: its control characters escaped, its line feeds too.
QString cellText(const QString& cell);

// A field as core/CsvFields.h reads it back: quoted, its quotes doubled, where it holds a
// separator or a quote or had characters escaped (so that a reader sees it is not the name as
// it stands).
QString csvField(const QString& field);

} // namespace cli
