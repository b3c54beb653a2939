// The projection formulas, independent of the window.
#include "core/NumberFormat.h"
#include "core/Projection.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using namespace core::projection;

std::vector<QString> texts(Trend trend, double low, double high)
{
    std::vector<QString> out(kResults);
    project(trend, makeMove(trend, low, high),
            [&](int i, double v) { out[i] = core::money(v, u"."); });
    return out;
}

struct Column {
    Trend trend;
    double low, high;
    int column;                       // -1: the bounce row
    std::vector<const char*> expected; // top to bottom
};

class ProjectionColumns : public ::testing::TestWithParam<Column> {};

TEST_P(ProjectionColumns, MatchWorkedValues)
{
    const Column& c = GetParam();
    const std::vector<QString> all = texts(c.trend, c.low, c.high);
    for (std::size_t i = 0; i < c.expected.size(); ++i) {
        const int index = c.column < 0 ? bounceIndex(static_cast<int>(i))
                                       : cellIndex(c.column, static_cast<int>(i));
        EXPECT_EQ(all[index], QLatin1String(c.expected[i])) << "entry " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    WorkedValues, ProjectionColumns,
    ::testing::Values(
        Column{Trend::Up, 10, 20, -1, {"17.64", "16.18", "15.00", "13.82", "12.14", "7.64", "6.18", "5.00", "3.82", "2.14", "0.00"}},
        Column{Trend::Up, 10, 20, 0, {"20.00", "21.46", "22.64", "23.82", "25.50", "27.64", "30.00", "31.46", "32.64", "33.82", "35.50", "37.64"}},
        Column{Trend::Up, 10, 30, -1, {"25.28", "22.36", "20.00", "17.64", "14.28", "5.28", "2.36", "0.00", "2.36", "5.72", "10.00"}},
        Column{Trend::Down, 10, 20, -1, {"12.36", "13.82", "15.00", "16.18", "17.86", "22.36", "23.82", "25.00", "26.18", "27.86", "30.00"}},
        Column{Trend::Down, 10, 20, 0, {"10.00", "8.54", "7.36", "6.18", "4.50", "2.36", "0.00", "-1.46", "-2.64", "-3.82", "-5.50", "-7.64"}},
        Column{Trend::Down, 10, 30, 10, {"45.28", "42.36", "40.00", "37.64", "34.28", "30.00", "25.28", "22.36", "20.00", "17.64", "14.28", "10.00"}},
        Column{Trend::Down, 10, 30, -1, {"14.72", "17.64", "20.00", "22.36", "25.72", "34.72", "37.64", "40.00", "42.36", "45.72", "50.00"}}));

TEST(Projection, SingleCellsOfTheWorkedExamples)
{
    const auto up1020 = texts(Trend::Up, 10, 20);
    EXPECT_EQ(up1020[cellIndex(5, 4)], QStringLiteral("15.50"));   // UT1279: column 1.236, row .786
    EXPECT_EQ(up1020[cellIndex(10, 11)], QStringLiteral("20.00")); // UT202000
    const auto up1030 = texts(Trend::Up, 10, 30);
    EXPECT_EQ(up1030[cellIndex(10, 0)], QStringLiteral("14.72"));  // UT2024
    EXPECT_EQ(up1030[cellIndex(8, 9)], QStringLiteral("34.72"));   // UT161618
    const auto up5060 = texts(Trend::Up, 50, 60);
    EXPECT_EQ(up5060[bounceIndex(10)], QStringLiteral("40.00"));
    EXPECT_EQ(up5060[cellIndex(10, 11)], QStringLiteral("60.00"));
    EXPECT_EQ(texts(Trend::Up, -5, 10)[bounceIndex(4)], QStringLiteral("-1.79"));
    const auto down1020 = texts(Trend::Down, 10, 20);
    EXPECT_EQ(down1020[cellIndex(0, 5)], QStringLiteral("2.36"));   // DT24100
    EXPECT_EQ(down1020[cellIndex(5, 4)], QStringLiteral("14.50"));  // DT1279
    const auto down5060 = texts(Trend::Down, 50, 60);
    EXPECT_EQ(down5060[bounceIndex(10)], QStringLiteral("70.00"));
    EXPECT_EQ(down5060[cellIndex(10, 11)], QStringLiteral("50.00"));
}

TEST(Projection, TheCellOfAColumnsOwnRatioShowsTheHighGoingUpAndTheLowGoingDown)
{
    const int ownRow[kColumns] = {0, 1, 2, 3, 4, 6, 7, 8, 9, 10, 11};
    const auto up = texts(Trend::Up, 37.5, 41.25);   // no mirroring: 41.25 - 2 * 3.75 > 0
    const auto down = texts(Trend::Down, 37.5, 41.25);
    for (int c = 0; c < kColumns; ++c) {
        EXPECT_EQ(up[cellIndex(c, ownRow[c])], QStringLiteral("41.25")) << c;
        EXPECT_EQ(down[cellIndex(c, ownRow[c])], QStringLiteral("37.50")) << c;
    }
}

TEST(Projection, OrderCheckRefusesEqualAndReversedPrices)
{
    EXPECT_TRUE(inOrder(makeMove(Trend::Up, 10, 20)));
    EXPECT_FALSE(inOrder(makeMove(Trend::Up, 25, 25)));
    EXPECT_FALSE(inOrder(makeMove(Trend::Down, 30, 20)));
}

} // namespace
