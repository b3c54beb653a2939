#pragma once

#include <QString>
#include <QStringView>

namespace core {

// Fixed notation with P significant digits and D decimals: the value is taken to 18
// significant digits, then cut to P significant digits or D decimals, whichever keeps fewer,
// rounding half up on the first dropped digit. A value with more than P integer digits is
// written in scientific form (1.2345679E8). No thousands separators; no minus on a zero.
QString formatFixed(double value, int precision, int digits, QStringView decimalSeparator);

// Every price and money amount: precision 8, 2 decimals.
inline QString money(double v, QStringView sep) { return formatFixed(v, 8, 2, sep); }
// A price level at a chosen count of decimals: at two decimals the money format. The
// precision grows with the decimals (never below 8), so that a price of up to six integer
// digits always shows all of them: 123456.12345678 at eight decimals.
inline int pricePrecision(int decimals) { return decimals + 6 > 8 ? decimals + 6 : 8; }
inline QString price(double v, int decimals, QStringView sep)
{
    return formatFixed(v, pricePrecision(decimals), decimals, sep);
}
// Ratios and STF values: precision 4, 3 decimals.
inline QString ratio(double v, QStringView sep) { return formatFixed(v, 4, 3, sep); }
// The Scalp table: precision 8, no decimals.
inline QString whole(double v, QStringView sep) { return formatFixed(v, 8, 0, sep); }

} // namespace core
