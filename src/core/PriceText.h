#pragma once

#include <QString>
#include <QStringView>
#include <optional>

namespace core {

// Only the first ten characters of an input box count as its number.
constexpr int kPriceTextLength = 10;

// The first ten characters of a text; a character made of a surrogate pair counts as one and
// is never split.
QString cutPriceText(const QString& text);

// The accepted grammar, on an already cut text: blanks, an optional sign, digits with an
// optional decimal separator (the part before the exponent may not be empty, though a lone
// separator is zero), an optional exponent "E"/"e" with optional sign and digits, blanks.
// Yields the exact decimal value rounded to the 64-bit extended significand, or nothing when
// the text does not fit the grammar.
std::optional<long double> parseExtended(QStringView text, QStringView decimalSeparator);

// An input box's text as a calculator reads it: cut to ten characters, converted in extended
// precision and stored as a double. Throws the invalid-number message naming the cut text,
// or an overflow when the value does not fit a double.
double priceText(const QString& text, QStringView decimalSeparator);

} // namespace core
