#include "cli/CommandLine.h"

#include "cli/Calculators.h"
#include "cli/ConfluenceCommands.h"
#include "cli/LineSource.h"
#include "cli/Streams.h"
#include "cli/SwingCommands.h"
#include "core/CalcError.h"
#include "core/CsvFields.h"

#include <QCommandLineParser>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <numeric>
#include <sys/stat.h>
#include <unistd.h>

#ifndef HELIXOR_VERSION
#define HELIXOR_VERSION "unknown"
#endif

namespace cli {
namespace {

enum class Style { Table, Csv, Json };

// The options, as the parser reads them and the help text lists them.
struct OptionSet {
    QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")},
                            QStringLiteral("this text")};
    QCommandLineOption version{QStringLiteral("version"), QStringLiteral("the program's version")};
    QCommandLineOption csv{QStringLiteral("csv"), QStringLiteral("comma-separated rows")};
    QCommandLineOption json{QStringLiteral("json"), QStringLiteral("one JSON object per calculation")};
    QCommandLineOption iso{QStringLiteral("iso"), QStringLiteral("dates as YYYY-MM-DD")};
    QCommandLineOption batch{QStringLiteral("batch"),
                             QStringLiteral("one calculation per line: COMMAND,ARG,ARG,... ('-' reads "
                                            "standard input; blank lines and lines starting with # "
                                            "are skipped; CR, LF and CR LF end a line)"),
                             QStringLiteral("FILE")};
    QCommandLineOption tolerance{QStringLiteral("tolerance"),
                                 QStringLiteral("confluence: how close levels join, 0.25% of the "
                                                "price unless set, or an amount such as 0.05"),
                                 QStringLiteral("T")};
    QCommandLineOption days{QStringLiteral("days"),
                            QStringLiteral("time-confluence: dates within N days join, 1 unless set"),
                            QStringLiteral("N")};

    QList<QCommandLineOption> all() const { return {help, version, csv, json, iso, batch, tolerance, days}; }
};

void setUp(QCommandLineParser& parser, const OptionSet& options)
{
    parser.setApplicationDescription(QStringLiteral(
        "       helixor-calc [options] --batch FILE\n"
        "\n"
        "Runs the calculators of Helixor 3 Fibonacci Calculator and prints the texts the window\n"
        "shows. Prices are read as the window reads its boxes (the first ten characters, the\n"
        "locale's decimal separator); dates are given as YYYY-MM-DD and printed in the locale's\n"
        "short date format, or as YYYY-MM-DD with --iso. Options may stand anywhere on the line;\n"
        "an argument after -- is never an option."));
    parser.addOptions(options.all());
    parser.addPositionalArgument(QStringLiteral("COMMAND"),
                                 QStringLiteral("one of the commands below, then its arguments"),
                                 QStringLiteral("COMMAND ARGUMENTS..."));
}

QString helpOf(const QCommandLineParser& parser)
{
    QString text = parser.helpText();
    text += QStringLiteral("\nCommands:\n");
    for (const Command& c : commands()) {
        text += QStringLiteral("  %1 %2\n      %3\n      example: helixor-calc %4\n")
                    .arg(QLatin1String(c.name), c.arguments.join(QLatin1Char(' ')),
                         QString::fromUtf8(c.summary), QLatin1String(c.example));
    }
    text += swingHelp();
    for (const ConfluenceCommand& c : confluenceCommands()) {
        text += QStringLiteral("  %1 %2\n      %3\n      example: helixor-calc %4\n")
                    .arg(QLatin1String(c.name), QLatin1String(c.arguments), QString::fromUtf8(c.summary),
                         QLatin1String(c.example));
    }
    text += QStringLiteral(
        "\nExit status: 0 when every calculation succeeded, 1 when one reported an error\n"
        "(an invalid number, a floating-point fault, prices in the wrong order, a date --iso\n"
        "cannot write, a batch line over 64 KiB or a failed write to standard output), 2 on bad\n"
        "usage and on a batch that cannot be read.\n");
    return text;
}

// The arguments in the parser's terms: every option first, then "--" and the rest in order.
// Only "--name" and "-h" are options: anything else that starts with "-" is an argument of
// a command, a price such as -5, -.5 or -1e3, which the parser would take for an option.
struct Arranged {
    QStringList forParser;
    QString missingValue; // an option that takes a value (--batch) but ends the line
};

Arranged arrange(const QStringList& args, const OptionSet& options)
{
    QStringList withValue;
    for (const QCommandLineOption& o : options.all())
        if (!o.valueName().isEmpty())
            withValue += o.names();
    Arranged a;
    QStringList optionArgs, positional;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (arg == QLatin1String("--")) {
            positional += args.mid(i + 1);
            break;
        }
        const bool isOption = (arg.startsWith(QLatin1String("--")) && arg.size() > 2)
                              || arg == QLatin1String("-h");
        if (!isOption) {
            positional << arg;
            continue;
        }
        optionArgs << arg;
        if (withValue.contains(arg.mid(2))) { // "--batch FILE"; "--batch=FILE" is one argument
            if (i + 1 < args.size())
                optionArgs << args[++i];
            else
                a.missingValue = arg;
        }
    }
    a.forParser << QStringLiteral("helixor-calc") << optionArgs << QStringLiteral("--") << positional;
    return a;
}

