/*
 * Runs a scan over many bar histories and turns the outcome into one table, one row per history.
 * scanPaths reads the options first, then lists the files, has them scanned, collects the rows
 * that could be read, sorts them and drops those outside --near. Bad option values are thrown as
 * InputError before any folder is listed or file scanned. Files that fail while others succeed end
 * up as warnings in the block, and only a call that read nothing fails as a whole. scanCommand
 * describes all this to the command table, with scanPaths as the function to run.
 */
#include "cli/ScanCommand.h"
#include "cli/SwingCommands.h"

#include "cli/DecimalsOption.h"
#include "core/DayNumber.h"
#include "core/NumberFormat.h"
#include "zones/Scan.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace cli {
namespace {

namespace scan = zones::scan;

// The upper bound of --legs, used both in the check and in its message, so the two cannot
// disagree.
constexpr int kMostLegs = 100;

} // namespace

// Starts from the defaults of Settings and overwrites threshold, timeframes, legs and tolerance
// only when the call gives them, so an option left out keeps its default.
zones::scan::Settings scanSettings(const Call& call)
{
    zones::scan::Settings s;
    s.decimalPoint = call.output.formatting.decimalPoint;
    s.decimals = decimalsChoice(call);
    const bars::LoadOptions reading = historyOptions(call);
    s.layout = reading.layout;
    s.dates = reading.dates;
    s.decimalMark = reading.decimalMark;
    if (call.has(Option::Threshold))
        s.threshold = thresholdOf(call.value(Option::Threshold));
    // Both options write s.timeframes; without this check the list from --timeframes would
    // silently replace the single one.
    if (call.has(Option::Timeframe) && call.has(Option::Timeframes))
        throw InputError{QStringLiteral("--timeframe and --timeframes: one or the other")};
    // Nothing comes back when --timeframe is not given, and the default list then stays.
    if (const auto timeframe = timeframeOf(call))
        s.timeframes = {*timeframe};
    if (call.has(Option::Timeframes)) {
        const QString text = call.value(Option::Timeframes);
        const auto timeframes = bars::parseTimeframes(text);
        if (!timeframes)
            throw InputError{QStringLiteral("--timeframes takes timeframes separated by commas, each once, "
                                            "of 5m, 15m, 1h, 4h, D, W and M, such as D,W; not '%1'")
                                 .arg(text)};
        s.timeframes = *timeframes;
    }
    if (call.has(Option::Legs)) {
        const QString text = call.value(Option::Legs);
        bool ok = false;
        s.legs = text.trimmed().toInt(&ok);
        // The conversion fails on "3.5", on an empty text and on a number too large for int, so ok
        // has to be tested besides the range. The user's text is filled in last, so a "%1" inside
        // it is not taken for a placeholder.
        if (!ok || s.legs < 1 || s.legs > kMostLegs)
            throw InputError{QStringLiteral("--legs takes a whole number of legs from 1 to %1, not '%2'")
                                 .arg(kMostLegs)
                                 .arg(text)};
    }
    if (call.has(Option::Tolerance)) {
        const QString text = call.value(Option::Tolerance);
        const auto t = zones::confluence::parseTolerance(text);
        if (!t)
            throw InputError{QStringLiteral("--tolerance takes a percentage such as 0.25% or an amount "
                                            "such as 0.05, not '%1'").arg(text)};
        s.tolerance = *t;
    }
    return s;
}

// The result is in percent, not a fraction: "1%", "1 %" and "1" all give 1.0. The number is read
// with a point as its decimal mark, whatever the output's locale.
std::optional<double> nearOf(const Call& call, const char* example)
{
    if (!call.has(Option::Near))
        return std::nullopt;
    const QString text = call.value(Option::Near);
    QString number = text.trimmed();
    if (number.endsWith(QLatin1Char('%')))
        number.chop(1);
    bool ok = false;
    const double percent = number.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(percent) || percent < 0)
        throw InputError{QStringLiteral("--near takes a percentage of the close, 0 or more, such as %1, not '%2'")
                             .arg(QLatin1String(example), text)};
    return percent;
}

zones::scan::Listing historyListing(const Call& call, const char* command)
{
    for (const QString& a : call.arguments)
        if (a.isEmpty())
            throw UsageError{QStringLiteral("%1 takes file and folder names").arg(QLatin1String(command))};
    scan::Listing listing = scan::historyFiles(call.arguments, call.has(Option::Recursive));
    // Errors are fatal here only when no file is left to read. With at least one file they stay in
    // the listing, and filesRead later puts them among the warnings.
    if (listing.files.isEmpty() && !listing.errors.isEmpty())
        throw InputError{listing.errors.join(QLatin1Char('\n'))};
    // Reached when the paths could be read but held nothing that matches, so the message names the
    // patterns looked for.
    if (listing.files.isEmpty())
        throw InputError{QStringLiteral("no bar histories (%1) in %2")
                             .arg(scan::kHistoryPatterns.join(QStringLiteral(", ")),
                                  call.arguments.join(QStringLiteral(", ")))};
    return listing;
}

