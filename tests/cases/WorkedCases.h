#pragma once

// The worked examples of every calculator, one table for all front ends: a row is typed into a
// set of a sheet and drives the core (through the sheet's runner), the page (through the
// keyboard on the real window) and helixor-calc (as a process). Header only, so the core tests
// use it without the window.
#include "core/CalcError.h"
#include "core/PriceText.h"
#include "core/Projection.h"
#include "core/Sheets.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <initializer_list>
#include <optional>
#include <vector>

namespace cases {

namespace sheets = core::sheets;

// The text a result shows once the run is over (before a failed check empties it).
struct Expect {
    int result;
    QString text;
};

struct WorkedCase {
    const char* what;
    const sheets::Sheet* sheet;
    int set;
    QStringList inputs;                  // in typed order; dates as YYYY-MM-DD
    std::vector<Expect> results;         // what the run writes; results not named are not checked
    std::vector<sheets::Dialog> dialogs; // the order-check dialogs, in the order they come up
    QString error;                       // the fault that ends the run; empty: none
    // The colour a result takes (a colour rule's result only); nothing: it keeps its colour.
    std::optional<std::pair<int, sheets::Colour>> colour = std::nullopt;
};

// Texts of results 0, 1, 2 … in writing order.
template <typename Texts>
std::vector<Expect> inOrder(const Texts& texts, int first = 0)
{
    std::vector<Expect> out;
    for (const char* t : texts)
        out.push_back({first++, QString::fromUtf8(t)});
    return out;
}

// A projection page's bounce row, and one column of its targets top to bottom.
inline std::vector<Expect> inOrder(std::initializer_list<const char*> texts, int first = 0)
{
    return inOrder<std::initializer_list<const char*>>(texts, first);
}

inline std::vector<Expect> bounceRow(std::initializer_list<const char*> texts)
{
    return inOrder(texts, core::projection::bounceIndex(0));
}
inline std::vector<Expect> gridColumn(int column, std::initializer_list<const char*> texts)
{
    std::vector<Expect> out;
    int row = 0;
    for (const char* t : texts)
        out.push_back({core::projection::cellIndex(column, row++), QString::fromUtf8(t)});
    return out;
}
inline Expect gridCell(int column, int row, const char* text)
{
    return {core::projection::cellIndex(column, row), QString::fromUtf8(text)};
}

// A Scalp cell by its step in hundredths.
inline Expect scalpCell(int cents, const char* text) { return {cents / 5 - 1, QString::fromUtf8(text)}; }

inline std::vector<Expect> join(std::initializer_list<std::vector<Expect>> parts)
{
    std::vector<Expect> out;
    for (const auto& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

inline QDate isoDate(const QString& text) { return QDate::fromString(text, Qt::ISODate); }

inline QString message(const char* text) { return QString::fromLatin1(text); }

inline const std::vector<WorkedCase>& workedCases()
{
    using core::gap::Direction;
    using core::projection::Trend;
    using sheets::Colour;
    using sheets::Dialog;
    const sheets::Sheet* up = &sheets::trend(Trend::Up);
    const sheets::Sheet* down = &sheets::trend(Trend::Down);
    const sheets::Sheet* gapUp = &sheets::gap(Direction::Up);
    const sheets::Sheet* gapDown = &sheets::gap(Direction::Down);
    const sheets::Sheet* byRatio = &sheets::datesByRatio();
    const sheets::Sheet* bySequence = &sheets::datesBySequence();
    const sheets::Sheet* scalp = &sheets::scalpTable();
    const sheets::Sheet* shares = &sheets::shareCount();
    const sheets::Sheet* plan = &sheets::riskPlan();
    const sheets::Sheet* fiveDay = &sheets::fiveDay();
    const sheets::Sheet* stf = &sheets::stfRatio();
    const Dialog okRight = Dialog::OKRight;
    const Dialog oops2 = Dialog::Oops2;
    const Dialog oops3 = Dialog::Oops3;
    const auto average = [](Colour c) { return std::pair(int(sheets::FiveDayAverage), c); };

    static const std::vector<WorkedCase> table = {
        // UpTrend: Low, High.
        {"up 10 20", up, 0, {"10", "20"},
         join({bounceRow({"17.64", "16.18", "15.00", "13.82", "12.14", "7.64", "6.18", "5.00", "3.82", "2.14", "0.00"}),
               gridColumn(0, {"20.00", "21.46", "22.64", "23.82", "25.50", "27.64", "30.00", "31.46", "32.64", "33.82", "35.50", "37.64"}),
               {gridCell(5, 4, "15.50"), gridCell(10, 11, "20.00")}}),
         {}, {}},
        {"up 10 30", up, 0, {"10", "30"},
         join({bounceRow({"25.28", "22.36", "20.00", "17.64", "14.28", "5.28", "2.36", "0.00", "2.36", "5.72", "10.00"}),
               {gridCell(10, 0, "14.72"), gridCell(8, 9, "34.72")}}),
         {}, {}},
        {"up 50 60", up, 0, {"50", "60"}, {{core::projection::bounceIndex(10), "40.00"}, gridCell(10, 11, "60.00")}, {}, {}},
        {"up -5 10", up, 0, {"-5", "10"}, {{core::projection::bounceIndex(4), "-1.79"}}, {}, {}},
        {"up, Low equal to High", up, 0, {"25", "25"}, {}, {okRight}, {}},
        {"up, Low above High", up, 0, {"30", "20"}, {}, {okRight}, {}},
        {"up, empty High", up, 0, {"10", ""}, {}, {}, message("'' is not a valid floating point value.")},
        {"up, the Low converted first", up, 0, {"1O", "2x"}, {}, {}, message("'1O' is not a valid floating point value.")},

        // DownTrend: High, Low.
        {"down 20 10", down, 0, {"20", "10"},
         join({bounceRow({"12.36", "13.82", "15.00", "16.18", "17.86", "22.36", "23.82", "25.00", "26.18", "27.86", "30.00"}),
               gridColumn(0, {"10.00", "8.54", "7.36", "6.18", "4.50", "2.36", "0.00", "-1.46", "-2.64", "-3.82", "-5.50", "-7.64"}),
               {gridCell(5, 4, "14.50")}}),
         {}, {}},
        {"down 30 10", down, 0, {"30", "10"},
         join({bounceRow({"14.72", "17.64", "20.00", "22.36", "25.72", "34.72", "37.64", "40.00", "42.36", "45.72", "50.00"}),
               gridColumn(10, {"45.28", "42.36", "40.00", "37.64", "34.28", "30.00", "25.28", "22.36", "20.00", "17.64", "14.28", "10.00"})}),
         {}, {}},
        {"down 60 50", down, 0, {"60", "50"}, {{core::projection::bounceIndex(10), "70.00"}, gridCell(10, 11, "50.00")}, {}, {}},
        {"down, Low equal to High", down, 0, {"20", "20"}, {}, {okRight}, {}},
        {"down, the Low converted first", down, 0, {"abc", "x"}, {}, {}, message("'x' is not a valid floating point value.")},

        // 50%Up: reversal, gap low, gap high. Targets first, then the checks.
        {"gap up 10 15 17", gapUp, 0, {"10", "15", "17"}, inOrder({"24.00", "22.00", "20.00"}), {}, {}},
        {"gap up, equal prices", gapUp, 0, {"10", "10", "10"}, inOrder({"10.00", "10.00", "10.00"}), {}, {}},
        {"gap up 10 10 12", gapUp, 0, {"10", "10", "12"}, inOrder({"14.00", "12.00", "10.00"}), {}, {}},
        {"gap up 12 12 12.5", gapUp, 0, {"12", "12", "12.5"}, inOrder({"13.00", "12.50", "12.00"}), {}, {}},
        {"gap up, reversal above the gap low", gapUp, 0, {"20", "15", "17"}, inOrder({"14.00", "12.00", "10.00"}), {oops2}, {}},
        {"gap up, both checks fail", gapUp, 0, {"20", "18", "15"}, inOrder({"10.00", "13.00", "16.00"}), {oops2, oops2}, {}},
        {"gap up, gap edges swapped", gapUp, 0, {"10", "18", "15"}, inOrder({"20.00", "23.00", "26.00"}), {oops2}, {}},
        {"gap up, no mirror", gapUp, 0, {"40", "15", "17"}, inOrder({"-6.00", "-8.00", "-10.00"}), {oops2}, {}},
        {"gap up, ten characters count", gapUp, 0, {"0", "0", "12345678905"}, inOrder({"2.4691358E9", "1.2345679E9", "0.00"}), {}, {}},
        {"gap up, blanks and exponents", gapUp, 0, {" 1.5 ", "2.25", "3e1"}, inOrder({"58.50", "30.75", "3.00"}), {}, {}},
        // The targets come before the checks: a target too large for a double ends the run
        // before any dialog, with the targets before it written.
        {"gap up, overflow before the checks", gapUp, 0, {"-1e308", "1e308", "-1e308"},
         inOrder({"-1E308", "1E308"}), {}, message("Floating point overflow.")},

        // 50%Down: reversal, gap high, gap low. The checks first, then the targets all the same.
        {"gap down 30 20 18", gapDown, 0, {"30", "20", "18"}, inOrder({"10.00", "8.00", "6.00"}), {}, {}},
        {"gap down, mirrored above zero", gapDown, 0, {"100", "40", "30"}, inOrder({"20.00", "30.00", "40.00"}), {}, {}},
        {"gap down, equal prices", gapDown, 0, {"20", "20", "20"}, inOrder({"20.00", "20.00", "20.00"}), {}, {}},
        {"gap down 20 20 18", gapDown, 0, {"20", "20", "18"}, inOrder({"20.00", "18.00", "16.00"}), {}, {}},
        {"gap down, reversal below the gap high", gapDown, 0, {"15", "20", "18"}, inOrder({"25.00", "23.00", "21.00"}), {oops3}, {}},
        {"gap down, gap edges swapped", gapDown, 0, {"30", "18", "20"}, inOrder({"6.00", "8.00", "10.00"}), {oops3}, {}},
        {"gap down, both checks fail", gapDown, 0, {"15", "17", "20"}, inOrder({"19.00", "22.00", "25.00"}), {oops3, oops3}, {}},

        // Pivot dates by ratio: pivot 1, pivot 2.
        {"dates forward", byRatio, 0, {"2002-01-01", "2002-01-11"},
         inOrder({"13 Jan 2002", "14 Jan 2002", "16 Jan 2002", "17 Jan 2002", "18 Jan 2002", "21 Jan 2002",
                  "23 Jan 2002", "24 Jan 2002", "26 Jan 2002", "27 Jan 2002", "28 Jan 2002", "31 Jan 2002",
                  "2 Feb 2002", "3 Feb 2002", "5 Feb 2002", "6 Feb 2002", "7 Feb 2002", "10 Feb 2002",
                  "12 Feb 2002", "13 Feb 2002", "15 Feb 2002", "16 Feb 2002", "17 Feb 2002", "20 Feb 2002"}),
         {}, {}},
        {"dates backward", byRatio, 0, {"2002-01-11", "2002-01-01"},
         inOrder({"29 Dec 2001", "28 Dec 2001", "27 Dec 2001", "25 Dec 2001", "24 Dec 2001", "22 Dec 2001",
                  "19 Dec 2001", "18 Dec 2001", "17 Dec 2001", "15 Dec 2001", "14 Dec 2001", "12 Dec 2001",
                  "9 Dec 2001", "8 Dec 2001", "7 Dec 2001", "5 Dec 2001", "4 Dec 2001", "2 Dec 2001",
                  "29 Nov 2001", "28 Nov 2001", "27 Nov 2001", "25 Nov 2001", "24 Nov 2001", "22 Nov 2001"}),
         {}, {}},
        {"dates over a long span", byRatio, 0, {"2001-10-01", "2002-01-31"}, inOrder({"28 Feb 2002", "18 Mar 2002"}), {}, {}},
        {"dates on the same day", byRatio, 0, {"2004-02-29", "2004-02-29"},
         inOrder(std::vector<const char*>(24, "29 Feb 2004")), {}, {}},

        // Pivot dates by sequence: one pivot per set.
        {"sequence from 1 Jan 2002", bySequence, 0, {"2002-01-01"},
         inOrder({"14 Jan 2002", "22 Jan 2002", "4 Feb 2002", "25 Feb 2002", "31 Mar 2002", "25 May 2002",
                  "22 Aug 2002", "13 Jan 2003"}),
         {}, {}},
        {"sequence over a leap day", bySequence, 1, {"2004-02-20"},
         inOrder({"4 Mar 2004", "12 Mar 2004", "25 Mar 2004", "15 Apr 2004", "19 May 2004", "13 Jul 2004",
                  "10 Oct 2004", "3 Mar 2005"}),
         {}, {}},
        {"sequence into a new century", bySequence, 2, {"1999-12-31"},
         inOrder({"13 Jan 2000", "21 Jan 2000", "3 Feb 2000", "24 Feb 2000", "29 Mar 2000", "23 May 2000",
                  "20 Aug 2000", "11 Jan 2001"}),
         {}, {}},

        // ScalpCalc: Shares, Cost, round trips.
        {"scalp 1000 10 1", scalp, 0, {"1000", "10", "1"},
         join({inOrder({"30", "80", "130", "180", "230"}), {scalpCell(50, "480"), scalpCell(100, "980"), scalpCell(300, "2980")}}),
         {}, {}},
        {"scalp 500 9.95 2", scalp, 0, {"500", "9.95", "2"},
         {scalpCell(5, "10"), scalpCell(10, "60"), scalpCell(15, "110"), scalpCell(50, "460"), scalpCell(100, "960"), scalpCell(300, "2960")},
         {}, {}},
        {"scalp, commission outweighs the move", scalp, 0, {"100", "7", "1"},
         {scalpCell(5, "-9"), scalpCell(10, "-4"), scalpCell(15, "1"), scalpCell(50, "36"), scalpCell(100, "86"), scalpCell(300, "286")},
         {}, {}},
        {"scalp 333 4.95 3", scalp, 0, {"333", "4.95", "3"},
         {scalpCell(5, "20"), scalpCell(10, "70"), scalpCell(15, "120"), scalpCell(50, "470"), scalpCell(100, "969"), scalpCell(300, "2967")},
         {}, {}},
        {"scalp, no round trips", scalp, 0, {"1000", "10", "0"}, {scalpCell(5, "0"), scalpCell(300, "0")}, {}, {}},
        {"scalp, no shares", scalp, 0, {"0", "5", "2"}, {scalpCell(5, "-20"), scalpCell(300, "-20")}, {}, {}},
        // No commission: the move alone, rounded; halves go away from zero.
        {"scalp, no commission", scalp, 0, {"12", "0", "1"}, {scalpCell(5, "1"), scalpCell(10, "1"), scalpCell(15, "2")}, {}, {}},
        {"scalp, halves away from zero", scalp, 0, {"10", "0", "1"},
         {scalpCell(5, "1"), scalpCell(15, "2"), scalpCell(25, "3"), scalpCell(135, "14")}, {}, {}},
        {"scalp, halves below zero", scalp, 0, {"10", ".5", "1"}, {scalpCell(5, "-1"), scalpCell(15, "1"), scalpCell(25, "2")}, {}, {}},
        // Blanks around a number are skipped; fractions of a round trip count.
        {"scalp, half a round trip", scalp, 0, {" 1000 ", "10", "0.5"}, {scalpCell(5, "15"), scalpCell(100, "490")}, {}, {}},
        // Only the first ten characters count: 00000010009 is read as 0000001000.
        {"scalp, ten characters count", scalp, 0, {"00000010009", "10", "1"}, {scalpCell(5, "30"), scalpCell(300, "2980")}, {}, {}},
        {"scalp, a short position", scalp, 0, {"-100", "1", "1"}, {scalpCell(5, "-7"), scalpCell(300, "-302")}, {}, {}},
        {"scalp, round trips converted before Cost", scalp, 0, {"100", "x", "y"}, {}, {}, message("'y' is not a valid floating point value.")},

        // Number of shares: capital, margin, then a price or a number of shares.
        {"shares for a price", shares, sheets::SharesForPrice, {"10000", "2", "25"}, inOrder({"800.00"}), {}, {}},
        {"shares with two decimals", shares, sheets::SharesForPrice, {"5000", "4", "33"}, inOrder({"606.06"}), {}, {}},
        {"shares for cash", shares, sheets::SharesForPrice, {"2500", "1", "12.5"}, inOrder({"200.00"}), {}, {}},
        {"price for shares", shares, sheets::PriceForShares, {"10000", "2", "800"}, inOrder({"25.00"}), {}, {}},
        {"price for 300 shares", shares, sheets::PriceForShares, {"5000", "1", "300"}, inOrder({"16.67"}), {}, {}},
        {"shares of a negative capital", shares, sheets::SharesForPrice, {"-1000", "2", "8"}, inOrder({"-250.00"}), {}, {}},
        {"shares at a price of 0", shares, sheets::SharesForPrice, {"100", "2", "0"}, {}, {}, message("Floating point division by zero.")},

        // Risk plan: Price, Stop, Target, Shares, Cost.
        {"plan, long", plan, 0, {"10", "9", "13", "100", "5"}, inOrder({"3.00", "290.00", "110.00", "3.00"}), {}, {}},
        {"plan, cents", plan, 0, {"25.40", "24.90", "26.65", "300", "9.99"}, inOrder({"2.50", "355.02", "169.98", "1.25"}), {}, {}},
        {"plan, no commission", plan, 2, {"12", "11.5", "12.75", "400", "0"}, inOrder({"1.50", "300.00", "200.00", "0.75"}), {}, {}},
        {"plan, short", plan, 1, {"50", "52", "44", "200", "10"}, inOrder({"3.00", "-1180.00", "-420.00", "-6.00"}), {}, {}},
        {"plan, target at the price", plan, 3, {"20", "19", "20", "100", "5"}, inOrder({"0.00", "0.00", "110.00", "0.00"}), {}, {}},
        // Target at the price with the stop above it: the ratio is -0, still written 0.00, and
        // the long risk formula applies.
        {"plan, target at the price, stop above", plan, 0, {"20", "21", "20", "100", "5"}, inOrder({"0.00", "0.00", "-90.00", "0.00"}), {}, {}},
        // A stop on the wrong side is computed as it comes: negative ratio and loss term.
        {"plan, long, stop above", plan, 1, {"10", "11", "13", "100", "5"}, inOrder({"-3.00", "290.00", "-90.00", "3.00"}), {}, {}},
        // No stop above zero: no risk amount, its label blank; the ratio divides by the price itself.
        {"plan, stop at zero", plan, 0, {"10", "0", "13", "100", "5"}, inOrder({"0.30", "290.00", "", "3.00"}), {}, {}},
        {"plan, negative stop", plan, 2, {"10", "-2", "13", "100", "5"}, inOrder({"0.25", "290.00", "", "3.00"}), {}, {}},
        {"plan, short, stop at zero", plan, 3, {"50", "0", "44", "200", "10"}, inOrder({"-0.12", "-1180.00", "", "-6.00"}), {}, {}},
        {"plan, stop at the price", plan, 0, {"10", "10", "13", "100", "5"}, {}, {}, message("Floating point division by zero.")},
        {"plan, no shares", plan, 0, {"10", "9", "13", "0", "5"}, inOrder({"3.00", "-10.00", "10.00"}), {}, message("Invalid floating point operation.")},
        {"plan, Target converted before Stop", plan, 0, {"10", "s", "t", "100", "5"}, {}, {}, message("'t' is not a valid floating point value.")},

        // Five-day moving average: five prices, oldest first.
        {"five days rising", fiveDay, 0, {"10", "11", "12", "13", "14"}, inOrder({"12.00", "0.143"}), {}, {}, average(Colour::Lime)},
        {"five days falling", fiveDay, 1, {"14", "13", "12", "11", "10"}, inOrder({"12.00", "0.167"}), {}, {}, average(Colour::Red)},
        {"five days, cents above", fiveDay, 0, {"25.1", "25.3", "24.9", "25.6", "26.2"}, inOrder({"25.42", "0.030"}), {}, {}, average(Colour::Lime)},
        {"five days, cents below", fiveDay, 0, {"31.5", "30.75", "30.2", "29.9", "29.4"}, inOrder({"30.35", "0.031"}), {}, {}, average(Colour::Red)},
        {"five days level", fiveDay, 0, {"20", "20", "20", "20", "20"}, inOrder({"20.00", "0.000"}), {}, {}},
        {"five days as at start", fiveDay, 0, {"0", "0", "0", "0", "0"}, inOrder({"0.00", "0.000"}), {}, {}},
        {"five days, average 0 above the last", fiveDay, 0, {"1", "1", "1", "1", "-4"}, inOrder({"0.00"}), {},
         message("Floating point division by zero."), average(Colour::Red)},

        // STF ratio: High, Low. The ratio is written first.
        {"stf 50 40", stf, 0, {"50", "40"}, inOrder({"0.200", "10.00"}), {}, {}},
        {"stf 12.5 11.75", stf, 0, {"12.5", "11.75"}, inOrder({"0.060", "0.75"}), {}, {}},
        {"stf 26.4 24.9", stf, 0, {"26.4", "24.9"}, inOrder({"0.057", "1.50"}), {}, {}},
        {"stf, High below Low", stf, 1, {"40", "50"}, inOrder({"0.800", "-10.00"}), {}, {}},
        // No range, no ratio.
        {"stf, no range", stf, 0, {"30", "30"}, inOrder({"0.000", "0.00"}), {}, {}},
        {"stf, zeros", stf, 1, {"0", "0"}, inOrder({"0.000", "0.00"}), {}, {}},
        {"stf, negative prices", stf, 0, {"-3", "-1"}, inOrder({"3.000", "-2.00"}), {}, {}},
        {"stf, zero divisor", stf, 0, {"0", "-5"}, {}, {}, message("Floating point division by zero.")},
    };
    return table;
}

// The worked examples of a sheet that run to their end without a dialog or a fault.
inline std::vector<const WorkedCase*> plainExamples(const sheets::Sheet& sheet)
{
    std::vector<const WorkedCase*> out;
    for (const WorkedCase& c : workedCases())
        if (c.sheet == &sheet && c.dialogs.empty() && c.error.isEmpty())
            out.push_back(&c);
    return out;
}

// The inputs of a case as a formula takes them, in typed order.
inline std::vector<double> prices(const WorkedCase& c)
{
    std::vector<double> values;
    for (const QString& text : c.inputs)
        values.push_back(core::priceText(text, u"."));
    return values;
}

} // namespace cases
