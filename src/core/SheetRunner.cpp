/*
 * Takes one calculator sheet from typed entries to delivered texts and colours. The entries become
 * an array of numbers, from which the formula first reports its failed checks as a bit mask.
 * Between the two rounds of checks it pushes its values through a Writer, which formats each one
 * and passes it straight to the Delivery without buffering.
 */
#include "core/SheetRunner.h"

#include "core/DayNumber.h"
#include "core/NumberFormat.h"
#include "core/PriceText.h"

namespace core::sheets {
namespace {

// Hands the formula's values on as texts, and its outcomes on as colours.
class Writer : public Results {
public:
    Writer(const Sheet& sheet, const Formatting& formatting, Delivery& delivery, Purpose purpose)
        : sheet_(sheet), formatting_(formatting), delivery_(delivery), purpose_(purpose)
    {}

    void value(int result, double value) override
    {
        delivery_.result(result, value, formatted(sheet_.formats[static_cast<std::size_t>(result)],
                                                  value, formatting_));
    }

    void none(int result) override { delivery_.result(result, std::nullopt, QString()); }

    void outcome(int colourRule, int outcome) override
    {
        const ColourRule& rule = sheet_.colours[static_cast<std::size_t>(colourRule)];
        if (rule.printOnly && purpose_ != Purpose::Print)
            return;
        // The outcome indexes the rule's three colours: for the five-day average, Side::Level is
        // 2, which holds Keep, so no colour is delivered.
        const Colour colour = rule.byOutcome[static_cast<std::size_t>(outcome)];
        if (colour != Colour::Keep)
            delivery_.colour(rule.result, colour);
    }

private:
    const Sheet& sheet_;
    const Formatting& formatting_;
    Delivery& delivery_;
    Purpose purpose_;
};

void handleFailed(const Check& check, Delivery& delivery)
{
    // Comes before the emptying because it returns only once the dialog is closed; until then the
    // old contents stay visible behind it.
    delivery.failed(check);
    for (int input : check.emptiedInputs)
        delivery.emptyInput(input);
    for (int result : check.emptiedResults)
        delivery.emptyResult(result);
}

} // namespace

QString formatted(Format format, double value, const Formatting& formatting)
{
    switch (format) {
    case Format::Price: return price(value, formatting.priceDecimals, formatting.decimalPoint);
    case Format::Money: return money(value, formatting.decimalPoint);
    case Format::Ratio: return ratio(value, formatting.decimalPoint);
    case Format::Whole: return whole(value, formatting.decimalPoint);
    case Format::Date: return dateText(value, formatting.locale);
    }
    return QString();
}

Outcome run(const Sheet& sheet, const std::vector<Entry>& entries, const Formatting& formatting,
            Delivery& delivery, Purpose purpose)
{
    Values values{};
    // The order decides which bad text faults first, not where a number lands: the Scalp table's
    // 0, 2, 1 converts the third box second, yet stores it in values[2].
    for (int input : sheet.conversionOrder) {
        const Entry& entry = entries[static_cast<std::size_t>(input)];
        values[static_cast<std::size_t>(input)] =
            sheet.kind == Kind::Price ? priceText(entry.text, formatting.decimalPoint) : entry.day;
    }

    // Every check is made on the numbers read, whatever an earlier check emptied.
    const unsigned failed = sheet.formula.failedChecks ? sheet.formula.failedChecks(values) : 0u;
    const auto makeChecks = [&](Check::When when) {
        for (std::size_t k = 0; k < sheet.checks.size(); ++k) {
            const Check& check = sheet.checks[k];
            // Bit k belongs to checks[k]: a mask of 3 from the upward gap sheet shows two dialogs,
            // since neither check stops the run.
            if (check.when != when || !(failed & (1u << k)))
                continue;
            handleFailed(check, delivery);
            if (check.stops)
                return false;
        }
        return true;
    };

    if (!makeChecks(Check::When::BeforeResults))
        return Outcome::Stopped;
    Writer writer(sheet, formatting, delivery, purpose);
    sheet.formula.results(values, writer);
    return makeChecks(Check::When::AfterResults) ? Outcome::Completed : Outcome::Stopped;
}

} // namespace core::sheets
