#pragma once

#include "bars/Bar.h"
#include "bars/Swings.h"
#include "bars/Timeframe.h"
#include "chart/ChartView.h"
#include "chart/Drawings.h"
#include "toolkit/Saver.h"

#include <QWidget>
#include <functional>
#include <optional>

class QAction;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QIODevice;
class QLabel;
class QPrinter;
class QPushButton;
class QToolBar;

namespace chart {

// The swing the trader chose on the chart, from its earlier to its later point.
struct SwingChoice {
    bars::swings::Swing swing;
    QDate fromDate, toDate;
    QString symbol;
    // The move of the drawing selected on the chart, which draws its lines itself.
    bool drawn = false;
};

// The pivot of the Time sequence drawing selected on the chart.
struct PivotChoice {
    QDate date;
    QString symbol;
};

class DrawingsList;

// The prices window, beside the calculator and not modal: a bar history on a chart with its
// swing points by the zigzag rule, the threshold in percent, candles, OHLC bars or a close
// line on a linear or logarithmic scale, and "Latest swing". A click on one swing point and
// then on another of the other kind chooses the move between them; the window hands the
// choice on and knows nothing of the pages. The threshold, the style and the scale are the
// trader's settings, found again at the next start; so is the window's place.
class ChartWindow : public QWidget {
    Q_OBJECT
public:
    explicit ChartWindow(QWidget* parent = nullptr);
    ~ChartWindow() override;

    // A history read again, as a file a platform appends to is (bars::goesOn), keeps the
    // trader's view: the bars in view (following the new bars where the view reached the last
    // one), the crosshair, the drawings and their selection, and the chosen swing while its two
    // points are still swing points. Any other history, and any with setSourceFile() before it
    // (a file opened), is shown whole, its drawings read from their file.
    void setHistory(bars::History history);
    // How the next history's file was read where its header did not say ("read as: date,
    // time, …"): told in the note line with the history. Empty for a file that names its
    // columns.
    void setReadAs(const QString& note) { readAs_ = note; }
    // The history as shown: the file's bars in the chosen timeframe, which the swings, the
    // ladder's legs and the evidence take.
    const bars::History& history() const { return shown_; }
    // The file's own bars, as handed over.
    const bars::History& fileHistory() const { return history_; }
    // The timeframes the file offers (bars/Timeframe.h), its own first, and the one shown; the
    // swings are found again on a change.
    std::vector<bars::Timeframe> timeframes() const { return offered_; }
    bars::Timeframe timeframe() const;
    bool setTimeframe(bars::Timeframe timeframe);
    // The file the next history is read from: its drawings are kept by it and the history's
    // symbol (chart/DrawingsFile.h), read again when the same file is opened. Empty: the
    // drawings are not kept.
    void setSourceFile(const QString& path) { sourceFile_ = path; }

    // The history's drawings. The selected one is the pages' move: a choice is handed on as
    // it is selected and as its points are dragged.
    const drawings::Board& drawings() const { return board_; }
    QAction* toolAction(drawings::Tool tool) const;
    // The list of the drawings (the tool bar's "Drawings…"), opened.
    DrawingsList* showDrawingsList();
    const std::vector<bars::swings::Point>& swings() const { return points_; }

    // The zigzag threshold: a percent one as a fraction (0.05 for 5 %) or a multiple of the
    // ATR; the points are found again. threshold() is the percent box's fraction, whichever
    // unit is chosen; swingThreshold() what the zigzag runs with.
    void setThreshold(bars::swings::Threshold threshold);
    double threshold() const;
    bars::swings::Threshold swingThreshold() const;
    void setStyle(ChartView::Style style);
    ChartView::Style style() const { return view_->style(); }
    void setLogScale(bool on);
    bool logScale() const { return view_->logScale(); }

    // The decimals the chart writes prices with (Mode › Decimals): its axis, readout and
    // crosshair, and the note of a chosen swing.
    void setPriceDecimals(int decimals);
    int priceDecimals() const { return view_->priceDecimals(); }

    void setChoiceHandler(std::function<void(const SwingChoice&)> handler) { onChoice_ = std::move(handler); }
    // What an entry of a level line's or a zone's menu on the chart does (ChartView's alert
    // menu): the alert on the history's symbol, which the application sets.
    void setAlertHandler(std::function<void(const QString& symbol, const AlertRequest&)> handler);
    // The selected Time sequence drawing's pivot, handed on as it is selected and as it is
    // dragged, as a two-point drawing's move is handed to the choice handler.
    void setPivotHandler(std::function<void(const PivotChoice&)> handler) { onPivot_ = std::move(handler); }
    // What File › Evidence… does: the evidence of the history shown, which the application
    // opens; the window knows nothing of it.
    void setEvidenceHandler(std::function<void()> handler) { onEvidence_ = std::move(handler); }
    // Told after the timeframe shown changed (the box, setTimeframe or a new history).
    void setTimeframeHandler(std::function<void()> handler) { onTimeframe_ = std::move(handler); }
    void setLevelsSource(std::function<std::vector<Level>()> source);
    void setBandsSource(std::function<std::vector<Band>()> source);

