#include "cli/CommandLine.h"

#include "cli/Arguments.h"
#include "cli/CommandTable.h"
#include "cli/LineSource.h"
#include "cli/Printers.h"
#include "cli/Streams.h"
#include "core/CalcError.h"
#include "core/CsvFields.h"

#include <QCommandLineParser>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#ifndef HELIXOR_VERSION
// Must be a string literal: run() joins it to its neighbours at compile time to make the --version
// text.
#define HELIXOR_VERSION "unknown"
#endif

namespace cli {
namespace {

// Text wrapped at the width of the parser's own help, each line indented.
QString wrapped(const QString& text, int indent)
{
    constexpr int kWidth = 79;
    const QString margin(indent, QLatin1Char(' '));
    QString out, line;
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (!line.isEmpty() && margin.size() + line.size() + 1 + word.size() > kWidth) {
            out += margin + line + QLatin1Char('\n');
            line.clear();
        }
        line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + word;
    }
    return out + margin + line + QLatin1Char('\n');
}

QString helpOf(const QCommandLineParser& parser)
{
    QString text = parser.helpText();
    text += QStringLiteral("\nCommands:\n");
    for (const Command& c : commands()) {
        for (const QString& form : c.forms)
            text += QStringLiteral("  %1 %2\n").arg(QLatin1String(c.name), form);
        text += wrapped(c.summary, 6);
        for (const QString& example : c.examples)
            text += QStringLiteral("      example: helixor-calc %1\n").arg(example);
    }
    text += QStringLiteral(
        "\nExit status: 0 when every calculation succeeded, 1 when one reported an error\n"
        "(an invalid number, a floating-point fault, prices in the wrong order, a date --iso\n"
        "cannot write, a batch line over 64 KiB or a failed write to standard output), 2 on bad\n"
        "usage and on a batch that cannot be read.\n");
    return text;
}

// What follows a usage error about the command line as a whole: how the program is called and
// which commands it has.
QString programUsage()
{
    QCommandLineParser parser;
    setUp(parser, RunOptions());
    return parser.helpText().section(QStringLiteral("\n\n"), 0, 0) + QLatin1Char('\n')
           + wrapped(QStringLiteral("The commands are %1; helixor-calc --help shows each with its "
                                    "arguments and an example.")
                         .arg(commandNames()),
                     0);
}

// One calculation to run: the command's name, and its words as given (a batch line's fields
// after the command) read into arguments and options.
struct Invocation {
    QString command;
    QStringList words;
    Reading reading;
};

class Runner {
public:
    // defaults: options given on the command line with --batch, for every line whose command
    // takes them.
    Runner(Streams& streams, Style style, const Output& output, std::map<Option, QString> defaults = {})
        : streams_(streams), printer_(printer(style)), output_(output), defaults_(std::move(defaults))
    {}

    // Runs one calculation and prints its block; returns the exit status it stands for.
    // line: the batch line it came from, 0 on the command line.
    int runOne(const Invocation& invocation, qint64 line);

private:
    // Fills the call with the options the command gets (its own, then those that hold for the
    // whole batch) and checks the words against the command's entry in the table; returns
    // what is wrong with them, or nothing.
    QString callOf(const Command& command, const Reading& given, Call& call) const;
    // A message about line (or about the command line) on standard error.
    void report(qint64 line, const QString& message);

