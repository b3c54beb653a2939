#include "cli/ConfluenceCommands.h"

#include "core/CalcError.h"
#include "core/ConfluenceLevels.h"
#include "core/DayNumber.h"
#include "core/Sheets.h"

#include <cmath>
#include <map>

namespace cli {
namespace {

namespace sheets = core::sheets;
namespace confluence = core::confluence;
using confluence::NamedLevel;
using confluence::PricePage;

// A run's results as the labels would show them after it: a failed check that empties a
// result takes it away again, and one that stops the run is an error, as on the page.
class Shown : public sheets::Delivery {
public:
    explicit Shown(const sheets::Sheet& sheet)
        : texts(static_cast<std::size_t>(sheet.resultCount())),
          values(static_cast<std::size_t>(sheet.resultCount()))
    {}
    void result(int index, std::optional<double> value, const QString& text) override
    {
        texts[static_cast<std::size_t>(index)] = value ? text : QString();
        values[static_cast<std::size_t>(index)] = value;
    }
    void failed(const sheets::Check& check) override
    {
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
               const Options& options, QStringList& warnings)
{
    Shown shown(sheet);
    const sheets::Outcome outcome = sheets::run(sheet, entries, options.formatting, shown);
    if (outcome == sheets::Outcome::Stopped)
        throw OrderError{shown.warnings.join(QLatin1Char('\n'))};
    warnings += shown.warnings;
    return shown;
}

// Takes "--name=value" and "--name value" out of a batch line's fields.
QStringList takeSettings(const QStringList& args, ConfluenceSettings& settings)
{
    QStringList rest;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString a = args[i].trimmed();
        QString* target = nullptr;
        QString name;
        if (a.startsWith(QLatin1String("--tolerance"))) {
            target = &settings.tolerance;
            name = QStringLiteral("--tolerance");
        } else if (a.startsWith(QLatin1String("--days"))) {
            target = &settings.days;
            name = QStringLiteral("--days");
        }
        if (!target) {
            rest << a;
            continue;
        }
        if (a == name) {
            if (i + 1 >= args.size())
                throw UsageError{name + QStringLiteral(" takes a value")};
            *target = args[++i].trimmed();
        } else if (a.startsWith(name + QLatin1Char('='))) {
            *target = a.mid(name.size() + 1);
        } else {
            throw UsageError{QStringLiteral("unknown option ") + a};
        }
    }
    return rest;
}

confluence::Tolerance toleranceOf(const ConfluenceSettings& s)
{
    if (s.tolerance.isEmpty())
        return confluence::Tolerance::percent(0.25);
    const auto t = confluence::parseTolerance(s.tolerance);
    if (!t)
        throw UsageError{QStringLiteral("--tolerance takes a percentage such as 0.25% or an amount "
                                        "such as 0.05, not '%1'").arg(s.tolerance)};
    return *t;
}

int daysOf(const ConfluenceSettings& s)
{
    if (s.days.isEmpty())
        return 1;
    bool ok = false;
    const int days = s.days.toInt(&ok);
    if (!ok || days < 0)
        throw UsageError{QStringLiteral("--days takes a whole number of days, 0 or more, not '%1'").arg(s.days)};
    return days;
}

struct PageWord {
    const char* word;
    PricePage page;
};
const PageWord kPageWords[] = {{"uptrend", PricePage::UpTrend},
                               {"downtrend", PricePage::DownTrend},
                               {"gap-up", PricePage::GapUp},
                               {"gap-down", PricePage::GapDown}};

Block priceConfluence(const QStringList& input, const Options& given, const ConfluenceSettings& givenSettings)
{
    ConfluenceSettings settings = givenSettings;
    const QStringList args = takeSettings(input, settings);
    // Every swing of the line at one count of decimals: as typed, the most among all of them.
    Options options = given;
    options.formatting = given.formattingFor(args);
    const confluence::Tolerance tolerance = toleranceOf(settings);
    const QString usage = QStringLiteral(
        "confluence takes swings, each a page word (uptrend, downtrend, gap-up, gap-down) and its "
        "prices as the page reads them: confluence uptrend 10 20 downtrend 30 25");
    if (args.isEmpty())
        throw UsageError{usage};

    Block block;
    std::vector<NamedLevel> levels;
    std::map<int, int> swings; // by page: how many swings it has had so far
    for (qsizetype i = 0; i < args.size();) {
        const PageWord* word = nullptr;
        for (const PageWord& w : kPageWords)
            if (args[i] == QLatin1String(w.word))
                word = &w;
        if (!word)
            throw UsageError{QStringLiteral("'%1' is no page word; ").arg(args[i]) + usage};
        const sheets::Sheet& sheet = confluence::sheetOf(word->page);
        const int count = sheet.inputCount();
        if (i + count >= args.size())
            throw UsageError{QStringLiteral("%1 takes %2 prices").arg(args[i]).arg(count)};
        std::vector<sheets::Entry> entries;
        for (int k = 1; k <= count; ++k)
            entries.emplace_back(args[i + k]);
        i += count + 1;
        const int page = static_cast<int>(word->page);
        const int swing = swings[page]++;
        const Shown shown = runSheet(sheet, entries, options, block.warnings);
        for (int r = 0; r < sheet.resultCount(); ++r) {
            const QString& text = shown.texts[static_cast<std::size_t>(r)];
            if (const auto price = confluence::shownPrice(text, options.formatting))
                levels.push_back({confluence::levelName(word->page, swing, r), text, *price, page});
        }
    }
    block.header = confluence::priceHeader();
    block.textLast = true;
    block.rows = confluence::priceRows(levels, confluence::priceClusters(levels, tolerance), options.formatting);
    return block;
}

QDate strictDate(const QString& text)
{
    bool shaped = text.size() == 10 && text[4] == QLatin1Char('-') && text[7] == QLatin1Char('-');
    for (int i = 0; shaped && i < text.size(); ++i)
        shaped = i == 4 || i == 7 || (text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9'));
    const QDate d = shaped ? QDate::fromString(text, QStringLiteral("yyyy-MM-dd")) : QDate();
    if (!d.isValid())
        throw UsageError{QStringLiteral("'%1' is not a date in the form YYYY-MM-DD").arg(text)};
    return d;
}

Block timeConfluence(const QStringList& input, const Options& options, const ConfluenceSettings& given)
{
    ConfluenceSettings settings = given;
    const QStringList args = takeSettings(input, settings);
    const int days = daysOf(settings);
    const QString usage = QStringLiteral(
        "time-confluence takes 'ratio PIVOT1 PIVOT2' once and 'pivot DATE' up to three times, "
        "dates as YYYY-MM-DD");
    if (args.isEmpty())
        throw UsageError{usage};

    Block block;
    std::vector<NamedLevel> dates;
    int ratios = 0, pivots = 0;
    auto add = [&](const Shown& shown, int group, auto name) {
        for (std::size_t r = 0; r < shown.texts.size(); ++r) {
            if (!shown.values[r] || shown.texts[r].isEmpty())
                continue; // a date no calendar holds shows nothing
            const double day = *shown.values[r];
            QString text = shown.texts[r];
            if (options.isoDates) {
                const QDate date = core::dateOfDayNumber(day);
                if (date.year() < 1 || date.year() > 9999)
                    throw core::CalcError(QStringLiteral("%1 is outside the dates YYYY-MM-DD can write").arg(text));
                text = date.toString(Qt::ISODate);
            }
            dates.push_back({name(static_cast<int>(r)), text, day, group});
        }
    };
    for (qsizetype i = 0; i < args.size();) {
        if (args[i] == QLatin1String("ratio")) {
            if (++ratios > 1 || i + 2 >= args.size())
                throw UsageError{usage};
            const std::vector<sheets::Entry> entries{core::dayNumber(strictDate(args[i + 1])),
                                                     core::dayNumber(strictDate(args[i + 2]))};
            add(runSheet(sheets::datesByRatio(), entries, options, block.warnings), 0,
                [](int r) { return confluence::ratioDateName(r); });
            i += 3;
        } else if (args[i] == QLatin1String("pivot")) {
            if (++pivots > 3 || i + 1 >= args.size())
                throw UsageError{usage};
            const std::vector<sheets::Entry> entries{core::dayNumber(strictDate(args[i + 1]))};
            const int pivot = pivots;
            add(runSheet(sheets::datesBySequence(), entries, options, block.warnings), pivot,
                [pivot](int c) { return confluence::sequenceDateName(pivot, c); });
            i += 2;
        } else {
            throw UsageError{QStringLiteral("'%1' is neither ratio nor pivot; ").arg(args[i]) + usage};
        }
    }
    block.header = confluence::dateHeader();
    block.textLast = true;
    block.rows = confluence::dateRows(dates, confluence::timeClusters(dates, days));
    return block;
}

} // namespace

const std::vector<ConfluenceCommand>& confluenceCommands()
{
    static const std::vector<ConfluenceCommand> list{
        {"confluence", "PAGE PRICES... [PAGE PRICES...]",
         "clusters of the levels of several swings (pages: uptrend, downtrend, gap-up, gap-down; "
         "--tolerance 0.25% or an amount such as 0.05)",
         "confluence uptrend 10 20 downtrend 30 25 gap-up 5 8 10", priceConfluence},
        {"time-confluence", "[ratio PIVOT1 PIVOT2] [pivot DATE]...",
         "ratio and sequence dates within ±N days of each other (--days N, 1 unless set)",
         "time-confluence ratio 2002-01-01 2002-03-01 pivot 2002-02-01", timeConfluence},
    };
    return list;
}

const ConfluenceCommand* findConfluenceCommand(const QString& name)
{
    for (const ConfluenceCommand& c : confluenceCommands())
        if (name == QLatin1String(c.name))
            return &c;
    return nullptr;
}

} // namespace cli
