// Fuzzes how a double becomes a result label in the money (precision 8, 2 decimals), ratio
// (4, 3) and whole-number (8, 0) formats. The input's first eight bytes are a double's bits;
// an input that is also a price text is read and its value written as well. For every finite
// value, both separators, every format:
//  - no crash and no undefined behaviour;
//  - the text is either fixed notation with at most P integer digits and exactly D decimals,
//    or, when the rounded value has more than P integer digits, the scientific form
//    d[.ddd]E<exponent> without trailing zeros;
//  - there is never a minus on a zero, and always one on a negative value that is not zero;
//  - read back, the text is the value taken to 18 significant digits (by the C library's
//    printf here) and then rounded half up at P significant digits or D decimals, whichever
//    keeps fewer;
//  - under the comma the text is the same with the comma in place of the full stop.
#include "FuzzCheck.h"

#include "core/NumberFormat.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <regex>
#include <string>

namespace {

using Int = __int128;

Int pow10(int k)
{
    Int p = 1;
    while (k-- > 0)
        p *= 10;
    return p;
}

struct Format {
    const char* name;
    int precision, digits;
};

const Format kFormats[] = {{"money", 8, 2}, {"ratio", 4, 3}, {"whole", 8, 0}};

// The magnitude to 18 significant digits: mantissa in [1e17, 1e18) times 10^(exp10 - 17).
struct Digits18 {
    Int mantissa;
    int exp10;
};

Digits18 digits18(double value)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.17e", std::fabs(value));
    Digits18 d{0, 0};
    const char* p = buf;
    for (; *p && *p != 'e'; ++p)
        if (*p != '.')
            d.mantissa = d.mantissa * 10 + (*p - '0');
    d.exp10 = std::atoi(p + 1);
    return d;
}

// Fixed notation: sign, integer digits without leading zeros, exactly D decimals.
const std::regex& fixedPattern(int digits)
{
    static const std::regex none(R"(^(-?)(0|[1-9][0-9]*)()$)");
    static const std::regex two(R"(^(-?)(0|[1-9][0-9]*)\.([0-9]{2})$)");
    static const std::regex three(R"(^(-?)(0|[1-9][0-9]*)\.([0-9]{3})$)");
    return digits == 0 ? none : digits == 2 ? two : three;
}

void checkFormat(double value, const Format& f)
{
    const QString text = core::formatFixed(value, f.precision, f.digits, QStringLiteral("."));
    const QString comma = core::formatFixed(value, f.precision, f.digits, QStringLiteral(","));
    const std::string s = text.toStdString();
    FUZZ_CHECK(fuzz::swapSeparators(text) == comma, "%s(%.17g): '%s' but '%s' under a comma",
               f.name, value, s.c_str(), qUtf8Printable(comma));

    static const std::regex sci(R"(^(-?)([1-9])(?:\.([0-9]*[1-9]))?E([1-9][0-9]*)$)");
    const std::regex& fixed = fixedPattern(f.digits);
    std::smatch m;
    bool negative = false;
    Int n = 0;   // the written magnitude is n * 10^exp
    int exp = 0;
    int intDigits = 0;
    if (std::regex_match(s, m, fixed)) {
        negative = m[1].length() > 0;
        const std::string digits = m[2].str() + m[3].str();
        FUZZ_CHECK(digits.size() <= 30, "%s(%.17g) = '%s'", f.name, value, s.c_str());
        for (char c : digits)
            n = n * 10 + (c - '0');
        exp = -f.digits;
        intDigits = m[2].str() == "0" ? 0 : int(m[2].length());
        FUZZ_CHECK(intDigits <= f.precision, "%s(%.17g) = '%s': too many integer digits",
                   f.name, value, s.c_str());
    } else if (std::regex_match(s, m, sci)) {
        negative = m[1].length() > 0;
        const std::string digits = m[2].str() + m[3].str();
        FUZZ_CHECK(int(digits.size()) <= f.precision, "%s(%.17g) = '%s': too many digits",
                   f.name, value, s.c_str());
        for (char c : digits)
            n = n * 10 + (c - '0');
        FUZZ_CHECK(m[4].length() <= 3, "%s(%.17g) = '%s'", f.name, value, s.c_str());
        const int e = std::atoi(m[4].str().c_str());
        exp = e - int(digits.size() - 1);
        intDigits = e + 1;
        FUZZ_CHECK(intDigits > f.precision, "%s(%.17g) = '%s': scientific though it fits",
                   f.name, value, s.c_str());
    } else {
        FUZZ_CHECK(false, "%s(%.17g) = '%s' is no label text", f.name, value, s.c_str());
    }
    FUZZ_CHECK(negative == (value < 0 && n != 0), "%s(%.17g) = '%s': wrong sign", f.name,
               value, s.c_str());

    // The place of the last kept digit: P significant digits or D decimals, whichever is fewer.
    if (value == 0) {
        FUZZ_CHECK(n == 0, "%s(0) = '%s'", f.name, s.c_str());
        return;
    }
    const Digits18 d = digits18(value);
    const int unit = std::max(-f.digits, d.exp10 + 1 - f.precision);
    if (n == 0) {
        // Rounded to zero: the 18 digits lie below half a unit, 2M < 10^(unit - exp10 + 17).
        const int k = unit - d.exp10 + 17;
        FUZZ_CHECK(k >= 19 || (k >= 0 && 2 * d.mantissa < pow10(k)),
                   "%s(%.17g) = '%s' but the value is not below half a unit", f.name, value,
                   s.c_str());
        return;
    }
    // Everything in units of 10^low: S the 18 digits, T the text, U the rounding unit.
    const int low = std::min({d.exp10 - 17, exp, unit});
    FUZZ_CHECK(d.exp10 - 17 - low <= 20 && exp - low <= 36 && unit - low <= 36,
               "%s(%.17g) = '%s' is far from the value", f.name, value, s.c_str());
    const Int S = d.mantissa * pow10(d.exp10 - 17 - low);
    const Int T = n * pow10(exp - low);
    const Int U = pow10(unit - low);
    FUZZ_CHECK(T % U == 0, "%s(%.17g) = '%s' keeps digits past the unit 1e%d", f.name, value,
               s.c_str(), unit);
    FUZZ_CHECK(2 * T - U <= 2 * S && 2 * S < 2 * T + U,
               "%s(%.17g) = '%s' is not the 18 digits rounded half up at 1e%d", f.name, value,
               s.c_str(), unit);
}

void checkValue(double value)
{
    if (!std::isfinite(value))
        return; // a stored value is never infinite or NaN
    for (const Format& f : kFormats)
        checkFormat(value, f);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::uint64_t bits = 0;
    std::memcpy(&bits, data, std::min<std::size_t>(size, sizeof bits));
    double value;
    std::memcpy(&value, &bits, sizeof value);
    checkValue(value);
    checkValue(-value);

    if (size <= 16) {
        const fuzz::Outcome typed = fuzz::read(
            QString::fromLatin1(reinterpret_cast<const char*>(data), qsizetype(size)),
            QStringLiteral("."));
        if (typed.accepted) {
            std::memcpy(&value, &typed.bits, sizeof value);
            checkValue(value);
        }
    }
    return 0;
}