    Streams& streams_;
    const Printer& printer_;
    const Output& output_;
    const std::map<Option, QString> defaults_;
};

void Runner::report(qint64 line, const QString& message)
{
    // A batch line's message that runs over several lines has them indented under its first,
    // so that its own lines never pass for another batch line's.
    QString text = escapeControls(message);
    if (line > 0)
        text = QStringLiteral("line %1: ").arg(line) + text.replace(QLatin1Char('\n'), QStringLiteral("\n  "));
    streams_.message(text + QLatin1Char('\n'));
}

QString Runner::callOf(const Command& command, const Reading& given, Call& call) const
{
    if (!given.fault.isEmpty())
        return given.fault;
    if (!given.runOption.isEmpty())
        return QStringLiteral("%1 holds for the whole run: give it on the command line").arg(given.runOption);
    bool replaced = false; // the arguments come from an option (--from FILE)
    for (const auto& [option, values] : given.options) {
        if (!command.takesOption(option))
            return command.refusal(option);
        const QString fault = valueFault(option, values);
        if (!fault.isEmpty())
            return fault;
        call.options.emplace(option, values.first());
        replaced = replaced || optionInfo(option).replacesArguments;
    }
    for (const auto& [option, value] : defaults_)
        if (command.takesOption(option))
            call.options.emplace(option, value); // the line's own stays
    const qsizetype count = call.arguments.size();
    if (!replaced && (count < command.least || (command.most >= 0 && count > command.most)))
        return command.countMessage();
    return {};
}

int Runner::runOne(const Invocation& invocation, qint64 line)
{
    const QString& name = invocation.command;
    const Reading& given = invocation.reading;
    Calculation calculation{name, invocation.words, given.arguments, {}, line};
    // On the command line a usage error is followed by the usage of its command, or of the
    // program when the command is unknown; in a batch the line's message says it all.
    enum class Usage { None, Command, Program };
    const Command* command = findCommand(name);
    auto fail = [&](const QString& message, int status, Usage usage = Usage::Command) {
        printer_.failure(streams_.results(), calculation, message);
        report(line, message);
        if (line == 0 && status == kUsage && usage == Usage::Command)
            streams_.message(command->usage());
        else if (line == 0 && status == kUsage && usage == Usage::Program)
            streams_.message(programUsage());
        return status;
    };

    if (!command)
        return fail(QStringLiteral("unknown command '%1' (see helixor-calc --help)").arg(name), kUsage,
                    Usage::Program);
    Call call{given.arguments, {}, output_};
    const QString fault = callOf(*command, given, call);
    if (!fault.isEmpty())
        return fail(fault, kUsage);

    if (command->follow) {
        if (line > 0)
            return fail(QStringLiteral("%1 runs on its own, not on a line of a batch").arg(name), kUsage, Usage::None);
        try {
            return command->follow(call, streams_);
        } catch (const UsageError& e) {
            return fail(e.message, kUsage);
        } catch (const InputError& e) {
            return fail(e.message, kUsage, Usage::None);
        }
    }

    Block block;
    try {
        block = command->run(call);
    } catch (const core::CalcError& e) {
        return fail(e.message(), kCalculationError);
    } catch (const OrderError& e) {
        return fail(e.message, kCalculationError);
    } catch (const UsageError& e) {
        return fail(e.message, kUsage);
    } catch (const InputError& e) {
        return fail(e.message, kUsage, Usage::None);
    }

    for (const QString& n : block.notes)
        report(line, QStringLiteral("note: ") + n);
    for (const QString& w : block.warnings)
        report(line, w);
    if (!block.inputs.isEmpty())
        calculation.arguments = block.inputs;
    calculation.options = call.options;
    printer_.results(streams_.results(), calculation, block);
    return block.warnings.isEmpty() ? kOk : kCalculationError;
}

// Callers pass errno on at once, before another system call can change it. The text is copied into
// the QString, so strerror's shared buffer may be reused afterwards.
QString systemError(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// Opens the batch source; on failure reports it and returns -1.
int openBatch(const QString& path, const Descriptors& fds, Streams& streams, bool& owned)
{
    const bool standardInput = path == QLatin1String("-");
    const QString name = standardInput ? QStringLiteral("standard input") : path;
    // Returns -1 so that each failure below can report and leave in one statement.
    auto cannot = [&](const QString& why) {
        streams.message(escapeControls(QStringLiteral("cannot read %1: %2").arg(name, why))
                        + QLatin1Char('\n'));
        return -1;
    };
    int fd = fds.input;
    // Tells the caller whether to close the descriptor: true only for a file opened here, never
    // for the standard input it was handed.
    owned = false;
    if (standardInput) {
        if (fds.inputClosed)
            return cannot(QStringLiteral("it is closed"));
    } else {
        const QByteArray encoded = path.toLocal8Bit();
        // A signal can interrupt open(), for instance while it waits on a named pipe, so that case
        // is tried again instead of being reported.
        do
            fd = ::open(encoded.constData(), O_RDONLY | O_CLOEXEC);
        while (fd < 0 && errno == EINTR);
        if (fd < 0)
            return cannot(systemError(errno));
        owned = true;
    }
    struct stat st {};
    // Opening a directory for reading succeeds on Unix; only a later read would fail. If fstat()
    // itself fails, the descriptor is still returned and reading it shows what is wrong.
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        if (owned)
            ::close(fd);
        return cannot(QStringLiteral("is a directory"));
    }
    // /dev/stdin and the like, opened by name, are standard input too.
    struct stat in {};
    // Equal device and inode numbers mean the same file, whatever name it was opened by. The
    // comparison matters only when standard input is marked closed.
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
        // A line takes what the command line takes: the command, then its arguments and options.
        Invocation invocation;
        invocation.words = core::csv::split(line, QLatin1Char(','));
        invocation.command = invocation.words.takeFirst().trimmed();
        invocation.reading = readWords(invocation.words);
        if (runner.runOne(invocation, source.number()) != kOk)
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
    // Output can fail as late as this last flush, so success is known only now. A status that
    // already tells of an error is kept.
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
    const RunOptions options;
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
    std::map<Option, QString> batchOptions; // the commands' options that hold for every line
    Reading words;                          // the command and its arguments, its options
};

Request readCommandLine(const QStringList& arguments)
{
    Request r;
    r.words = readWords(arguments);
    const Reading& w = r.words;
    if (!w.fault.isEmpty()) {
        // Words that name a command go on to it, whose run says the fault with its own usage;
        // without one, the program's usage follows the fault.
        if (w.arguments.isEmpty() || !findCommand(w.arguments.first()))
            r.usageError = w.fault;
        return r;
    }
    // --help and --version win over everything but a line the parser cannot read.
    r.help = w.help;
    r.version = w.version;
    if (r.help || r.version)
        return r;
    const QString batchUsage = QStringLiteral("--batch takes a file name ('-' reads standard input)");
    if (w.csv && w.json)
        r.usageError = QStringLiteral("--csv and --json cannot be used together");
    else if (w.batches.size() > 1)
        r.usageError = QStringLiteral("--batch takes one file");
    else if (!w.batches.isEmpty() && w.batches.first().isEmpty())
        r.usageError = batchUsage;
    else if (!w.batches.isEmpty() && !w.arguments.isEmpty())
        r.usageError = QStringLiteral("--batch takes no command");
    r.style = w.json ? Style::Json : w.csv ? Style::Csv : Style::Table;
    r.isoDates = w.iso;
    r.batch = !w.batches.isEmpty();
    if (!r.batch || !r.usageError.isEmpty())
        return r;
    r.batchPath = w.batches.first();
    for (const auto& [option, values] : w.options) {
        const QString fault = valueFault(option, values);
        if (!optionInfo(option).wholeBatch)
            r.usageError = QStringLiteral("%1 holds for one command, not a whole batch: give it on the "
                                          "batch lines that take it")
                               .arg(optionName(option));
        else if (!fault.isEmpty())
            r.usageError = fault;
        else
            r.batchOptions.emplace(option, values.first());
        if (!r.usageError.isEmpty())
            break;
    }
    return r;
}

} // namespace

int run(const QStringList& arguments, const Descriptors& fds)
{
    Streams streams(fds.output, fds.messages);

    const Request request = readCommandLine(arguments);
    if (!request.usageError.isEmpty()) {
        streams.message(escapeControls(request.usageError) + QLatin1Char('\n') + programUsage());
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

    Output output;
    output.isoDates = request.isoDates;
    Runner runner(streams, request.style, output, request.batchOptions);
    if (request.batch)
        return finish(streams, runBatch(request.batchPath, fds, streams, runner));
    if (request.words.arguments.isEmpty()) {
        streams.message(programUsage());
        return finish(streams, kUsage);
    }
    Invocation invocation;
    invocation.reading = request.words;
    invocation.command = invocation.reading.arguments.takeFirst();
    invocation.reading.runOption.clear(); // the run's own, read above
    return finish(streams, runner.runOne(invocation, 0));
}

} // namespace cli
