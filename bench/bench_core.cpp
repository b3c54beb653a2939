// Every calculator of the core as a press runs it: the input texts converted, the formulas,
// and every result written as its label text. Beside each one, in the same run, its floor:
// formatting the same values and converting the same texts, with nothing else.
#include "Summary.h"

#include "core/DayNumber.h"
#include "core/Gap.h"
#include "core/NumberFormat.h"
#include "core/PivotDates.h"
#include "core/PriceText.h"
#include "core/Projection.h"
#include "core/Risk.h"
#include "core/Scalp.h"

#include <QDate>
#include <QLocale>
#include <QString>
#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

namespace {

// Both the press writer and the floor's loop switch on this value to choose a core formatter. The
// two switches have to stay in step, or the floor would format other text than the press and the
// ratio would lose its meaning.
enum class Format { Money, Ratio, Whole, Date };

// Where a calculator's results go. The press writer turns each value into its text as a page
// does; the recorder keeps the values so that the floor can format exactly the same ones.
struct Output {
    virtual ~Output() = default;
    // The slot indexes the text vector without a bounds check, so a press must keep it between 0
    // and its calculator's label count minus one.
    virtual void write(int slot, Format format, double value) = 0;
    // For a result that has no value; the risk column calls it when the plan hands over an empty
    // optional.
    virtual void blank(int slot) = 0;
};

struct TextWriter : Output {
    explicit TextWriter(std::vector<QString>& texts) : texts(texts) {}
    void write(int slot, Format format, double value) override
    {
        switch (format) {
        case Format::Money: texts[slot] = core::money(value, sep); break;
        case Format::Ratio: texts[slot] = core::ratio(value, sep); break;
        case Format::Whole: texts[slot] = core::whole(value, sep); break;
        case Format::Date: texts[slot] = core::dateText(value, locale); break;
        }
    }
    void blank(int slot) override { texts[slot] = QStringLiteral("          "); }

