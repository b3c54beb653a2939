#include "core/Sheets.h"

#include "core/PivotDates.h"
#include "core/Risk.h"
#include "core/Scalp.h"

namespace core::sheets {
namespace {

using projection::Trend;

QString latin1(const char* text) { return QString::fromLatin1(text); }

// The inputs of one set: names in typed order beside the sheet's captions and arguments.
std::vector<Box> boxes(const QStringList& names, const QStringList& captions,
                       const QStringList& arguments)
{
    std::vector<Box> out;
    for (qsizetype i = 0; i < names.size(); ++i)
        out.push_back({names[i], captions[i], arguments[i]});
    return out;
}

std::vector<Label> labels(const QStringList& names, const QStringList& captions)
{
    std::vector<Label> out;
    for (qsizetype i = 0; i < names.size(); ++i)
        out.push_back({names[i], captions[i], QString()});
    return out;
}

// One result a row, each under its own caption, in writing order.
Layout column(const std::vector<Label>& results)
{
    Layout layout;
    for (std::size_t i = 0; i < results.size(); ++i)
        layout.rows.push_back({results[i].caption, {{static_cast<int>(i)}}});
    return layout;
}

// What every sheet has: its title, its page, what runs it, the order its inputs are converted
// in, its results' formats and its formula. Sets, checks and colour rules are added after.
Sheet heading(const char* title, const char* page, Event event, std::vector<int> conversionOrder,
              std::vector<Format> formats, Formula formula, Kind kind = Kind::Price)
{
    Sheet s;
    s.title = latin1(title);
    s.page = latin1(page);
    s.kind = kind;
    s.event = event;
    s.conversionOrder = std::move(conversionOrder);
    s.formats = std::move(formats);
    s.formula = formula;
    return s;
}

std::vector<int> inOrder(int count)
{
    std::vector<int> order;
    for (int i = 0; i < count; ++i)
        order.push_back(i);
    return order;
}

// ---------------------------------------------------------------------------------------------
// UpTrend and DownTrend.

// A column of the grid: its retracement ratio and the codes the names spell it with.
struct TrendColumn {
    const char* caption;
    const char* cell;       // UT/DT + this + the row's code
    const char* bounce;     // UB/DB + this
    const char* upHeader;   // LblU + this: the design spells two headers apart from the rest
    const char* downHeader; // LblD + this
};

const TrendColumn kTrendColumns[projection::kColumns] = {
    {".236", "24", "24", "24", "24"},       {".382", "38", "38", "38", "38"},
    {".500", "50", "50", "50", "50"},       {".618", "62", "62", "62", "62"},
    {".786", "79", "79", "79", "79"},       {"1.236", "12", "124", "123", "124"},
    {"1.382", "13", "138", "138", "138"},   {"1.500", "15", "150", "150", "150"},
    {"1.618", "16", "162", "168", "162"},   {"1.786", "17", "179", "179", "179"},
    {"2.000", "20", "200", "200", "200"},
};

// A row of the grid: its projection ratio, its caption label's code and its cells' code.
struct TrendRow {
    const char* caption;
    const char* label;
    const char* cell;
};

const TrendRow kTrendRows[projection::kRows] = {
    {".236", "236", "24"},     {".382", "382", "38"},     {".500", "500", "50"},
    {".618", "618", "62"},     {".786", "786", "79"},     {"1.000", "1000", "100"},
    {"1.236", "1236", "124"},  {"1.382", "1382", "138"},  {"1.500", "1500", "150"},
    {"1.618", "1618", "1618"}, {"1.786", "1786", "1786"}, {"2.000", "2000", "2000"},
};

QChar letter(Trend t) { return t == Trend::Up ? QLatin1Char('U') : QLatin1Char('D'); }

// The Low is converted first on both pages, whichever box is typed first: going up the Low
// box comes first, going down the High box.
template <Trend T>
constexpr int kLow = trendLowInput(T);
template <Trend T>
constexpr int kHigh = trendHighInput(T);

template <Trend T>
projection::Move trendMove(const Values& v)
{
    return projection::makeMove(T, v[kLow<T>], v[kHigh<T>]);
}

template <Trend T>
unsigned trendChecks(const Values& v)
{
    return projection::inOrder(trendMove<T>(v)) ? 0u : 1u;
}

template <Trend T>
void trendResults(const Values& v, Results& out)
{
    projection::project(T, trendMove<T>(v), [&](int index, double value) { out.value(index, value); });
}

template <Trend T>
Sheet makeTrend()
{
    const bool up = T == Trend::Up;
    const QString L = letter(T);
    Sheet s = heading(up ? "UpTrend" : "DownTrend", up ? "TabSheet1" : "TabSheet2", Event::Enter,
                      {kLow<T>, kHigh<T>}, std::vector(projection::kResults, Format::Price),
                      {trendChecks<T>, trendResults<T>});
    // Unless the Low lies below the High: the dialog, then both boxes empty, Low first, and no
    // result changes.
    s.checks = {{Dialog::OKRight, Check::When::BeforeResults, true, {kLow<T>, kHigh<T>}, {}}};

    Set set;
    set.note = L + QLatin1String("Symbol");
    const Box low{L + QLatin1String("InputLow"), QStringLiteral("LOW"), QStringLiteral("LOW")};
    const Box high{L + QLatin1String("InputHigh"), QStringLiteral("HIGH"), QStringLiteral("HIGH")};
    set.inputs = up ? std::vector<Box>{low, high} : std::vector<Box>{high, low};
    set.trigger = set.inputs.back().name;
    set.results.resize(projection::kResults);
    Layout& layout = set.layout;
    layout.header << QStringLiteral("Retrace");
    layout.rows.push_back({QStringLiteral("BOUNCE"), {}});
    for (const TrendRow& row : kTrendRows)
        layout.rows.push_back({latin1(row.caption), {}});
    for (int c = 0; c < projection::kColumns; ++c) {
        layout.header << latin1(kTrendColumns[c].caption);
        set.results[projection::bounceIndex(c)].name = trendnames::bounce(T, c);
        layout.rows[0].cells.push_back({projection::bounceIndex(c)});
        for (int r = 0; r < projection::kRows; ++r) {
            set.results[projection::cellIndex(c, r)].name = trendnames::cell(T, c, r);
            layout.rows[1 + r].cells.push_back({projection::cellIndex(c, r)});
        }
    }
    s.sets = {set};
    return s;
}

// ---------------------------------------------------------------------------------------------
// 50%Up and 50%Down.

// Going up the boxes hold reversal, gap low, gap high; going down reversal, gap high, gap low:
// the middle box always holds the gap edge nearer to the reversal.
template <gap::Direction D>
gap::Gap gapOf(const Values& v)
{
    return D == gap::Direction::Up ? gap::makeGap(D, v[0], v[1], v[2])
                                   : gap::makeGap(D, v[0], v[2], v[1]);
}

template <gap::Direction D>
unsigned gapChecks(const Values& v)
{
    const std::array<bool, 2> failed = gap::failedChecks(D, gapOf<D>(v));
    return (failed[0] ? 1u : 0u) | (failed[1] ? 2u : 0u);
}

template <gap::Direction D>
void gapResults(const Values& v, Results& out)
{
    gap::project(D, gapOf<D>(v), [&](gap::Result r, double value) { out.value(static_cast<int>(r), value); });
}

template <gap::Direction D>
Sheet makeGap()
{
    const bool up = D == gap::Direction::Up;
    Sheet s = heading(up ? "50% Phenomenon Up" : "50% Phenomenon Down", up ? "TabSheet3" : "TabSheet4",
                      Event::Enter, inOrder(3), std::vector(gap::kResults, Format::Price),
                      {gapChecks<D>, gapResults<D>});
    if (up) {
        // The targets are on the screen, behind the dialog, before a failed check empties the
        // set: the trader types the three prices again from scratch.
        const Check check{Dialog::Oops2, Check::When::AfterResults, false, {0, 1, 2}, {0, 1, 2}};
        s.checks = {check, check};
    } else {
        // Going down a failed check only warns; the targets of the prices as typed follow.
        const Check check{Dialog::Oops3, Check::When::BeforeResults, false, {}, {}};
        s.checks = {check, check};
    }

    const QStringList captions =
        up ? QStringList{QStringLiteral("REVERSAL"), QStringLiteral("GAP LOW"), QStringLiteral("GAP HIGH")}
           : QStringList{QStringLiteral("REVERSAL"), QStringLiteral("GAP HIGH"), QStringLiteral("GAP LOW")};
    QStringList arguments = captions;
    arguments.replaceInStrings(QStringLiteral(" "), QString());
    const QStringList results{QStringLiteral("Gap High"), QStringLiteral("Center"), QStringLiteral("Gap Low")};
    const auto set = [&](const char* note, const QStringList& inputNames, const QStringList& resultNames) {
        Set one{latin1(note), boxes(inputNames, captions, arguments), inputNames.back(),
                labels(resultNames, results), {}};
        one.layout = column(one.results);
        return one;
    };
    if (up) {
        s.sets = {set("U50Symbol", {"FULInputLow1", "FUHInputHigh1", "FUlInputLow2"},
                      {"Lbl50UGapHigh", "Lbl50UCenter", "Lbl50UGapLow"}),
                  set("Edit8", {"FULInputLow1b", "FUHInputHigh1b", "FULInputLow2b"},
                      {"Lbl50UGapHighb", "Lbl50UCenterb", "Lbl50UGapLowb"})};
    } else {
        s.sets = {set("D50Symbol", {"FDHInputHigh1", "FDHInputHigh2", "FDLInputLow1"},
                      {"Lbl50DGapHigh", "Lbl50DGapCenter", "Lbl50DGapLow"}),
                  set("Edit12", {"FDHInputHigh1b", "FDHInputHigh2b", "FDLInputLow1b"},
                      {"Lbl50DGapHighb", "Lbl50DGapCenterb", "Lbl50DGapLowb"})};
        // The first set's caption has always read so on the page.
        s.sets[0].results[static_cast<int>(gap::Result::GapHigh)].shown = QStringLiteral("Gap HIgh");
    }
    return s;
}

// ---------------------------------------------------------------------------------------------
// Pivot dates.

void ratioDates(const Values& v, Results& out)
{
    pivotdates::projectByRatio(pivotdates::makePivots(v[0], v[1]),
                               [&](int row, double day) { out.value(row, day); });
}

Sheet makeDatesByRatio()
{
    Sheet s = heading("Pivot Dates by Ratio", "TabSheet5", Event::Enter, inOrder(2),
                      std::vector(pivotdates::kRatioRows, Format::Date), {nullptr, ratioDates},
                      Kind::Date);

    QStringList captions;
    for (long double ratio : pivotdates::kRatio) {
        // ".236" below one, "1.000" from one on.
        QString caption = QString::number(static_cast<double>(ratio), 'f', 3);
        if (caption.startsWith(QLatin1String("0.")))
            caption.remove(0, 1);
        captions << caption;
    }
    const QStringList names{"R124",  "R138",  "R150",  "R162",  "R179",  "R1100", "R1124", "R1138",
                            "R1150", "R1162", "R1179", "R1200", "R1224", "R1238", "R1250", "R1262",
                            "R1279", "R1300", "R1324", "R1338", "R1350", "R1362", "R1379", "R1400"};
    // No caption names the two pickers; pivot 1 is the upper one.
    Set set{QStringLiteral("LblDRPSymbol"),
            boxes({"DateTimePicker2", "DateTimePicker3"}, {QString(), QString()}, {"PIVOT1", "PIVOT2"}),
            QStringLiteral("DateTimePicker3"), labels(names, captions), {}};
    set.layout = column(set.results);
    s.sets = {set};
    return s;
}

void sequenceDates(const Values& v, Results& out)
{
    pivotdates::projectBySequence(v[0], [&](int column, double day) { out.value(column, day); });
}

Sheet makeDatesBySequence()
{
    Sheet s = heading("Pivot Dates by Sequence", "TabSheet5", Event::Change, inOrder(1),
                      std::vector(pivotdates::kDayCounts, Format::Date), {nullptr, sequenceDates},
                      Kind::Date);

    const char* const pickers[] = {"DateTimePicker1", "DateTimePicker4", "DateTimePicker5"};
    for (int n = 1; n <= 3; ++n) {
        const QString picker = latin1(pickers[n - 1]);
        Set set{QString(), boxes({picker}, {QString()}, {QStringLiteral("PIVOT")}), picker, {}, {}};
        for (int days : pivotdates::kDayCount)
            set.results.push_back({QStringLiteral("P%1Date%2").arg(n).arg(days),
                                   QStringLiteral("%1 DAYS").arg(days), QString()});
        set.layout = column(set.results);
        s.sets.push_back(set);
    }
    return s;
}

// ---------------------------------------------------------------------------------------------
// Scalp page.

// The boxes are typed Shares, Cost, round trips; the table reads Shares, round trips, Cost.
void scalpResults(const Values& v, Results& out)
{
    scalp::table(v[0], v[2], v[1], [&](int step, double value) { out.value(step, value); });
}

Sheet makeScalpTable()
{
    Sheet s = heading("ScalpCalc", "TabSheet6", Event::Enter, {0, 2, 1},
                      std::vector(scalp::kSteps, Format::Whole), {nullptr, scalpResults});

    Set set{QString(),
            boxes({"Shares", "Fees", "Mlp"}, {"Shares", "Cost", "Round Trips"}, {"SHARES", "COST", "TRIPS"}),
            QStringLiteral("Mlp"), {}, {}};
    for (int k = 0; k < scalp::kSteps; ++k) {
        // A step in hundredths: two digits below one (05 … 95), three from one on; its caption
        // has two decimals and no leading zero below one (".05" … ".95", "1.00" … "3.00").
        const int cents = scalp::stepCents(k);
        const QString code = QStringLiteral("%1").arg(cents, 2, 10, QLatin1Char('0'));
        const QString decimals = code.right(2);
        const QString caption = cents < 100 ? QLatin1Char('.') + decimals
                                            : QString::number(cents / 100) + QLatin1Char('.') + decimals;
        set.results.push_back({QLatin1Char('S') + code, caption, QString()});
    }
    set.layout = column(set.results);
    s.sets = {set};
    return s;
}

void shareCountResult(const Values& v, Results& out) { out.value(0, scalp::shareCount(v[0], v[1], v[2])); }

Sheet makeShareCount()
{
    Sheet s = heading("Number of Shares", "TabSheet6", Event::Press, inOrder(3), {Format::Money},
                      {nullptr, shareCountResult});

    // One formula, capital × margin ÷ a third value; the captions make it a share count for a
    // price, or a price for a number of shares.
    const auto set = [](const QStringList& names, const char* third, const char* trigger,
                        const char* result, const char* resultCaption) {
        const QString thirdCaption = latin1(third);
        Set one{QString(),
                boxes(names, {QStringLiteral("Capital"), QStringLiteral("Margin    X"), thirdCaption},
                      {QStringLiteral("CAPITAL"), QStringLiteral("MARGIN"), thirdCaption.toUpper()}),
                latin1(trigger), {{latin1(result), latin1(resultCaption), QString()}}, {}};
        one.layout = column(one.results);
        return one;
    };
    s.sets = {set({"PlanA3", "PlanB3", "PlanC3"}, "Price", "Button3", "NoSH", "Shares"),
              set({"PlanA3a", "PlanB3b", "PlanC3c"}, "Shares", "Button9", "NoSHa", "Price")};
    return s;
}

// ---------------------------------------------------------------------------------------------
// Risk page.

// The boxes stand Price, Stop, Target, Shares, Cost; the plan reads Price, Target, Stop,
// Shares, Cost.
void planResults(const Values& v, Results& out)
{
    risk::Plan p;
    p.price = v[0];
    p.stop = v[1];
    p.target = v[2];
    p.shares = v[3];
    p.cost = v[4];
    risk::plan(p, [&](risk::PlanResult which, std::optional<double> value) {
        if (value)
            out.value(static_cast<int>(which), *value);
        else
            out.none(static_cast<int>(which));
    });
}

Sheet makeRiskPlan()
{
    Sheet s = heading("Risk / Return Ratio", "TabSheet7", Event::Press, {0, 2, 1, 3, 4},
                      std::vector(risk::kPlanResults, Format::Money), {nullptr, planResults});

    const QStringList captions{"Price", "Stop", "Target", "Shares", "Cost"};
    const QStringList arguments{"PRICE", "STOP", "TARGET", "SHARES", "COST"};
    const QStringList results{"Ratio", "$Target", "$Risk", "$Scalp"};
    const auto set = [&](const char* note, const QStringList& inputNames, const char* strip,
                         const QStringList& resultNames) {
        Set one{latin1(note), boxes(inputNames, captions, arguments), latin1(strip),
                labels(resultNames, results), {}};
        one.layout = column(one.results);
        return one;
    };
    s.sets = {set("Edit1", {"PlanA", "PlanC", "PlanB", "PlanD", "PlanE"}, "Button1", {"P1", "P2", "P3", "P4"}),
              set("Edit2", {"PlanA2", "PlanC2", "PlanB2", "PlanD2", "PlanE2"}, "Button2", {"P1B", "P2B", "P3B", "P4B"}),
              set("Edit3", {"PlanA4", "PlanC4", "PlanB4", "PlanD4", "PlanE4"}, "Button5", {"P1C", "P2C", "P3C", "P4C"}),
              set("Edit9", {"PlanA5", "PlanC5", "PlanB5", "PlanD5", "PlanE5"}, "Button7", {"P1D", "P2D", "P3D", "P4D"})};
    return s;
}

void fiveDayResults(const Values& v, Results& out)
{
    const risk::Closes closes{v[0], v[1], v[2], v[3], v[4]};
    risk::fiveDay(
        closes,
        [&](double average, risk::Side side) {
            out.outcome(AverageBySide, static_cast<int>(side));
            out.value(FiveDayAverage, average);
        },
        [&](double stf, risk::StfWrite when) {
            if (when == risk::StfWrite::Final)
                out.outcome(StfPrintShade, static_cast<int>(risk::printShade(stf)));
            out.value(FiveDayStf, stf);
        });
}

Sheet makeFiveDay()
{
    Sheet s = heading("5 Day MA", "TabSheet7", Event::Press, inOrder(risk::kDays),
                      {Format::Money, Format::Ratio}, {nullptr, fiveDayResults});
    s.colours = {
        // The average in lime when the last price stands above it, in red below; level, it
        // keeps the colour an earlier press (or a printout) gave it.
        {FiveDayAverage, false, {Colour::Lime, Colour::Red, Colour::Keep}},
        // A press never colours the STF value; a printout's refresh makes a value under
        // 0.0001 black (invisible on the black panel) and one above it yellow.
        {FiveDayStf, true, {Colour::Black, Colour::Yellow, Colour::Keep}},
    };

    const QStringList arguments{"C1", "C2", "C3", "C4", "C5"};
    const auto set = [&](const char* note, const QStringList& inputNames, const char* strip,
                         const char* average, const char* stf) {
        Set one{latin1(note), boxes(inputNames, QStringList(risk::kDays, QString()), arguments),
                latin1(strip),
                {{latin1(average), QStringLiteral("5 DMA"), QString()},
                 {latin1(stf), QStringLiteral("STF"), QString()}},
                {}};
        // helixor-calc shows the average's colour on a row of its own.
        one.layout.rows = {{QStringLiteral("5 DMA"), {{FiveDayAverage}}},
                           {QStringLiteral("Colour"), {{FiveDayAverage, true}}},
                           {QStringLiteral("STF"), {{FiveDayStf}}}};
        return one;
    };
    s.sets = {set("Edit4", {"MA1", "MA2", "MA3", "MA4", "MA5"}, "Button4", "MATOTAL", "Percent1"),
              set("Edit7", {"MA1b", "MA2b", "MA3b", "MA4b", "MA5b"}, "Button10", "MATOTALb", "Percent1b")};
    return s;
}

// The ratio is worked out first: a zero divisor stops the press before either label changes.
void stfRatioResults(const Values& v, Results& out)
{
    out.value(StfRatioRatio, risk::stfRatio(v[0], v[1]));
    out.value(StfRatioRange, risk::stfRange(v[0], v[1]));
}

Sheet makeStfRatio()
{
    Sheet s = heading("STF Ratio", "TabSheet7", Event::Press, inOrder(2), {Format::Ratio, Format::Money},
                      {nullptr, stfRatioResults});

    const auto set = [](const char* note, const char* high, const char* low, const char* strip,
                        const char* ratio, const char* range) {
        Set one{latin1(note),
                boxes({latin1(high), latin1(low)}, {QStringLiteral("High"), QStringLiteral("Low")},
                      {QStringLiteral("HIGH"), QStringLiteral("LOW")}),
                latin1(strip),
                {{latin1(ratio), QStringLiteral("Ratio"), QString()},
                 {latin1(range), QStringLiteral("Range"), QString()}},
                {}};
        // The range stands on the High row, the ratio on the Low row.
        one.layout.rows = {{QStringLiteral("Range"), {{StfRatioRange}}},
                           {QStringLiteral("Ratio"), {{StfRatioRatio}}}};
        return one;
    };
    s.sets = {set("Edit5", "MAD1", "MAD2", "Button6", "MD", "MDD"),
              set("Edit16", "MAD1b", "MAD2b", "Button11", "MDb", "MDDb")};
    return s;
}

// A sheet is made the first time it is asked for.
template <Sheet (*make)()>
const Sheet& once()
{
    static const Sheet sheet = make();
    return sheet;
}

} // namespace

namespace trendnames {

QString bounce(Trend trend, int column)
{
    return letter(trend) + QLatin1Char('B') + latin1(kTrendColumns[column].bounce);
}

QString cell(Trend trend, int column, int row)
{
    return letter(trend) + QLatin1Char('T') + latin1(kTrendColumns[column].cell)
           + latin1(kTrendRows[row].cell);
}

QString header(Trend trend, int column)
{
    const QString prefix = QLatin1String("Lbl") + letter(trend);
    if (column < 0)
        return prefix + QLatin1String("Retrace");
    const TrendColumn& c = kTrendColumns[column];
    return prefix + latin1(trend == Trend::Up ? c.upHeader : c.downHeader);
}

QString rowCaption(Trend trend, int row)
{
    return QLatin1String("Lbl") + letter(trend) + latin1(kTrendRows[row].label);
}

QString bounceCaption(Trend trend) { return QLatin1String("Lbl") + letter(trend) + QLatin1String("Bounce"); }

} // namespace trendnames

const Sheet& trend(Trend t)
{
    return t == Trend::Up ? once<makeTrend<Trend::Up>>() : once<makeTrend<Trend::Down>>();
}

const Sheet& gap(gap::Direction d)
{
    using gap::Direction;
    return d == Direction::Up ? once<makeGap<Direction::Up>>() : once<makeGap<Direction::Down>>();
}

const Sheet& datesByRatio() { return once<makeDatesByRatio>(); }
const Sheet& datesBySequence() { return once<makeDatesBySequence>(); }
const Sheet& scalpTable() { return once<makeScalpTable>(); }
const Sheet& shareCount() { return once<makeShareCount>(); }
const Sheet& riskPlan() { return once<makeRiskPlan>(); }
const Sheet& fiveDay() { return once<makeFiveDay>(); }
const Sheet& stfRatio() { return once<makeStfRatio>(); }

std::vector<const Sheet*> all()
{
    return {&trend(Trend::Up),   &trend(Trend::Down), &gap(gap::Direction::Up),
            &gap(gap::Direction::Down), &datesByRatio(), &datesBySequence(),
            &scalpTable(),       &shareCount(),        &riskPlan(),
            &fiveDay(),          &stfRatio()};
}

} // namespace core::sheets
