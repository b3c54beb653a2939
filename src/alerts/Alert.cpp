/*
 * Converts alerts to and from text, decides from two neighbouring closes whether an alert fires or
 * comes near, and walks a symbol's bars to collect the firings. Typed text goes through parseAlert
 * into levelAlert or zoneAlert; storedText and fromStored wrap the same text form with the state
 * after a '|'. Book::look pairs each bar with the one before it, asks meets and nears, and writes
 * the last firing back into the alert. That written state keeps a bar that is read again quiet.
 */
#include "alerts/Alert.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace alerts {

QString conditionText(Condition c)
{
    switch (c) {
    case Condition::CrossesAbove:
        return QStringLiteral("close crosses above");
    case Condition::CrossesBelow:
        return QStringLiteral("close crosses below");
    case Condition::EntersZone:
        return QStringLiteral("enters the zone");
    }
    return {};
}

QString Alert::description(int decimals) const
{
    if (condition == Condition::EntersZone)
        return conditionText(condition) + QLatin1Char(' ') + QString::number(low, 'f', decimals)
               + QStringLiteral(" – ") + QString::number(high, 'f', decimals);
    return conditionText(condition) + QLatin1Char(' ') + QString::number(low, 'f', decimals);
}

// lastBar outlives `on`: an alert that is off counts as fired once lastBar is set, whatever its
// repeat, and as plain off only while lastBar is empty.
QString Alert::state() const
{
    if (on)
        return QStringLiteral("on");
    return lastBar ? QStringLiteral("fired") : QStringLiteral("off");
}

Alert levelAlert(const QString& symbol, Condition c, double level, Repeat r)
{
    Alert a;
    a.symbol = symbol;
    a.condition = c;
    // Both edges carry the level, so distance() and writtenDecimals() treat it as a zone of zero
    // width and need no case of their own.
    a.low = a.high = level;
    a.repeat = r;
    return a;
}

Alert zoneAlert(const QString& symbol, double low, double high, Repeat r)
{
    Alert a;
    a.symbol = symbol;
    a.condition = Condition::EntersZone;
    // inside() and distance() rely on low <= high. The edges may come either way round: 1.1050 and
    // 1.1000 make the zone 1.1000 to 1.1050.
    a.low = std::min(low, high);
    a.high = std::max(low, high);
    a.repeat = r;
    return a;
}

namespace {

bool inside(const Alert& a, double close) { return close >= a.low && close <= a.high; }

double distance(const Alert& a, double close)
{
    if (inside(a, close))
        return 0;
    return close < a.low ? a.low - close : close - a.high;
}

// Twelve significant digits without trailing zeros, so 1.1050 is written 1.105. The text form and
// the stored last price both use it.
QString number(double v) { return QString::number(v, 'g', 12); }

} // namespace

bool meets(const Alert& a, double previousClose, double close)
{
    switch (a.condition) {
    case Condition::CrossesAbove:
        // The earlier close may sit on the level, the later one may not. With the level at 1.1050,
        // the closes 1.1048, 1.1050, 1.1052 fire once, on the last: the first step only reaches
        // the level, the second leaves it.
        return previousClose <= a.low && close > a.low;
    case Condition::CrossesBelow:
        return previousClose >= a.low && close < a.low;
    case Condition::EntersZone:
        // Moving from one close inside to another is no entry, and neither is a jump from below
        // the zone to above it, since no close lies inside.
        return !inside(a, previousClose) && inside(a, close);
    }
    return false;
}

bool nears(const Alert& a, double previousClose, double close, double percent)
{
    // Each close is measured against its own band. For a level of 1.1050 and 0.1 percent, a close
    // of 1.1030 is 0.0020 away with a band of 0.001103, so still far; the next at 1.1040 is 0.0010
    // away with a band of 0.001104, so near.
    const double band = std::abs(close) * percent / 100.0;
    const double bandBefore = std::abs(previousClose) * percent / 100.0;
    return distance(a, close) <= band && distance(a, previousClose) > bandBefore;
}

