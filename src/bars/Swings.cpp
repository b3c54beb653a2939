#include "bars/Swings.h"

#include "core/PriceText.h"

#include <charconv>
#include <cmath>

namespace bars::swings {
namespace {

constexpr double kTolerance = 1e-9;

// `to` lies at least `threshold` below `from`.
bool fellFrom(double from, double to, double threshold)
{
    return to < from && from - to >= threshold * std::fabs(from) * (1 - kTolerance);
}

// `to` lies at least `threshold` above `from`.
bool roseFrom(double from, double to, double threshold)
{
    return to > from && to - from >= threshold * std::fabs(from) * (1 - kTolerance);
}

} // namespace

std::vector<Point> findSwings(const std::vector<bars::Bar>& bars, double threshold)
{
    std::vector<Point> points;
    if (bars.empty())
        return points;
    enum class Move { Open, Up, Down } move = Move::Open;
    std::size_t hi = 0, lo = 0; // candidate extremes
    for (std::size_t i = 1; i < bars.size(); ++i) {
        const bars::Bar& b = bars[i];
        switch (move) {
        case Move::Open: {
            const bool newHigh = b.high > bars[hi].high;
            const bool newLow = b.low < bars[lo].low;
            const bool down = !newHigh && fellFrom(bars[hi].high, b.low, threshold);
            const bool up = !newLow && roseFrom(bars[lo].low, b.high, threshold);
            if (down && (!up || hi < lo)) {
                // The High is the first point; the lowest Low after it is the candidate, and
                // it may be confirmed by this very bar when it was set by an earlier one.
                points.push_back({hi, Kind::High, bars[hi].high, true});
                move = Move::Down;
                if (!(lo > hi && bars[lo].low <= b.low))
                    lo = i;
                if (lo != i && roseFrom(bars[lo].low, b.high, threshold)) {
                    points.push_back({lo, Kind::Low, bars[lo].low, true});
                    move = Move::Up;
                    hi = i;
                }
            } else if (up) {
                points.push_back({lo, Kind::Low, bars[lo].low, true});
                move = Move::Up;
                if (!(hi > lo && bars[hi].high >= b.high))
                    hi = i;
                if (hi != i && fellFrom(bars[hi].high, b.low, threshold)) {
                    points.push_back({hi, Kind::High, bars[hi].high, true});
                    move = Move::Down;
                    lo = i;
                }
            } else {
                if (newHigh)
                    hi = i;
                if (newLow)
                    lo = i;
            }
            break;
        }
        case Move::Up:
            if (b.high > bars[hi].high) {
                hi = i;
            } else if (fellFrom(bars[hi].high, b.low, threshold)) {
                points.push_back({hi, Kind::High, bars[hi].high, true});
                move = Move::Down;
                lo = i;
            }
            break;
        case Move::Down:
            if (b.low < bars[lo].low) {
                lo = i;
            } else if (roseFrom(bars[lo].low, b.high, threshold)) {
                points.push_back({lo, Kind::Low, bars[lo].low, true});
                move = Move::Up;
                hi = i;
            }
            break;
        }
    }
    if (move == Move::Up)
        points.push_back({hi, Kind::High, bars[hi].high, false});
    else if (move == Move::Down)
        points.push_back({lo, Kind::Low, bars[lo].low, false});
    return points;
}

std::optional<Swing> latestSwing(const std::vector<Point>& points, std::optional<Kind> endingAt)
{
    for (std::size_t i = points.size(); i >= 2; --i) {
        if (!endingAt || points[i - 1].kind == *endingAt)
            return Swing{points[i - 2], points[i - 1]};
    }
    return std::nullopt;
}

std::optional<double> parseThreshold(QString text)
{
    text = text.trimmed();
    if (text.endsWith(QLatin1Char('%')))
        text.chop(1);
    bool ok = false;
    const double percent = text.trimmed().toDouble(&ok);
    if (!ok || !(percent > 0) || !(percent < 100))
        return std::nullopt;
    return percent / 100;
}

QString priceBoxText(double price, QStringView decimalSeparator)
{
    auto withSeparator = [&](QString s) {
        if (decimalSeparator != QLatin1String("."))
            s.replace(QLatin1Char('.'), decimalSeparator.toString());
        return s;
    };
    // What the box makes of a text: the price it reads, or nothing.
    auto readBack = [](const QString& text) -> std::optional<double> {
        const auto value = core::parseExtended(text, u".");
        if (!value || !std::isfinite(double(*value)))
            return std::nullopt;
        return double(*value);
    };
    char buffer[64];
    const auto shortest = std::to_chars(buffer, buffer + sizeof buffer, price, std::chars_format::fixed);
    const qsizetype length = shortest.ptr - buffer;
    if (shortest.ec == std::errc() && length <= core::kPriceTextLength
        && readBack(QString::fromLatin1(buffer, length)) == price)
        return withSeparator(QString::fromLatin1(buffer, length));

    // The most decimals that fit, and the exponent form with the most digits that fit: the
    // first that gives the price back, else the nearer of the two (the decimals on a tie).
    QString fixed;
    for (int decimals = 9; decimals >= 0 && fixed.isEmpty(); --decimals) {
        QString s = QString::number(price, 'f', decimals);
        if (s.contains(QLatin1Char('.'))) {
            while (s.endsWith(QLatin1Char('0')))
                s.chop(1);
            if (s.endsWith(QLatin1Char('.')))
                s.chop(1);
        }
        if (s.size() <= core::kPriceTextLength)
            fixed = s;
    }
    if (!fixed.isEmpty() && readBack(fixed) == price)
        return withSeparator(fixed);
    QString exponent;
    for (int digits = 0; digits <= 8; ++digits) {
        const QString s = QString::number(price, 'E', digits);
        if (s.size() > core::kPriceTextLength)
            break;
        exponent = s;
        if (readBack(s) == price)
            return withSeparator(s);
    }
    auto error = [&](const QString& s) {
        const auto back = readBack(s);
        return back ? std::fabs(*back - price) : HUGE_VAL;
    };
    if (fixed.isEmpty() || (!exponent.isEmpty() && error(exponent) < error(fixed)))
        return withSeparator(exponent.isEmpty() ? QString::number(price, 'E', 0) : exponent);
    return withSeparator(fixed);
}

std::optional<double> changePercent(double from, double to)
{
    if (from == 0 || !std::isfinite(from) || !std::isfinite(to))
        return std::nullopt;
    // Each price over the magnitude it starts from, so that no difference overflows on the way:
    // from -1e308 to 1e308 is a change of 200 %.
    const double scale = std::fabs(from);
    double change = (to - from) / scale * 100;
    if (!std::isfinite(change))
        change = (to / scale - from / scale) * 100;
    if (std::isfinite(change))
        return change;
    // A ratio beyond the range of a double: the change is as large, and has no finite value.
    return std::nullopt;
}

} // namespace bars::swings
