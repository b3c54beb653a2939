/*
 * Sorts the words of a command line, or of one line of a batch, into options and arguments, or
 * into a fault that says what is wrong. Words without an option are returned at once; otherwise
 * readWords() puts the options ahead of the arguments, lets a QCommandLineParser prepared by
 * setUp() check them, and copies out what was set. When fault is filled, the option fields are
 * left unset.
 */
#include "cli/Arguments.h"

#include <algorithm>

namespace cli {
namespace {

const char kBatchWants[] = "a file name ('-' reads standard input)";

// What an option without its value lacks: "--batch takes a file name ('-' reads standard input)".
QString missingValue(const QString& word)
{
    // Drops the two dashes, as the option table holds bare names. A word not found in that table
    // gets the text for --batch.
    const QString name = word.mid(2);
    for (const OptionInfo& o : commandOptions())
        if (name == QLatin1String(o.name))
            return QStringLiteral("%1 takes %2").arg(word, QLatin1String(o.wants));
    return QStringLiteral("%1 takes %2").arg(word, QLatin1String(kBatchWants));
}

} // namespace

bool isOption(const QString& word)
{
    // A lone "--" is no option but the end of them, and "-5" is an argument, so negative numbers
    // need no quoting.
    return (word.startsWith(QLatin1String("--")) && word.size() > 2) || word == QLatin1String("-h");
}

void setUp(QCommandLineParser& parser, const RunOptions& options)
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
    for (const OptionInfo& o : commandOptions())
        parser.addOption(QCommandLineOption(QLatin1String(o.name),
                                            commandsTaking(o.id).join(QStringLiteral(", ")) + QStringLiteral(": ")
                                                + QString::fromUtf8(o.help),
                                            QLatin1String(o.valueName)));
    parser.addPositionalArgument(QStringLiteral("COMMAND"),
                                 QStringLiteral("one of the commands below, then its arguments"),
                                 QStringLiteral("COMMAND ARGUMENTS..."));
}

Reading readWords(const QStringList& words)
{
    Reading r;
    // Most words do not even start with a minus sign: the batch's lines are read fast.
    if (std::none_of(words.begin(), words.end(), [](const QString& w) {
            // "--" must take the long way too, as it has to be removed from the arguments.
            return w.startsWith(QLatin1Char('-')) && (isOption(w) || w == QLatin1String("--"));
        })) {
        r.arguments = words;
        return r;
    }

    const RunOptions run;
    QCommandLineParser parser;
    setUp(parser, run);
    // The names whose next word is their value. An option missing here would leave its value among
    // the arguments.
    QStringList withValue;
    for (const QCommandLineOption& o : run.all())
        if (!o.valueName().isEmpty())
            withValue += o.names();
    for (const OptionInfo& o : commandOptions())
        if (!o.isSwitch())
            withValue << QLatin1String(o.name);

    // The words in the parser's terms: every option first ("--batch FILE" as two words,
    // "--batch=FILE" as one), then "--" and the arguments in order.
    QStringList optionWords, arguments;
    QString lacking;
    for (qsizetype i = 0; i < words.size(); ++i) {
        const QString& word = words[i];
        if (word == QLatin1String("--")) {
            arguments += words.mid(i + 1);
            break;
        }
        if (!isOption(word)) {
            arguments << word;
            continue;
        }
        optionWords << word;
        // "--batch=FILE" is not found under that whole name and stays one word. After "--batch"
        // the next word is taken whatever it looks like, so "-" and negative values pass. Only the
        // last word can lack its value.
        if (withValue.contains(word.mid(2))) {
            if (i + 1 < words.size())
                optionWords << words[++i];
            else
                lacking = word;
        }
    }
    // The parser skips the first word as the program's name. The "--" keeps it from reading
    // arguments as options: "10 --iso -5" is parsed as "--iso -- 10 -5".
    const bool parsed = parser.parse(QStringList{QStringLiteral("helixor-calc")} + optionWords
                                     + QStringList{QStringLiteral("--")} + arguments);
    r.arguments = arguments;
    // The order decides which fault is told when there are several: an unknown option first, then
    // a missing value, then the parser's own text.
    if (!parser.unknownOptionNames().isEmpty()) {
        r.fault = QStringLiteral("unknown option --") + parser.unknownOptionNames().first();
    } else if (!lacking.isEmpty()) {
        r.fault = missingValue(lacking);
    } else if (!parsed) {
        r.fault = parser.errorText();
    }
    if (!r.fault.isEmpty())
        return r;

    r.help = parser.isSet(run.help);
    r.version = parser.isSet(run.version);
    r.csv = parser.isSet(run.csv);
    r.json = parser.isSet(run.json);
    r.iso = parser.isSet(run.iso);
    r.batches = parser.values(run.batch);
    // Takes the first one set in the order of run.all(), not in the order typed. It is written
    // with two dashes, so a run option must list its long name last.
    for (const QCommandLineOption& o : run.all())
        if (r.runOption.isEmpty() && parser.isSet(o))
            r.runOption = QStringLiteral("--") + o.names().last();
    for (const OptionInfo& o : commandOptions()) {
        const QString name = QLatin1String(o.name);
        // A switch has no values, so each time it was given counts as one empty text: given twice,
        // it yields two. An option that was not given gets no entry in r.options.
        const QStringList values = o.isSwitch() ? QStringList(parser.optionNames().count(name), QString())
                                                : parser.values(name);
        if (!values.isEmpty())
            r.options[o.id] = values;
    }
    return r;
}

} // namespace cli