int writtenDecimals(const Alert& a)
{
    if (a.quoted)
        return std::clamp(*a.quoted, 0, 8);
    const auto needs = [](double v) {
        // Takes the fewest decimals whose rounded text reads back as the value, within a tolerance
        // that grows for values above 1. For 1.105 two decimals are 0.005 off and three fit; 1.1
        // fits at the minimum of two. Eight is the fallback, returned without a test.
        for (int d = 2; d < 8; ++d)
            if (std::abs(QString::number(v, 'f', d).toDouble() - v) <= 1e-12 * std::max(1.0, std::abs(v)))
                return d;
        return 8;
    };
    return std::max(needs(a.low), needs(a.high));
}

QString alertText(const Alert& a)
{
    QString text = a.symbol + QLatin1Char(' ');
    switch (a.condition) {
    case Condition::CrossesAbove:
        text += QStringLiteral("above ") + number(a.low);
        break;
    case Condition::CrossesBelow:
        text += QStringLiteral("below ") + number(a.low);
        break;
    case Condition::EntersZone:
        text += QStringLiteral("enters ") + number(a.low) + QLatin1Char('-') + number(a.high);
        break;
    }
    // "once" is left out because parseAlert assumes it when the fourth word is missing.
    if (a.repeat == Repeat::Every)
        text += QStringLiteral(" every");
    return text;
}

std::optional<Alert> parseAlert(const QString& text, QString* why)
{
    auto fail = [&](const QString& reason) -> std::optional<Alert> {
        if (why)
            *why = reason;
        return std::nullopt;
    };
    // simplified() folds runs of white space, so the words can be taken by position. A zone has to
    // be one word: "EURUSD enters 1.10 - 1.11" makes five and is refused here.
    const QStringList words = text.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.size() < 3 || words.size() > 4)
        return fail(QStringLiteral("an alert is SYMBOL above|below PRICE or SYMBOL enters LOW-HIGH, "
                                   "\"every\" after it to fire every time, not '%1'").arg(text));
    Repeat repeat = Repeat::Once;
    if (words.size() == 4) {
        const QString r = words[3].toLower();
        if (r == QLatin1String("every"))
            repeat = Repeat::Every;
        else if (r != QLatin1String("once"))
            return fail(QStringLiteral("an alert ends with \"once\" or \"every\", not '%1'").arg(words[3]));
    }
    auto price = [](const QString& t, bool& ok) {
        const double v = t.toDouble(&ok);
        ok = ok && std::isfinite(v);
        return v;
    };
    const QString verb = words[1].toLower();
    bool ok = false;
    if (verb == QLatin1String("above") || verb == QLatin1String("below")) {
        const double v = price(words[2], ok);
        if (!ok)
            return fail(QStringLiteral("'%1' is not a price").arg(words[2]));
        return levelAlert(words[0], verb == QLatin1String("above") ? Condition::CrossesAbove : Condition::CrossesBelow,
                          v, repeat);
    }
    if (verb == QLatin1String("enters")) {
        static const QRegularExpression range(QStringLiteral("^([^-]+)-(.+)$"));
        const QRegularExpressionMatch m = range.match(words[2]);
        // Each edge has its own flag, so a good second price cannot hide a bad first one.
        bool ok2 = false;
        const double a = m.hasMatch() ? price(m.captured(1), ok) : 0;
        const double b = m.hasMatch() ? price(m.captured(2), ok2) : 0;
        if (!m.hasMatch() || !ok || !ok2)
            return fail(QStringLiteral("a zone is LOW-HIGH, such as 1.1000-1.1050, not '%1'").arg(words[2]));
        return zoneAlert(words[0], a, b, repeat);
    }
    return fail(QStringLiteral("an alert's condition is above, below or enters, not '%1'").arg(words[1]));
}

// All or nothing: the first part that fails discards the alerts already read, and `why` keeps
// parseAlert's reason. Blank parts, as after a trailing semicolon, are skipped, but a text with
// nothing else is an error.
std::optional<std::vector<Alert>> parseAlerts(const QString& text, QString* why)
{
    std::vector<Alert> out;
    for (const QString& part : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        if (part.trimmed().isEmpty())
            continue;
        const auto a = parseAlert(part, why);
        if (!a)
            return std::nullopt;
        out.push_back(*a);
    }
    if (out.empty()) {
        if (why)
            *why = QStringLiteral("no alert in '%1'").arg(text);
        return std::nullopt;
    }
    return out;
}