namespace {

QString dateOf(const scan::Row& row, const Output& o)
{
    QString text = o.isoDates ? row.last.date().toString(Qt::ISODate)
                              : core::dateText(core::dayNumber(row.last.date()), o.formatting.locale);
    if (row.withTimes) {
        // Hours and minutes only, the seconds are dropped: 34200 gives 34200 / 3600 = 9 and 34200
        // / 60 % 60 = 30, written "09:30".
        const int s = row.last.secondsOfDay();
        text += QStringLiteral(" %1:%2").arg(s / 3600, 2, 10, QLatin1Char('0')).arg(s / 60 % 60, 2, 10, QLatin1Char('0'));
    }
    return text;
}

// Each of the three returns gives nine cells, so the columns line up whatever became of the file.
// The last cell is the distance, or the row's note when there is no zone to measure to.
QStringList cellsOf(const scan::Row& row, const scan::Settings& s, const Output& o)
{
    const QString& sep = o.formatting.decimalPoint;
    if (row.status == scan::Status::NoBars)
        return {row.symbol, QString(), QString(), QString(), QString(), QString(), QString(), QString(), row.note(s)};
    const QString date = dateOf(row, o);
    const QString close = core::price(row.last.close, row.decimals, sep);
    // The number of legs found stands in the same column as a zone's legs, so a row without a zone
    // still shows how many there were.
    if (!row.zone)
        return {row.symbol, date, close, QString(), QString(), QString(), QString::number(row.legsFound), QString(),
                row.note(s)};
    const scan::Zone& z = *row.zone;
    return {row.symbol,
            date,
            close,
            z.lowText,
            z.highText,
            QString::number(z.levels),
            QString::number(z.legs),
            QString::number(z.touches),
            z.distance ? scan::distanceText(*z.distance, sep) : QString()};
}

// With several timeframes, the zone's timeframes before the distance (zones::scan::header).
QStringList cellsAcross(const scan::Row& row, const scan::Settings& s, const Output& o)
{
    QStringList cells = cellsOf(row, s, o);
    // Inserting before the last cell keeps the distance or note at the end, where textLast expects
    // it. A row without a zone gets an empty cell, so every row has ten.
    if (scan::acrossTimeframes(s))
        cells.insert(cells.size() - 1, row.zone ? row.zone->timeframes.join(QLatin1Char(' ')) : QString());
    return cells;
}

Block scanPaths(const Call& call)
{
    const scan::Settings settings = scanSettings(call);
    const std::optional<double> near = nearOf(call, "1%");
    const scan::Listing files = historyListing(call, "scan");

    // One slot per file, sized beforehand: the callback stores by index, so the listing's order
    // holds in whatever order the results arrive.
    std::vector<scan::FileResult> results(static_cast<std::size_t>(files.files.size()));
    scan::scanFiles(files, settings, call.output.formatting.locale, [&](int index, scan::FileResult result) {
        // The rows wait for the sort; the levels' names, which no column prints, are let go, so
        // that a row holds a few numbers and texts however many levels meet in its zone.
        if (result.row && result.row->zone)
            std::vector<QString>().swap(result.row->zone->names);
        results[static_cast<std::size_t>(index)] = std::move(result);
        return true;
    });

    Block block;
    block.header = scan::header(settings);
    block.textLast = true; // a distance, or the words of a row without one
    std::vector<scan::Row> rows;
    // filesRead returns pointers into results, so that vector must neither be resized nor go away
    // before the rows are moved out. The call also fills the block's warnings, and throws if no
    // file could be read.
    for (scan::Row* row : filesRead(files, results, &scan::FileResult::row, &scan::FileResult::name, block))
        rows.push_back(std::move(*row));
    // A stable sort leaves rows that compare equal in the listing's order.
    std::stable_sort(rows.begin(), rows.end(), scan::rowBefore);
    // If no row lies within --near, the block still has its header and warnings, just no rows.
    for (const scan::Row& row : rows)
        if (!near || scan::within(row, *near))
            block.rows.push_back(cellsAcross(row, settings, call.output));
    return block;
}

} // namespace

Command scanCommand()
{
    Command c;
    c.name = "scan";
    c.forms = QStringList{QStringLiteral(
        "PATH... [--threshold 5%] [--timeframe D | --timeframes D,W] [--legs 3] [--tolerance 0.25%] [--near 1%] "
        "[--recursive]")};
    c.least = 1;
    c.most = -1;
    c.takes = "files or folders";
    // scanSettings reads the threshold, timeframes, legs and tolerance, nearOf reads Near and
    // historyListing reads Recursive. Columns and DateFormat take effect through historyOptions.
    c.options = {Option::Threshold, Option::Timeframe, Option::Timeframes, Option::Legs, Option::Tolerance,
                 Option::Near, Option::Recursive, Option::Decimals, Option::Columns, Option::DateFormat};
    c.summary = QStringLiteral(
        "a watchlist's bar histories (files, or the .csv, .txt and .tsv files of folders), one row "
        "each, nearest first: the cluster of its last legs' UpTrend and DownTrend levels nearest to "
        "its last close, and how far it lies in % of the close (+ above)");
    c.examples = QStringList{QStringLiteral("scan watchlist/ --near 1%"),
                             QStringLiteral("scan watchlist/ --timeframes D,W --threshold 3atr")};
    c.run = scanPaths;
    return c;
}

} // namespace cli
