#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <vector>

// A calculator's sheet: what it reads and in which order, what each of its order checks does,
// what it writes in which format and colour, and how its results stand in rows. The pages,
// helixor-calc, Copy Page and the tests are views of one sheet; none of them spells a caption,
// a dialog line or an order of conversions of its own.
namespace core::sheets {

// How a result becomes a label's text: a price level of the projection and gap pages, at the
// decimals the trader chose (two unless chosen otherwise, then as money); every other price
// and money amount; the STF values and ratios; the Scalp table's whole amounts; a date in the
// locale's short format.
enum class Format { Price, Money, Ratio, Whole, Date };

// What an input holds: a price typed into a box, or the day a picker shows.
enum class Kind { Price, Date };

// What runs the calculator: ENTER in its last box or picker, a press of its calculation strip,
// or a change of its picker's date. The handler the event runs is named after the control and
// the event: UInputHighKeyPress, Button3Click, DateTimePicker1Change.
enum class Event { Enter, Press, Change };

// The three order-check dialogs.
enum class Dialog { OKRight, Oops2, Oops3 };

// A colour a result takes at run time; Keep leaves the one it has.
enum class Colour { Keep, Black, Lime, Red, Yellow };

// "lime", "red", "yellow", "black"; Keep is "unchanged".
QString colourName(Colour colour);

// An order-check dialog's text: a heading, then sentences, each on one or more lines.
struct DialogText {
    const char* className;              // "TOKRightDlg"
    QString heading;                    // "OOPS"
    std::vector<QStringList> sentences; // each as the lines the panel breaks it into

    // The panel's lines, top to bottom: the heading, then every sentence's lines.
    QStringList lines() const;
    // The whole text on one line: "OOPS The High must be Greater Then the Low".
    QString message() const;
};
const DialogText& dialogText(Dialog dialog);

// An order check and what a failed one does. The check is made on the numbers read, before
// the results are written or after them; a failed check shows its dialog, and once the dialog
// is closed empties the inputs, then the results, it names, in the order given.
struct Check {
    enum class When { BeforeResults, AfterResults };
    Dialog dialog;
    When when;
    bool stops;                      // the run ends with the dialog: no result is written
    std::vector<int> emptiedInputs;  // by input index
    std::vector<int> emptiedResults; // by result index
};

// A colour that follows a three-way outcome of the formula: the five-day average by where the
// last price stands against it, the STF value on a printout by whether it would show at all.
struct ColourRule {
    int result;
    bool printOnly;                   // only the printout's refresh applies it
    std::array<Colour, 3> byOutcome;  // indexed by the outcome the formula reports
};

// One cell of a printed row: a result's text, or the name of the colour it took.
struct Cell {
    int result;
    bool colour = false;
};

struct Row {
    QString caption;
    std::vector<Cell> cells;
};

// How the results stand in rows: what helixor-calc prints and Copy Page copies.
struct Layout {
    QStringList header; // the corner caption and the column captions; empty: no header row
    std::vector<Row> rows;
};

// An input box or date picker of one set.
struct Box {
    QString name;     // as the window names it: "UInputLow"
    QString caption;  // the caption the page gives it: "LOW"; empty where it has none
    QString argument; // helixor-calc's name for it: "LOW"
};

// A result label of one set.
struct Label {
    QString name;    // "UB24", "Lbl50UGapHigh"
    QString caption; // how rows and captions name the result: "Gap High"; empty in a grid
    QString shown;   // the caption label's text where the page spells it otherwise; else empty

    const QString& shownCaption() const { return shown.isEmpty() ? caption : shown; }
};

// One copy of a calculator on its page: twin sets differ only in this.
struct Set {
    QString note;             // the note box for the stock symbol; empty: none
    std::vector<Box> inputs;  // in the order they are typed (the tab order)
    QString trigger;          // the control whose event runs the calculator
    std::vector<Label> results; // in the order they are written
    Layout layout;
};

constexpr int kMostInputs = 5;
using Values = std::array<double, kMostInputs>;

// What a formula hands on, in the order it stores it.
class Results {
public:
    virtual ~Results() = default;
    virtual void value(int result, double value) = 0;
    // A result that has no value this time: its label shows blanks.
    virtual void none(int result) = 0;
    // The outcome that decides the colour of a colour rule's result.
    virtual void outcome(int colourRule, int outcome) = 0;
};

// A sheet's arithmetic on the converted inputs (in typed order). Either part may fault.
struct Formula {
    // Which checks fail, bit k for the sheet's check k; null for a sheet without checks.
    unsigned (*failedChecks)(const Values& values);
    void (*results)(const Values& values, Results& out);
};

struct Sheet {
    QString title;                       // as the page heads it: "UpTrend", "5 Day MA"
    QString page;                        // the name of the page it lies on: "TabSheet1"
    Kind kind = Kind::Price;             // of every input
    Event event = Event::Enter;
    std::vector<int> conversionOrder;    // input indices, in the order they are converted
    std::vector<Format> formats;         // of each result, in writing order
    std::vector<Check> checks;           // in the order they are made
    std::vector<ColourRule> colours;
    Formula formula;
    std::vector<Set> sets;               // one, or a page's twin sets

    int inputCount() const { return static_cast<int>(conversionOrder.size()); }
    int resultCount() const { return static_cast<int>(formats.size()); }
    // The handler the set's trigger runs: "UInputHighKeyPress", "Button3Click".
    QString handlerName(int set) const;
};

// The caption of the note boxes.
extern const char* const kNoteCaption; // "Symbol"

// The layout's rows as texts: the header when there is one, then each row's caption and its
// cells, cellText(cell) giving a cell's text.
template <typename CellText>
std::vector<QStringList> textRows(const Layout& layout, CellText&& cellText)
{
    std::vector<QStringList> rows;
    rows.reserve(layout.rows.size() + 1);
    if (!layout.header.isEmpty())
        rows.push_back(layout.header);
    for (const Row& row : layout.rows) {
        QStringList line;
        line.reserve(static_cast<qsizetype>(row.cells.size()) + 1);
        line << row.caption;
        for (const Cell& cell : row.cells)
            line << cellText(cell);
        rows.push_back(std::move(line));
    }
    return rows;
}

// A set for the clipboard: beside its rows, a column of the inputs in the order they are typed
// (the note box first), each as its caption and its text; tab-separated, one line per row.
QString copyText(const Set& set, const QString& noteText, const QStringList& inputTexts,
                 const std::vector<QStringList>& rows);

} // namespace core::sheets
