#pragma once

#include "toolkit/BevelPanel.h"
#include "toolkit/Caption.h"
#include "toolkit/PriceEdit.h"
#include "toolkit/NoteBox.h"
#include "toolkit/Palette.h"
#include "toolkit/CalcStrip.h"
#include "toolkit/DatePicker.h"
#include "toolkit/DesignScale.h"
#include "core/PriceDecimals.h"
#include "core/PriceText.h"
#include "core/Sheet.h"

#include <QFrame>
#include <QLabel>
#include <QPixmap>
#include <array>
#include <optional>
#include <vector>

namespace toolkit {

class SheetSet;


enum class Align { Left, Right, Center };

// One row of a page's label table: name, design position, caption and font.
struct LabelDef {
    const char* name;
    int left, top;
    const char* caption;
    int font;          // character height in design pixels
    QColor ink;        // its colour on screen, from the palette
    Align align = Align::Left;
    int width = 0;     // 0: as wide as the caption
    int height = 0;    // 0: as high as the font
    Face face = Face::Sans;
    bool bold = true;
};

// One input box: name, design geometry, tab order, font and starting text.
struct InputDef {
    const char* name;
    int left, top, width, height;
    int tabOrder;
    int font;
    Face face = Face::Sans;
    const char* text = "";
    bool bold = true;
};

// The order-check dialogs a calculator may show.
using OrderDialog = core::sheets::Dialog;

// What a page needs from the window it lives in: its host.
class PageHost {
public:
    virtual ~PageHost() = default;
    virtual const DesignScale& scale() const = 0;
    // The ENTER rule: focus to the next visible, enabled tab stop after `from`, wrapping.
    virtual void selectNext(QWidget* from) = 0;
    // Shows one of the order-check dialogs modally and returns when it is closed.
    virtual void showOrderDialog(OrderDialog which) = 0;
    // The decimals a calculation writes its price levels with, given the most decimals typed
    // into its boxes and the quoting of the history whose prices fill them, if they still hold
    // those (what "as the prices" follows): the standard two unless the window's Mode ›
    // Decimals says otherwise.
    virtual int priceDecimals(int typedDecimals, std::optional<int> filledFromQuoting) const
    {
        (void)typedDecimals;
        (void)filledFromQuoting;
        return core::decimals::kStandard;
    }
};

// What the window modes have set, for every page to follow: the mode commands hand it to each
// page made so far, and a page made later takes it when it is made.
struct WindowModes {
    bool sequencePickers = false; // the pivot pickers of the date sequence table
    bool secondGapSets = true;    // the second input sets of the 50% pages
    // The separators under the bounce rows: narrow or wide, as the last width command set
    // them; unset until one has, while they keep the width their page made them with.
    std::optional<bool> wideSeparators;
};

// One page of the page control, under its tab, named as the design names it ("TabSheet1"): one
// black panel filling it, the title picture in its top-left corner, and the page's controls
// placed on the panel from design tables. (A page holds one or more calculators, each a view of
// a sheet of core::sheets: in this program a sheet is always a calculator's, never a page.)
//
// A page is made as its empty panel; its controls are made the first time it is needed
// (opened, printed from), so that start-up makes only the page it shows.
class Page : public QWidget {
    Q_OBJECT
public:
    // The panel's bevels, outer and inner.
    struct Bevels {
        Bevel outer;
        Bevel inner;
    };
    Page(PageHost& host, const QString& pageName, const char* panelName, const char* pictureName,
         Bevels bevels);
    // A panel with one bevel, the inner one: lowered (Sunken) or raised.
    Page(PageHost& host, const QString& pageName, const char* panelName, const char* pictureName,
         QFrame::Shadow innerBevel);

    // Makes the page's controls unless they exist; true when it made them now.
    bool ensureBuilt();
    bool isBuilt() const { return built_; }

    QFrame* panel() const { return panel_; }
    PageHost& host() const { return host_; }

    // The page's controls in their tab order (tab stops or not); the ENTER rule walks these.
    std::vector<QWidget*> tabOrder() const;

    // The page's inputs and results as tab-separated rows, laid out as on screen, numbers as
    // the labels show them and blanks as empty cells: what File › Copy Page puts on the clipboard.
    virtual QString copyText() const;

    // Follows the window modes; a page without controls the modes set ignores them.
    virtual void applyModes(const WindowModes&) {}

    // Whether the page refreshes results after a printout; a print makes such a page first.
    virtual bool refreshesAfterPrint() const { return false; }
    // The page's own refresh once a printout has put the screen colours back.
    virtual void refreshAfterPrint() {}
    // Writes the price levels its labels show again, from the values they stand for, at the
    // decimals the window now asks for; a page without price levels has nothing to write.
    virtual void rewritePrices() {}
    // The page's calculators, each a set of a sheet with the labels it writes and the values
    // they show, in the sheet's set order; none before the page has made its controls.
    virtual std::vector<const SheetSet*> sheetSets() const { return {}; }

    // Labels whose colour carries a value: a printout leaves their colour to the refresh
    // instead of putting the design colour back.
    virtual std::vector<const QLabel*> valueColouredLabels() const { return {}; }

    // A calculator of the page announces itself as it is made; once the page has made its
    // controls, it must have handed every calculator its own (SheetSet::bind).
    void addSheetSet(const SheetSet& set) { sheetSetsMade_.push_back(&set); }

    QLabel* addLabel(const LabelDef& def);
    PriceEdit* addInput(const InputDef& def);
    NoteBox* addNoteBox(const char* name, int left, int top, int width, int height, int tabOrder,
                        int font = 15, Face face = Face::Sans);
    CalcStrip* addStrip(const char* name, int left, int top, int width, int height, int tabOrder,
                        Handler onClick);
    DatePicker* addPicker(const char* name, int left, int top, int width, int height, int tabOrder);
    QLabel* addPicture(const char* name, int left, int top, int width, int height,
                       const QPixmap& pixmap);
    // A group box without caption used as a line: column markers and separators.
    QFrame* addLine(const char* name, int left, int top, int width, int height, int tabOrder,
                    bool silver);

    void addLabels(const std::vector<LabelDef>& defs);

    // The ENTER rule on this page's behalf.
    void enterRule(QWidget* from) { host_.selectNext(from); }

signals:
    // A calculation of the page has ended: its results written, or a check or a fault stopped it.
    void computed();

protected:
    // Makes the page's controls on the panel, the title picture already in place.
    virtual void build() = 0;

private:
    void registerTab(QWidget* w, int tabOrder);

    PageHost& host_;
    BevelPanel* panel_;
    const char* pictureName_;
    bool built_ = false;
    std::vector<std::pair<int, QWidget*>> tabs_;
    std::vector<const SheetSet*> sheetSetsMade_;
};

} // namespace toolkit