QString csvField(const QString& f)
{
    if (!f.contains(QLatin1Char(',')) && !f.contains(QLatin1Char('"')) && !f.contains(QLatin1Char('\n')))
        return f;
    QString q = f;
    q.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

class Runner {
public:
    Runner(Streams& streams, Style style, const Options& options, const ConfluenceSettings& settings)
        : streams_(streams), style_(style), options_(options), settings_(settings)
    {}

    // Runs one calculation and prints its block; returns the exit status it stands for.
    // line: the batch line it came from, 0 on the command line.
    int runOne(const QString& command, const QStringList& args, qint64 line);

private:
    void printTable(const Block& b);
    void printCsv(const Block& b, qint64 line);
    void printJson(QJsonObject& json);
    // A message about line (or about the command line) on standard error.
    void report(qint64 line, const QString& message);

    Streams& streams_;
    Style style_;
    const Options& options_;
    const ConfluenceSettings& settings_;
};

void Runner::report(qint64 line, const QString& message)
{
    const QString context = line > 0 ? QStringLiteral("line %1: ").arg(line) : QString();
    streams_.message(context + escapeControls(message) + QLatin1Char('\n'));
}

void Runner::printJson(QJsonObject& json)
{
    streams_.result(escapeJsonControls(QJsonDocument(json).toJson(QJsonDocument::Compact)) + '\n');
}

void Runner::printTable(const Block& b)
{
    std::vector<const QStringList*> lines;
    if (!b.header.isEmpty())
        lines.push_back(&b.header);
    for (const QStringList& r : b.rows)
        lines.push_back(&r);
    std::vector<qsizetype> widths;
    for (const QStringList* l : lines)
        for (qsizetype i = 0; i < l->size(); ++i) {
            if (static_cast<qsizetype>(widths.size()) <= i)
                widths.push_back(0);
            widths[i] = std::max(widths[i], (*l)[i].size());
        }
    // The first column names the row, left-aligned; the numbers are right-aligned as on the
    // pages, two blanks apart. Each line is laid out in one string, blanks then text.
    QString text;
    for (const QStringList* l : lines) {
        QString line;
        line.reserve(std::accumulate(widths.begin(), widths.end(), qsizetype(0)) + 2 * widths.size() + 1);
        for (qsizetype i = 0; i < l->size(); ++i) {
            const QString& cell = (*l)[i];
            if (i == 0) {
                line += cell;
                line.resize(widths[0], QLatin1Char(' '));
            } else if (b.textLast && i + 1 == l->size()) {
                line += QStringLiteral("  ") + cell;
            } else {
                line.resize(line.size() + 2 + widths[i] - cell.size(), QLatin1Char(' '));
                line += cell;
            }
        }
        text += std::move(line).trimmed();
        text += QLatin1Char('\n');
    }
    streams_.result(text);
}

void Runner::printCsv(const Block& b, qint64 line)
{
    const QString prefix = line > 0 ? QString::number(line) : QString();
    QString text;
    auto row = [&](const QStringList& cells) {
        if (!prefix.isEmpty()) {
            text += prefix;
            text += QLatin1Char(',');
        }
        for (qsizetype i = 0; i < cells.size(); ++i) {
            if (i > 0)
                text += QLatin1Char(',');
            text += csvField(cells[i]);
        }
        text += QLatin1Char('\n');
    };
    if (!b.header.isEmpty())
        row(b.header);
    for (const QStringList& r : b.rows)
        row(r);
    streams_.result(text);
}

int Runner::runOne(const QString& command, const QStringList& args, qint64 line)
{
    auto jsonOf = [&] {
        QJsonObject o;
        o.insert(QStringLiteral("command"), command);
        o.insert(QStringLiteral("arguments"), QJsonArray::fromStringList(args));
        return o;
    };
    auto fail = [&](const QString& message, int status) {
        if (style_ == Style::Json) {
            QJsonObject json = jsonOf();
            json.insert(QStringLiteral("error"), message);
            if (line > 0)
                json.insert(QStringLiteral("line"), line);
            printJson(json);
        }
        report(line, message);
        return status;
    };

    const Command* c = findCommand(command);
    if (!c)
        c = findSwingCommand(command);
    const ConfluenceCommand* several = c ? nullptr : findConfluenceCommand(command);
    if (!c && !several)
        return fail(QStringLiteral("unknown command '%1' (see helixor-calc --help)").arg(command), kUsage);
    if (c && args.size() != c->arguments.size())
        return fail(QStringLiteral("%1 takes %2: %1 %3")
                        .arg(command).arg(c->arguments.size()).arg(c->arguments.join(QLatin1Char(' '))),
                    kUsage);
    Block block;
    try {
        block = c ? c->run(args, options_) : several->run(args, options_, settings_);
    } catch (const core::CalcError& e) {
        return fail(e.message(), kCalculationError);
    } catch (const OrderError& e) {
        return fail(e.message, kCalculationError);
    } catch (const UsageError& e) {
        return fail(e.message, kUsage);
    }

    for (const QString& w : block.warnings)
        report(line, w);
    switch (style_) {
    case Style::Table:
        if (line > 0)
            streams_.result(escapeControls(QStringLiteral("line ") + QString::number(line)
                                           + QStringLiteral(": ") + command + QLatin1Char(' ')
                                           + args.join(QLatin1Char(' ')))
                            + QLatin1Char('\n'));
        printTable(block);
        if (line > 0)
            streams_.result(QStringLiteral("\n"));
        break;
    case Style::Csv:
        printCsv(block, line);
        break;
    case Style::Json: {
        QJsonObject json = jsonOf();
        if (!block.header.isEmpty())
            json.insert(QStringLiteral("header"), QJsonArray::fromStringList(block.header));
        QJsonArray rows;
        for (const QStringList& r : block.rows)
            rows.append(QJsonArray::fromStringList(r));
        json.insert(QStringLiteral("rows"), rows);
        if (!block.warnings.isEmpty())
            json.insert(QStringLiteral("warnings"), QJsonArray::fromStringList(block.warnings));
        if (line > 0)
            json.insert(QStringLiteral("line"), line);
        printJson(json);
        break;
    }
    }
    return block.warnings.isEmpty() ? kOk : kCalculationError;
}

QString systemError(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// Opens the batch source; on failure reports it and returns -1.
int openBatch(const QString& path, const Descriptors& fds, Streams& streams, bool& owned)
{
    const bool standardInput = path == QLatin1String("-");
    const QString name = standardInput ? QStringLiteral("standard input") : path;
    auto cannot = [&](const QString& why) {
        streams.message(escapeControls(QStringLiteral("cannot read %1: %2").arg(name, why))
                        + QLatin1Char('\n'));
        return -1;
    };
    int fd = fds.input;
    owned = false;
    if (standardInput) {
        if (fds.inputClosed)
            return cannot(QStringLiteral("it is closed"));
    } else {
        const QByteArray encoded = path.toLocal8Bit();
        do
            fd = ::open(encoded.constData(), O_RDONLY | O_CLOEXEC);
        while (fd < 0 && errno == EINTR);
        if (fd < 0)
            return cannot(systemError(errno));
        owned = true;
    }
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        if (owned)
            ::close(fd);
        return cannot(QStringLiteral("is a directory"));
    }
    // /dev/stdin and the like, opened by name, are standard input too.
    struct stat in {};
    if (owned && fds.inputClosed && ::fstat(fds.input, &in) == 0 && in.st_dev == st.st_dev
        && in.st_ino == st.st_ino) {
        ::close(fd);
        return cannot(QStringLiteral("standard input is closed"));
    }
    return fd;
}

int runBatch(const QString& path, const Descriptors& fds, Streams& streams, Runner& runner)
{
    bool owned = false;
    const int fd = openBatch(path, fds, streams, owned);
    if (fd < 0)
        return kUsage;
    const QString name = path == QLatin1String("-") ? QStringLiteral("standard input") : path;

    int status = kOk;
    LineSource source(fd, [&streams] { streams.results().flush(); });
    for (;;) {
        const LineSource::Result r = source.next();
        if (r == LineSource::Result::End)
            break;
        if (r == LineSource::Result::Failed) {
            streams.message(escapeControls(QStringLiteral("cannot read %1: %2")
                                               .arg(name, systemError(source.error())))
                            + QLatin1Char('\n'));
            status = kUsage;
            break;
        }
        if (r == LineSource::Result::TooLong) {
            streams.message(QStringLiteral("line %1: longer than %2 bytes; the rest of %3 is not read\n")
                                .arg(source.number())
                                .arg(LineSource::kLineLimit)
                                .arg(escapeControls(name)));
            status = kCalculationError;
            break;
        }
        const QString& line = source.line();
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('#')))
            continue;
        QStringList fields = core::csv::split(line, QLatin1Char(','));
        const QString command = fields.takeFirst().trimmed();
        if (runner.runOne(command, fields, source.number()) != kOk)
            status = kCalculationError; // a bad line is reported; the others are still computed
        if (streams.results().failed())
            break; // nobody reads the results any more
    }
    if (owned)
        ::close(fd);
    return status;
}

