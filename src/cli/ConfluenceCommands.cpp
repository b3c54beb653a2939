/*
 * Turns the words of a confluence or time-confluence line into price levels or dates, looks for
 * clusters among them and returns the clusters as a Block's rows. Both runners walk the words with
 * an index that moves on by a whole group at a time, a page word with its prices or a keyword with
 * its dates, and gather every group's levels before clustering, since a zone joins different
 * groups. A misshapen line leaves as a UsageError, an unusable value as an InputError and a
 * stopping check as an OrderError, so no partial Block comes back. The two functions at the end
 * describe the commands and hand over these runners.
 */
#include "cli/ConfluenceCommands.h"

#include "cli/DecimalsOption.h"
#include "core/CalcError.h"
#include "core/DayNumber.h"
#include "core/Sheets.h"
#include "zones/ConfluenceLevels.h"

#include <cmath>
#include <map>

namespace cli {
namespace {

namespace sheets = core::sheets;
namespace confluence = zones::confluence;
using confluence::NamedLevel;
using confluence::PricePage;

// A run's results as the labels would show them after it: a failed check that empties a
// result takes it away again, and one that stops the run is an error, as on the page.
class Shown : public sheets::Delivery {
public:
    // Both vectors get their full size here because the callbacks write by index; a result that is
    // not delivered stays an empty text without a value.
    explicit Shown(const sheets::Sheet& sheet)
        : texts(static_cast<std::size_t>(sheet.resultCount())),
          values(static_cast<std::size_t>(sheet.resultCount()))
    {}
    void result(int index, std::optional<double> value, const QString& text) override
    {
        // Without a value the text is dropped too, whatever was passed, so that text and value
        // agree on whether there is a result.
        texts[static_cast<std::size_t>(index)] = value ? text : QString();
        values[static_cast<std::size_t>(index)] = value;
    }
    void failed(const sheets::Check& check) override
    {
        // Only collects the message: whether the check stops the run is known from what
        // sheets::run returns.
        warnings << sheets::dialogText(check.dialog).message();
    }
    void emptyResult(int index) override
    {
        texts[static_cast<std::size_t>(index)].clear();
        values[static_cast<std::size_t>(index)].reset();
    }
    std::vector<QString> texts;
    std::vector<std::optional<double>> values;
    QStringList warnings;
};

// Runs a sheet's set on the entries; a run a check stops is an error.
Shown runSheet(const sheets::Sheet& sheet, const std::vector<sheets::Entry>& entries,
               const sheets::Formatting& formatting, QStringList& warnings)
{
    // Starts afresh for each run, so the messages of an earlier group on the line don't get into
    // this one's error.
    Shown shown(sheet);
    const sheets::Outcome outcome = sheets::run(sheet, entries, formatting, shown);
    // When stopped, the error carries all dialogs of this run, one a line, and the caller's
    // warnings stay untouched; otherwise they are appended to the caller's and the results
    // returned.
    if (outcome == sheets::Outcome::Stopped)
        throw OrderError{shown.warnings.join(QLatin1Char('\n'))};
    warnings += shown.warnings;
    return shown;
}

// The tolerance for joining price levels: 0.25 percent unless --tolerance is given, and an
// InputError quoting the text when it does not parse.
confluence::Tolerance toleranceOf(const Call& call)
{
    if (!call.has(Option::Tolerance))
        return confluence::Tolerance::percent(0.25);
    const QString text = call.value(Option::Tolerance);
    const auto t = confluence::parseTolerance(text);
    if (!t)
        throw InputError{QStringLiteral("--tolerance takes a percentage such as 0.25% or an amount "
                                        "such as 0.05, not '%1'").arg(text)};
    return *t;
}

// The days for joining dates, 1 unless --days is given. Zero is allowed, and toInt also returns 0
// for text that is no number, so ok has to be tested beside the range.
int daysOf(const Call& call)
{
    if (!call.has(Option::Days))
        return 1;
    const QString text = call.value(Option::Days);
    bool ok = false;
    const int days = text.toInt(&ok);
    if (!ok || days < 0)
        throw InputError{QStringLiteral("--days takes a whole number of days, 0 or more, not '%1'").arg(text)};
    return days;
}

// The words of a confluence line, blanks around them dropped (a batch line may have them after
// its commas).
QStringList wordsOf(const QStringList& arguments)
{
    QStringList words;
    words.reserve(arguments.size());
    for (const QString& a : arguments)
        words << a.trimmed();
    return words;
}

// Ties a word of the command line to the page whose sheet says how many prices follow it.
struct PageWord {
    const char* word;
    PricePage page;
};
// Compared exactly, case included: "Uptrend" is refused. The usage text and the command's summary
// spell these words out again, so a new page has to be added there as well.
const PageWord kPageWords[] = {{"uptrend", PricePage::UpTrend},
                               {"downtrend", PricePage::DownTrend},
                               {"gap-up", PricePage::GapUp},
                               {"gap-down", PricePage::GapDown}};

Block priceConfluence(const Call& call)
{
    // Trimmed first, because the page words are compared exactly: " downtrend" after a batch
    // line's comma would not match.
    const QStringList args = wordsOf(call.arguments);
    // Every swing of the line at one count of decimals: as typed, the most among all of them.
    const sheets::Formatting formatting = formattingFor(call, args);
    // Read before the swings, so a bad --tolerance is reported ahead of a flaw in the words.
    const confluence::Tolerance tolerance = toleranceOf(call);
    const QString usage = QStringLiteral(
        "confluence takes swings, each a page word (uptrend, downtrend, gap-up, gap-down) and its "
        "prices as the page reads them: confluence uptrend 10 20 downtrend 30 25");
    if (args.isEmpty())
        throw UsageError{usage};

    Block block;
    std::vector<NamedLevel> levels;
    std::map<int, int> swings; // by page: how many swings it has had so far
    // No step in the loop's head: each pass moves i past one page word and its prices.
    for (qsizetype i = 0; i < args.size();) {
        const PageWord* word = nullptr;
        for (const PageWord& w : kPageWords)
            if (args[i] == QLatin1String(w.word))
                word = &w;
        if (!word)
            throw UsageError{QStringLiteral("'%1' is no page word; ").arg(args[i]) + usage};
        const sheets::Sheet& sheet = confluence::sheetOf(word->page);
        const int count = sheet.inputCount();
        // The last price sits at i + count, which must be a valid index. With two prices to a
        // page, "uptrend 10" has size 2 and 0 + 2 >= 2 is refused, while "uptrend 10 20" has size
        // 3 and passes. A price too many is taken for the next page word and refused there.
        if (i + count >= args.size())
            throw UsageError{QStringLiteral("%1 takes %2").arg(args[i], counted(count, "price", "prices"))};
        std::vector<sheets::Entry> entries;
        for (int k = 1; k <= count; ++k)
            entries.emplace_back(args[i + k]);
        i += count + 1;
        // Numbers the swings of one page from 0, as a missing map entry starts at zero: the second
        // uptrend on a line gets 1, the first downtrend after it 0.
        const int swing = swings[static_cast<int>(word->page)]++;
        confluence::PageRun run = confluence::pageLevels(word->page, swing, entries, formatting);
        // One stopped swing ends the whole line; the levels gathered from the swings before it are
        // dropped.
        if (run.stopped)
            throw OrderError{run.dialogs.join(QLatin1Char('\n'))};
        block.warnings += run.dialogs;
        levels.insert(levels.end(), run.levels.begin(), run.levels.end());
    }
    block.header = confluence::priceHeader();
    block.textLast = true;
    block.rows = confluence::priceRows(levels, confluence::priceClusters(levels, tolerance), formatting);
    // No zone: said why, in one line, the exit status unchanged.
    int swingCount = 0;
    // The map counts by page, so two uptrends and one downtrend add up to 3 swings here.
    for (const auto& [page, count] : swings)
        swingCount += count;
    if (swingCount == 1)
        block.notes << QStringLiteral("no zone: one swing agrees only with itself; a zone needs the levels of two");
    else if (block.rows.empty())
        block.notes << QStringLiteral("no zone: no levels of two swings lie within %1 of each other")
                           .arg(confluence::toleranceText(tolerance));
    return block;
}

// Works as priceConfluence does, but on dates: each ratio or pivot group is one source, run
// through its own sheet, and the dates of all of them are clustered together.
Block timeConfluence(const Call& call)
{
    const QStringList args = wordsOf(call.arguments);
    const Output& output = call.output;
    const int days = daysOf(call);
    const QString usage = QStringLiteral(
        "time-confluence takes 'ratio PIVOT1 PIVOT2' once and 'pivot DATE' up to three times, "
        "dates as YYYY-MM-DD");
    if (args.isEmpty())
        throw UsageError{usage};

    Block block;
    std::vector<NamedLevel> dates;
    int ratios = 0, pivots = 0;
    // Appends one run's dates under a group number that tells the sources apart; name turns a
    // result's index into the label shown for it. The label also goes to isoDateText, which names
    // it when --iso cannot write the date.
    auto add = [&](const Shown& shown, int group, auto name) {
        for (std::size_t r = 0; r < shown.texts.size(); ++r) {
            if (!shown.values[r] || shown.texts[r].isEmpty())
                continue; // a date no calendar holds shows nothing
            const double day = *shown.values[r];
            const QString source = name(static_cast<int>(r));
            const QString& text = shown.texts[r];
            dates.push_back({source, output.isoDates ? isoDateText(source, day, text) : text, day, group, {}, -1});
        }
    };
    for (qsizetype i = 0; i < args.size();) {
        if (args[i] == QLatin1String("ratio")) {
            // Counted as it is tested, so a second ratio fails at once. Both dates must be there:
            // for "ratio 2002-01-01" the size is 2 and 0 + 2 >= 2 is refused.
            if (++ratios > 1 || i + 2 >= args.size())
                throw UsageError{usage};
            const std::vector<sheets::Entry> entries{core::dayNumber(isoDate(args[i + 1])),
                                                     core::dayNumber(isoDate(args[i + 2]))};
            // The ratio may come once, so group 0 is its own; pivots are numbered from 1 and
            // cannot share it.
            add(runSheet(sheets::datesByRatio(), entries, output.formatting, block.warnings), 0,
                [](int r) { return confluence::ratioDateName(r); });
            i += 3;
        } else if (args[i] == QLatin1String("pivot")) {
            // The fourth pivot is refused, as is one with no word after it; a word that is there
            // but is no date fails in isoDate instead, as an InputError.
            if (++pivots > 3 || i + 1 >= args.size())
                throw UsageError{usage};
            const std::vector<sheets::Entry> entries{core::dayNumber(isoDate(args[i + 1]))};
            // This pivot's number, 1 to 3, serves both as the group and in the names of its dates.
            const int pivot = pivots;
            add(runSheet(sheets::datesBySequence(), entries, output.formatting, block.warnings), pivot,
                [pivot](int c) { return confluence::sequenceDateName(pivot, c); });
            i += 2;
        } else {
            throw UsageError{QStringLiteral("'%1' is neither ratio nor pivot; ").arg(args[i]) + usage};
        }
    }
    block.header = confluence::dateHeader();
    block.textLast = true;
    block.rows = confluence::dateRows(dates, confluence::timeClusters(dates, days));
    // Counts sources, not dates: a single pivot may give many dates and still has nothing to agree
    // with.
    if (ratios + pivots == 1)
        block.notes << QStringLiteral("no zone: one source of dates agrees only with itself; a zone needs the dates of two");
    else if (block.rows.empty())
        block.notes << QStringLiteral("no zone: no dates of two sources lie within %1 of each other")
                           .arg(counted(days, "day", "days"));
    return block;
}

} // namespace

Command priceConfluenceCommand()
{
    Command c;
    c.name = "confluence";
    c.forms = QStringList{QStringLiteral("PAGE PRICES... [PAGE PRICES...] [--tolerance 0.25%]")};
    // No upper count, since pages differ in how many prices they take; least stays 0, so the
    // runner itself answers an empty line with its usage.
    c.most = -1;
    c.options = {Option::Tolerance, Option::Decimals};
    c.summary = QStringLiteral("zones where the levels of two or more swings meet (pages: uptrend, downtrend, "
                               "gap-up, gap-down; --tolerance 0.25% or an amount such as 0.05)");
    c.examples = QStringList{QStringLiteral("confluence uptrend 10 20 downtrend 30 25 gap-up 5 8 10")};
    c.run = priceConfluence;
    return c;
}

Command timeConfluenceCommand()
{
    Command c;
    c.name = "time-confluence";
    c.forms = QStringList{QStringLiteral("[ratio PIVOT1 PIVOT2] [pivot DATE]... [--days 1]")};
    c.most = -1;
    // No Option::Decimals here, unlike confluence: the results are dates, not price levels.
    c.options = {Option::Days};
    c.summary = QStringLiteral("zones of ratio and sequence dates of two or more sources within N days "
                               "(--days N, 1 unless set)");
    c.examples = QStringList{QStringLiteral("time-confluence ratio 2002-01-01 2002-03-01 pivot 2002-02-01")};
    c.run = timeConfluence;
    return c;
}

} // namespace cli
