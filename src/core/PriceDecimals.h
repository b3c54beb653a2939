#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>
#include <vector>

// How many decimals the price levels are written with: the UpTrend, DownTrend, 50%Up and
// 50%Down results, and what shows them again (the Price Ladder, helixor-calc's price tables).
//
// Two decimals is the standard, as every price has always been written. A trader of currency
// pairs, coins or penny stocks chooses 0 … 8, or "as the prices":
// - Prices typed into a calculator's boxes: the most decimals among them as typed, at most
//   eight. Only the first ten characters of a box count, as for its number; "1.08110" has five
//   decimals, "10" none, and an exponent moves the point ("1.5e-3" has four).
// - A bar history: the instrument's quoting, not the file's noise. Of the last 250 bars (the
//   recent ones: split-adjusted old bars carry long fractions), the open, high, low and close
//   are looked at, and the count is the fewest decimals N, 0 … 8, at which every one of those
//   prices p, rounded to N decimals, differs from itself by less than a thousandth of the
//   N-th decimal's unit: |p − round(p, N)| < 10^−N / 1000. Data sites write 44.970001 for
//   44.97: a stock from such a site gets 2, a currency pair 5 (3 for a yen pair), a coin as
//   many as it needs; prices that need more than eight get eight. A price far below the unit
//   must also keep its digits: the difference must be under a thousandth of the price itself
//   too, or a coin at 0.00001234 would pass for a whole number (it lies within a thousandth of
//   a unit of 0).
namespace core::decimals {

constexpr int kStandard = 2;
constexpr int kMost = 8;
// The bars a history's quoting is decided from: the last ones.
constexpr int kRecentBars = 250;

// What the trader chose: a count of decimals, or "as the prices".
struct Choice {
    std::optional<int> count = kStandard; // nothing: as the prices

    static Choice fixed(int decimals) { return Choice{decimals}; }
    static Choice asPrices() { return Choice{std::nullopt}; }
    bool asThePrices() const { return !count; }
    friend bool operator==(const Choice& a, const Choice& b) { return a.count == b.count; }
    friend bool operator!=(const Choice& a, const Choice& b) { return !(a == b); }
};

// The count a calculation writes its prices with: the chosen count; as the prices, the
// opened history's count while a history is open (its prices fill the boxes, written as
// exactly as ten characters allow, so their typed decimals would count the file's noise),
// else the decimals typed.
int resolve(const Choice& choice, std::optional<int> historyDecimals, int typedDecimals);

// The decimals of one box's text as typed (see above); a text that is no number has none.
int typedDecimals(QStringView text, QStringView decimalSeparator);
// The decimals a written price shows, whole ("17.64000" five, "1.2345679E8" none).
int shownDecimals(QStringView text, QStringView decimalSeparator);
// The most among several boxes.
int mostTyped(const QStringList& texts, QStringView decimalSeparator);

// The quoting rule on a list of prices; prices that are not finite are left out, and no
// price at all gives the standard two.
int quotedDecimals(const std::vector<double>& prices);

// A command line's count: "0" … "8", or "auto" for as the prices; nothing for anything else.
std::optional<Choice> parseChoice(QStringView text);
// What a count that parseChoice refuses is told: "--decimals takes 0 to 8 or auto, not '9'".
QString choiceUsage(QStringView given);

} // namespace core::decimals
