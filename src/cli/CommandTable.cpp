/*
 * Holds two static tables, one of the commands and one of the options they take, and answers the
 * command line's questions from them. Both are built on first use and never changed, so pointers
 * and references into them stay good for the whole run. A calculation looks up its command by
 * name, tests the options given against the command and their values against the rules here, then
 * checks the argument count. The messages for a refusal draw on the same tables. The remaining
 * helpers read and write ISO dates strictly and word counts.
 */
#include "cli/CommandTable.h"

#include "bars/BarLayout.h"
#include "cli/Calculators.h"
#include "cli/ConfluenceCommands.h"
#include "cli/EvidenceCommand.h"
#include "cli/ScanCommand.h"
#include "cli/SwingCommands.h"
#include "cli/WatchCommand.h"
#include "core/CalcError.h"
#include "core/DayNumber.h"
#include "core/PriceDecimals.h"
#include "core/Sheets.h"

#include <algorithm>

namespace cli {
namespace {

// "a", "a and b", "a, b and c"
QString listed(const QStringList& items, const QString& last)
{
    // An empty list gives an empty string and a single item stands alone, so below this point
    // there is an item on both sides of the last joining word.
    if (items.size() < 2)
        return items.join(QString());
    // With three names and "or", mid(0, 2) joins the first two as "uptrend, downtrend" and the
    // rest adds " or swings".
    return items.mid(0, items.size() - 1).join(QStringLiteral(", ")) + QLatin1Char(' ') + last
           + QLatin1Char(' ') + items.last();
}

// QChar::isDigit() also accepts the digits of other scripts; dates here must be written with 0 to
// 9 alone.
bool isAsciiDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// A command that reads bar histories with --columns and --date-format takes --decimal-mark
// beside them.
Command readingHistories(Command c)
{
    // The date form option stands for "reads histories": a command without it comes back
    // unchanged. The test for the decimal mark keeps a command that already lists it from getting
    // it twice.
    const auto dates = std::find(c.options.begin(), c.options.end(), Option::DateFormat);
    if (dates != c.options.end() && !c.takesOption(Option::DecimalMark))
        c.options.insert(dates + 1, Option::DecimalMark);
    return c;
}

} // namespace

// The order of the rows is the order callers see. The two flags that end a row decide how a run
// treats the option: the first lets it be given beside --batch for every line that can take it, as
// --tolerance may; the second says its value stands in for the typed arguments, as with --from, so
// the argument count is then not checked.
const std::vector<OptionInfo>& commandOptions()
{
    static const std::vector<OptionInfo> table = {
        {Option::Threshold, "threshold", "PERCENT",
         "the least reversal that makes a swing point, 5% unless set, or a multiple of the average "
         "true range of 14 bars such as 3atr", "a value", false, false},
        {Option::From, "from", "FILE", "the latest swing of a bar history instead of typed prices",
         "a file name", false, true},
        {Option::Tolerance, "tolerance", "T",
         "how close levels join, 0.25% of the price unless set, or an amount such as 0.05", "a value",
         true, false},
        {Option::Days, "days", "N", "dates within N days join, 1 unless set", "a value", true, false},
        {Option::Decimals, "decimals", "N",
         "price levels with N decimals, 0 to 8 (2 unless set), or auto: as the prices typed, or as "
         "the file of --from and swings is quoted (there the default, when the file is quoted to "
         "more than 2)",
         "a count of decimals from 0 to 8, or auto", true, false},
        {Option::Legs, "legs", "N", "the last N legs of the swings whose levels meet, 3 unless set",
         "a value", false, false},
        {Option::Near, "near", "PERCENT",
         "only the rows whose cluster lies within this percentage of the last close", "a value", false,
         false},
        {Option::Recursive, "recursive", "", "the folders' subfolders too", "", false, false},
        {Option::Columns, "columns", "LIST",
         "which column of the bar history is which, in the file's order: date, time, open, high, low, "
         "close, volume, symbol, and - (or skip) for a column left out, such as "
         "date,time,open,high,low,close,volume; for a file whose shape does not tell it. A first row "
         "that does not hold numbers where the prices are is its header",
         "a list of columns such as date,open,high,low,close", false, false},
        {Option::DateFormat, "date-format", "FORM",
         "how the bar history writes its dates: auto (YYYY-MM-DD or as the locale writes them), "
         "YYYY.MM.DD, YYYYMMDD, MM/DD/YYYY, DD/MM/YYYY (or DD.MM.YYYY), unix (seconds, UTC) or "
         "unix-ms; a time may follow the date",
         "a date form such as YYYY.MM.DD", false, false},
        {Option::DecimalMark, "decimal-mark", "MARK",
         "the decimal mark of the bar history's numbers, . or , (the other groups thousands), for a "
         "file whose numbers do not tell it",
         "a decimal mark, . or ,", false, false},
        {Option::Trials, "trials", "N", "the random orders of a history's legs its turns are held against, 1000 unless set",
         "a value", false, false},
        {Option::Seed, "seed", "S", "the seed of the legs' random orders, 1 unless set: the same seed gives the same figures",
         "a value", false, false},
        {Option::ByRatio, "by-ratio", "", "the turns near each ratio's level instead of the hits", "", false, false},
        {Option::Alert, "alert", "ALERT",
         "the alerts to watch for instead of those the window keeps: SYMBOL above PRICE, SYMBOL below "
         "PRICE or SYMBOL enters LOW-HIGH, \"every\" after one that fires every time, several "
         "separated by semicolons",
         "an alert such as \"EURUSD above 1.1050\"", false, false},
        {Option::Timeframe, "timeframe", "TF",
         "the bar history in coarser bars built from its own: 5m, 15m, 1h, 4h or D of intraday bars, "
         "W (weeks from Monday) or M of daily ones; the file's own unless set",
         "a timeframe such as W", false, false},
        {Option::Timeframes, "timeframes", "LIST",
         "the legs of each of these timeframes at once, such as D,W: each timeframe's legs their own "
         "sources, the zone's timeframes in a column of their own",
         "a list of timeframes such as D,W", false, false},
    };
    return table;
}

// The search result is dereferenced as it stands, so a new Option needs its row in
// commandOptions() before anything asks about it.
const OptionInfo& optionInfo(Option option)
{
    const auto& all = commandOptions();
    return *std::find_if(all.begin(), all.end(), [option](const OptionInfo& o) { return o.id == option; });
}

QString optionName(Option option)
{
    return QStringLiteral("--") + QLatin1String(optionInfo(option).name);
}

bool Command::takesOption(Option o) const
{
    return std::find(options.begin(), options.end(), o) != options.end();
}

// The command's own wording of the count wins; without one the number is least, which is exact for
// the sheet commands because their least and most are equal. At least one form must be present, as
// the first is quoted.
QString Command::countMessage() const
{
    const QString count = takes ? QString::fromUtf8(takes) : QString::number(least);
    return QStringLiteral("%1 takes %2: %1 %3").arg(QLatin1String(name), count, forms.first());
}

// Says both what this command takes and where the refused option belongs. It walks the finished
// command table through commandsTaking(), so it must not be called while that table is being
// built.
QString Command::refusal(Option o) const
{
    QStringList own;
    for (Option taken : options)
        own << optionName(taken);
    const QString goes = QStringLiteral("%1 goes with %2")
                             .arg(optionName(o), listed(commandsTaking(o), QStringLiteral("or")));
    if (own.isEmpty())
        return QStringLiteral("%1 takes no options; %2").arg(QLatin1String(name), goes);
    // A command whose only option is --decimals, given --days, says "takes --decimals, not --days"
    // and then names the commands that do take --days.
    return QStringLiteral("%1 takes %2, not %3; %4")
        .arg(QLatin1String(name), listed(own, QStringLiteral("and")), optionName(o), goes);
}

QString Command::usage() const
{
    QString text;
    // The seven spaces match the width of "Usage: ", so the further forms line up under the first.
    for (qsizetype i = 0; i < forms.size(); ++i)
        text += QStringLiteral("%1helixor-calc %2 %3\n")
                    .arg(i == 0 ? QStringLiteral("Usage: ") : QStringLiteral("       "),
                         QLatin1String(name), forms[i]);
    return text;
}

// Table order is the order in which the help, the usage text and the refusals name the commands.
// Each sheet command keeps the address of its sheet and refers to it when it runs, so the sheets
// named here must live as long as the table.
const std::vector<Command>& commands()
{
    using core::gap::Direction;
    using core::projection::Trend;
    namespace sheets = core::sheets;
    // The lambda lets the entries be altered before the table becomes const. Nothing called inside
    // it may reach commands() again, since entering the initialisation of a static a second time
    // is undefined.
    static const std::vector<Command> table = [] {
        std::vector<Command> all = {
            withSwingFrom(sheetCommand("uptrend", sheets::trend(Trend::Up), 0,
                                       "bounce levels and targets of an upward move", "uptrend 10 20"),
                          Trend::Up),
            withSwingFrom(sheetCommand("downtrend", sheets::trend(Trend::Down), 0,
                                       "bounce levels and targets of a downward move", "downtrend 20 10"),
                          Trend::Down),
            sheetCommand("gap-up", sheets::gap(Direction::Up), 0, "50% targets above a gap", "gap-up 10 15 17"),
            sheetCommand("gap-down", sheets::gap(Direction::Down), 0, "50% targets below a gap",
                         "gap-down 30 20 18"),
            sheetCommand("dates-ratio", sheets::datesByRatio(), 0, "24 turning dates from two pivots (YYYY-MM-DD)",
                         "dates-ratio 2002-01-01 2002-01-11"),
            sheetCommand("dates-seq", sheets::datesBySequence(), 0, "the pivot plus 13, 21 … 377 days (YYYY-MM-DD)",
                         "dates-seq 2002-01-01"),
            sheetCommand("scalp", sheets::scalpTable(), 0, "net profit of moves .05 … 3.00 per share",
                         "scalp 1000 10 1"),
            sheetCommand("shares", sheets::shareCount(), sheets::SharesForPrice,
                         "shares that capital × margin buys at a price", "shares 10000 2 25"),
            sheetCommand("price", sheets::shareCount(), sheets::PriceForShares,
                         "highest price for a number of shares", "price 10000 2 800"),
            sheetCommand("risk", sheets::riskPlan(), 0, "risk/return plan of one trade", "risk 10 9 13 100 5"),
            sheetCommand("ma5", sheets::fiveDay(), 0, "five-day average and STF value", "ma5 10 11 12 13 14"),
            sheetCommand("stf", sheets::stfRatio(), 0, "STF ratio and range of a high and a low", "stf 50 40"),
            swingsCommand(),
            priceConfluenceCommand(),
            timeConfluenceCommand(),
            scanCommand(),
            evidenceCommand(),
            watchCommand(),
        };
        // Done last and over the whole list, so that it sees the options each entry ended up with,
        // whichever function built it.
        for (Command& c : all)
            c = readingHistories(std::move(c));
        return all;
    }();
    return table;
}

// The match is exact, case included. An unknown name gives nullptr, which the caller has to test;
// a pointer found stays valid because the table never changes.
const Command* findCommand(const QString& name)
{
    for (const Command& c : commands())
        if (name == QLatin1String(c.name))
            return &c;
    return nullptr;
}

QStringList commandsTaking(Option option)
{
    QStringList names;
    for (const Command& c : commands())
        if (c.takesOption(option))
            names << QLatin1String(c.name);
    return names;
}

QString commandNames()
{
    QStringList names;
    for (const Command& c : commands())
        names << QLatin1String(c.name);
    return listed(names, QStringLiteral("and"));
}

// Returns an empty string when nothing is wrong, also for an empty list. The order matters:
// repeats are refused first, so the later tests need look only at the first value. Options with no
// test of their own here, such as --threshold, pass with any value that is not empty and are left
// to the command.
QString valueFault(Option option, const QStringList& values)
{
    // A repeat is refused even when both values agree, as in --days=2 --days=2, so no rule is
    // needed for which one wins.
    if (values.size() > 1)
        return QStringLiteral("%1 is given twice").arg(optionName(option));
    // A switch carries no value, so an empty one is a fault only for the options that want
    // something.
    if (!values.isEmpty() && values.first().isEmpty() && !optionInfo(option).isSwitch())
        return QStringLiteral("%1 takes %2").arg(optionName(option), QLatin1String(optionInfo(option).wants));
    // A count no price can be written with is refused before any command runs, in a batch
    // before its first line.
    if (option == Option::Decimals && !values.isEmpty() && !core::decimals::parseChoice(values.first()))
        return core::decimals::choiceUsage(values.first());
    QString why;
    // The parse runs for its verdict and, on failure, for the reason it leaves in why, which the
    // message then quotes.
    if (option == Option::Columns && !values.isEmpty() && !bars::parseColumns(values.first(), &why))
        return QStringLiteral("--columns %1: %2").arg(values.first(), why);
    if (option == Option::DateFormat && !values.isEmpty() && !bars::parseDateForm(values.first()))
        return QStringLiteral("--date-format takes one of %1, not '%2'").arg(bars::dateFormNames(), values.first());
    if (option == Option::DecimalMark && !values.isEmpty() && values.first() != QLatin1String(".")
        && values.first() != QLatin1String(","))
        return QStringLiteral("--decimal-mark takes . or , (the decimal mark of the file's numbers), not '%1'")
            .arg(values.first());
    return {};
}

// Throws InputError for anything but a real date in the exact form; a run reports that with the
// usage exit status but without the usage text. The shape is tested before QDate sees the text:
// 2002-1-1 fails on its length of 8, while 2002-02-30 has the right shape and is turned down by
// the calendar.
QDate isoDate(const QString& text)
{
    // The length comes first so that positions 4 and 7 are read only when they exist.
    bool shaped = text.size() == 10 && text[4] == QLatin1Char('-') && text[7] == QLatin1Char('-');
    for (int i = 0; shaped && i < text.size(); ++i)
        shaped = i == 4 || i == 7 || isAsciiDigit(text[i]);
    const QDate d = shaped ? QDate::fromString(text, QStringLiteral("yyyy-MM-dd")) : QDate();
    if (!d.isValid())
        throw InputError{QStringLiteral("'%1' is not a date in the form YYYY-MM-DD").arg(text)};
    return d;
}

// The text is the date as the page shows it and serves only the error message. The error is a
// CalcError, so it counts as a failed calculation, not as bad usage.
QString isoDateText(const QString& caption, double day, const QString& text)
{
    const QDate date = core::dateOfDayNumber(day);
    // An invalid QDate reports year 0, so a day number that yields no date is caught here as well.
    if (date.year() < 1 || date.year() > 9999)
        throw core::CalcError(
            QStringLiteral("%1: %2 is outside the dates YYYY-MM-DD can write (0001-01-01 to 9999-12-31)")
                .arg(caption, text));
    return date.toString(Qt::ISODate);
}

// Only a count of exactly 1 takes the singular: 0 and negative counts get the plural, as in "0
// bars".
QString counted(qint64 count, const char* one, const char* many)
{
    return QStringLiteral("%1 %2").arg(count).arg(QLatin1String(count == 1 ? one : many));
}

} // namespace cli
