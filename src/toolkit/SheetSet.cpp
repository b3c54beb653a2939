/*
 * Ties one set of a calculator sheet to the controls of its page and runs it. The constructor
 * sizes the slots from the sheet, the take functions fill each slot once after checking the
 * control's name, and bind() ends the hand-over, so that a later run can use the slots without
 * testing for null. run() gathers the inputs, settles the decimals of a price sheet and passes
 * both to core::sheets::run, which reports back through the private Delivery functions at the end.
 * Those keep each label's text in step with the value behind it, from which rewritePrices()
 * formats again.
 */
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
    // Keep comes out as a default QColor, which is invalid rather than black.
    return QColor();
}

} // namespace

SheetSet::SheetSet(Page& page, const core::sheets::Sheet& sheet, int set)
    : page_(page), sheet_(sheet), set_(set), write_(&writeResult)
{
    const core::sheets::Set& names = this->names();
    inputs_.assign(names.inputs.size(), nullptr);
    labels_.assign(names.results.size(), nullptr);
    blanks_.resize(names.results.size());
    values_.assign(names.results.size(), std::nullopt);
    // Last, so that the page is given a set whose slots already have their sizes.
    page_.addSheetSet(*this);
}

const core::sheets::Set& SheetSet::names() const
{
    return sheet_.sets[static_cast<std::size_t>(set_)];
}

void SheetSet::stop(const QString& why) const
{
    // qFatal does not return, so callers need no return after stop(). Sets are told from 1: set_ 0
    // reads as "set 1".
    qFatal("%s: \"%s\", set %d, %s", qPrintable(page_.objectName()), qPrintable(sheet_.title),
           set_ + 1, qPrintable(why));
}

void SheetSet::checkName(const QWidget* control, const QString& wanted, const char* what) const
{
    if (bound_)
        stop(QStringLiteral("was handed %1 after its hand-over ended").arg(control->objectName()));
    if (control->objectName() != wanted)
        stop(QStringLiteral("wants %1 as its %2, not %3")
                 .arg(wanted, QLatin1String(what), control->objectName()));
}

void SheetSet::takeNote(QLineEdit* box)
{
    // Tested before the name: an unnamed box would otherwise match the empty name of a set without
    // a note.
    if (names().note.isEmpty())
        stop(QStringLiteral("has no note box, yet was handed %1").arg(box->objectName()));
    checkName(box, names().note, "note box");
    if (note_)
        stop(QStringLiteral("was handed its note box %1 twice").arg(box->objectName()));
    note_ = box;
}

void SheetSet::takeInput(int index, QWidget* input, bool picker)
{
    const core::sheets::Set& set = names();
    if (index < 0 || index >= static_cast<int>(set.inputs.size()))
        stop(QStringLiteral("has no input %1 for %2").arg(index + 1).arg(input->objectName()));
    const QString& wanted = set.inputs[static_cast<std::size_t>(index)].name;
    // Each run reads a box's text or a picker's date: an input of the other kind is a fault.
    const bool dates = sheet_.kind == core::sheets::Kind::Date;
    checkName(input, wanted, dates ? "date picker" : "price box");
    // run() casts on the strength of this check: on a price sheet, whatever is stored here is a
    // line edit.
    if (picker != dates)
        stop(QStringLiteral("reads %1 as a %2, not a %3")
                 .arg(wanted, QLatin1String(dates ? "date picker" : "price box"),
                      QLatin1String(picker ? "date picker" : "price box")));
    // A reference to the slot itself, so that the assignment below fills the vector.
    QWidget*& place = inputs_[static_cast<std::size_t>(index)];
    if (place)
        stop(QStringLiteral("was handed its input %1 twice").arg(wanted));
    place = input;
}

void SheetSet::takeTrigger(QWidget* control)
{
    checkName(control, names().trigger, "trigger");
    if (trigger_)
        stop(QStringLiteral("was handed its trigger %1 twice").arg(control->objectName()));
    trigger_ = control;
}

