#pragma once

#include <QLocale>
#include <QString>
#include <vector>

namespace chart {

// The decimals a trader reads prices with until the instrument says otherwise: cents.
constexpr int kPriceDecimals = 2;

// A round price on the axis and the step it is a multiple of (1, 2 or 5 times a power of ten).
struct PriceTick {
    double price;
    double step;
};

// The step of 1, 2 or 5 times a power of ten that is at least `raw`.
double roundStep(double raw);

// The decimals a price needs on the axis when the axis counts in `step`: what the step needs,
// never fewer than the instrument's.
int axisDecimals(double step, int instrumentDecimals = kPriceDecimals);
// A price as the axis, the crosshair, the readout and the swing's note write it: at its
// decimals, or beyond kAxisPriceRoom characters in the short form with the digits the step
// tells apart (1.5E300, not 309 digits).
constexpr int kAxisPriceRoom = 14;
QString axisPrice(double price, double step, int instrumentDecimals = kPriceDecimals,
                  const QLocale& locale = QLocale());

// The vertical mapping between prices and the pixels of a plot: linear, or logarithmic, so
// that a doubling takes the same height at 2 as at 40 and twenty years of a stock that went
// from 2 to 46 fill the plot instead of its bottom third. A range that reaches zero or below
// has no logarithm and stays linear.
class PriceScale {
public:
    PriceScale() = default;
    // Prices low..high between the pixel rows bottom (low) and top (high).
    PriceScale(double low, double high, double top, double bottom, bool logarithmic);

    double y(double price) const;
    double price(double y) const;
    bool logarithmic() const { return log_; }
    double low() const { return low_; }
    double high() const { return high_; }

    // Round prices between low and high, lowest first, each at least `spacing` pixels from
    // the one before and never finer than the instrument's last decimal. Linear: one step
    // throughout. Logarithmic: each tick the roundest price of the band just above the
    // spacing from the one before (…, 5, 7, 10, 15, 20, 30, 40, …).
    std::vector<PriceTick> ticks(double spacing, int instrumentDecimals = kPriceDecimals) const;

private:
    double at(double price) const; // the price in the scale's own units (itself or its log)

    double low_ = 0, high_ = 1;
    double top_ = 0, bottom_ = 1;
    bool log_ = false;
};

} // namespace chart
