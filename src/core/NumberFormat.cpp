#include "core/NumberFormat.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace core {
namespace {

constexpr int kSignificant = 18;

QString zeroText(int digits, QStringView sep)
{
    QString text = QStringLiteral("0");
    if (digits > 0) {
        text += sep;
        text += QString(digits, QLatin1Char('0'));
    }
    return text;
}

} // namespace

QString formatFixed(double value, int precision, int digits, QStringView sep)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    if (value == 0)
        return zeroText(digits, sep);

    // 18 significant digits of the magnitude, correctly rounded: "d.ddd…e±x".
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf - 1, std::fabs(value),
                                   std::chars_format::scientific, kSignificant - 1);
    *res.ptr = '\0'; // to_chars writes no terminator; the exponent is read up to here
    const char* ePos = std::find(buf, res.ptr, 'e');
    char sig[kSignificant + 2];
    int sigLen = 0;
    for (const char* p = buf; p != ePos; ++p)
        if (*p != '.')
            sig[sigLen++] = *p;
    // intDigits: position of the decimal point relative to the first significant digit.
    int intDigits = std::atoi(ePos + 1) + 1;

    // Keep P significant digits or D decimals, whichever is fewer.
    const int keep = std::min(precision, intDigits + digits);
    char kept[kSignificant + 2];
    int keptLen = 0;
    if (keep >= 0) {
        const bool roundUp = keep < sigLen && sig[keep] >= '5';
        keptLen = std::min(keep, sigLen);
        std::copy(sig, sig + keptLen, kept);
        if (roundUp) {
            int i = keptLen - 1;
            while (i >= 0 && kept[i] == '9')
                kept[i--] = '0';
            if (i >= 0) {
                ++kept[i];
            } else {
                // Carry out of the leading digit: 9.995 → 10.00, 0.005 → 0.01.
                std::copy_backward(kept, kept + keptLen, kept + keptLen + 1);
                kept[0] = '1';
                ++keptLen;
                ++intDigits;
            }
        }
    }
    while (keptLen > 0 && kept[keptLen - 1] == '0')
        --keptLen;
    if (keptLen == 0)
        return zeroText(digits, sep);

    QString text;
    if (value < 0)
        text += QLatin1Char('-');

    if (intDigits > precision) {
        // Too many integer digits for the precision: general scientific form.
        text += QLatin1Char(kept[0]);
        if (keptLen > 1) {
            text += sep;
            text += QLatin1String(kept + 1, keptLen - 1);
        }
        text += QLatin1Char('E');
        text += QString::number(intDigits - 1);
        return text;
    }

    if (intDigits <= 0) {
        text += QLatin1Char('0');
    } else {
        for (int i = 0; i < intDigits; ++i)
            text += QLatin1Char(i < keptLen ? kept[i] : '0');
    }
    if (digits > 0) {
        text += sep;
        for (int j = 0; j < digits; ++j) {
            const int idx = intDigits + j;
            text += QLatin1Char(idx >= 0 && idx < keptLen ? kept[idx] : '0');
        }
    }
    return text;
}

} // namespace core