QString storedText(const Alert& a)
{
    // fromStored reads these fields by position: on or off, then the firing's bar time, price and
    // seen time together or not at all, then the quoting at the very end.
    QString line = alertText(a) + QStringLiteral(" | ") + (a.on ? QStringLiteral("on") : QStringLiteral("off"));
    if (a.lastBar)
        line += QLatin1Char(' ') + QString::number(*a.lastBar) + QLatin1Char(' ') + number(a.lastPrice)
                + QLatin1Char(' ') + a.lastSeen.toString(Qt::ISODate);
    if (a.quoted)
        line += QStringLiteral(" quoted ") + QString::number(*a.quoted);
    return line;
}

std::optional<Alert> fromStored(const QString& line)
{
    const qsizetype bar = line.indexOf(QLatin1Char('|'));
    auto a = parseAlert(bar < 0 ? line : line.left(bar));
    if (!a || bar < 0)
        return a;
    QStringList state = line.mid(bar + 1).simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // The quoting comes off the end first, so the count of words left tells whether a firing was
    // stored: "off 1704448800 1.1052 2024-01-05T10:00:03 quoted 5" leaves four, "on quoted 5"
    // leaves one. A number outside 0 to 8 is ignored, but its two words still go.
    if (state.size() >= 2 && state[state.size() - 2] == QLatin1String("quoted")) {
        bool ok = false;
        const int d = state.back().toInt(&ok);
        if (ok && d >= 0 && d <= 8)
            a->quoted = d;
        state.resize(state.size() - 2);
    }
    if (state.isEmpty())
        return a;
    a->on = state[0] != QLatin1String("off");
    if (state.size() >= 4) {
        bool ok1 = false, ok2 = false;
        const qint64 t = state[1].toLongLong(&ok1);
        const double p = state[2].toDouble(&ok2);
        const QDateTime seen = QDateTime::fromString(state[3], Qt::ISODate);
        // Bar time and price are taken together or not at all; the seen time has no say in it.
        if (ok1 && ok2) {
            a->lastBar = t;
            a->lastPrice = p;
            a->lastSeen = seen;
        }
    }
    return a;
}

std::vector<Firing> Book::look(const QString& symbol, const std::vector<bars::Bar>& bars, std::size_t first,
                               const QDateTime& seen, std::optional<double> nearPercent)
{
    // alerts() lets callers change the list directly, so the slots are matched to it on each look;
    // k indexes both. A new slot is empty, which differs from every bar time.
    nearBar_.resize(alerts_.size());
    std::vector<Firing> out;
    // Bar 0 has no close before it, so the walk starts at 1 even when `first` is 0. A `first` at
    // or past the end gives no firings.
    for (std::size_t i = std::max<std::size_t>(first, 1); i < bars.size(); ++i) {
        const bars::Bar& b = bars[i];
        const double before = bars[i - 1].close;
        for (std::size_t k = 0; k < alerts_.size(); ++k) {
            Alert& a = alerts_[k];
            if (a.symbol.compare(symbol, Qt::CaseInsensitive) != 0)
                continue;
            bool fired = false;
            if (a.on && meets(a, before, b.close) && (!a.lastBar || *a.lastBar != b.time)) {
                fired = true;
                a.lastBar = b.time;
                a.lastPrice = b.close;
                a.lastSeen = seen;
                // Switched off inside the loop, so later bars of this same call cannot fire it
                // again.
                if (a.repeat == Repeat::Once)
                    a.on = false;
                out.push_back(Firing{k, b, false});
            }
            // An approach that fires the condition on the same bar is told once, as the firing.
            if (nearPercent && nears(a, before, b.close, *nearPercent) && nearBar_[k] != b.time) {
                // Marked before `fired` is tested: when this bar is read again it no longer fires,
                // and without the mark its approach would then be told separately.
                nearBar_[k] = b.time;
                if (fired)
                    continue;
                out.push_back(Firing{k, b, true});
            }
        }
    }
    return out;
}

} // namespace alerts
