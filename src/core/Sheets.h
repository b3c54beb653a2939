#pragma once

#include "core/Gap.h"
#include "core/Projection.h"
#include "core/Sheet.h"

#include <vector>

// Every calculator's sheet. Each is made once, when first asked for, and lives to the end of
// the run.
namespace core::sheets {

// "UpTrend" and "DownTrend": the Low and the High of a move; the eleven bounce levels, then the
// 132 targets column by column (core::projection's result order).
const Sheet& trend(projection::Trend trend);
// Where the Low and the High stand among a trend sheet's inputs: going up the Low is typed
// first, going down the High.
constexpr int trendLowInput(projection::Trend trend) { return trend == projection::Trend::Up ? 0 : 1; }
constexpr int trendHighInput(projection::Trend trend) { return 1 - trendLowInput(trend); }

// "50%Up" and "50%Down", two sets each: the reversal and the gap edges, top box first; Gap
// High, Center and Gap Low.
const Sheet& gap(gap::Direction direction);

// "Pivot Dates by Ratio": two pivots; 24 dates in the grid's order.
const Sheet& datesByRatio();

// "Pivot Dates by Sequence", three sets (one per pivot): one pivot; eight dates.
const Sheet& datesBySequence();

// "ScalpCalc": Shares, Cost, round trips; sixty amounts, step by step.
const Sheet& scalpTable();

// "Number of Shares", two sets: capital, margin and a price (shares for it), or a number of
// shares (the price for them).
const Sheet& shareCount();
enum ShareCountSet { SharesForPrice = 0, PriceForShares = 1 };

// "Risk / Return Ratio", four plan columns: Price, Stop, Target, Shares, Cost; the results in
// core::risk::PlanResult's order.
const Sheet& riskPlan();

// "5 Day MA", two sets: five prices; the average, then the STF value.
const Sheet& fiveDay();
enum FiveDayResult { FiveDayAverage = 0, FiveDayStf = 1 };
// Its colour rules: the average by where the last price stands (core::risk::Side), and on a
// printout the STF value by whether it shows (core::risk::StfShade).
enum FiveDayColour { AverageBySide = 0, StfPrintShade = 1 };

// "STF Ratio", two sets: High and Low; the ratio is written first, then the range.
const Sheet& stfRatio();
enum StfRatioResult { StfRatioRatio = 0, StfRatioRange = 1 };

// Every sheet, page by page.
std::vector<const Sheet*> all();

// The names the projection pages give their grids, by the codes of their columns and rows:
// "UB24", "UT2438", "LblU24", "LblU236", and the D… twins.
namespace trendnames {
QString bounce(projection::Trend trend, int column);
QString cell(projection::Trend trend, int column, int row);
// The clickable header of a column; column -1 is "Retrace".
QString header(projection::Trend trend, int column);
QString rowCaption(projection::Trend trend, int row);
// The caption of the bounce row.
QString bounceCaption(projection::Trend trend);
} // namespace trendnames

} // namespace core::sheets
