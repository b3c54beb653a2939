#pragma once

#include "core/SheetRunner.h"

#include <QLabel>
#include <QLineEdit>
#include <QStringList>
#include <optional>
#include <functional>
#include <vector>

namespace toolkit {

class Page;

// One set of a calculator's sheet as controls of its page: the note box, the boxes or pickers it
// reads and the labels it writes, found by the names the sheet gives them, and the run that reads,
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

    // Finds the set's controls, once: the page calls it as soon as it has made them, and a
    // control the sheet names that the page lacks, or of another kind than the sheet reads
    // (a price box, a date picker, a label), stops the program there, naming it.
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
