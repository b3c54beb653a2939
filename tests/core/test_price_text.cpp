// Reading an input box: cut to ten characters, the accepted grammar, the regional separator,
// extended precision then double, and the messages a failure shows.
#include "core/CalcError.h"
#include "core/PriceText.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

struct Accepted {
    const char* text;
    const char* sep;
    double value;
};

class PriceTextAccepts : public ::testing::TestWithParam<Accepted> {};

TEST_P(PriceTextAccepts, ConvertsToTheStoredDouble)
{
    const Accepted& c = GetParam();
    EXPECT_EQ(core::priceText(QString::fromUtf8(c.text), QString::fromUtf8(c.sep)), c.value)
        << c.text;
}

INSTANTIATE_TEST_SUITE_P(
    Grammar, PriceTextAccepts,
    ::testing::Values(
        Accepted{"12.5", ".", 12.5}, Accepted{"  12.5  ", ".", 12.5}, Accepted{".", ".", 0.0},
        Accepted{"1e3", ".", 1000.0}, Accepted{"1E+3", ".", 1000.0}, Accepted{"-2.5e-1", ".", -0.25},
        Accepted{"+7", ".", 7.0}, Accepted{"5.", ".", 5.0}, Accepted{".25", ".", 0.25},
        Accepted{"-.5", ".", -0.5}, Accepted{"0012", ".", 12.0},
        // Eleven characters or more: only the first ten count.
        Accepted{"12345.67891", ".", 12345.6789}, Accepted{"1234567890123", ".", 1234567890.0},
        Accepted{"12.3456789999", ".", 12.3456789},
        // The regional separator replaces the full stop.
        Accepted{"1,5", ",", 1.5}, Accepted{" -3,25 ", ",", -3.25}, Accepted{",", ",", 0.0}));

struct Refused {
    const char* text;
    const char* sep;
    const char* message;
};

class PriceTextRefuses : public ::testing::TestWithParam<Refused> {};

TEST_P(PriceTextRefuses, NamesTheCutTextInTheMessage)
{
    const Refused& c = GetParam();
    try {
        core::priceText(QString::fromUtf8(c.text), QString::fromUtf8(c.sep));
        FAIL() << "accepted " << c.text;
    } catch (const core::CalcError& e) {
        EXPECT_EQ(e.message(), QString::fromUtf8(c.message));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Grammar, PriceTextRefuses,
    ::testing::Values(
        Refused{"", ".", "'' is not a valid floating point value."},
        Refused{"-", ".", "'-' is not a valid floating point value."},
        Refused{"+", ".", "'+' is not a valid floating point value."},
        Refused{"1,5", ".", "'1,5' is not a valid floating point value."},
        Refused{"1.5", ",", "'1.5' is not a valid floating point value."},
        Refused{"12a", ".", "'12a' is not a valid floating point value."},
        Refused{"1.2.3", ".", "'1.2.3' is not a valid floating point value."},
        Refused{"e5", ".", "'e5' is not a valid floating point value."},
        Refused{"1e", ".", "'1e' is not a valid floating point value."},
        Refused{"1 2", ".", "'1 2' is not a valid floating point value."},
        Refused{"--1", ".", "'--1' is not a valid floating point value."},
        // What library parsers take but a price box does not.
        Refused{"inf", ".", "'inf' is not a valid floating point value."},
        Refused{"nan", ".", "'nan' is not a valid floating point value."},
        Refused{"0x1p3", ".", "'0x1p3' is not a valid floating point value."},
        Refused{"\xd9\xa3", ".", "'\xd9\xa3' is not a valid floating point value."},
        // The message quotes the cut text, not what the box holds.
        Refused{"abcdefghijklm", ".", "'abcdefghij' is not a valid floating point value."},
        Refused{"123456789x12", ".", "'123456789x' is not a valid floating point value."},
        // Ten characters, not ten UTF-16 units: a character outside the Basic Multilingual
        // Plane is kept whole, never cut to a lone surrogate.
        Refused{"123456789\xf0\x9f\x98\x80", ".",
                "'123456789\xf0\x9f\x98\x80' is not a valid floating point value."},
        Refused{"\xf0\x9f\x98\x80\xf0\x9f\x98\x80" "12345678" "9", ".",
                "'\xf0\x9f\x98\x80\xf0\x9f\x98\x80" "12345678' is not a valid floating point value."}));

TEST(PriceText, RoundsThroughExtendedPrecisionBeforeDouble)
{
    // The exact decimal rounded to 64 significant bits, then to 53: a few inputs land on a
    // different double than correct rounding would give.
    for (const char* text : {".17641569", "301.348039"}) {
        const double viaExtended = static_cast<double>(std::strtold(text, nullptr));
        const double direct = std::strtod(text, nullptr);
        EXPECT_NE(viaExtended, direct) << text << " is no double-rounding case";
        EXPECT_EQ(core::priceText(QString::fromLatin1(text), u"."), viaExtended) << text;
    }
}

TEST(PriceText, AValueBeyondDoubleRangeOverflowsWhenStored)
{
    for (const char* text : {"1e309", "-2E400", "1e99999999"}) {
        try {
            core::priceText(QString::fromLatin1(text), u".");
            FAIL() << text;
        } catch (const core::CalcError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("Floating point overflow.")) << text;
        }
    }
    // Underflow is not reported.
    EXPECT_EQ(core::priceText(QStringLiteral("1e-400"), u"."), 0.0);
    EXPECT_EQ(core::priceText(QStringLiteral("1.7976e308"), u"."), 1.7976e308);
}

TEST(PriceText, NegativeZeroKeepsItsSign)
{
    const double v = core::priceText(QStringLiteral("-0"), u".");
    EXPECT_EQ(v, 0.0);
    EXPECT_TRUE(std::signbit(v));
}

} // namespace
