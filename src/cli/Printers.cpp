/*
 * Turns a finished Block into output text in one of three layouts: an aligned table, CSV rows or a
 * JSON object on one line. printer() picks the shared object for a style, and its results() builds
 * the text in memory before handing it to the OutputFile. A calculation's line number, above 0
 * only in a batch, decides whether the output is tagged with it. Table and CSV cells are escaped
 * one by one through cellText, while JSON is escaped after it is serialised. The printers hold no
 * state, so one object serves every calculation.
 */
#include "cli/Printers.h"

#include "cli/Streams.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <numeric>

namespace cli {
namespace {

class TablePrinter final : public Printer {
public:
    void results(OutputFile& out, const Calculation& c, const Block& b) const override
    {
        // In a batch each block is headed by its line as given and ends with an empty line.
        if (c.line > 0)
            out.append(escapeControls(QStringLiteral("line ") + QString::number(c.line) + QStringLiteral(": ")
                                      + c.command + QLatin1Char(' ') + c.words.join(QLatin1Char(' ')))
                       + QLatin1Char('\n'));
        out.append(table(b));
        if (c.line > 0)
            out.append(QStringLiteral("\n"));
    }

private:
    // Works in two passes, since a column's width is known only once the header and every row have
    // been seen: the cells are escaped and measured first, then laid out.
    static QString table(const Block& b)
    {
        // The cells as they are printed, a file's name or a symbol escaped before the columns
        // are measured (a cell without a control character is shared, not copied).
        std::vector<QStringList> lines;
        lines.reserve(b.rows.size() + 1);
        auto add = [&lines](const QStringList& cells) {
            QStringList e;
            e.reserve(cells.size());
            for (const QString& c : cells)
                e << cellText(c);
            lines.push_back(std::move(e));
        };
        if (!b.header.isEmpty())
            add(b.header);
        for (const QStringList& r : b.rows)
            add(r);
        std::vector<qsizetype> widths;
        for (const QStringList& l : lines)
            for (qsizetype i = 0; i < l.size(); ++i) {
                // Rows may differ in length, so the widths grow whenever a longer row turns up.
                if (static_cast<qsizetype>(widths.size()) <= i)
                    widths.push_back(0);
                widths[i] = std::max(widths[i], l[i].size());
            }
        // The first column names the row, left-aligned; the numbers are right-aligned as on the
        // pages, two blanks apart. Each line is laid out in one string, blanks then text.
        QString text;
        for (const QStringList& l : lines) {
            QString line;
            line.reserve(std::accumulate(widths.begin(), widths.end(), qsizetype(0)) + 2 * widths.size() + 1);
            for (qsizetype i = 0; i < l.size(); ++i) {
                const QString& cell = l[i];
                if (i == 0) {
                    line += cell;
                    // widths[0] is at least this cell's size, so the resize only pads and never
                    // cuts the name.
                    line.resize(widths[0], QLatin1Char(' '));
                } else if (b.textLast && i + 1 == l.size()) {
                    // The row's own last cell is text here: it starts two blanks after the column
                    // before it and is not padded to the column's width.
                    line += QStringLiteral("  ") + cell;
                } else {
                    // The gap and the missing width go in before the cell: in a column 6 wide,
                    // "12.50" gets 2 + 6 - 5 = 3 blanks and so ends flush right.
                    line.resize(line.size() + 2 + widths[i] - cell.size(), QLatin1Char(' '));
                    line += cell;
                }
            }
            // Empty cells at the end of a row leave nothing but padding, which is cut here.
            text += std::move(line).trimmed();
            text += QLatin1Char('\n');
        }
        return text;
    }
};

class CsvPrinter final : public Printer {
public:
    void results(OutputFile& out, const Calculation& c, const Block& b) const override
    {
        // In a batch every row starts with the number of the line it answers.
        const QString prefix = c.line > 0 ? QString::number(c.line) : QString();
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
        out.append(text);
    }
};

// Unlike the other two printers, this one writes the block's warnings and unrounded values, and it
// overrides failure().
class JsonPrinter final : public Printer {
public:
    void results(OutputFile& out, const Calculation& c, const Block& b) const override
    {
        QJsonObject json = named(c, c.options);
        if (!b.header.isEmpty())
            json.insert(QStringLiteral("header"), QJsonArray::fromStringList(b.header));
        QJsonArray rows;
        for (const QStringList& r : b.rows)
            rows.append(QJsonArray::fromStringList(r));
        json.insert(QStringLiteral("rows"), rows);
        if (!b.values.empty()) {
            // The unrounded price levels beside the texts, for a consumer that computes on.
            QJsonArray values;
            // A missing value becomes null instead of being skipped, so the later values of a row
            // keep their positions.
            for (const auto& cells : b.values) {
                QJsonArray row;
                for (const std::optional<double>& v : cells)
                    row.append(v ? QJsonValue(*v) : QJsonValue());
                values.append(row);
            }
            json.insert(QStringLiteral("values"), values);
        }
        if (!b.warnings.isEmpty())
            json.insert(QStringLiteral("warnings"), QJsonArray::fromStringList(b.warnings));
        write(out, c, json);
    }

    void failure(OutputFile& out, const Calculation& c, const QString& message) const override
    {
        // A failed call names no options: they may be what it failed on.
        QJsonObject json = named(c, {});
        json.insert(QStringLiteral("error"), message);
        write(out, c, json);
    }

private:
    // The part that results and failures share, by which a reader can match either to its call.
    // With no options the "options" key is left out, not written empty.
    static QJsonObject named(const Calculation& c, const std::map<Option, QString>& options)
    {
        QJsonObject o;
        o.insert(QStringLiteral("command"), c.command);
        o.insert(QStringLiteral("arguments"), QJsonArray::fromStringList(c.arguments));
        if (!options.empty()) {
            QJsonObject values;
            for (const auto& [option, value] : options)
                values.insert(QLatin1String(optionInfo(option).name), value);
            o.insert(QStringLiteral("options"), values);
        }
        return o;
    }

    // Compact JSON has no line breaks of its own, so the one added here ends the object. Escaping
    // must follow serialisation: done earlier, its backslashes would themselves be escaped.
    static void write(OutputFile& out, const Calculation& c, QJsonObject& json)
    {
        if (c.line > 0)
            json.insert(QStringLiteral("line"), c.line);
        out.append(escapeJsonControls(QJsonDocument(json).toJson(QJsonDocument::Compact)) + '\n');
    }
};

} // namespace

void Printer::failure(OutputFile&, const Calculation&, const QString&) const {}

const Printer& printer(Style style)
{
    // Built on first use and kept until the program ends, so the returned reference stays valid.
    static const TablePrinter table;
    static const CsvPrinter csv;
    static const JsonPrinter json;
    switch (style) {
    case Style::Csv: return csv;
    case Style::Json: return json;
    case Style::Table: break;
    }
    return table;
}

QString cellText(const QString& cell) { return escapeControls(cell, LineFeeds::Escaped); }

// An escape turns one character into four, so equal sizes mean that nothing was escaped and the
// field can go out as it is. Otherwise a"b becomes "a""b", and a name with a line feed between a
// and b becomes "a\x0ab", quoted though it holds no comma.
QString csvField(const QString& f)
{
    const QString text = cellText(f);
    if (text.size() == f.size() && !f.contains(QLatin1Char(',')) && !f.contains(QLatin1Char('"')))
        return f;
    QString q = text;
    q.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

} // namespace cli
