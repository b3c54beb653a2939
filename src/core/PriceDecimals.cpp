/*
 * Works out how many decimals prices are written with. A fixed choice wins; failing that, a
 * history's count goes before the typed one. Typed text is counted by its characters, cut first
 * and then scanned, while a list of prices is tested by rounding at growing counts. Nothing is
 * kept between calls, and derived counts stay within 0 to kMost.
 */
#include "core/PriceDecimals.h"

#include "core/PriceText.h"

#include <algorithm>
#include <cmath>

namespace core::decimals {
namespace {

bool isAsciiDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// Whether every price lies within a thousandth of a unit of the N-th decimal of its rounding
// to N decimals, and within a thousandth of itself. Worked in long double, so that scaling by 10^N adds no error of its own
// that could reach the limit.
bool quotedTo(const std::vector<double>& prices, int decimals)
{
    const long double unit = std::pow(10.0L, -decimals);
    const long double scale = std::pow(10.0L, decimals);
    for (double price : prices) {
        const long double p = price;
        const long double rounded = std::round(p * scale) / scale;
        const long double limit = std::min(unit, std::fabs(p)) / 1000;
        // A price of 0 makes the limit 0, which no difference is below, so the equality test lets
        // it pass. 44.970001 fails at one decimal (off by 0.03) and passes at two (0.000001
        // against 0.00001).
        if (!(std::fabs(p - rounded) < limit) && p != rounded)
            return false;
    }
    return true;
}

} // namespace

int resolve(const Choice& choice, std::optional<int> historyDecimals, int typedDecimals)
{
    // A chosen count is returned as it stands; the clamp below covers just the derived ones.
    if (choice.count)
        return *choice.count;
    return std::clamp(historyDecimals ? *historyDecimals : typedDecimals, 0, kMost);
}

int typedDecimals(QStringView text, QStringView decimalSeparator)
{
    return shownDecimals(cutPriceText(text.toString()), decimalSeparator);
}

int shownDecimals(QStringView cut, QStringView decimalSeparator)
{
    // An empty separator counts as absent, since searching for it would match at position 0.
    const qsizetype point = decimalSeparator.isEmpty() ? -1 : cut.indexOf(decimalSeparator);
    qsizetype i = point < 0 ? 0 : point + decimalSeparator.size();
    int fraction = 0;
    if (point >= 0)
        for (; i < cut.size() && isAsciiDigit(cut[i]); ++i)
            ++fraction;
    // An exponent moves the point: 1.5e-3 is 0.0015.
    const qsizetype e = std::max(cut.indexOf(QLatin1Char('e'), i), cut.indexOf(QLatin1Char('E'), i));
    int exponent = 0;
    if (e >= 0) {
        bool ok = false;
        exponent = cut.mid(e + 1).trimmed().toInt(&ok);
        if (!ok)
            exponent = 0;
    }
    // "1.5e-3" gives 1 + 3 = 4; "1.2345679E8" gives 7 - 8 = -1, raised to 0.
    return std::clamp(fraction - exponent, 0, kMost);
}

int mostTyped(const QStringList& texts, QStringView decimalSeparator)
{
    int most = 0;
    for (const QString& text : texts)
        most = std::max(most, typedDecimals(text, decimalSeparator));
    return most;
}

int quotedDecimals(const std::vector<double>& prices)
{
    std::vector<double> finite;
    finite.reserve(prices.size());
    // A NaN would fail at every count and force the result to kMost.
    std::copy_if(prices.begin(), prices.end(), std::back_inserter(finite),
                 [](double p) { return std::isfinite(p); });
    if (finite.empty())
        return kStandard;
    for (int n = 0; n < kMost; ++n)
        if (quotedTo(finite, n))
            return n;
    return kMost;
}

std::optional<Choice> parseChoice(QStringView text)
{
    if (text == QLatin1String("auto"))
        return Choice::asPrices();
    // One character is enough only while kMost is a single digit; "08" is refused.
    if (text.size() == 1 && text[0] >= QLatin1Char('0') && text[0] <= QLatin1Char('0' + kMost))
        return Choice::fixed(text[0].unicode() - '0');
    return std::nullopt;
}

QString choiceUsage(QStringView given)
{
    // The given text goes in last, so a "%1" inside it is not replaced.
    return QStringLiteral("--decimals takes a count of decimals from 0 to %1, or auto (as the "
                          "prices), not '%2'")
        .arg(kMost)
        .arg(given);
}

} // namespace core::decimals
