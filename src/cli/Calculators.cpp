#include "cli/Calculators.h"

#include "cli/DecimalsOption.h"
#include "core/CalcError.h"
#include "core/DayNumber.h"
#include "core/Sheets.h"

#include <algorithm>

namespace cli {
namespace {

namespace sheets = core::sheets;

bool isAsciiDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// Exactly YYYY-MM-DD, a day the calendar has: nothing before or after it, no time of day.
QDate isoDate(const QString& text)
{
    bool shaped = text.size() == 10 && text[4] == QLatin1Char('-') && text[7] == QLatin1Char('-');
    for (int i = 0; shaped && i < text.size(); ++i)
        shaped = i == 4 || i == 7 || isAsciiDigit(text[i]);
    const QDate d = shaped ? QDate::fromString(text, QStringLiteral("yyyy-MM-dd")) : QDate();
    if (!d.isValid())
        throw UsageError{QStringLiteral("'%1' is not a date in the form YYYY-MM-DD").arg(text)};
    return d;
}

// A result date as the page writes it (text), or as YYYY-MM-DD with --iso. The window writes
// every date in the locale's short format, years beyond 9999 and before 1 included;
// YYYY-MM-DD holds only the years 1 to 9999, so a date outside them is an error there, as is a
// day number no calendar holds (the page would show an empty label).
QString dateOut(const QString& caption, double day, const QString& text, const Options& o)
{
    if (text.isEmpty())
        throw core::CalcError(QStringLiteral("%1: the date lies beyond every calendar").arg(caption));
    if (!o.isoDates)
        return text;
    const QDate date = core::dateOfDayNumber(day);
    if (date.year() < 1 || date.year() > 9999)
        throw core::CalcError(
            QStringLiteral("%1: %2 is outside the dates YYYY-MM-DD can write (0001-01-01 to 9999-12-31)")
                .arg(caption, text));
    return date.toString(Qt::ISODate);
}

// What a run hands the command line: every result's text and colour, and the dialogs of the
// failed checks.
class Collected : public sheets::Delivery {
public:
    Collected(const sheets::Sheet& sheet, const sheets::Set& set, const Options& options)
        : sheet_(sheet), set_(set), options_(options),
          texts(static_cast<std::size_t>(sheet.resultCount())),
          colours(static_cast<std::size_t>(sheet.resultCount()), sheets::Colour::Keep),
          values(static_cast<std::size_t>(sheet.resultCount()))
    {}

    void result(int index, std::optional<double> value, const QString& text) override
    {
        const auto i = static_cast<std::size_t>(index);
        texts[i] = sheet_.formats[i] == sheets::Format::Date
                       ? dateOut(set_.results[i].caption, *value, text, options_)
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
    const Options& options_;

public:
    std::vector<QString> texts;
    std::vector<sheets::Colour> colours;
    std::vector<std::optional<double>> values;
    QStringList dialogs;
    bool emptied = false;
};

// Runs a set of a sheet on the command's arguments (its inputs in typed order) and lays the
// results out in the sheet's rows.
Block calculate(const sheets::Sheet& sheet, int setIndex, const QStringList& args, const Options& o)
{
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
        sheet.kind == sheets::Kind::Price ? o.formattingFor(args) : o.formatting;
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
    if (std::find(sheet.formats.begin(), sheet.formats.end(), sheets::Format::Price) != sheet.formats.end())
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

Command command(const char* name, const sheets::Sheet& sheet, int set, const char* summary,
                const char* example)
{
    QStringList arguments;
    for (const sheets::Box& box : sheet.sets[static_cast<std::size_t>(set)].inputs)
        arguments << box.argument;
    return {name, &sheet, set, arguments, summary, example,
            [&sheet, set](const QStringList& a, const Options& o) { return calculate(sheet, set, a, o); }};
}

} // namespace

sheets::Formatting Options::formattingFor(const QStringList& prices) const
{
    sheets::Formatting f = formatting;
    f.priceDecimals = priceDecimals(decimals, fileDecimals, core::decimals::mostTyped(prices, f.decimalPoint));
    return f;
}

const std::vector<Command>& commands()
{
    using core::gap::Direction;
    using core::projection::Trend;
    static const std::vector<Command> table = {
        command("uptrend", sheets::trend(Trend::Up), 0, "bounce levels and targets of an upward move",
                "uptrend 10 20"),
        command("downtrend", sheets::trend(Trend::Down), 0, "bounce levels and targets of a downward move",
                "downtrend 20 10"),
        command("gap-up", sheets::gap(Direction::Up), 0, "50% targets above a gap", "gap-up 10 15 17"),
        command("gap-down", sheets::gap(Direction::Down), 0, "50% targets below a gap", "gap-down 30 20 18"),
        command("dates-ratio", sheets::datesByRatio(), 0, "24 turning dates from two pivots (YYYY-MM-DD)",
                "dates-ratio 2002-01-01 2002-01-11"),
        command("dates-seq", sheets::datesBySequence(), 0, "the pivot plus 13, 21 … 377 days (YYYY-MM-DD)",
                "dates-seq 2002-01-01"),
        command("scalp", sheets::scalpTable(), 0, "net profit of moves .05 … 3.00 per share",
                "scalp 1000 10 1"),
        command("shares", sheets::shareCount(), sheets::SharesForPrice,
                "shares that capital × margin buys at a price", "shares 10000 2 25"),
        command("price", sheets::shareCount(), sheets::PriceForShares,
                "highest price for a number of shares", "price 10000 2 800"),
        command("risk", sheets::riskPlan(), 0, "risk/return plan of one trade", "risk 10 9 13 100 5"),
        command("ma5", sheets::fiveDay(), 0, "five-day average and STF value", "ma5 10 11 12 13 14"),
        command("stf", sheets::stfRatio(), 0, "STF ratio and range of a high and a low", "stf 50 40"),
    };
    return table;
}

const Command* findCommand(const QString& name)
{
    for (const Command& c : commands())
        if (name == QLatin1String(c.name))
            return &c;
    return nullptr;
}

} // namespace cli
