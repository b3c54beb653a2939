#include "cli/SwingCommands.h"

#include "cli/CommandLine.h"
#include "core/BarHistory.h"
#include "core/DayNumber.h"
#include "core/NumberFormat.h"
#include "core/Swings.h"

#include <cmath>
#include <tuple>

namespace cli {
namespace {

using core::swings::Kind;

const QString kDefaultThreshold = QStringLiteral("5%");

bool isOption(const QString& arg)
{
    return (arg.startsWith(QLatin1String("--")) && arg.size() > 2) || arg == QLatin1String("-h");
}

// A file's bars, its dates and numbers read as the locale writes them besides the ISO forms.
core::bars::LoadResult load(const QString& path, const QLocale& locale)
{
    core::bars::LoadOptions options;
    options.locale = locale;
    return core::bars::loadBarFile(path, options);
}

QString dateOf(const core::bars::Bar& bar, bool withTime, const Options& o)
{
    QString text = o.isoDates ? bar.date().toString(Qt::ISODate)
                              : core::dateText(core::dayNumber(bar.date()), o.formatting.locale);
    if (withTime) {
        const int s = bar.secondsOfDay();
        text += QStringLiteral(" %1:%2").arg(s / 3600, 2, 10, QLatin1Char('0')).arg(s / 60 % 60, 2, 10, QLatin1Char('0'));
    }
    return text;
}

Block swings(const QStringList& args, const Options& o)
{
    const auto threshold = core::swings::parseThreshold(args[1]);
    if (!threshold)
        throw UsageError{QStringLiteral("the threshold must be a percentage above 0 and below 100, such as 5%")};
    core::bars::LoadResult loaded = load(args[0], o.formatting.locale);
    if (!loaded.ok())
        throw UsageError{loaded.error};
    const core::bars::History& h = loaded.history;
    const auto points = core::swings::findSwings(h.bars, *threshold);
    Block b;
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
            if (const auto percent = core::swings::changePercent(before.price, p.price))
                change = core::money(*percent, o.formatting.decimalPoint);
            bars = QString::number(p.bar - before.bar);
        }
        b.rows.push_back({dateOf(h.bars[p.bar], h.withTimes, o), kind, core::money(p.price, o.formatting.decimalPoint),
                          change, bars});
    }
    // Rows left out are said, and make the exit status 1: a table silently short would mislead.
    if (!loaded.badRows.empty())
        b.warnings << core::bars::badRowReport(loaded.badRows).replace(QLatin1Char('\n'), QStringLiteral("; "));
    return b;
}

} // namespace

const Command* findSwingCommand(const QString& name)
{
    static const Command command{
        "swings", nullptr, 0, {QStringLiteral("FILE"), QStringLiteral("THRESHOLD")},
        "swing points of a bar history (CSV with Date, Open, High, Low, Close); on the command "
        "line the threshold is --threshold, 5% unless given",
        "swings prices.csv --threshold 8%", swings};
    return name == QLatin1String(command.name) ? &command : nullptr;
}

QString swingHelp()
{
    return QStringLiteral(
        "  swings FILE [--threshold 5%]\n"
        "      the swing points of a bar history by the zigzag rule: a reversal of at least the\n"
        "      threshold from the last extreme; the last point stays open\n"
        "      example: helixor-calc swings prices.csv --threshold 8%\n"
        "  uptrend --from FILE [--threshold 5%], downtrend --from FILE [--threshold 5%]\n"
        "      the page for the file's latest upward (downward) swing\n"
        "      example: helixor-calc uptrend --from prices.csv\n");
}

SwingRewrite rewriteSwingArguments(const QStringList& arguments, const QLocale& locale)
{
    SwingRewrite r;
    auto usage = [&](const QString& message) {
        r.error = message;
        r.status = kUsage;
        return r;
    };
    QString threshold, from;
    bool haveThreshold = false, haveFrom = false;
    QStringList kept;
    std::vector<qsizetype> positions; // where the command and its arguments stand in `kept`
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& arg = arguments[i];
        if (arg == QLatin1String("--")) {
            kept << arg;
            for (qsizetype k = i + 1; k < arguments.size(); ++k) {
                positions.push_back(kept.size());
                kept << arguments[k];
            }
            break;
        }
        if (!isOption(arg)) {
            positions.push_back(kept.size());
            kept << arg;
            continue;
        }
        bool taken = false;
        for (auto [name, value, seen] : {std::tuple{QStringLiteral("--threshold"), &threshold, &haveThreshold},
                                         std::tuple{QStringLiteral("--from"), &from, &haveFrom}}) {
            if (arg != name && !arg.startsWith(name + QLatin1Char('=')))
                continue;
            if (*seen)
                return usage(QStringLiteral("%1 is given twice").arg(name));
            *seen = true;
            taken = true;
            if (arg != name)
                *value = arg.mid(name.size() + 1);
            else if (i + 1 < arguments.size())
                *value = arguments[++i];
            else
                return usage(QStringLiteral("%1 takes a value").arg(name));
        }
        if (!taken)
            kept << arg;
    }
    const QString command = positions.empty() ? QString() : kept[positions[0]];

    if (command == QLatin1String("swings")) {
        if (haveFrom)
            return usage(QStringLiteral("swings takes its file as an argument, not --from"));
        if (positions.size() == 1)
            return usage(QStringLiteral("swings takes a file: swings FILE [--threshold 5%]"));
        if (haveThreshold && positions.size() > 2)
            return usage(QStringLiteral("swings takes one threshold"));
        // After the file: the threshold given, or the usual one.
        if (positions.size() == 2)
            kept.insert(positions[1] + 1, haveThreshold ? threshold : kDefaultThreshold);
        r.arguments = kept;
        return r;
    }
    if (!haveFrom) {
        if (haveThreshold)
            return usage(QStringLiteral("--threshold goes with swings or --from"));
        r.arguments = kept;
        return r;
    }
    const bool up = command == QLatin1String("uptrend");
    if (!up && command != QLatin1String("downtrend"))
        return usage(QStringLiteral("--from goes with uptrend or downtrend"));
    if (positions.size() != 1)
        return usage(QStringLiteral("%1 --from FILE takes no prices").arg(command));
    const QString thresholdText = haveThreshold ? threshold : kDefaultThreshold;
    const auto fraction = core::swings::parseThreshold(thresholdText);
    if (!fraction)
        return usage(QStringLiteral("the threshold must be a percentage above 0 and below 100, such as 5%"));
    const core::bars::LoadResult loaded = load(from, locale);
    if (!loaded.ok())
        return usage(loaded.error);
    if (!loaded.badRows.empty())
        r.warning = core::bars::badRowReport(loaded.badRows).replace(QLatin1Char('\n'), QStringLiteral("; "));
    const auto points = core::swings::findSwings(loaded.history.bars, *fraction);
    // Going up the Low is typed first, going down the High: the swing's own order.
    const auto swing = core::swings::latestSwing(points, up ? Kind::High : Kind::Low);
    if (!swing) {
        r.error = QStringLiteral("%1 holds no %2 swing of %3")
                      .arg(from, up ? QStringLiteral("upward") : QStringLiteral("downward"), thresholdText);
        r.status = kCalculationError;
        return r;
    }
    const QString sep = locale.decimalPoint();
    kept.insert(positions[0] + 1, core::swings::priceBoxText(swing->to.price, sep));
    kept.insert(positions[0] + 1, core::swings::priceBoxText(swing->from.price, sep));
    r.arguments = kept;
    return r;
}

} // namespace cli
