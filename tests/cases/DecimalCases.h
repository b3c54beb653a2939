#pragma once

// The price pages' worked examples at other counts of decimals: a row is typed into a set of a
// sheet and each named result is checked at 0, 2, 3, 5 and 8 decimals and "as the prices".
// The texts are the exact decimal results rounded half up, worked out by hand (and so by no
// code of the program); the two-decimal column is what the pages have always shown. Header
// only: the core, the window and helixor-calc are all driven by it.
#include "cases/WorkedCases.h"

#include <array>

namespace cases {

// The counts every row is checked at, in the order of DecimalCase::Cell::texts.
constexpr std::array<int, 5> kDecimalCounts = {0, 2, 3, 5, 8};

struct DecimalCase {
    const char* what;
    const sheets::Sheet* sheet;
    int set;
    QStringList inputs; // in typed order
    int typed;          // the most decimals typed: what "as the prices" writes (one of the counts)
    struct Cell {
        int result;
        std::array<const char*, kDecimalCounts.size()> texts;
    };
    std::vector<Cell> cells;

    // The text of a cell at a count of the table.
    QString text(const Cell& cell, int decimals) const
    {
        for (std::size_t k = 0; k < kDecimalCounts.size(); ++k)
            if (kDecimalCounts[k] == decimals)
                return QString::fromLatin1(cell.texts[k]);
        return QString();
    }
};

inline const std::vector<DecimalCase>& decimalCases()
{
    using core::gap::Direction;
    using core::projection::Trend;
    using core::projection::bounceIndex;
    using core::projection::cellIndex;
    const sheets::Sheet* up = &sheets::trend(Trend::Up);
    const sheets::Sheet* down = &sheets::trend(Trend::Down);
    const sheets::Sheet* gapUp = &sheets::gap(Direction::Up);
    const sheets::Sheet* gapDown = &sheets::gap(Direction::Down);
    static const std::vector<DecimalCase> table = {
        // The worked examples of the pages: more decimals only add zeros; none rounds half up.
        {"up 10 20", up, 0, {"10", "20"}, 0,
         {{bounceIndex(0), {"18", "17.64", "17.640", "17.64000", "17.64000000"}},
          {bounceIndex(4), {"12", "12.14", "12.140", "12.14000", "12.14000000"}},
          {cellIndex(0, 1), {"21", "21.46", "21.460", "21.46000", "21.46000000"}},
          {cellIndex(10, 11), {"20", "20.00", "20.000", "20.00000", "20.00000000"}}}},
        {"down 20 10", down, 0, {"20", "10"}, 0,
         {{bounceIndex(0), {"12", "12.36", "12.360", "12.36000", "12.36000000"}},
          {cellIndex(0, 11), {"-8", "-7.64", "-7.640", "-7.64000", "-7.64000000"}}}},
        {"gap up 10 15 17", gapUp, 0, {"10", "15", "17"}, 0,
         {{0, {"24", "24.00", "24.000", "24.00000", "24.00000000"}},
          {1, {"22", "22.00", "22.000", "22.00000", "22.00000000"}},
          {2, {"20", "20.00", "20.000", "20.00000", "20.00000000"}}}},

        // A currency pair quoted to five decimals (the trailing zeros count as typed).
        {"up EURUSD", up, 0, {"1.08110", "1.11190"}, 5,
         {{bounceIndex(0), {"1", "1.10", "1.105", "1.10463", "1.10463120"}},
          {bounceIndex(4), {"1", "1.09", "1.088", "1.08769", "1.08769120"}},
          {bounceIndex(5), {"1", "1.07", "1.074", "1.07383", "1.07383120"}},
          {cellIndex(0, 9), {"1", "1.15", "1.154", "1.15447", "1.15446560"}},
          {cellIndex(10, 11), {"1", "1.11", "1.112", "1.11190", "1.11190000"}}}},
        // A yen pair, to three.
        {"down USDJPY", down, 0, {"151.905", "149.212"}, 3,
         {{bounceIndex(0), {"150", "149.85", "149.848", "149.84755", "149.84754800"}},
          {bounceIndex(5), {"153", "152.54", "152.541", "152.54055", "152.54054800"}},
          {cellIndex(0, 1), {"149", "148.82", "148.819", "148.81882", "148.81882200"}},
          {cellIndex(4, 7), {"148", "147.61", "147.607", "147.60697", "147.60697200"}}}},
        // A coin, to eight: all ten characters of the boxes.
        {"up a coin", up, 0, {"0.00001234", "0.00001301"}, 8,
         {{bounceIndex(0), {"0", "0.00", "0.000", "0.00001", "0.00001285"}},
          {bounceIndex(6), {"0", "0.00", "0.000", "0.00001", "0.00001208"}}}},
        // Halves round up as the two-decimal format rounds them: 22.125 gives 22.13.
        {"gap up, a half at two decimals", gapUp, 0, {"10", "15", "17.125"}, 3,
         {{0, {"24", "24.25", "24.250", "24.25000", "24.25000000"}},
          {1, {"22", "22.13", "22.125", "22.12500", "22.12500000"}},
          {2, {"20", "20.00", "20.000", "20.00000", "20.00000000"}}}},
        // 8.5 gives 9 at no decimals; "18.50" is typed with two.
        {"gap down, a half at no decimals", gapDown, 0, {"30", "20", "18.50"}, 2,
         {{0, {"10", "10.00", "10.000", "10.00000", "10.00000000"}},
          {1, {"9", "8.50", "8.500", "8.50000", "8.50000000"}},
          {2, {"7", "7.00", "7.000", "7.00000", "7.00000000"}}}},
        {"gap down EURUSD", gapDown, 1, {"1.11190", "1.09505", "1.09310"}, 5,
         {{0, {"1", "1.08", "1.078", "1.07820", "1.07820000"}},
          {1, {"1", "1.08", "1.076", "1.07625", "1.07625000"}},
          {2, {"1", "1.07", "1.074", "1.07430", "1.07430000"}}}},
    };
    return table;
}

} // namespace cases
