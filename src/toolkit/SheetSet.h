#pragma once

#include "core/SheetRunner.h"

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QStringList>
#include <optional>
#include <functional>
#include <type_traits>
#include <vector>

namespace toolkit {

class Page;

// One set of a calculator's sheet as controls of its page: the note box, the boxes or pickers it
// reads and the labels it writes, handed to it by the page as the page makes them, and the run that reads,
// checks, computes and writes in the sheet's order. A failed check shows its dialog through
// the page's window and then empties what the sheet says; a fault (core::CalcError) ends the
// run, and what was written before it stands.
class SheetSet final : private core::sheets::Delivery {
public:
    SheetSet(Page& page, const core::sheets::Sheet& sheet, int set);
    // The page holds on to it: a set is made in its place and stays there.
    SheetSet(const SheetSet&) = delete;
    SheetSet& operator=(const SheetSet&) = delete;

    const core::sheets::Sheet& sheet() const { return sheet_; }
    // The set's names and captions.
    const core::sheets::Set& names() const;

    int index() const { return set_; }

    // The page hands over each control the sheet names as it makes it, in any order: the note
    // box; each input by its place in the typed order, a price box or, for a sheet of dates, a
    // date picker; the control that runs the set, unless that is one of its inputs; each label
    // by its place in the writing order. Each call returns the control it was handed. The set
    // keeps the controls themselves and never looks one up by name: a control renamed later
    // stays the set's. A control whose name is not the one the sheet gives its place, an input
    // of the other kind, or a place handed twice stops the program there, naming it.
    template <typename Box>
    Box* bindNote(Box* box)
    {
        static_assert(std::is_base_of_v<QLineEdit, Box>, "a note box is a line edit");
        takeNote(box);
        return box;
    }
    template <typename Box>
    Box* bindInput(int index, Box* box)
    {
        static_assert(std::is_base_of_v<QLineEdit, Box> || std::is_base_of_v<QDateEdit, Box>,
                      "an input is a price box or a date picker");
        takeInput(index, box, std::is_base_of_v<QDateEdit, Box>);
        return box;
    }
    template <typename Control>
    Control* bindTrigger(Control* control)
    {
        takeTrigger(control);
        return control;
    }
    template <typename Label>
    Label* bindResult(int index, Label* label)
    {
        static_assert(std::is_base_of_v<QLabel, Label>, "a result is written into a label");
        takeResult(index, label);
        return label;
    }
    // The page has handed over all of the set's controls, once: a place still empty stops the
    // program, naming the control the sheet wants there. (Page::ensureBuilt stops a page that
    // made its controls without ending its sets' hand-over.)
    void bind();
    bool isBound() const { return bound_; }
    // The note box for the stock symbol; null for a set without one.
    QLineEdit* note() const { return note_; }
    QWidget* input(int index) const { return inputs_[static_cast<std::size_t>(index)]; }
    // A price box of the set; null for a set of date pickers.
    QLineEdit* box(int index) const { return qobject_cast<QLineEdit*>(input(index)); }
    QLabel* label(int index) const { return labels_[static_cast<std::size_t>(index)]; }
    const std::vector<QLabel*>& labels() const { return labels_; }
    // The value a result's label shows, as the set last wrote it; nothing while it shows
    // blanks or has not been computed.
    std::optional<double> value(int index) const { return values_[static_cast<std::size_t>(index)]; }

    // How a text reaches its label: toolkit::writeResult unless the page writes otherwise.
    void setWriter(std::function<void(QLabel*, const QString&)> write) { write_ = std::move(write); }

    // The boxes now hold prices of a history quoted to this many decimals: as long as they hold
    // them, the set writes its levels as that history's ("as the prices"), whichever history
    // is opened later. Typing other prices ends it.
    void filledFromHistory(int quotedDecimals);

    // Runs the set on what its inputs hold now.
    void run(core::sheets::Purpose purpose = core::sheets::Purpose::Press);
    // Writes the price levels shown again at the decimals the page's window asks for now, from
    // the values they stand for (not from their rounded texts), as the last run typed them.
    void rewritePrices();
    // Whether the last run wrote all its results: no check stopped it and no fault ended it.
    bool lastRunCompleted() const { return lastRunCompleted_; }

private:
    [[noreturn]] void stop(const QString& why) const;
    void takeNote(QLineEdit* box);
    void takeInput(int index, QWidget* input, bool picker);
    void takeTrigger(QWidget* control);
    void takeResult(int index, QLabel* label);
    // Stops the program unless the control handed for `what` carries the name the sheet wants.
    void checkName(const QWidget* control, const QString& wanted, const char* what) const;
    std::optional<int> filledQuoting() const;
    void result(int index, std::optional<double> value, const QString& text) override;
    void colour(int index, core::sheets::Colour colour) override;
    void failed(const core::sheets::Check& check) override;
    void emptyInput(int index) override;
    void emptyResult(int index) override;

    Page& page_;
    const core::sheets::Sheet& sheet_;
    int set_;
    bool bound_ = false;
    bool lastRunCompleted_ = false;
    QLineEdit* note_ = nullptr;
    QWidget* trigger_ = nullptr;
    std::vector<QWidget*> inputs_;
    std::vector<QLabel*> labels_;
    std::vector<QString> blanks_; // what each label shows before its first result
    std::vector<std::optional<double>> values_;
    int typedDecimals_ = 0; // the most decimals typed into the boxes the last run read
    struct Filled {
        QStringList texts; // what the boxes held when filled
        int quotedDecimals;
    };
    std::optional<Filled> filled_; // while the boxes hold a history's prices
    std::function<void(QLabel*, const QString&)> write_;
};

} // namespace toolkit