    // A reference to the benchmark's own vector, which must outlive the writer: the vector is kept
    // across iterations while a new writer is made for each.
    std::vector<QString>& texts;
    // Read once per press, as every page reads the regional settings.
    const QLocale locale;
    // Must stay declared after the locale, since members are initialised in declaration order and
    // this one reads it.
    const QString sep = locale.decimalPoint();
};

// Keeps writes in call order, repeats included, so a slot written twice is also formatted twice by
// the floor.
struct Recorder : Output {
    struct Written {
        int slot;
        Format format;
        double value;
    };
    void write(int slot, Format format, double value) override
    {
        written.push_back({slot, format, value});
    }
    // A blank involves no number formatting, so there is nothing for the floor to replay.
    void blank(int) override {}
    std::vector<Written> written;
};

// One calculator: its input texts (or pivot dates), the number of labels it writes, and its
// press, which reads the texts, computes and writes every result into the output.
struct Calculator {
    const char* name;
    std::vector<QString> texts;
    // Sizes the text vector, so it must be greater than the highest slot the press writes.
    int labels;
    // Run once into a recorder at registration, then once per iteration into a text writer. It
    // must give the same values each time, or the floor would replay numbers the press no longer
    // produces.
    std::function<void(const std::vector<QString>& texts, Output& out)> press;
};

double price(const QString& text, const QString& sep) { return core::priceText(text, sep); }

// Reads the default locale on each call, so main has to set that default before the first
// calculator is registered.
QString separator() { return QLocale().decimalPoint(); }

// Expects the low price first for both directions; the direction is passed on separately.
void trend(core::projection::Trend t, const std::vector<QString>& in, Output& out)
{
    namespace p = core::projection;
    const QString sep = separator();
    const double low = price(in[0], sep);
    const double high = price(in[1], sep);
    const p::Move move = p::makeMove(t, low, high);
    // The recording run at registration gets here first, so badly ordered sample prices end the
    // program before anything is timed.
    if (!p::inOrder(move))
        throw std::logic_error("benchmark prices out of order");
    p::project(t, move, [&](int index, double value) { out.write(index, Format::Money, value); });
}

void gapSet(core::gap::Direction d, const std::vector<QString>& in, Output& out)
{
    namespace g = core::gap;
    const QString sep = separator();
    const double reversal = price(in[0], sep);
    const double middle = price(in[1], sep);
    const double bottom = price(in[2], sep);
    // The last two prices change places for a downward gap. The Down set 30.50, 20.25, 18.10 is
    // passed as 30.50, 18.10, 20.25, while the Up set 10.25, 15.40, 17.05 goes in as it stands.
    const g::Gap gap = d == g::Direction::Up ? g::makeGap(d, reversal, middle, bottom)
                                             : g::makeGap(d, reversal, bottom, middle);
    for (const bool failed : g::failedChecks(d, gap))
        if (failed)
            throw std::logic_error("benchmark prices out of order");
    g::project(d, gap, [&](g::Result which, double value) {
        out.write(static_cast<int>(which), Format::Money, value);
    });
}

// The pickers' dates, as the Dates page reads them.
const QDate kPivot1(2023, 10, 2);
const QDate kPivot2(2024, 1, 31);
const QDate kSequencePivot(2024, 3, 15);

// Takes no texts: the dates are constants, so its floor has formats but no parses. Turning the
// dates into day numbers is part of the timed press.
void ratioDates(const std::vector<QString>&, Output& out)
{
    namespace pd = core::pivotdates;
    const pd::Pivots pivots =
        pd::makePivots(core::dayNumber(kPivot1), core::dayNumber(kPivot2));
    pd::projectByRatio(pivots, [&](int row, double day) { out.write(row, Format::Date, day); });
}

void sequenceDates(const std::vector<QString>&, Output& out)
{
    namespace pd = core::pivotdates;
    pd::projectBySequence(core::dayNumber(kSequencePivot),
                          [&](int column, double day) { out.write(column, Format::Date, day); });
}

// Text order is shares, round trips, cost, as in 1000, 3, 9.99.
void scalpTable(const std::vector<QString>& in, Output& out)
{
    const QString sep = separator();
    const double shares = price(in[0], sep);
    const double roundTrips = price(in[1], sep);
    const double cost = price(in[2], sep);
    core::scalp::table(shares, roundTrips, cost,
                       [&](int step, double value) { out.write(step, Format::Whole, value); });
}

void shareCount(const std::vector<QString>& in, Output& out)
{
    const QString sep = separator();
    const double capital = price(in[0], sep);
    const double margin = price(in[1], sep);
    const double third = price(in[2], sep);
    out.write(0, Format::Money, core::scalp::shareCount(capital, margin, third));
}

// Text order is price, target, stop, shares, cost. The target comes before the stop, and nothing
// here checks that the texts follow this order.
void riskColumn(const std::vector<QString>& in, Output& out)
{
    namespace r = core::risk;
    const QString sep = separator();
    r::Plan plan;
    plan.price = price(in[0], sep);
    plan.target = price(in[1], sep);
    plan.stop = price(in[2], sep);
    plan.shares = price(in[3], sep);
    plan.cost = price(in[4], sep);
    r::plan(plan, [&](r::PlanResult which, std::optional<double> value) {
        if (value)
            out.write(static_cast<int>(which), Format::Money, *value);
        else
            out.blank(static_cast<int>(which));
    });
}

void fiveDay(const std::vector<QString>& in, Output& out)
{
    namespace r = core::risk;
    const QString sep = separator();
    r::Closes closes{};
    // Reads one text per day with no size check, so the input list needs at least kDays entries.
    for (int d = 0; d < r::kDays; ++d)
        closes[d] = price(in[d], sep);
    // The STF value is written twice, once the "below" case is known and again at the end.
    r::fiveDay(
        closes, [&](double average, r::Side) { out.write(0, Format::Money, average); },
        [&](double stf, r::StfWrite) { out.write(1, Format::Ratio, stf); });
}

void stfRatio(const std::vector<QString>& in, Output& out)
{
    namespace r = core::risk;
    const QString sep = separator();
    const double high = price(in[0], sep);
    const double low = price(in[1], sep);
    // The slot decides which label gets the text, not the order of the calls: the ratio goes to
    // slot 1 although it is written first.
    out.write(1, Format::Ratio, r::stfRatio(high, low));
    out.write(0, Format::Money, r::stfRange(high, low));
}

// Names must differ from one another, because the summary looks medians up by benchmark name and
// two equal names would share one entry.
std::vector<Calculator> calculators()
{
    using core::gap::Direction;
    using core::projection::Trend;
    // Turns the literals into QStrings once, ahead of the benchmarks, so that this conversion is
    // not timed.
    const auto q = [](std::initializer_list<const char*> list) {
        std::vector<QString> texts;
        for (const char* t : list)
            texts.push_back(QString::fromLatin1(t));
        return texts;
    };
    return {
        {"UpTrend", q({"23.45", "31.80"}), core::projection::kResults,
         [](const auto& in, Output& out) { trend(Trend::Up, in, out); }},
        {"DownTrend", q({"23.45", "31.80"}), core::projection::kResults,
         [](const auto& in, Output& out) { trend(Trend::Down, in, out); }},
        {"50%Up set", q({"10.25", "15.40", "17.05"}), core::gap::kResults,
         [](const auto& in, Output& out) { gapSet(Direction::Up, in, out); }},
        {"50%Down set", q({"30.50", "20.25", "18.10"}), core::gap::kResults,
         [](const auto& in, Output& out) { gapSet(Direction::Down, in, out); }},
        {"Dates by ratio", {}, core::pivotdates::kRatioRows, ratioDates},
        {"Dates by sequence", {}, core::pivotdates::kDayCounts, sequenceDates},
        {"Scalp table", q({"1000", "3", "9.99"}), core::scalp::kSteps, scalpTable},
        {"Share count", q({"10000", "2", "25.40"}), 1, shareCount},
        {"Risk column", q({"25.40", "26.65", "24.90", "300", "9.99"}),
         core::risk::kPlanResults, riskColumn},
        {"Five-day", q({"25.1", "25.3", "24.9", "25.6", "26.2"}), 2, fiveDay},
        {"STF ratio", q({"26.4", "24.9"}), 2, stfRatio},
    };
}

void registerCalculator(const Calculator& calc)
{
    // The values the press formats, for the floor to format the same ones.
    Recorder recorder;
    // An untimed run that captures the values.
    calc.press(calc.texts, recorder);
    const std::vector<Recorder::Written> written = recorder.written;

    const std::string name = std::string("core ") + calc.name;
    const std::string floorName = name + " floor";

    // The calculator is captured by value: the list it comes from is gone once main's loop ends,
    // before the benchmarks run.
    benchmark::RegisterBenchmark(name.c_str(), [calc](benchmark::State& state) {
        std::vector<QString> texts(calc.labels);
        for (auto _ : state) {
            // Built inside the loop on purpose, so that reading the regional settings counts as
            // part of the press.
            TextWriter out(texts);
            calc.press(calc.texts, out);
            // Nothing reads the texts afterwards; these two calls keep the compiler from dropping
            // the work that produced them.
            benchmark::DoNotOptimize(texts.data());
            benchmark::ClobberMemory();
        }
        state.counters["texts"] = static_cast<double>(calc.labels);
    });

    benchmark::RegisterBenchmark(floorName.c_str(), [calc, written](benchmark::State& state) {
        std::vector<QString> texts(calc.labels);
        std::vector<double> parsed(calc.texts.size());
        // Read once outside the loop, unlike in the press, so the cost of the locale shows up as
        // press overhead and not in the floor.
        const QLocale locale;
        const QString sep = locale.decimalPoint();
        for (auto _ : state) {
            for (const Recorder::Written& w : written) {
                switch (w.format) {
                case Format::Money: texts[w.slot] = core::money(w.value, sep); break;
                case Format::Ratio: texts[w.slot] = core::ratio(w.value, sep); break;
                case Format::Whole: texts[w.slot] = core::whole(w.value, sep); break;
                case Format::Date: texts[w.slot] = core::dateText(w.value, locale); break;
                }
            }
            // Parsing comes after formatting here, the reverse of a press. Only the sum of the two
            // matters, as no value passes between them.
            for (size_t i = 0; i < calc.texts.size(); ++i)
                parsed[i] = core::priceText(calc.texts[i], sep);
            benchmark::DoNotOptimize(texts.data());
            benchmark::DoNotOptimize(parsed.data());
            benchmark::ClobberMemory();
        }
        // Counts recorded writes, not labels: a slot written twice raises it above the label
        // count, and a blank lowers it.
        state.counters["formats"] = static_cast<double>(written.size());
        state.counters["parses"] = static_cast<double>(calc.texts.size());
    });

    bench::Row row;
    row.group = "core";
    row.measured = name;
    row.floor = floorName;
    // The press may take at most one and a half times its floor: with a floor of 1000 ns, 1500 ns
    // still meets the goal and 1501 ns misses it. No absolute limit is set.
    row.goalRatio = 1.5;
    // For the STF ratio, with two writes and two input texts, this reads "2 formats + 2 parses".
    row.note = std::to_string(written.size()) + " formats + " + std::to_string(calc.texts.size())
               + " parses";
    bench::addRow(row);
}

} // namespace

int main(int argc, char** argv)
{
    // A trader's regional settings: decimal point, month/day/year dates.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // Rows are printed in the order they are registered here.
    for (const Calculator& calc : calculators())
        registerCalculator(calc);
    return bench::runBenchmarks(argc, argv);
}
