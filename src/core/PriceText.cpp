#include "core/PriceText.h"

#include "core/CalcError.h"
#include "core/Checked.h"

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>
#include <string>

namespace core {
namespace {

bool isAsciiDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// The C library converts in the C locale whatever the process's LC_NUMERIC says.
locale_t cLocale()
{
    static const locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return loc;
}

} // namespace

QString cutPriceText(const QString& text)
{
    if (text.size() <= kPriceTextLength)
        return text;
    // Characters, not UTF-16 units: a character outside the Basic Multilingual Plane is a
    // surrogate pair and is kept whole, so the cut text (and the message naming it) is
    // always valid text.
    qsizetype units = 0;
    for (int chars = 0; chars < kPriceTextLength && units < text.size(); ++chars) {
        const bool pair = text[units].isHighSurrogate() && units + 1 < text.size()
                          && text[units + 1].isLowSurrogate();
        units += pair ? 2 : 1;
    }
    return text.left(units);
}

std::optional<long double> parseExtended(QStringView text, QStringView decimalSeparator)
{
    qsizetype i = 0;
    qsizetype end = text.size();
    while (i < end && text[i] == QLatin1Char(' '))
        ++i;
    while (end > i && text[end - 1] == QLatin1Char(' '))
        --end;

    std::string ascii;
    ascii.reserve(32);
    if (i < end && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
        ascii += static_cast<char>(text[i].unicode());
        ++i;
    }

    std::string intDigits, fracDigits;
    while (i < end && isAsciiDigit(text[i]))
        intDigits += static_cast<char>(text[i++].unicode());
    bool hasSeparator = false;
    if (!decimalSeparator.isEmpty() && text.mid(i, end - i).startsWith(decimalSeparator)) {
        hasSeparator = true;
        i += decimalSeparator.size();
        while (i < end && isAsciiDigit(text[i]))
            fracDigits += static_cast<char>(text[i++].unicode());
    }
    if (intDigits.empty() && !hasSeparator)
        return std::nullopt; // nothing between the sign and the exponent

    ascii += intDigits.empty() ? std::string("0") : intDigits;
    ascii += '.';
    ascii += fracDigits.empty() ? std::string("0") : fracDigits;

    if (i < end && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E'))) {
        ++i;
        ascii += 'e';
        if (i < end && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
            ascii += static_cast<char>(text[i++].unicode());
        const qsizetype expStart = i;
        while (i < end && isAsciiDigit(text[i]))
            ascii += static_cast<char>(text[i++].unicode());
        if (i == expStart)
            return std::nullopt;
    }
    if (i != end)
        return std::nullopt;

    // glibc's strtold rounds the exact decimal value correctly to the extended significand.
    return strtold_l(ascii.c_str(), nullptr, cLocale());
}

double priceText(const QString& text, QStringView decimalSeparator)
{
    const QString cut = cutPriceText(text);
    const std::optional<long double> value = parseExtended(cut, decimalSeparator);
    if (!value)
        throwInvalidNumber(cut);
    return store(*value);
}

} // namespace core