    // The swing last chosen in the window (by two clicks or "Latest swing"); nothing before one
    // is, or once the swing points are found again.
    const std::optional<SwingChoice>& chosenSwing() const { return chosen_; }

    // "Latest swing": the last two points. False (and a note in the window) when there are none.
    bool chooseLatestSwing();
    // A click on swing point `index`: the first of a pair, or the second, which chooses.
    void clickPoint(std::size_t index);

    ChartView* view() const { return view_; }
    // The line under the chart: what is shown, or what the last click asks for.
    QString note() const;

    // Puts the window where the trader last left it, when that place still lies wholly on a
    // screen's available area. False when nothing was remembered or the place is gone: the
    // application then places the window itself.
    bool restoreGeometryFromSettings();

    // The chart on paper: the printer's page, or a PDF file, written whole or not at all
    // (toolkit::printIntoFile). The failure in one line, or an empty text.
    QString printTo(QPrinter& printer) const;
    // A file by its suffix: ".pdf" in paper colours, anything else a PNG as on screen, written
    // whole or not at all. The failure in one line (toolkit::writeWholeFile), or an empty text
    // once the file is in place.
    QString saveTo(const QString& path) const;

public slots:
    // File › Print and File › Save As: the printer dialog, the file dialog. A printout into a
    // file and a save are written whole or not at all, and a failure is told in a warning.
    void print();
    void save();

protected:
    void changeEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void findSwings();
    void showTimeframe();
    void applyUnit();
    QString thresholdWords() const; // "5 %", "3 ATR"
    // The swing points found again on a history that goes on from the one shown, the view and
    // the choice kept where they still hold.
    void followSwings(std::size_t shownBefore);
    void choose(std::size_t from, std::size_t to);
    void describe();
    // "Up from 10.00 on … to 20.00 on …."
    QString choiceNote(const SwingChoice& choice) const;
    void renderSheet(QPainter& painter, const QRect& area) const;
    // What the printed and saved picture is headed with: the symbol, the dates of the bars in
    // view, the swing threshold, the style and the scale.
    QString heading() const;
    // The chart on the printer's page; false when the printer took nothing.
    toolkit::PaperPicture picture() const; // what Save As and Print write
    // The chart into a file being saved: a PDF in paper colours or a PNG as on screen.
    void restoreSettings();
    void saveSettings() const;
    void loadDrawings();
    void drawingsChanged(bool step);
    // A change from the list, as one step.
    void editDrawings(const std::function<void()>& change);
    void refreshList();
    void syncTools();
    // The tools' pictures and the picked tool's mark in the colours of the palette now.
    void styleTools();

    bars::History history_; // the file's
    bars::History shown_;   // in the timeframe shown
    std::vector<bars::Timeframe> offered_;
    std::vector<bars::swings::Point> points_;
    std::optional<std::size_t> firstClick_;
    std::function<void(const SwingChoice&)> onChoice_;
    std::function<void(const PivotChoice&)> onPivot_;
    std::function<void()> onEvidence_;
    std::function<void()> onTimeframe_;
    ChartView* view_ = nullptr;
    QDoubleSpinBox* threshold_ = nullptr;
    QComboBox* unit_ = nullptr;      // "%" or "ATR"
    QComboBox* timeframe_ = nullptr; // the file's own timeframe and the coarser ones it offers
    double percent_ = 5, atr_ = 3;   // the box's value in each unit
    bool filling_ = false;           // the boxes are being set, not changed by the trader
    QComboBox* style_ = nullptr;
    QCheckBox* log_ = nullptr;
    QPushButton* latest_ = nullptr;
    QLabel* note_ = nullptr;
    QString readAs_;
    QString sourceFile_;
    drawings::Board board_;
    QString drawingsPath_;   // empty: not kept
    bool instructing_ = false; // the note tells how to use the tool picked
    bool drawingsLocked_ = false;
    QToolBar* tools_ = nullptr;
    std::vector<QAction*> toolActions_; // in the order of drawings::tools()
    DrawingsList* list_ = nullptr;
    // The swing the note tells of, written again when the decimals change; nothing while the
    // note says something else.
    std::optional<SwingChoice> noted_;
    std::optional<SwingChoice> chosen_;
};

} // namespace chart
