/*
 * Walks the bars once, holding the candidate High and Low as indexes, and writes out a point each
 * time price turns back by the threshold. The list alternates between Highs and Lows and ends in
 * one unconfirmed point, or is empty, so the latest swing can be read off its tail. Two text
 * helpers stand apart: one turns a typed percent into the fraction the walk expects, the other
 * fits a price into ten characters.
 */
#include "core/Swings.h"

#include <charconv>
#include <cmath>

namespace core::swings {
namespace {

constexpr double kTolerance = 1e-9;

// `to` lies at least `threshold` below `from`.
bool fellFrom(double from, double to, double threshold)
{
    // The strict test matters when `from` is 0: the limit is then 0 too, and an unchanged price
    // would otherwise count as a fall.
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
            // With both extremes on one bar, hi < lo is false and the Low goes first: 100/90
            // followed by 99/91 at 0.05 starts with the Low at 90.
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
                // No bar since the High went this low, or it would have reversed the move itself,
                // so this Low needs no comparison with earlier ones.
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
    // A move still Open has written no points, so the list stays empty.
    if (move == Move::Up)
        points.push_back({hi, Kind::High, bars[hi].high, false});
    else if (move == Move::Down)
        points.push_back({lo, Kind::Low, bars[lo].low, false});
    return points;
}

std::optional<Swing> latestSwing(const std::vector<Point>& points, std::optional<Kind> endingAt)
{
    // Counting i down to 2 keeps both indexes valid and the unsigned counter from wrapping on
    // short lists.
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
    // The second trim removes the space left in "0.5 " once the percent sign is gone.
    const double percent = text.trimmed().toDouble(&ok);
    // The negated comparisons also turn away NaN, which fails every comparison.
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
    char buffer[64];
    const auto shortest = std::to_chars(buffer, buffer + sizeof buffer, price, std::chars_format::fixed);
    const qsizetype length = shortest.ptr - buffer;
    // A value too long for the buffer sets ec and falls through to the rounded forms.
    if (shortest.ec == std::errc() && length <= 10)
        return withSeparator(QString::fromLatin1(buffer, length));
    for (int decimals = 9; decimals >= 0; --decimals) {
        QString s = QString::number(price, 'f', decimals);
        // Only decimals may lose zeros; without this test 1200 would become 12.
        if (s.contains(QLatin1Char('.'))) {
            while (s.endsWith(QLatin1Char('0')))
                s.chop(1);
            if (s.endsWith(QLatin1Char('.')))
                s.chop(1);
        }
        // One third is 11 characters at nine decimals, so eight are used: 0.33333333.
        if (s.size() <= 10)
            return withSeparator(s);
    }
    // Ten integer digits or more: the exponent form the boxes also read.
    for (int digits = 5; digits >= 0; --digits) {
        const QString s = QString::number(price, 'E', digits);
        // 12345678901 gives 1.23457E+10, one character too long, then 1.2346E+10, which fits.
        if (s.size() <= 10)
            return withSeparator(s);
    }
    return withSeparator(QString::number(price, 'E', 0));
}

} // namespace core::swings
