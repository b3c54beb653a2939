#include "cli/SwingCommands.h"

#include "bars/BarHistory.h"
#include "bars/StreamedSwings.h"
#include "bars/Swings.h"
#include "cli/Calculators.h"
#include "cli/DecimalsOption.h"
#include "core/CalcError.h"
#include "core/DayNumber.h"
#include "core/NumberFormat.h"

#include <QFileInfo>
#include <cmath>

namespace cli {

bars::LoadOptions historyOptions(const Call& call)
{
    namespace bars = ::bars;
    bars::LoadOptions options;
    options.locale = call.output.formatting.locale;
    if (call.has(Option::DateFormat))
        options.dates = bars::parseDateForm(call.value(Option::DateFormat));
    if (call.has(Option::DecimalMark))
        options.decimalMark = call.value(Option::DecimalMark).at(0).toLatin1();
    if (call.has(Option::Columns)) {
        bars::Layout layout;
        layout.columns = *bars::parseColumns(call.value(Option::Columns));
        layout.separator = 0; // as the first row splits
        layout.dates = options.dates.value_or(bars::DateForm::Auto);
        layout.decimalMark = options.decimalMark.value_or(0);
        options.layout = layout;
    }
    return options;
}

bars::swings::Threshold thresholdOf(const QString& text)
{
    const auto threshold = bars::swings::parseSwingThreshold(text);
    if (!threshold)
        throw InputError{QStringLiteral("the threshold must be a percentage above 0 and below 100, such as 5%, "
                                        "or a multiple of the average true range, such as 3atr")};
    return *threshold;
}

std::optional<bars::Timeframe> timeframeOf(const Call& call)
{
    if (!call.has(Option::Timeframe))
        return std::nullopt;
    const QString text = call.value(Option::Timeframe);
    const auto timeframe = bars::parseTimeframe(text);
    if (!timeframe)
        throw InputError{QStringLiteral("--timeframe takes 5m, 15m, 1h, 4h, D, W or M, not '%1'").arg(text)};
    return timeframe;
}

namespace {

InputError notOffered(const QString& file, bars::Timeframe own, bars::Timeframe wanted)
{
    QStringList names;
    for (const bars::Timeframe& t : bars::offeredTimeframes(own))
        names << t.name();
    return InputError{QStringLiteral("%1 has %2 bars: --timeframe %3 is not one of its timeframes (%4)")
                          .arg(file, own.name(), wanted.name(), names.join(QStringLiteral(", ")))};
}

} // namespace

bars::History inTimeframe(bars::History history, std::optional<bars::Timeframe> timeframe, const QString& file)
{
    if (!timeframe)
        return history;
    const bars::Timeframe own = bars::ownTimeframe(history);
    if (!bars::offers(own, *timeframe))
        throw notOffered(file, own, *timeframe);
    if (*timeframe == own)
        return history; // as bars::resample gives it, without a copy
    return bars::resample(history, *timeframe);
}

namespace {

using bars::swings::Kind;

const QString kDefaultThreshold = QStringLiteral("5%");

// The shape of a file a load could not read, told again from the first rows it kept.
bars::Shape shapeOf(const bars::LoadResult& loaded, const QLocale& locale)
{
    std::vector<QByteArray> rows;
    for (const QString& row : loaded.sample)
        rows.push_back(row.toUtf8());
    return bars::detectShape(rows, locale);
}

// A file read with `options` (historyOptions: its dates and numbers read as the locale writes
// them besides the ISO forms, its layout as --columns, --date-format and --decimal-mark say or
// as its shape tells); what keeps it from being read is an InputError. Rows left out are said
// in `skipped`, on one line; a layout the shape told, in `note`. A streamed load that found its
// rows out of time order is given back as it is (LoadResult::unordered), nothing said, for the
// caller to read the file whole; a load that asks for a layout has streamed no bar.
bars::LoadResult loadChecked(const QString& path, bars::LoadOptions options, QString& skipped, QString& note)
{
    namespace bars = ::bars;
    bars::LoadResult loaded = bars::loadBarFile(path, options);
    if (loaded.needsLayout) {
        const bars::Shape shape = shapeOf(loaded, options.locale);
        const bool datesAlone = !shape.dateReadings.empty();
        if (datesAlone && options.dates) {
            // Its columns are told and --date-format says its dates: read it so.
            bars::Layout layout = shape.layout;
            layout.dates = *options.dates;
            options.layout = layout;
            loaded = bars::loadBarFile(path, options);
        }
    }
    if (loaded.needsLayout) {
        // One line: what was found, and the options that would read it, pasted as they stand.
        const bars::Layout& guess = loaded.layout;
        const bool guessed = bars::layoutFault(guess).isEmpty();
        QString read = QStringLiteral("--columns ")
                       + (guessed ? bars::columnsText(guess.columns) : QStringLiteral("date,open,high,low,close"));
        if (guess.decimalMark == ',')
            read += QStringLiteral(" --decimal-mark ,");
        if (!shapeOf(loaded, options.locale).dateReadings.empty())
            throw InputError{QStringLiteral("%1; say how its dates are written, such as %2 --date-format %3 (day "
                                            "first) or --date-format %4 (month first)")
                                 .arg(loaded.error, read, bars::dateFormName(bars::DateForm::DayMonthYear),
                                      bars::dateFormName(bars::DateForm::MonthDayYear))};
        if (guessed && guess.dates != bars::DateForm::Auto)
            read += QStringLiteral(" --date-format ") + bars::dateFormName(guess.dates);
        throw InputError{QStringLiteral("%1; name its columns, such as %2").arg(loaded.error, read)};
    }
    if (loaded.unordered && !loaded.cancelled && loaded.error.isEmpty())
        return loaded;
    if (!loaded.ok())
        throw InputError{loaded.error};
    if (!loaded.badRows.empty())
        skipped = bars::badRowReport(loaded.badRows).replace(QLatin1Char('\n'), QStringLiteral("; "));
    if (!loaded.note.isEmpty())
        note = QStringLiteral("%1: %2").arg(path, loaded.note);
    return loaded;
}

// What swings and --from take of a file: its swing points in the timeframe asked for, whether
// their bars carry a time of day, and the quoting of the file's last bars.
struct FileSwings {
    std::vector<bars::swings::Point> points;
    bool withTimes = false;
    int decimals = 0;
};

// A regular file is read as a stream, its bars handed to the zigzag as they are read and let go
// (bars::swings::StreamedSwings), so that however long it is its bars are never held; a file
// whose rows are out of time order, or whose first bars told its timeframe wrong, is read again
// whole, as is any other source (a pipe or a device cannot be read twice).
FileSwings swingsOf(const QString& path, const Call& call, bars::swings::Threshold threshold,
                    std::optional<bars::Timeframe> timeframe, QString& skipped, QString& note)
{
    namespace bars = ::bars;
    const bars::LoadOptions options = historyOptions(call);
    if (QFileInfo(path).isFile()) {
        bars::swings::StreamedSwings following(threshold, timeframe);
        bars::LoadOptions streamed = options;
        streamed.stream = [&following](const bars::Bar& bar) { following.add(bar); };
        QString streamSkipped, streamNote;
        const bars::LoadResult loaded = loadChecked(path, streamed, streamSkipped, streamNote);
        if (!loaded.unordered) {
            switch (following.finish(loaded.history.withTimes)) {
            case bars::swings::StreamedSwings::End::Points:
                skipped = streamSkipped;
                note = streamNote;
                return {following.points(), following.withTimes(), following.decimals()};
            case bars::swings::StreamedSwings::End::NotOffered:
                throw notOffered(path, following.own(), *timeframe);
            case bars::swings::StreamedSwings::End::ReadWhole:
                break;
            }
        }
    }
    // The bars are held once: the history is moved, not copied, into its timeframe.
    bars::History file = std::move(loadChecked(path, options, skipped, note).history);
    const int decimals = bars::historyDecimals(file.bars);
    const bars::History h = inTimeframe(std::move(file), timeframe, path);
    return {bars::swings::findSwings(h.bars, threshold), h.withTimes, decimals};
}

QString dateOf(const bars::swings::Point& point, bool withTime, const Output& o)
{
    QString text = o.isoDates ? point.date().toString(Qt::ISODate)
                              : core::dateText(core::dayNumber(point.date()), o.formatting.locale);
    if (withTime) {
        const int s = int(point.time % 86400);
        text += QStringLiteral(" %1:%2").arg(s / 3600, 2, 10, QLatin1Char('0')).arg(s / 60 % 60, 2, 10, QLatin1Char('0'));
    }
    return text;
}

// swings FILE [--threshold 5%]. The threshold may also follow the file as a second argument,
// the form batch lines took before they took options.
Block swings(const Call& call)
{
    const QString& file = call.arguments[0];
    if (file.isEmpty())
        throw UsageError{QStringLiteral("swings takes a file name")};
    if (call.arguments.size() > 1 && call.has(Option::Threshold))
        throw UsageError{QStringLiteral("swings takes one threshold")};
    const QString thresholdText = call.arguments.size() > 1 ? call.arguments[1]
                                                            : call.value(Option::Threshold, kDefaultThreshold);
    const bars::swings::Threshold threshold = thresholdOf(thresholdText);
    const auto timeframe = timeframeOf(call);
    QString skipped, note;
    const FileSwings read = swingsOf(file, call, threshold, timeframe, skipped, note);
    const std::vector<bars::swings::Point>& points = read.points;
    const core::sheets::Formatting& f = call.output.formatting;
    // The swing prices as the file is quoted; the change in percent keeps its two decimals.
    const int decimals = priceDecimals(decimalsChoice(call), read.decimals, 0);
    Block b;
    b.inputs = QStringList{file, thresholdText};
    b.header << QStringLiteral("Date") << QStringLiteral("Swing") << QStringLiteral("Price")
             << QStringLiteral("Change %") << QStringLiteral("Bars");
    for (std::size_t i = 0; i < points.size(); ++i) {
        const auto& p = points[i];
        QString kind = p.kind == Kind::High ? QStringLiteral("High") : QStringLiteral("Low");
        if (!p.confirmed)
            kind += QStringLiteral(" (open)");
        QString change, bars;
        if (i > 0) {
            const auto& before = points[i - 1];
            if (const auto percent = bars::swings::changePercent(before.price, p.price))
                change = core::money(*percent, f.decimalPoint);
            bars = QString::number(p.bar - before.bar);
        }
        b.rows.push_back({dateOf(p, read.withTimes, call.output), kind,
                          core::price(p.price, decimals, f.decimalPoint), change, bars});
    }
    // Rows left out are said, and make the exit status 1: a table silently short would mislead.
    if (!skipped.isEmpty())
        b.warnings << skipped;
    if (!note.isEmpty())
        b.notes << note;
    return b;
}

// The page of the file's latest swing, as if its two prices had been typed: going up the Low
// first, going down the High, the swing's own order.
Block fromSwing(const char* name, const core::sheets::Sheet& sheet, int set, bool up, const Call& call)
{
    if (!call.arguments.isEmpty())
        throw UsageError{QStringLiteral("%1 --from FILE takes no prices").arg(QLatin1String(name))};
    const QString file = call.value(Option::From);
    const QString thresholdText = call.value(Option::Threshold, kDefaultThreshold);
    const bars::swings::Threshold threshold = thresholdOf(thresholdText);
    const auto timeframe = timeframeOf(call);
    QString skipped, note;
    const FileSwings read = swingsOf(file, call, threshold, timeframe, skipped, note);
    const auto swing = bars::swings::latestSwing(read.points, up ? Kind::High : Kind::Low);
    if (!swing)
        throw core::CalcError(QStringLiteral("%1 holds no %2 swing of %3")
                                  .arg(file, up ? QStringLiteral("upward") : QStringLiteral("downward"),
                                       thresholdText));
    const QString& sep = call.output.formatting.decimalPoint;
    const QStringList typed{bars::swings::priceBoxText(swing->from.price, sep),
                            bars::swings::priceBoxText(swing->to.price, sep)};
    Block b = calculate(sheet, set, typed, call, read.decimals);
    b.inputs = typed;
    if (!skipped.isEmpty())
        b.warnings.prepend(skipped);
    if (!note.isEmpty())
        b.notes << note;
    return b;
}

} // namespace

Command swingsCommand()
{
    Command c;
    c.name = "swings";
    c.forms = QStringList{QStringLiteral("FILE [--threshold 5%]")};
    c.least = 1;
    c.most = 2; // FILE THRESHOLD, the form a batch line could always take
    c.takes = "a file";
    c.options = {Option::Threshold, Option::Timeframe, Option::Decimals, Option::Columns, Option::DateFormat,
                 Option::DecimalMark};
    c.summary = QStringLiteral("the swing points of a bar history (CSV with Date, Open, High, Low, "
                               "Close, or as trading terminals, charting and news sites, futures "
                               "platforms and exchanges export it; --columns, --date-format and "
                               "--decimal-mark for other shapes) by "
                               "the zigzag rule: a reversal of at least the threshold from the last "
                               "extreme; the last point stays open");
    c.examples = QStringList{QStringLiteral("swings prices.csv --threshold 8%")};
    c.run = swings;
    return c;
}

Command withSwingFrom(Command page, core::projection::Trend trend)
{
    const bool up = trend == core::projection::Trend::Up;
    page.forms << QStringLiteral("--from FILE [--threshold 5%]");
    page.options.insert(page.options.begin(),
                        {Option::From, Option::Threshold, Option::Timeframe, Option::Columns, Option::DateFormat,
                         Option::DecimalMark});
    page.summary += up ? QStringLiteral("; with --from, of the latest upward swing of a bar history")
                       : QStringLiteral("; with --from, of the latest downward swing of a bar history");
    page.examples << QStringLiteral("%1 --from prices.csv").arg(QLatin1String(page.name));
    auto typed = std::move(page.run);
    page.run = [typed, name = page.name, sheet = page.sheet, set = page.set, up](const Call& call) {
        if (call.has(Option::From))
            return fromSwing(name, *sheet, set, up, call);
        for (Option o : {Option::Threshold, Option::Timeframe, Option::Columns, Option::DateFormat, Option::DecimalMark})
            if (call.has(o))
                throw UsageError{QStringLiteral("%1 goes with swings or --from").arg(optionName(o))};
        return typed(call);
    };
    return page;
}

} // namespace cli
