#pragma once

#include "toolkit/BackgroundJob.h"
#include "watchlist/WatchlistModel.h"
#include "zones/Scan.h"

#include <QStringList>
#include <QWidget>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QCheckBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTableView;

namespace watchlist {

// The scan's threshold, legs and tolerance as the watchlist keeps them for its next run (the
// boxes of its window, once opened, say the same): what the evidence is computed at too.
zones::scan::Settings keptSettings();

// The watchlist window, beside the calculator and not modal: the bar histories of a folder or
// of chosen files scanned by the scan rule (zones/Scan.h), one row each, nearest zone first. The
// rows come in as the files are read, on worker threads, under a progress bar with Cancel;
// the window never waits on a file nor on a worker: Cancel returns at once. Any column sorts; "Within" keeps the rows whose zone lies
// that near the close. A double-click on a row hands it on: the window knows nothing of the
// prices window or the pages. The watchlist, the scan's settings and the window's place are
// the trader's settings, found again at the next start.
class WatchlistWindow : public QWidget {
    Q_OBJECT
public:
    explicit WatchlistWindow(QWidget* parent = nullptr);
    ~WatchlistWindow() override;

    // Scans these files and folders (a folder: its bar-history files, its subfolders with
    // recursive), replacing the rows; a scan still running is stopped first. Remembered as the
    // watchlist.
    void scan(const QStringList& paths);
    // The watchlist again, with the settings now in the boxes.
    void rescan();
    void cancel();
    bool scanning() const { return job_.running(); }
    QStringList paths() const { return paths_; }

    zones::scan::Settings settings() const;
    void setSettings(double threshold, int legs, const QString& tolerance);
    bool recursive() const;
    void setRecursive(bool on);
    // The filter "within X %"; nothing: every row.
    void setWithin(std::optional<double> percent);
    std::optional<double> within() const { return view_->within(); }

    QTableView* table() const { return table_; }
    WatchlistView* view() const { return view_; }
    // The files the last scan could not read, each with its reason.
    QStringList errors() const { return errors_; }
    // The line under the table: how far the scan has come, what it found.
    QString status() const;

    // The files of the rows, and a row scanned again with the settings of the scan shown after
    // its file grew (the application follows the files); false when no row is of its file.
    QStringList rowPaths() const;
    bool updateRow(zones::scan::Row row);
    // The row of `path` scanned again from its grown history as a background job of its own
    // (a long history takes a while), then updateRow(); a newer history of the same file
    // replaces the scan under way.
    void rescanRow(const QString& path, bars::History history);
    // The settings of the scan shown.
    const zones::scan::Settings& scannedSettings() const { return scanned_; }
    // What a row's "Alert When It Enters the Zone" does (the item shows on rows with a zone).
    void setAlertHandler(std::function<void(const zones::scan::Row&)> handler) { onAlert_ = std::move(handler); }

    // What a double-click on a row does.
    void setOpenHandler(std::function<void(const zones::scan::Row&, const zones::scan::Settings&)> handler)
    {
        onOpen_ = std::move(handler);
    }
    // What Evidence… does with the watchlist: its files and folders, whether subfolders are
    // read, and the settings in the boxes.
    void setEvidenceHandler(std::function<void(const QStringList&, bool, const zones::scan::Settings&)> handler)
    {
        onEvidence_ = std::move(handler);
    }
    // Evidence…: the watchlist handed on; nothing while it is empty.
    void evidence();
    // A double-click on the row the view shows at `viewRow`.
    void openRow(int viewRow);

    bool restoreGeometryFromSettings();
    // The size it opens at before the trader sizes it: its controls, and the table's header
    // with kShownRows rows under it. Where the screen has less room beside the main window it
    // opens smaller, down to its least size (app/WindowSystem.h); the trader may make it
    // smaller too.
    QSize openingSize() const;
    static constexpr int kShownRows = 12;
    static constexpr int kOpeningWidth = 760;
    // The watchlist and the settings of the last run: the folder or files, the threshold, the
    // legs, the tolerance, the filter.
    void restoreSettings();

signals:
    // A scan ended: it read every file, or was cancelled.
    void finished();

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void begin(int files, const QStringList& unread);
    void arrive(const zones::scan::FileResult& result);
    void end();
    void describe();
    void saveSettings() const;
    void chooseFolder();
    void chooseFiles();

    WatchlistModel* model_ = nullptr;
    WatchlistView* view_ = nullptr;
    QTableView* table_ = nullptr;
    QDoubleSpinBox* threshold_ = nullptr;
    QSpinBox* legs_ = nullptr;
    QLineEdit* tolerance_ = nullptr;
    QCheckBox* recursive_ = nullptr;
    // A box per timeframe of bars::namedTimeframes, in its order; none checked: each file's own.
    std::vector<QCheckBox*> timeframes_;
    QCheckBox* withinOn_ = nullptr;
    QDoubleSpinBox* within_ = nullptr;
    QPushButton* rescan_ = nullptr;
    QPushButton* evidence_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QLabel* status_ = nullptr;
    QLabel* errorsNote_ = nullptr;

    QStringList paths_;
    zones::scan::Settings scanned_; // the settings of the rows shown
    QStringList errors_;
    int files_ = 0;
    int arrived_ = 0;
    bool cancelled_ = false;
    toolkit::BackgroundJob job_; // the scan under way
    std::map<QString, std::unique_ptr<toolkit::BackgroundJob>> rowScans_; // rows scanned again
    std::function<void(const zones::scan::Row&, const zones::scan::Settings&)> onOpen_;
    std::function<void(const zones::scan::Row&)> onAlert_;
    std::function<void(const QStringList&, bool, const zones::scan::Settings&)> onEvidence_;
};

} // namespace watchlist
