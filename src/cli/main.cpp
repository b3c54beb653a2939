// helixor-calc: the calculators of the window from a shell or a script.
#include "cli/Calculators.h"

#include "core/CalcError.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>
#include <cstdio>

namespace {

enum class Style { Table, Csv, Json };

enum Exit { kOk = 0, kCalculationError = 1, kUsage = 2 };

QTextStream& out()
{
    static QTextStream s(stdout);
    return s;
}

QTextStream& err()
{
    static QTextStream s(stderr);
    return s;
}

QString usage()
{
    QString text = QStringLiteral(
        "Usage: helixor-calc [--csv | --json] [--iso] COMMAND ARGUMENTS...\n"
        "       helixor-calc [--csv | --json] [--iso] --batch FILE\n"
        "\n"
        "Runs the calculators of Helixor 3 Fibonacci Calculator and prints the texts the window\n"
        "shows. Prices are read as the window reads its boxes (the first ten characters, the\n"
        "locale's decimal separator); dates are given as YYYY-MM-DD and printed in the locale's\n"
        "short date format, or as YYYY-MM-DD with --iso.\n"
        "\n"
        "Options:\n"
        "  --csv         comma-separated rows\n"
        "  --json        one JSON object per calculation\n"
        "  --iso         dates as YYYY-MM-DD\n"
        "  --batch FILE  one calculation per line: COMMAND,ARG,ARG,... ('-' reads standard input;\n"
        "                blank lines and lines starting with # are skipped)\n"
        "  --help        this text\n"
        "\n"
        "Commands:\n");
    for (const cli::Command& c : cli::commands()) {
        text += QStringLiteral("  %1 %2\n      %3\n      example: helixor-calc %4\n")
                    .arg(QLatin1String(c.name), c.arguments.join(QLatin1Char(' ')),
                         QLatin1String(c.summary), QLatin1String(c.example));
    }
    text += QStringLiteral(
        "\nExit status: 0 when every calculation succeeded, 1 when one reported an error\n"
        "(an invalid number, a floating-point fault or prices in the wrong order), 2 on bad usage.\n");
    return text;
}

QString csvField(const QString& f)
{
    if (!f.contains(QLatin1Char(',')) && !f.contains(QLatin1Char('"')) && !f.contains(QLatin1Char('\n')))
        return f;
    QString q = f;
    q.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

void printTable(const cli::Block& b)
{
    std::vector<QStringList> lines;
    if (!b.header.isEmpty())
        lines.push_back(b.header);
    lines.insert(lines.end(), b.rows.begin(), b.rows.end());
    std::vector<int> widths;
    for (const QStringList& l : lines)
        for (int i = 0; i < l.size(); ++i) {
            if (static_cast<int>(widths.size()) <= i)
                widths.push_back(0);
            widths[i] = std::max(widths[i], static_cast<int>(l[i].size()));
        }
    for (const QStringList& l : lines) {
        QString line;
        for (int i = 0; i < l.size(); ++i) {
            // The first column names the row; the numbers are right-aligned as on the pages.
            line += i == 0 ? l[i].leftJustified(widths[i]) : QStringLiteral("  ") + l[i].rightJustified(widths[i]);
        }
        out() << line.trimmed() << '\n';
    }
}

void printCsv(const cli::Block& b, const QString& prefix)
{
    auto row = [&](const QStringList& cells) {
        QStringList fields;
        if (!prefix.isEmpty())
            fields << prefix;
        for (const QString& c : cells)
            fields << csvField(c);
        out() << fields.join(QLatin1Char(',')) << '\n';
    };
    if (!b.header.isEmpty())
        row(b.header);
    for (const QStringList& r : b.rows)
        row(r);
}

QJsonObject jsonOf(const QString& command, const QStringList& args)
{
    QJsonObject o;
    o.insert(QStringLiteral("command"), command);
    o.insert(QStringLiteral("arguments"), QJsonArray::fromStringList(args));
    return o;
}

// Runs one calculation and prints its block; returns the exit status it stands for.
int runOne(const QString& command, const QStringList& args, Style style, const cli::Options& options,
           const QString& where)
{
    const QString context = where.isEmpty() ? QString() : where + QStringLiteral(": ");
    QJsonObject json = jsonOf(command, args);
    auto fail = [&](const QString& message, int status) {
        if (style == Style::Json) {
            json.insert(QStringLiteral("error"), message);
            if (!where.isEmpty())
                json.insert(QStringLiteral("line"), where.section(QLatin1Char(' '), 1).toInt());
            out() << QJsonDocument(json).toJson(QJsonDocument::Compact) << '\n';
        }
        err() << context << message << '\n';
        return status;
    };

    const cli::Command* c = cli::findCommand(command);
    if (!c)
        return fail(QStringLiteral("unknown command '%1' (see helixor-calc --help)").arg(command), kUsage);
    if (args.size() != c->arguments.size())
        return fail(QStringLiteral("%1 takes %2: %1 %3")
                        .arg(command).arg(c->arguments.size()).arg(c->arguments.join(QLatin1Char(' '))),
                    kUsage);
    cli::Block block;
    try {
        block = c->run(args, options);
    } catch (const core::CalcError& e) {
        return fail(e.message(), kCalculationError);
    } catch (const cli::OrderError& e) {
        return fail(e.message, kCalculationError);
    } catch (const cli::UsageError& e) {
        return fail(e.message, kUsage);
    }

    for (const QString& w : block.warnings)
        err() << context << w << '\n';
    switch (style) {
    case Style::Table:
        if (!where.isEmpty())
            out() << where << ": " << command << ' ' << args.join(QLatin1Char(' ')) << '\n';
        printTable(block);
        if (!where.isEmpty())
            out() << '\n';
        break;
    case Style::Csv:
        printCsv(block, where.isEmpty() ? QString() : where.section(QLatin1Char(' '), 1));
        break;
    case Style::Json: {
        if (!block.header.isEmpty())
            json.insert(QStringLiteral("header"), QJsonArray::fromStringList(block.header));
        QJsonArray rows;
        for (const QStringList& r : block.rows)
            rows.append(QJsonArray::fromStringList(r));
        json.insert(QStringLiteral("rows"), rows);
        if (!block.warnings.isEmpty())
            json.insert(QStringLiteral("warnings"), QJsonArray::fromStringList(block.warnings));
        if (!where.isEmpty())
            json.insert(QStringLiteral("line"), where.section(QLatin1Char(' '), 1).toInt());
        out() << QJsonDocument(json).toJson(QJsonDocument::Compact) << '\n';
        break;
    }
    }
    return block.warnings.isEmpty() ? kOk : kCalculationError;
}

// Splits one CSV line: commas separate, double quotes may enclose a field.
QStringList splitCsv(const QString& line)
{
    QStringList fields;
    QString field;
    bool quoted = false;
    for (int i = 0; i < line.size(); ++i) {
        const QChar ch = line[i];
        if (quoted) {
            if (ch == QLatin1Char('"') && i + 1 < line.size() && line[i + 1] == QLatin1Char('"')) {
                field += ch;
                ++i;
            } else if (ch == QLatin1Char('"')) {
                quoted = false;
            } else {
                field += ch;
            }
        } else if (ch == QLatin1Char('"')) {
            quoted = true;
        } else if (ch == QLatin1Char(',')) {
            fields << field;
            field.clear();
        } else {
            field += ch;
        }
    }
    fields << field;
    return fields;
}

int runBatch(const QString& path, Style style, const cli::Options& options)
{
    QFile file;
    if (path == QLatin1String("-")) {
        if (!file.open(stdin, QIODevice::ReadOnly | QIODevice::Text))
            return kUsage;
    } else {
        file.setFileName(path);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
            err() << "cannot read " << path << ": " << file.errorString() << '\n';
            return kUsage;
        }
    }
    int status = kOk;
    int lineNumber = 0;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        ++lineNumber;
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('#')))
            continue;
        QStringList fields = splitCsv(line);
        const QString command = fields.takeFirst().trimmed();
        const int s = runOne(command, fields, style, options, QStringLiteral("line %1").arg(lineNumber));
        if (s != kOk)
            status = kCalculationError; // a bad line is reported; the others are still computed
    }
    return status;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("helixor-calc"));
    QStringList args = QCoreApplication::arguments().mid(1);

    Style style = Style::Table;
    cli::Options options;
    QString batch;
    while (!args.isEmpty() && args.first().startsWith(QLatin1String("--"))) {
        const QString opt = args.takeFirst();
        if (opt == QLatin1String("--help")) {
            out() << usage();
            return kOk;
        } else if (opt == QLatin1String("--csv")) {
            style = Style::Csv;
        } else if (opt == QLatin1String("--json")) {
            style = Style::Json;
        } else if (opt == QLatin1String("--iso")) {
            options.isoDates = true;
        } else if (opt == QLatin1String("--batch") && !args.isEmpty()) {
            batch = args.takeFirst();
        } else {
            err() << "unknown option " << opt << "\n\n" << usage();
            return kUsage;
        }
    }
    if (!batch.isEmpty()) {
        if (!args.isEmpty()) {
            err() << "--batch takes no command\n\n" << usage();
            return kUsage;
        }
        return runBatch(batch, style, options);
    }
    if (args.isEmpty()) {
        err() << usage();
        return kUsage;
    }
    const QString command = args.takeFirst();
    const int status = runOne(command, args, style, options, QString());
    if (status == kUsage && !cli::findCommand(command))
        err() << '\n' << usage();
    return status;
}