void SheetSet::takeResult(int index, QLabel* label)
{
    const core::sheets::Set& set = names();
    if (index < 0 || index >= static_cast<int>(set.results.size()))
        stop(QStringLiteral("has no result %1 for %2").arg(index + 1).arg(label->objectName()));
    const QString& wanted = set.results[static_cast<std::size_t>(index)].name;
    checkName(label, wanted, "label");
    const auto i = static_cast<std::size_t>(index);
    if (labels_[i])
        stop(QStringLiteral("was handed its label %1 twice").arg(wanted));
    labels_[i] = label;
    // The label's text at this moment is what result() puts back when there is no value, so the
    // page must give the label its starting text before handing it over.
    blanks_[i] = label->text();
}

void SheetSet::bind()
{
    if (bound_)
        stop(QStringLiteral("ended the hand-over of its controls once already"));
    const core::sheets::Set& set = names();
    const auto missing = [this](const QString& name) {
        stop(QStringLiteral("was not handed its control %1").arg(name));
    };
    if (!set.note.isEmpty() && !note_)
        missing(set.note);
    bool triggerIsInput = false;
    for (std::size_t i = 0; i < inputs_.size(); ++i) {
        if (!inputs_[i])
            missing(set.inputs[i].name);
        // A set may be run by one of its own inputs. Then the sheet gives both the same name, and
        // trigger_ may stay null.
        triggerIsInput = triggerIsInput || set.inputs[i].name == set.trigger;
    }
    if (!triggerIsInput && !trigger_)
        missing(set.trigger);
    for (std::size_t i = 0; i < labels_.size(); ++i)
        if (!labels_[i])
            missing(set.results[i].name);
    bound_ = true;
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
        // Kept after the run, because rewritePrices() formats the same values again and needs the
        // count that belongs to them.
        typedDecimals_ = core::decimals::mostTyped(typed, formatting.decimalPoint);
        // The comparison is of texts, not numbers: "10.5" retyped as "10.50" already ends the
        // history's quoting. It comes before the decimals are asked for, so this run no longer
        // uses the old quoting, and typing the former prices again does not bring it back.
        if (filled_ && filled_->texts != typed)
            filled_.reset();
        formatting.priceDecimals = page_.host().priceDecimals(typedDecimals_, filledQuoting());
    }
    // The page announces the end of the run, also when a fault ends it.
    struct Announce {
        // The destructor runs after lastRunCompleted_ is assigned below, so a directly connected
        // slot that asks for it gets the outcome of this run.
        Page& page;
        ~Announce() { emit page.computed(); }
    } announce{page_};
    // Cleared first, because a fault thrown by the run skips the assignment, and the true of an
    // earlier run would stay.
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
    // A snapshot of the boxes as they are now: call this after the history's prices are written
    // into them, or the next run finds other texts and drops it.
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
    // Labels without a value are passed over, so starting blanks and emptied results stay as they
    // are.
    for (std::size_t i = 0; i < labels_.size(); ++i)
        if (values_[i] && sheet_.formats[i] == core::sheets::Format::Price)
            write_(labels_[i], core::sheets::formatted(core::sheets::Format::Price, *values_[i], formatting));
}

void SheetSet::result(int index, std::optional<double> value, const QString& text)
{
    // A result without a value this time shows the blanks it started with.
    const auto i = static_cast<std::size_t>(index);
    write_(labels_[i], value ? text : blanks_[i]);
    // An absent value clears the slot too, or rewritePrices() would write the former number over
    // the blanks.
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
    // Only price boxes are emptied; for a date picker the cast gives null and its date stays.
    if (auto* box = qobject_cast<QLineEdit*>(input(index)))
        box->setText(QString());
}

void SheetSet::emptyResult(int index)
{
    // Unlike result() without a value, this leaves the label empty instead of showing its starting
    // blanks.
    write_(label(index), QString());
    values_[static_cast<std::size_t>(index)].reset();
}

} // namespace toolkit
