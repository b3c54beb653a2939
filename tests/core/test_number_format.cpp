// The three result formats: 18 significant digits first, then P significant digits or D
// decimals, whichever keeps fewer, half up; scientific when the integer part is too long.
#include "core/NumberFormat.h"

#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <limits>

namespace {

// `precision` is P, the most significant digits kept, and `digits` is D, the decimals. `text` is
// spelled with a full stop, the separator passed for every row.
struct Case {
    double value;
    int precision;
    int digits;
    const char* text;
};

// Empty because each case arrives through GetParam(). The instantiation prefix, as in
// Money/FormatFixed, keeps these tests apart from the plain TESTs of the same name below.
class FormatFixed : public ::testing::TestWithParam<Case> {};

TEST_P(FormatFixed, WritesTheLabelText)
{
    const Case& c = GetParam();
    EXPECT_EQ(core::formatFixed(c.value, c.precision, c.digits, u"."), QLatin1String(c.text))
        << c.value << " P" << c.precision << " D" << c.digits;
}

// With P8, 1234567.891 has room for one decimal after its seven integer digits: it rounds to
// 1234567.9, then a zero pads it to two decimals. Nine integer digits exceed P, so 123456789 turns
// scientific. A negative that rounds to zero loses its minus.
INSTANTIATE_TEST_SUITE_P(
    Money, FormatFixed,
    ::testing::Values(
        Case{1234.5, 8, 2, "1234.50"}, Case{0.004, 8, 2, "0.00"}, Case{-3, 8, 2, "-3.00"},
        Case{-0.5, 8, 2, "-0.50"}, Case{-0.004, 8, 2, "0.00"}, Case{0.0, 8, 2, "0.00"},
        Case{-0.0, 8, 2, "0.00"}, Case{17.64, 8, 2, "17.64"}, Case{0.005, 8, 2, "0.01"},
        Case{123456789, 8, 2, "1.2345679E8"}, Case{-123456789, 8, 2, "-1.2345679E8"},
        Case{12345678.9, 8, 2, "12345679.00"}, Case{1234567.891, 8, 2, "1234567.90"},
        Case{1e20, 8, 2, "1E20"}, Case{1.5e300, 8, 2, "1.5E300"}, Case{1e-300, 8, 2, "0.00"},
        Case{9.995, 8, 2, "9.99"}, Case{9.9951, 8, 2, "10.00"}, Case{99.999, 8, 2, "100.00"}));

INSTANTIATE_TEST_SUITE_P(
    Ratio, FormatFixed,
    ::testing::Values(Case{1.23456, 4, 3, "1.235"}, Case{12.3456, 4, 3, "12.350"},
                      Case{0.142857142857, 4, 3, "0.143"}, Case{1.0, 4, 3, "1.000"},
                      Case{-10.0, 4, 3, "-10.000"}, Case{12345.6, 4, 3, "1.235E4"},
                      Case{0.0004, 4, 3, "0.000"}, Case{0.0005, 4, 3, "0.001"}));

// Halves round away from zero, so -0.5 gives -1. 99999999.5 carries to nine digits, one more than
// P allows, and becomes 1E8.
INSTANTIATE_TEST_SUITE_P(
    Whole, FormatFixed,
    ::testing::Values(Case{1234.5, 8, 0, "1235"}, Case{0.5, 8, 0, "1"}, Case{1.5, 8, 0, "2"},
                      Case{-0.5, 8, 0, "-1"}, Case{-0.4, 8, 0, "0"}, Case{-9.0, 8, 0, "-9"},
                      Case{2980.0, 8, 0, "2980"}, Case{99999999.5, 8, 0, "1E8"}));

// Where printf's rounding (ties to even on the binary value, in the C locale) parts ways
// with the label formats.
INSTANTIATE_TEST_SUITE_P(
    UnlikePrintf, FormatFixed,
    ::testing::Values(Case{0.125, 8, 2, "0.13"}, Case{1000.005, 8, 2, "1000.01"},
                      Case{1.0585, 4, 3, "1.059"}, Case{2.675, 8, 2, "2.67"},
                      Case{99999999.5, 8, 2, "1E8"}, Case{0.375, 8, 2, "0.38"},
                      Case{2.5, 8, 0, "3"}));

TEST(FormatFixed, DiffersFromPrintfOnTies)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", 0.125);
    EXPECT_STREQ(buf, "0.12");
    EXPECT_EQ(core::money(0.125, u"."), QStringLiteral("0.13"));
    // The double nearest 1.0585 lies just under the tie, so printf rounds down; rounding to 18
    // digits first restores the tie, which then goes up.
    std::snprintf(buf, sizeof buf, "%.3f", 1.0585);
    EXPECT_STREQ(buf, "1.058");
    EXPECT_EQ(core::ratio(1.0585, u"."), QStringLiteral("1.059"));
}

TEST(FormatFixed, UsesTheRegionalSeparatorAndNoThousandsSeparator)
{
    EXPECT_EQ(core::money(1234567.5, u","), QStringLiteral("1234567,50"));
    EXPECT_EQ(core::ratio(0.2, u","), QStringLiteral("0,200"));
    EXPECT_EQ(core::money(123456789, u","), QStringLiteral("1,2345679E8"));
    // With no decimals and no exponent, the separator has nowhere to appear.
    EXPECT_EQ(core::whole(1234.5, u","), QStringLiteral("1235"));
}

// Neither P, D nor padding applies here; only infinity carries a sign.
TEST(FormatFixed, NonFiniteValuesAreNamed)
{
    EXPECT_EQ(core::money(std::numeric_limits<double>::infinity(), u"."), QStringLiteral("INF"));
    EXPECT_EQ(core::money(-std::numeric_limits<double>::infinity(), u"."), QStringLiteral("-INF"));
    EXPECT_EQ(core::money(std::nan(""), u"."), QStringLiteral("NAN"));
}

} // namespace
