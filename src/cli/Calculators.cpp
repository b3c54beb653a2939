#include "cli/Calculators.h"

#include "cli/DecimalsOption.h"
#include "core/CalcError.h"
#include "core/DayNumber.h"
#include "core/Sheets.h"

#include <algorithm>

namespace cli {
namespace {

namespace sheets = core::sheets;

// A result date as the page writes it (text), or as YYYY-MM-DD with --iso. The window writes
// every date in the locale's short format, years beyond 9999 and before 1 included;
// YYYY-MM-DD holds only the years 1 to 9999, so a date outside them is an error there, as is a
// day number no calendar holds (the page would show an empty label).
QString dateOut(const QString& caption, double day, const QString& text, const Output& o)
{
    if (text.isEmpty())
        throw core::CalcError(QStringLiteral("%1: the date lies beyond every calendar").arg(caption));
    return o.isoDates ? isoDateText(caption, day, text) : text;
}

// The pages whose levels are written at --decimals: UpTrend, DownTrend, 50%Up and 50%Down.
bool writesPriceLevels(const sheets::Sheet& sheet)
{
    return std::find(sheet.formats.begin(), sheet.formats.end(), sheets::Format::Price) != sheet.formats.end();
}

// What a run hands the command line: every result's text and colour, and the dialogs of the
// failed checks.
class Collected : public sheets::Delivery {
public:
    Collected(const sheets::Sheet& sheet, const sheets::Set& set, const Output& output)
        : sheet_(sheet), set_(set), output_(output),
          texts(static_cast<std::size_t>(sheet.resultCount())),
          colours(static_cast<std::size_t>(sheet.resultCount()), sheets::Colour::Keep),
          values(static_cast<std::size_t>(sheet.resultCount()))
    {}

    void result(int index, std::optional<double> value, const QString& text) override
    {
        const auto i = static_cast<std::size_t>(index);
        texts[i] = sheet_.formats[i] == sheets::Format::Date
                       ? dateOut(set_.results[i].caption, *value, text, output_)
                       : text;
        values[i] = value;
    }
    void colour(int index, sheets::Colour colour) override
    {
        colours[static_cast<std::size_t>(index)] = colour;
    }
    void failed(const sheets::Check& check) override
    {
        dialogs << sheets::dialogText(check.dialog).message();
    }
    void emptyResult(int) override { emptied = true; }

private:
    const sheets::Sheet& sheet_;
    const sheets::Set& set_;
    const Output& output_;

public:
    std::vector<QString> texts;
    std::vector<sheets::Colour> colours;
    std::vector<std::optional<double>> values;
    QStringList dialogs;
    bool emptied = false;
};

} // namespace

Block calculate(const sheets::Sheet& sheet, int setIndex, const QStringList& args, const Call& call,
                std::optional<int> fileDecimals)
{
    const Output& o = call.output;
    const sheets::Set& set = sheet.sets[static_cast<std::size_t>(setIndex)];
    std::vector<sheets::Entry> entries;
    entries.reserve(static_cast<std::size_t>(args.size()));
    for (const QString& a : args) {
        if (sheet.kind == sheets::Kind::Date)
            entries.emplace_back(core::dayNumber(isoDate(a)));
        else
            entries.emplace_back(a);
    }

    Collected c(sheet, set, o);
    const sheets::Formatting formatting =
        sheet.kind == sheets::Kind::Price ? formattingFor(call, args, fileDecimals) : o.formatting;
    const sheets::Outcome outcome = sheets::run(sheet, entries, formatting, c);
    // A check after which the page shows no results is an error; one after which the results
    // stand is a warning, as often as its dialog comes up.
    if (outcome == sheets::Outcome::Stopped || c.emptied)
        throw OrderError{c.dialogs.first()};

    Block b;
    b.warnings = c.dialogs;
    b.rows = sheets::textRows(set.layout, [&](const sheets::Cell& cell) {
        const auto i = static_cast<std::size_t>(cell.result);
        return cell.colour ? sheets::colourName(c.colours[i]) : c.texts[i];
    });
    if (!set.layout.header.isEmpty()) {
        b.header = std::move(b.rows.front());
        b.rows.erase(b.rows.begin());
    }
    if (writesPriceLevels(sheet))
        for (const sheets::Row& row : set.layout.rows) {
            std::vector<std::optional<double>> line{std::nullopt};
            for (const sheets::Cell& cell : row.cells) {
                const auto i = static_cast<std::size_t>(cell.result);
                const bool price = !cell.colour && sheet.formats[i] == sheets::Format::Price;
                line.push_back(price ? c.values[i] : std::nullopt);
            }
            b.values.push_back(std::move(line));
        }
    return b;
}

Command sheetCommand(const char* name, const sheets::Sheet& sheet, int set, const char* summary,
                     const char* example)
{
    QStringList arguments;
    for (const sheets::Box& box : sheet.sets[static_cast<std::size_t>(set)].inputs)
        arguments << box.argument;
    Command c;
    c.name = name;
    c.forms = QStringList{arguments.join(QLatin1Char(' '))};
    c.least = c.most = static_cast<int>(arguments.size());
    c.summary = QString::fromUtf8(summary);
    c.examples = QStringList{QLatin1String(example)};
    c.sheet = &sheet;
    c.set = set;
    // The pages of price levels write them at --decimals.
    if (writesPriceLevels(sheet))
        c.options = {Option::Decimals};
    c.run = [&sheet, set](const Call& call) { return calculate(sheet, set, call.arguments, call); };
    return c;
}

} // namespace cli
