// The numbers of bar histories read without the locale: each field both ways, what it says of
// its column's decimal mark, and a mark given.
#include "bars/Numbers.h"

#include <gtest/gtest.h>
#include <charconv>
#include <cmath>
#include <random>
#include <string>

using namespace bars::numbers;

namespace {

struct Case {
    const char* field;
    char mark;
    bool volume;
    Reading reading;
    double value, commaValue;
};

const Case kCases[] = {
    // No mark: both ways alike.
    {"1050", 0, false, Reading::Same, 1050, 0},
    {" -42 ", 0, false, Reading::Same, -42, 0},
    {"+7", 0, false, Reading::Same, 7, 0},
    {"1e5", 0, false, Reading::Same, 1e5, 0},
    // One way only.
    {"10.25", 0, false, Reading::StopOnly, 10.25, 0},
    {"1.08512", 0, false, Reading::StopOnly, 1.08512, 0},
    {"0.050", 0, false, Reading::StopOnly, 0.05, 0},   // a group never starts with 0
    {"1234.567", 0, false, Reading::StopOnly, 1234.567, 0},
    {"1,234.50", 0, false, Reading::StopOnly, 1234.5, 0},
    {"-1,234,567.5", 0, false, Reading::StopOnly, -1234567.5, 0},
    {"1.5e-3", 0, false, Reading::StopOnly, 0.0015, 0},
    {".5", 0, false, Reading::StopOnly, 0.5, 0},
    {"10,25", 0, false, Reading::CommaOnly, 10.25, 0},
    {"1,10000", 0, false, Reading::CommaOnly, 1.1, 0},
    {"1200,45", 0, false, Reading::CommaOnly, 1200.45, 0},
    {"1.000,5", 0, false, Reading::CommaOnly, 1000.5, 0},
    {"12.345.678", 0, false, Reading::CommaOnly, 12345678, 0},
    {"1,5e3", 0, false, Reading::CommaOnly, 1500, 0},
    // Both ways, apart: one mark after one to three digits, three after it.
    {"1.050", 0, false, Reading::TwoWays, 1.05, 1050},
    {"1,050", 0, false, Reading::TwoWays, 1050, 1.05},
    {"-999.999", 0, false, Reading::TwoWays, -999.999, -999999},
    {"100.000", 0, false, Reading::TwoWays, 100, 100000},
    // A volume in thousands, millions, billions; one that reads two ways decides nothing.
    {"13.27M", 0, true, Reading::StopOnly, 13.27e6, 0},
    {"5K", 0, true, Reading::Same, 5000, 0},
    {"1.050M", 0, true, Reading::Same, 1.05e6, 0},
    {"2B", 0, false, Reading::None, 0, 0}, // a price has no suffix
    // No number.
    {"", 0, false, Reading::None, 0, 0},
    {"-", 0, false, Reading::None, 0, 0},
    {".", 0, false, Reading::None, 0, 0},
    {"1,2.3", 0, false, Reading::None, 0, 0},
    {"1.2.3,4,5", 0, false, Reading::None, 0, 0},
    {"1 000,5", 0, false, Reading::None, 0, 0},
    {"nan", 0, false, Reading::None, 0, 0},
    {"inf", 0, false, Reading::None, 0, 0},
    {"0x10", 0, false, Reading::None, 0, 0},
    {"1e400", 0, false, Reading::None, 0, 0},
    {"12abc", 0, false, Reading::None, 0, 0},
    // A mark given: every field with it, the other mark and blanks grouping thousands.
    {"1.050", ',', false, Reading::Same, 1050, 0},
    {"1 000,5", ',', false, Reading::Same, 1000.5, 0},
    {"1.050", '.', false, Reading::Same, 1.05, 0},
    {"1,050", '.', false, Reading::Same, 1050, 0},
    {"1,5", ',', false, Reading::Same, 1.5, 0},
    {"1.000,5", '.', false, Reading::None, 0, 0}, // the group mark after the decimal one
};

TEST(BarNumbers, EachFieldReadBothWays)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.field) + (c.mark ? std::string(" mark ") + c.mark : std::string()));
        const Number n = read(c.field, c.mark, c.volume);
        EXPECT_EQ(int(n.reading), int(c.reading));
        if (c.reading == Reading::None)
            continue;
        EXPECT_DOUBLE_EQ(n.value, c.value);
        if (c.reading == Reading::TwoWays) {
            EXPECT_DOUBLE_EQ(n.commaValue, c.commaValue);
            EXPECT_EQ(commaValueOf(n.value), n.commaValue); // exactly, so only the fact need be kept
        }
    }
}

// Every value is the double nearest to the decimal text, as the general conversion gives it,
// also where the quick reading of plain digits takes it.
TEST(BarNumbers, ValuesAreTheNearestDoubles)
{
    std::mt19937_64 random(11);
    for (int i = 0; i < 200000; ++i) {
        const int digits = 1 + int(random() % 15);
        std::string text;
        for (int d = 0; d < digits; ++d)
            text += char('0' + random() % 10);
        const int point = int(random() % (digits + 1));
        if (point < digits)
            text.insert(std::size_t(point), ".");
        if (random() % 2)
            text.insert(0, "-");
        double expected = 0;
        std::from_chars(text.data(), text.data() + text.size(), expected);
        std::string comma = text;
        for (char& ch : comma)
            ch = ch == '.' ? ',' : ch;
        const Number byStop = read(QByteArrayView(text.data(), qsizetype(text.size())), 0, false);
        const Number byComma = read(QByteArrayView(comma.data(), qsizetype(comma.size())), ',', false);
        ASSERT_EQ(byStop.value, expected) << text;
        ASSERT_EQ(byComma.value, expected) << comma;
    }
}

} // namespace
