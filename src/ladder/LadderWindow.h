#pragma once

#include "ladder/LadderLevels.h"
#include "toolkit/Saver.h"
#include "zones/Confluence.h"

#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QDoubleSpinBox;
class QIODevice;
class QPrinter;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableView;

namespace ladder {

class ClusterModel;
class LadderView;

// "Price Ladder": a window beside the main window showing the zones (zones/Confluence.h)
// where the levels of the UpTrend, DownTrend, 50%Up and 50%Down pages and of the history on
// screen meet, and on its second tab where the Dates page's dates do. It follows every
// calculation of those pages at once. It prints, and saves as PNG or PDF.
//
// Its sources, listed above its zones, each with a box to take it in or leave it out:
//   - Each set of a price page that shows levels is a source (a page's second gap set is a
//     swing of its own). A set counts only with the results of its last complete press: one
//     whose last press failed (a check stopped it, a fault ended it) is listed greyed and left
//     out until it computes again, rather than lend the ladder labels of an earlier move.
//   - Without a history on screen every set counts.
//   - With a history on screen the ladder belongs to its symbol: a set counts when its note
//     box names that symbol, or is empty and was filled from that history's chart. A set for
//     another symbol (or for none) is listed greyed and left out; ticking it takes it in.
//   - The history's last legs, as the watchlist scan takes them, are sources too, each leg
//     one: a row of its own, ticked unless the trader left it out last time (remembered).
//   - The trader's tick on a set holds while its note box and the symbol on screen stay as
//     they were; then the rule above decides again.
// A zone needs two sources: with one, the ladder still shows that source's levels and its list
// says why it has no zone.
class LadderWindow : public QWidget {
    Q_OBJECT
public:
    explicit LadderWindow(const Pages& pages, QWidget* parent = nullptr);
    ~LadderWindow() override;

    // Reads the pages' labels again and lists the clusters: of both tabs, of the prices, of
    // the dates.
    void refresh();
    void refreshPrices();
    void refreshDates();

    zones::confluence::Tolerance tolerance() const;
    void setTolerance(const zones::confluence::Tolerance& tolerance);
    int days() const;
    void setDays(int days);

    // The history on screen, whose symbol the ladder belongs to and whose legs it takes;
    // nothing: none is shown.
    void setHistory(std::optional<HistoryOnScreen> history);
    // The timeframes checked, finest first: the application takes the history's legs of each
    // (ladder::historyLegs), told of a change through the handler; none: the legs of the bars
    // the prices window shows. Kept in the settings.
    std::vector<bars::Timeframe> timeframes() const;
    void setTimeframesHandler(std::function<void()> handler) { onTimeframes_ = std::move(handler); }
    const std::optional<HistoryOnScreen>& history() const { return history_; }
    // The decimals the legs' levels are written with (Mode › Decimals as it stands for the
    // history); two without.
    void setLegDecimals(std::function<int()> decimals) { legDecimals_ = std::move(decimals); }

    // The sources as listed: a set of a page, or the history's legs.
    struct SourceRow {
        enum class Kind { Page, Legs };
        Kind kind = Kind::Page;
        zones::confluence::PricePage page = zones::confluence::PricePage::UpTrend;
        int set = 0;
        QString text;
        QString note;           // a set's note box, as its tick was given on it
        bool taken = false;
        bool own = true;        // of the symbol on screen (every set without a history)
        bool checkable = true;  // false for a set whose last press failed, and for no legs
    };
    const std::vector<SourceRow>& sourceRows() const { return sourceRows_; }
    // What ticking a row's box does: takes the source in, or leaves it out.
    void takeSource(std::size_t row, bool take);
    bool takesLegs() const { return takesLegs_; }
    // Why the list holds no zone ("one page: fill another page or open a history"); empty
    // while it lists zones.
    QString noZoneNote() const { return noZoneNote_; }

    // The zones of a symbol, as the chart of its history shades them: those of the ladder
    // while it belongs to that symbol, each with a level of the symbol's own (its pages, its
    // legs), and its rank in the list; the strongest kChartZones of them, so that the bars
    // stay in view under a few bands rather than a wash of every meeting. None for another
    // symbol.
    static constexpr int kChartZones = 10;
    struct ZoneBand {
        double low = 0, high = 0;
        int rank = 0;
    };
    std::vector<ZoneBand> zonesOfSymbol(const QString& symbol) const;
    // The zone of a row of the list; nothing for no row, or without a history on screen, whose
    // symbol an alert would be set on.
    std::optional<ZoneBand> zoneOfRow(int row) const;
    // What a zone row's "Alert When It Enters the Zone" does (the menu shows while a history is
    // on screen): the zone's alert on the history's symbol, which the application sets.
    void setAlertHandler(std::function<void(const QString& symbol, double low, double high)> handler)
    {
        onAlert_ = std::move(handler);
    }

