#include "bars/Swings.h"

#include "core/PriceDecimals.h"
#include "core/PriceText.h"

#include <charconv>
#include <algorithm>
#include <cmath>
#include <limits>

namespace bars::swings {
namespace {

constexpr double kTolerance = 1e-9;

} // namespace

ZigZag::ZigZag(Threshold threshold, std::size_t keep) : threshold_(threshold), keep_(keep) {}

double ZigZag::reach(double price) const
{
    if (!threshold_.byAtr())
        return threshold_.value * std::fabs(price);
    if (bars_ < std::size_t(kAtrBars) || !(atr_ > 0))
        return std::numeric_limits<double>::infinity();
    return threshold_.value * atr_;
}

// `to` lies at least the threshold below `from`.
bool ZigZag::fellFrom(double from, double to) const
{
    return to < from && from - to >= reach(from) * (1 - kTolerance);
}

// `to` lies at least the threshold above `from`.
bool ZigZag::roseFrom(double from, double to) const
{
    return to > from && to - from >= reach(from) * (1 - kTolerance);
}

void ZigZag::confirm(const Extreme& at, Kind kind)
{
    confirmed_.push_back({at.bar, at.time, kind, at.price, true});
    // Let go of the points before the last `keep` now and then, not at every point, so that
    // following a long history moves each point a few times at most.
    if (keep_ != kAll && confirmed_.size() >= 2 * keep_ + 64) {
        const std::size_t gone = confirmed_.size() - keep_;
        confirmed_.erase(confirmed_.begin(), confirmed_.begin() + std::ptrdiff_t(gone));
        dropped_ += gone;
    }
}

void ZigZag::add(const bars::Bar& b)
{
    const std::size_t i = bars_++;
    const Extreme high{i, b.time, b.high}, low{i, b.time, b.low};
    if (threshold_.byAtr()) {
        const double range = i == 0 ? b.high - b.low
                                    : std::max({b.high - b.low, std::fabs(b.high - lastClose_),
                                                std::fabs(b.low - lastClose_)});
        lastClose_ = b.close;
        if (i < std::size_t(kAtrBars))
            atr_ += range / kAtrBars; // the mean of the first fourteen, complete at the 14th
        else
            atr_ = (atr_ * (kAtrBars - 1) + range) / kAtrBars;
    }
    if (i == 0) {
        hi_ = high;
        lo_ = low;
        return;
    }
    switch (move_) {
    case Move::Open: {
        const bool newHigh = b.high > hi_.price;
        const bool newLow = b.low < lo_.price;
        const bool down = !newHigh && fellFrom(hi_.price, b.low);
        const bool up = !newLow && roseFrom(lo_.price, b.high);
        if (down && (!up || hi_.bar < lo_.bar)) {
            // The High is the first point; the lowest Low after it is the candidate, and it
            // may be confirmed by this very bar when it was set by an earlier one.
            confirm(hi_, Kind::High);
            move_ = Move::Down;
            if (!(lo_.bar > hi_.bar && lo_.price <= b.low))
                lo_ = low;
            if (lo_.bar != i && roseFrom(lo_.price, b.high)) {
                confirm(lo_, Kind::Low);
                move_ = Move::Up;
                hi_ = high;
            }
        } else if (up) {
            confirm(lo_, Kind::Low);
            move_ = Move::Up;
            if (!(hi_.bar > lo_.bar && hi_.price >= b.high))
                hi_ = high;
            if (hi_.bar != i && fellFrom(hi_.price, b.low)) {
                confirm(hi_, Kind::High);
                move_ = Move::Down;
                lo_ = low;
            }
        } else {
            if (newHigh)
                hi_ = high;
            if (newLow)
                lo_ = low;
        }
        break;
    }
    case Move::Up:
        if (b.high > hi_.price) {
            hi_ = high;
        } else if (fellFrom(hi_.price, b.low)) {
            confirm(hi_, Kind::High);
            move_ = Move::Down;
            lo_ = low;
        }
        break;
    case Move::Down:
        if (b.low < lo_.price) {
            lo_ = low;
        } else if (roseFrom(lo_.price, b.high)) {
            confirm(lo_, Kind::Low);
            move_ = Move::Up;
            hi_ = high;
        }
        break;
    }
}

std::vector<Point> ZigZag::points() const
{
    const bool open = move_ == Move::Open;
    const std::size_t held = confirmed_.size() + (open ? 0 : 1);
    // The first held point to give: the last `keep` are given (keep ≥ 1, so that the
    // provisional point is always among them).
    const std::size_t first = keep_ != kAll && held > keep_ ? held - keep_ : 0;
    std::vector<Point> points(confirmed_.begin() + std::ptrdiff_t(first), confirmed_.end());
    if (move_ == Move::Up)
        points.push_back({hi_.bar, hi_.time, Kind::High, hi_.price, false});
    else if (move_ == Move::Down)
        points.push_back({lo_.bar, lo_.time, Kind::Low, lo_.price, false});
    return points;
}

std::size_t ZigZag::count() const
{
    return dropped_ + confirmed_.size() + (move_ == Move::Open ? 0 : 1);
}

std::vector<Point> findSwings(const std::vector<bars::Bar>& bars, Threshold threshold)
{
    ZigZag zigzag(threshold);
    for (const bars::Bar& bar : bars)
        zigzag.add(bar);
    return zigzag.points();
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

std::optional<Threshold> parseSwingThreshold(QString text)
{
    text = text.trimmed();
    if (text.endsWith(QLatin1String("atr"), Qt::CaseInsensitive)) {
        text.chop(3);
        bool ok = false;
        const double multiple = text.trimmed().toDouble(&ok);
        if (!ok || !(multiple > 0) || !(multiple <= 1000))
            return std::nullopt;
        return Threshold::atr(multiple);
    }
    const auto fraction = parseThreshold(text);
    if (!fraction)
        return std::nullopt;
    return Threshold::percent(*fraction);
}

QString thresholdText(const Threshold& threshold)
{
    if (threshold.byAtr())
        return QString::number(threshold.value, 'g', 6) + QStringLiteral(" ATR");
    return QString::number(threshold.value * 100, 'g', 6) + QStringLiteral(" %");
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

QString priceBoxText(double price, int quotedDecimals, QStringView decimalSeparator)
{
    const int own = core::decimals::quotedDecimals({price});
    if (own <= quotedDecimals && own < core::decimals::kMost) {
        // The whole number of units over an exact power of ten: the double nearest the quote.
        const double unit = std::pow(10.0, own);
        const double quoted = std::round(price * unit) / unit;
        if (std::isfinite(quoted))
            price = quoted;
    }
    return priceBoxText(price, decimalSeparator);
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