// Ends the run: the results written out, a failed write reported.
int finish(Streams& streams, int status)
{
    if (!streams.results().flush()) {
        streams.message(QStringLiteral("cannot write to standard output: %1\n")
                            .arg(systemError(streams.results().error())));
        if (status == kOk)
            status = kCalculationError;
    }
    return status;
}

} // namespace

QString helpText()
{
    const OptionSet options;
    QCommandLineParser parser;
    setUp(parser, options);
    return helpOf(parser);
}

namespace {

// What the command line asks for, once read.
struct Request {
    QString usageError; // not empty: the line is wrong in this way
    bool help = false;
    bool version = false;
    Style style = Style::Table;
    bool isoDates = false;
    bool batch = false;
    QString batchPath;
    ConfluenceSettings confluence;
    QStringList args; // the command and its arguments
};

Request readCommandLine(const QStringList& arguments)
{
    const OptionSet options;
    QCommandLineParser parser;
    setUp(parser, options);
    const Arranged arranged = arrange(arguments, options);
    const bool parsed = parser.parse(arranged.forParser);
    Request r;
    const QString batchUsage = QStringLiteral("--batch takes a file name ('-' reads standard input)");
    if (!parser.unknownOptionNames().isEmpty())
        r.usageError = QStringLiteral("unknown option --") + parser.unknownOptionNames().first();
    else if (!arranged.missingValue.isEmpty())
        r.usageError = arranged.missingValue == QLatin1String("--batch")
                           ? batchUsage
                           : arranged.missingValue + QStringLiteral(" takes a value");
    else if (!parsed)
        r.usageError = parser.errorText();
    if (!r.usageError.isEmpty())
        return r;

    // --help and --version win over everything but a line the parser cannot read.
    r.help = parser.isSet(options.help);
    r.version = parser.isSet(options.version);
    if (r.help || r.version)
        return r;
    const QStringList batches = parser.values(options.batch);
    r.args = parser.positionalArguments();
    if (parser.isSet(options.csv) && parser.isSet(options.json))
        r.usageError = QStringLiteral("--csv and --json cannot be used together");
    else if (batches.size() > 1)
        r.usageError = QStringLiteral("--batch takes one file");
    else if (!batches.isEmpty() && batches.first().isEmpty())
        r.usageError = batchUsage;
    else if (!batches.isEmpty() && !r.args.isEmpty())
        r.usageError = QStringLiteral("--batch takes no command");
    r.style = parser.isSet(options.json) ? Style::Json
              : parser.isSet(options.csv) ? Style::Csv
                                          : Style::Table;
    r.isoDates = parser.isSet(options.iso);
    r.confluence.tolerance = parser.values(options.tolerance).value(0);
    r.confluence.days = parser.values(options.days).value(0);
    r.batch = !batches.isEmpty();
    if (r.batch)
        r.batchPath = batches.first();
    return r;
}

} // namespace