    // The listed rows, as helixor-calc prints them.
    std::vector<QStringList> priceRows() const { return priceRows_; }
    std::vector<QStringList> dateRows() const { return dateRows_; }

    LadderView* view() const { return view_; }
    QTableView* clusterList() const { return clusters_; }
    QListWidget* sourceList() const { return sources_; }
    QTableView* dateList() const { return dates_; }

    // The ladder and its list on paper: the printer's pages, or a PDF file, written whole or
    // not at all (toolkit::printIntoFile). The failure in one line, or an empty text.
    QString printTo(QPrinter& printer) const;
    // A file by its suffix: ".pdf" in paper colours, anything else a PNG as on screen, written
    // whole or not at all. The failure in one line (toolkit::writeWholeFile), or an empty text
    // once the file is in place.
    QString saveTo(const QString& path);

    // Puts the window where the trader last left it, when that place still lies wholly on a
    // screen's available area; false when it did not.
    bool restoreGeometryFromSettings();
    // The size it opens at before the trader sizes it: the ladder's picture at least
    // kShownPicture, large enough to read its levels. Where the screen has less room beside
    // the main window it opens smaller, down to its least size (app/WindowSystem.h); the
    // trader may make it smaller too.
    QSize openingSize() const;
    static constexpr QSize kShownPicture{180, 280};
    static constexpr QSize kOpeningSize{620, 460};

public slots:
    // Print and Save buttons: the printer dialog, the file dialog. A printout into a file and a
    // save are written whole or not at all, and a failure is told in a warning.
    void print();
    void save();

signals:
    // The price clusters were found again, or the window was shown or hidden.
    void clustersChanged();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The parts the window is made of, each with what it connects.
    QWidget* buildPriceTab();
    QWidget* buildTimeTab();
    // Follows every calculation of the pages it reads.
    void followPages(const Pages& pages);

    void drawOnPaper(QPainter& painter, const QRect& area) const;
    // The ladder and its list on the printer's pages; false when the printer took nothing.
    toolkit::PaperPicture picture() const; // what Save As and Print write
    // The ladder into a file being saved: a PDF in paper colours or a PNG as on screen.
    void restoreTolerance();
    // The sources of the pages and the legs, which of them count, and the list of them.
    std::vector<zones::confluence::NamedLevel> takenLevels(const core::sheets::Formatting& formatting);
    void showSources();
    void placeNoZoneNote();
    int sourceRowHeight() const;
    const std::vector<zones::confluence::NamedLevel>& legLevels();
    // A note box changed: the ladder reads the pages again.
    void noteChanged();

    LevelReader reader_;
    QTabWidget* tabs_ = nullptr;
    LadderView* view_ = nullptr;
    QTableView* clusters_ = nullptr;
    QTableView* dates_ = nullptr;
    ClusterModel* priceModel_ = nullptr;
    ClusterModel* dateModel_ = nullptr;
    QDoubleSpinBox* amount_ = nullptr;
    QComboBox* kind_ = nullptr;
    QSpinBox* days_ = nullptr;
    std::vector<QStringList> priceRows_;
    std::vector<QStringList> dateRows_;
    QListWidget* sources_ = nullptr;
    QLabel* noZone_ = nullptr;
    std::optional<HistoryOnScreen> history_;
    std::function<int()> legDecimals_;
    std::vector<QCheckBox*> timeframeBoxes_; // one per bars::namedTimeframes, in its order
    std::function<void()> onTimeframes_;
    std::function<void(const QString&, double, double)> onAlert_;
    bool takesLegs_ = true;
    std::vector<SourceRow> sourceRows_;
    std::vector<bool> ownZones_; // by rank: the zone holds a level of the symbol's own
    QString noZoneNote_;
    // The trader's ticks on sets: each holds while the set's note and the symbol on screen are
    // what they were when it was given.
    struct Tick {
        zones::confluence::PricePage page;
        int set;
        QString note, symbol;
        bool taken;
    };
    std::vector<Tick> ticks_;
    // The legs' levels, written again only when the decimals or the separator change.
    struct LegCache {
        bool valid = false;
        QString point;
        int decimals = 0;
        std::vector<zones::confluence::NamedLevel> levels;
    } legCache_;
};

} // namespace ladder
