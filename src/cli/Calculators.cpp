/*
 * Runs the calculators from text arguments and returns their results as blocks of text rows.
 * commands() is the table of names, argument lists and functions, and findCommand looks a name up
 * in it. Each function converts its arguments, hands the numbers to core and formats the values
 * that core passes to a callback. Failures leave as exceptions: UsageError for a malformed date,
 * OrderError for prices in the wrong order, and CalcError for dates that cannot be written.
 */
#include "cli/Calculators.h"

#include "core/CalcError.h"
#include "core/DayNumber.h"
#include "core/Gap.h"
#include "core/NumberFormat.h"
#include "core/PivotDates.h"
#include "core/PriceText.h"
#include "core/Projection.h"
#include "core/Risk.h"
#include "core/Scalp.h"

namespace cli {
namespace {

const QString kOkRightLines = QStringLiteral("OOPS The High must be Greater Then the Low");
const QString kOops2Lines = QStringLiteral(
    "OOPS Reversal Must be Lowest. Gap Low is Higher than Reversal. Gap High Must Be Highest of All");
const QString kOops3Lines = QStringLiteral(
    "OOPS Reversal Must be Highest. Gap High is Lower than Reversal. Gap Low Must Be Lowest of All");

const QString& separator(const Options& o) { return o.decimalPoint; }

// Every price is read as the window reads an input box: all texts first, then converted in
// order, the first bad one named.
std::vector<double> prices(const QStringList& args, const Options& o)
{
    std::vector<double> values;
    values.reserve(static_cast<std::size_t>(args.size()));
    for (const QString& a : args)
        values.push_back(core::priceText(a, separator(o)));
    return values;
}

// QChar's own isDigit would also accept the digits of other scripts.
bool isAsciiDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// Exactly YYYY-MM-DD, a day the calendar has: nothing before or after it, no time of day.
QDate isoDate(const QString& text)
{
    // The length is tested first, so the characters at 4 and 7 exist when they are read.
    // 2002-02-30 passes this test of shape but gives an invalid date below, and so ends in the
    // same error.
    bool shaped = text.size() == 10 && text[4] == QLatin1Char('-') && text[7] == QLatin1Char('-');
    for (int i = 0; shaped && i < text.size(); ++i)
        shaped = i == 4 || i == 7 || isAsciiDigit(text[i]);
    const QDate d = shaped ? QDate::fromString(text, QStringLiteral("yyyy-MM-dd")) : QDate();
    if (!d.isValid())
        throw UsageError{QStringLiteral("'%1' is not a date in the form YYYY-MM-DD").arg(text)};
    return d;
}

// A result date as the page writes it, or as YYYY-MM-DD with --iso. The window writes every
// date in the locale's short format, years beyond 9999 and before 1 included; YYYY-MM-DD
// holds only the years 1 to 9999, so a date outside them is an error there, as is a day
// number no calendar holds (the page would show an empty label).
QString dateOut(const QString& caption, double day, const Options& o)
{
    // Made even with --iso: an empty text is how an impossible day number is noticed, and the
    // range error quotes the text.
    const QString text = core::dateText(day, o.locale);
    if (text.isEmpty())
        throw core::CalcError(QStringLiteral("%1: the date lies beyond every calendar").arg(caption));
    if (!o.isoDates)
        return text;
    const QDate date = core::dateOfDayNumber(day);
    if (date.year() < 1 || date.year() > 9999)
        throw core::CalcError(
            QStringLiteral("%1: %2 is outside the dates YYYY-MM-DD can write (0001-01-01 to 9999-12-31)")
                .arg(caption, text));
    return date.toString(Qt::ISODate);
}

// Column captions, in the order of the result columns. They leave out 1.000, which only the row
// captions below have.
const char* const kRatioCaptions[] = {".236", ".382", ".500", ".618", ".786", "1.236",
                                      "1.382", "1.500", "1.618", "1.786", "2.000"};
const char* const kRowCaptions[] = {".236", ".382", ".500", ".618", ".786", "1.000",
                                    "1.236", "1.382", "1.500", "1.618", "1.786", "2.000"};

Block trend(core::projection::Trend trend, const QStringList& args, const Options& o)
{
    using namespace core::projection;
    // Going up the Low is typed first, going down the High; the Low is converted first.
    const bool up = trend == Trend::Up;
    // Puts the arguments back into low and high: "uptrend 10 20" and "downtrend 20 10" both give a
    // low of 10 and a high of 20.
    const QString lowText = up ? args[0] : args[1];
    const QString highText = up ? args[1] : args[0];
    const double low = core::priceText(lowText, separator(o));
    const double high = core::priceText(highText, separator(o));
    const Move move = makeMove(trend, low, high);
    if (!inOrder(move))
        throw OrderError{kOkRightLines};
    Block b;
    b.header << QStringLiteral("Retrace");
    for (const char* c : kRatioCaptions)
        b.header << QLatin1String(c);
    // Row 0 holds the bounce levels, and the target rows follow, which is why r is shifted by one
    // throughout.
    b.rows.assign(1 + kRows, QStringList());
    b.rows[0] << QStringLiteral("BOUNCE");
    for (int r = 0; r < kRows; ++r)
        b.rows[1 + r] << QLatin1String(kRowCaptions[r]);
    // Results are first stored under the index core gives them, then laid out by bounceIndex and
    // cellIndex. The table therefore does not depend on the order in which project delivers them.
    std::vector<QString> texts(kResults);
    project(trend, move, [&](int i, double v) { texts[i] = core::money(v, separator(o)); });
    for (int c = 0; c < kColumns; ++c) {
        b.rows[0] << texts[bounceIndex(c)];
        for (int r = 0; r < kRows; ++r)
            b.rows[1 + r] << texts[cellIndex(c, r)];
    }
    return b;
}

Block gap(core::gap::Direction direction, const QStringList& args, const Options& o)
{
    using namespace core::gap;
    const std::vector<double> v = prices(args, o);
    // Up reads reversal, gap low, gap high; down reads reversal, gap high, gap low.
    const bool up = direction == Direction::Up;
    // makeGap takes the low before the high, so the last two arguments are swapped going down:
    // "gap-down 30 20 18" passes 30, 18, 20.
    const Gap g = makeGap(direction, v[0], up ? v[1] : v[2], up ? v[2] : v[1]);
    const std::array<bool, 2> failed = failedChecks(direction, g);
    Block b;
    const char* const names[] = {"Gap High", "Center", "Gap Low"};
    // Going down, two failed checks add the same warning twice, once for each.
    if (up) {
        // Going up, prices out of order leave no results.
        if (failed[0] || failed[1])
            throw OrderError{kOops2Lines};
    } else {
        // Going down the results are shown all the same, after each failed check's dialog.
        for (bool f : failed)
            if (f)
                b.warnings << kOops3Lines;
    }
    // The names are looked up by the value of Result, so their order must match that enum.
    project(direction, g, [&](Result r, double value) {
        b.rows.push_back({QLatin1String(names[static_cast<int>(r)]), core::money(value, separator(o))});
    });
    return b;
}

Block datesRatio(const QStringList& args, const Options& o)
{
    using namespace core::pivotdates;
    // Malformed dates are refused by isoDate before anything is projected.
    const Pivots p = makePivots(core::dayNumber(isoDate(args[0])), core::dayNumber(isoDate(args[1])));
    Block b;
    projectByRatio(p, [&](int row, double day) {
        // The grid's captions: ".236" below one, "1.000" from one on.
        QString caption = QString::number(static_cast<double>(kRatio[row]), 'f', 3);
        if (caption.startsWith(QLatin1String("0.")))
            caption.remove(0, 1);
        // One result date that cannot be written makes dateOut throw, and the whole command then
        // ends without a block. datesSequence behaves the same way.
        b.rows.push_back({caption, dateOut(caption, day, o)});
    });
    return b;
}

Block datesSequence(const QStringList& args, const Options& o)
{
    using namespace core::pivotdates;
    const double pivot = core::dayNumber(isoDate(args[0]));
    Block b;
    projectBySequence(pivot, [&](int c, double day) {
        // The caption is built from the day count itself, giving "13 DAYS" and so on.
        const QString caption = QStringLiteral("%1 DAYS").arg(kDayCount[c]);
        b.rows.push_back({caption, dateOut(caption, day, o)});
    });
    return b;
}

Block scalp(const QStringList& args, const Options& o)
{
    // The window reads Shares, round trips, Cost in this order.
    const QString& sep = separator(o);
    // TRIPS, the third argument, is converted before COST, the second. This decides which one is
    // reported when both are bad, so the order must stay; prices() would read them from left to
    // right.
    const double shares = core::priceText(args[0], sep);
    const double trips = core::priceText(args[2], sep);
    const double cost = core::priceText(args[1], sep);
    Block b;
    core::scalp::table(shares, trips, cost, [&](int step, double value) {
        // Cents are padded to two digits: 5 gives ".05", 105 gives "1.05" and 300 gives "3.00".
        const int cents = core::scalp::stepCents(step);
        const QString caption = cents < 100 ? QStringLiteral(".%1").arg(cents, 2, 10, QLatin1Char('0'))
                                            : QStringLiteral("%1.%2").arg(cents / 100).arg(cents % 100, 2, 10, QLatin1Char('0'));
        b.rows.push_back({caption, core::whole(value, sep)});
    });
    return b;
}

Block shareCount(const char* resultName, const QStringList& args, const Options& o)
{
    const std::vector<double> v = prices(args, o);
    Block b;
    // The same division serves both commands, since shares times price equals capital times
    // margin. With 10000 and 2, a price of 25 works out at 800 shares, and 800 shares at a price
    // of 25.
    b.rows.push_back({QLatin1String(resultName), core::money(core::scalp::shareCount(v[0], v[1], v[2]), separator(o))});
    return b;
}

Block risk(const QStringList& args, const Options& o)
{
    using namespace core::risk;
    // Arguments in the sheet's row order; converted as the strip reads them: Price, Target,
    // Stop, Shares, Cost.
    const QString& sep = separator(o);
    Plan p;
    p.price = core::priceText(args[0], sep);
    // TARGET is the third argument but is converted before STOP, the second, so with both bad the
    // target is the one reported.
    p.target = core::priceText(args[2], sep);
    p.stop = core::priceText(args[1], sep);
    p.shares = core::priceText(args[3], sep);
    p.cost = core::priceText(args[4], sep);
    const char* const names[] = {"Ratio", "$Target", "$Risk", "$Scalp"};
    Block b;
    plan(p, [&](PlanResult r, std::optional<double> value) {
        // A result without a value keeps its row with an empty text, so the rows stay in place for
        // whoever reads the output.
        b.rows.push_back({QLatin1String(names[static_cast<int>(r)]),
                          value ? core::money(*value, sep) : QString()});
    });
    return b;
}

Block movingAverage(const QStringList& args, const Options& o)
{
    using namespace core::risk;
    const std::vector<double> v = prices(args, o);
    const Closes closes{v[0], v[1], v[2], v[3], v[4]};
    Block b;
    QString stfText;
    // Core hands over the average and the STF through separate callbacks. The first adds its rows
    // at once; the second only keeps its text, so that the STF row below comes last whichever is
    // called first.
    fiveDay(
        closes,
        [&](double avg, Side side) {
            b.rows.push_back({QStringLiteral("5 DMA"), core::money(avg, separator(o))});
            // A side that is neither above nor below has no colour of its own and is written as
            // "unchanged".
            b.rows.push_back({QStringLiteral("Colour"), side == Side::Above   ? QStringLiteral("lime")
                                                        : side == Side::Below ? QStringLiteral("red")
                                                                              : QStringLiteral("unchanged")});
        },
        [&](double stf, StfWrite) { stfText = core::ratio(stf, separator(o)); });
    // Added outside the callback, so the row is there, with an empty text, even if no STF was
    // delivered.
    b.rows.push_back({QStringLiteral("STF"), stfText});
    return b;
}

Block stfRatio(const QStringList& args, const Options& o)
{
    const std::vector<double> v = prices(args, o);
    const QString& sep = separator(o);
    Block b;
    const double ratio = core::risk::stfRatio(v[0], v[1]);
    b.rows.push_back({QStringLiteral("Range"), core::money(core::risk::stfRange(v[0], v[1]), sep)});
    b.rows.push_back({QStringLiteral("Ratio"), core::ratio(ratio, sep)});
    return b;
}

} // namespace

const std::vector<Command>& commands()
{
    using core::gap::Direction;
    using core::projection::Trend;
    // Built on the first call and kept until the program ends, so references and pointers into it
    // stay valid. The functions index their arguments without checking, so the caller must first
    // compare the number given with the entry's argument names. The lambdas fix a direction or
    // result name, which lets one function serve two commands.
    static const std::vector<Command> table = {
        {"uptrend", {"LOW", "HIGH"}, "bounce levels and targets of an upward move", "uptrend 10 20",
         [](const QStringList& a, const Options& o) { return trend(Trend::Up, a, o); }},
        {"downtrend", {"HIGH", "LOW"}, "bounce levels and targets of a downward move", "downtrend 20 10",
         [](const QStringList& a, const Options& o) { return trend(Trend::Down, a, o); }},
        {"gap-up", {"REVERSAL", "GAPLOW", "GAPHIGH"}, "50% targets above a gap", "gap-up 10 15 17",
         [](const QStringList& a, const Options& o) { return gap(Direction::Up, a, o); }},
        {"gap-down", {"REVERSAL", "GAPHIGH", "GAPLOW"}, "50% targets below a gap", "gap-down 30 20 18",
         [](const QStringList& a, const Options& o) { return gap(Direction::Down, a, o); }},
        {"dates-ratio", {"PIVOT1", "PIVOT2"}, "24 turning dates from two pivots (YYYY-MM-DD)",
         "dates-ratio 2002-01-01 2002-01-11", datesRatio},
        {"dates-seq", {"PIVOT"}, "the pivot plus 13, 21 … 377 days (YYYY-MM-DD)", "dates-seq 2002-01-01",
         datesSequence},
        {"scalp", {"SHARES", "COST", "TRIPS"}, "net profit of moves .05 … 3.00 per share",
         "scalp 1000 10 1", scalp},
        {"shares", {"CAPITAL", "MARGIN", "PRICE"}, "shares that capital × margin buys at a price",
         "shares 10000 2 25",
         [](const QStringList& a, const Options& o) { return shareCount("Shares", a, o); }},
        {"price", {"CAPITAL", "MARGIN", "SHARES"}, "highest price for a number of shares",
         "price 10000 2 800",
         [](const QStringList& a, const Options& o) { return shareCount("Price", a, o); }},
        {"risk", {"PRICE", "STOP", "TARGET", "SHARES", "COST"}, "risk/return plan of one trade",
         "risk 10 9 13 100 5", risk},
        {"ma5", {"C1", "C2", "C3", "C4", "C5"}, "five-day average and STF value", "ma5 10 11 12 13 14",
         movingAverage},
        {"stf", {"HIGH", "LOW"}, "STF ratio and range of a high and a low", "stf 50 40", stfRatio},
    };
    return table;
}

const Command* findCommand(const QString& name)
{
    // The name must match exactly, upper and lower case included. An unknown name gives a null
    // pointer, which the caller has to test for.
    for (const Command& c : commands())
        if (name == QLatin1String(c.name))
            return &c;
    return nullptr;
}

} // namespace cli