int run(const QStringList& arguments, const Descriptors& fds)
{
    Streams streams(fds.output, fds.messages);

    const SwingRewrite rewritten = rewriteSwingArguments(arguments);
    if (!rewritten.warning.isEmpty())
        streams.message(escapeControls(rewritten.warning) + QLatin1Char('\n'));
    if (rewritten.status != kOk) {
        streams.message(escapeControls(rewritten.error) + QLatin1Char('\n'));
        return finish(streams, rewritten.status);
    }
    const Request request = readCommandLine(rewritten.arguments);
    if (!request.usageError.isEmpty()) {
        streams.message(escapeControls(request.usageError) + QStringLiteral("\n\n") + helpText());
        return finish(streams, kUsage);
    }
    if (request.help) {
        streams.result(helpText());
        return finish(streams, kOk);
    }
    if (request.version) {
        streams.result(QStringLiteral("helixor-calc " HELIXOR_VERSION "\n"));
        return finish(streams, kOk);
    }

    Options options;
    options.isoDates = request.isoDates;
    Runner runner(streams, request.style, options, request.confluence);
    if (request.batch)
        return finish(streams, runBatch(request.batchPath, fds, streams, runner));
    if (request.args.isEmpty()) {
        streams.message(helpText());
        return finish(streams, kUsage);
    }
    const QString& command = request.args.first();
    const int status = runner.runOne(command, request.args.mid(1), 0);
    if (status == kUsage && !findCommand(command) && !findConfluenceCommand(command))
        streams.message(QLatin1Char('\n') + helpText());
    return finish(streams, status);
}

} // namespace cli
