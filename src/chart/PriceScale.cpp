#include "chart/PriceScale.h"

#include <algorithm>
#include <cmath>

namespace chart {

double roundStep(double raw)
{
    if (!(raw > 0) || !std::isfinite(raw))
        return 1;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 5.0})
        if (m * power >= raw * (1 - 1e-12))
            return m * power;
    return 10 * power;
}

int axisDecimals(double step, int instrumentDecimals)
{
    if (!(step > 0) || !std::isfinite(step))
        return instrumentDecimals;
    // 0.5 needs one decimal, 0.05 two, 0.005 three; the small slack absorbs 0.1 not being
    // exact in binary.
    const int needed = int(std::ceil(-std::log10(step) - 1e-9));
    return std::clamp(needed, instrumentDecimals, 10);
}

QString axisPrice(double price, double step, int instrumentDecimals, const QLocale& locale)
{
    const QString fixed = locale.toString(price, 'f', axisDecimals(step, instrumentDecimals));
    if (fixed.size() <= kAxisPriceRoom || !std::isfinite(price) || price == 0)
        return fixed;
    // The significant digits from the price's first down to the step's, trailing zeros dropped.
    const int first = int(std::floor(std::log10(std::fabs(price))));
    const int last = step > 0 && std::isfinite(step) ? int(std::floor(std::log10(step) + 1e-9)) : first;
    const int digits = std::clamp(first - last + 1, 1, 9);
    QString mantissa = QString::number(price / std::pow(10.0, first), 'f', digits - 1);
    int exponent = first;
    if (mantissa.startsWith(QLatin1String("10")) || mantissa.startsWith(QLatin1String("-10"))) {
        // Rounded up to the next power of ten: 9.99E5 at one digit is 1E6.
        ++exponent;
        mantissa = QString::number(price / std::pow(10.0, exponent), 'f', digits - 1);
    }
    if (mantissa.contains(QLatin1Char('.'))) {
        while (mantissa.endsWith(QLatin1Char('0')))
            mantissa.chop(1);
        if (mantissa.endsWith(QLatin1Char('.')))
            mantissa.chop(1);
    }
    mantissa.replace(QLatin1Char('.'), locale.decimalPoint());
    return mantissa + QLatin1Char('E') + QString::number(exponent);
}

PriceScale::PriceScale(double low, double high, double top, double bottom, bool logarithmic)
    : low_(low), high_(high), top_(top), bottom_(bottom), log_(logarithmic && low > 0)
{
    if (!(high_ > low_))
        high_ = low_ + 1;
}

double PriceScale::at(double price) const { return log_ ? std::log(price) : price; }

double PriceScale::y(double price) const
{
    if (log_ && !(price > 0))
        return bottom_ + (bottom_ - top_); // far below the plot
    return bottom_ - (at(price) - at(low_)) / (at(high_) - at(low_)) * (bottom_ - top_);
}

double PriceScale::price(double y) const
{
    const double u = at(low_) + (bottom_ - y) / (bottom_ - top_) * (at(high_) - at(low_));
    return log_ ? std::exp(u) : u;
}

std::vector<PriceTick> PriceScale::ticks(double spacing, int instrumentDecimals) const
{
    std::vector<PriceTick> result;
    const double height = bottom_ - top_;
    if (!(height > 0) || !(spacing > 0))
        return result;
    const double finest = std::pow(10.0, -instrumentDecimals);
    if (!log_) {
        const double step = std::max(finest, roundStep((high_ - low_) * spacing / height));
        const double first = std::ceil(low_ / step - 1e-9);
        for (double k = first;; ++k) {
            const double v = k * step;
            if (v > high_ * (1 + 1e-12) + 1e-12 || result.size() > 1000)
                break;
            result.push_back({v, step});
        }
        return result;
    }
    // Up the axis band by band: the band runs from the price `spacing` pixels above the last
    // tick to the price twice that high; in it, the multiple of the largest step there is.
    const double ratio = std::exp(spacing / height * std::log(high_ / low_));
    double from = low_;
    bool first = true;
    while (result.size() < 1000) {
        const double bandLow = first ? low_ : from * ratio;
        const double bandHigh = bandLow * ratio;
        first = false;
        if (bandLow > high_)
            break;
        double step = std::pow(10.0, std::ceil(std::log10(bandHigh)));
        double found = 0;
        for (int i = 0; i < 60 && step >= finest * (1 - 1e-9); ++i) {
            const double v = std::ceil(bandLow / step - 1e-9) * step;
            if (v <= bandHigh * (1 + 1e-12)) {
                found = v;
                break;
            }
            // 10 → 5 → 2 → 1 → 0.5 …
            const double mantissa = step / std::pow(10.0, std::floor(std::log10(step) + 1e-9));
            step /= mantissa > 4 ? 2.5 : 2;
        }
        if (found <= 0) {
            // Finer than the instrument's last decimal: the next price it can write.
            found = std::ceil(bandLow / finest - 1e-9) * finest;
            step = finest;
        }
        if (found > high_ * (1 + 1e-12))
            break;
        result.push_back({found, step});
        from = found;
    }
    return result;
}

} // namespace chart
