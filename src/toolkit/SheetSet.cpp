#include "toolkit/SheetSet.h"

#include "core/DayNumber.h"
#include "toolkit/Caption.h"
#include "toolkit/Page.h"
#include "toolkit/Palette.h"

#include <QDateEdit>

namespace toolkit {
namespace {

QColor paletteColour(core::sheets::Colour colour)
{
    switch (colour) {
    case core::sheets::Colour::Black: return colour::black;
    case core::sheets::Colour::Lime: return colour::lime;
    case core::sheets::Colour::Red: return colour::red;
    case core::sheets::Colour::Yellow: return colour::yellow;
    case core::sheets::Colour::Keep: break;
    }
    return QColor();
}

} // namespace

SheetSet::SheetSet(Page& page, const core::sheets::Sheet& sheet, int set)
    : page_(page), sheet_(sheet), set_(set), write_(&writeResult)
{
    page_.addSheetSet(*this);
}

const core::sheets::Set& SheetSet::names() const
{
    return sheet_.sets[static_cast<std::size_t>(set_)];
}

void SheetSet::bind()
{
    if (bound_)
        qFatal("%s: the controls of \"%s\", set %d, were found once already",
               qPrintable(page_.objectName()), qPrintable(sheet_.title), set_ + 1);
    bound_ = true;
    const core::sheets::Set& set = names();
    note_ = set.note.isEmpty() ? nullptr : control<QLineEdit>(&page_, set.note);
    // Each run reads a box's text or a picker's date: an input of the other kind is a fault.
    inputs_.clear();
    for (const core::sheets::Box& box : set.inputs) {
        if (sheet_.kind == core::sheets::Kind::Date)
            inputs_.push_back(control<QDateEdit>(&page_, box.name));
        else
            inputs_.push_back(control<QLineEdit>(&page_, box.name));
    }
    control<QWidget>(&page_, set.trigger);
    labels_.clear();
    blanks_.clear();
    for (const core::sheets::Label& result : set.results) {
        QLabel* label = control<QLabel>(&page_, result.name);
        labels_.push_back(label);
        blanks_.push_back(label->text());
    }
    values_.assign(labels_.size(), std::nullopt);
}

void SheetSet::run(core::sheets::Purpose purpose)
{
    // All inputs are read first, then converted in the sheet's order.
    std::vector<core::sheets::Entry> entries;
    entries.reserve(inputs_.size());
    for (QWidget* input : inputs_) {
        if (auto* picker = qobject_cast<QDateEdit*>(input))
            entries.emplace_back(core::dayNumber(picker->date()));
        else
            entries.emplace_back(static_cast<QLineEdit*>(input)->text());
    }
    // The regional settings are read for each press.
    core::sheets::Formatting formatting{QLocale()};
    if (sheet_.kind == core::sheets::Kind::Price) {
        QStringList typed;
        for (const core::sheets::Entry& entry : entries)
            typed << entry.text;
        typedDecimals_ = core::decimals::mostTyped(typed, formatting.decimalPoint);
        if (filled_ && filled_->texts != typed)
            filled_.reset();
        formatting.priceDecimals = page_.host().priceDecimals(typedDecimals_, filledQuoting());
    }
    // The page announces the end of the run, also when a fault ends it.
    struct Announce {
        Page& page;
        ~Announce() { emit page.computed(); }
    } announce{page_};
    lastRunCompleted_ = false;
    lastRunCompleted_ = core::sheets::run(sheet_, entries, formatting, *this, purpose)
                        == core::sheets::Outcome::Completed;
}

void SheetSet::filledFromHistory(int quotedDecimals)
{
    QStringList texts;
    for (QWidget* input : inputs_)
        if (const auto* box = qobject_cast<QLineEdit*>(input))
            texts << box->text();
    filled_ = Filled{texts, quotedDecimals};
}

std::optional<int> SheetSet::filledQuoting() const
{
    return filled_ ? std::optional<int>(filled_->quotedDecimals) : std::nullopt;
}

void SheetSet::rewritePrices()
{
    core::sheets::Formatting formatting{QLocale()};
    formatting.priceDecimals = page_.host().priceDecimals(typedDecimals_, filledQuoting());
    for (std::size_t i = 0; i < labels_.size(); ++i)
        if (values_[i] && sheet_.formats[i] == core::sheets::Format::Price)
            write_(labels_[i], core::sheets::formatted(core::sheets::Format::Price, *values_[i], formatting));
}

void SheetSet::result(int index, std::optional<double> value, const QString& text)
{
    // A result without a value this time shows the blanks it started with.
    const auto i = static_cast<std::size_t>(index);
    write_(labels_[i], value ? text : blanks_[i]);
    values_[i] = value;
}

void SheetSet::colour(int index, core::sheets::Colour colour)
{
    // A value's colour is the label's font colour; its screen colour stays the design's.
    setFontColour(label(index), paletteColour(colour));
}

void SheetSet::failed(const core::sheets::Check& check)
{
    page_.host().showOrderDialog(check.dialog);
}

void SheetSet::emptyInput(int index)
{
    if (auto* box = qobject_cast<QLineEdit*>(input(index)))
        box->setText(QString());
}

void SheetSet::emptyResult(int index)
{
    write_(label(index), QString());
    values_[static_cast<std::size_t>(index)].reset();
}

} // namespace toolkit
