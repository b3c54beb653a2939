#pragma once

#include "evidence/EvidenceView.h"
#include "toolkit/BackgroundJob.h"
#include "toolkit/Saver.h"
#include "zones/Evidence.h"

#include <QStringList>
#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

class QIODevice;
class QLabel;
class QPrinter;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QStandardItemModel;
class QTableView;

namespace evidence {

// "Evidence": whether a history's turns, or a list's, came to the bounce levels of the leg
// before them, and into the zones of the last legs, more often than the same legs in random order
// (zones/Evidence.h). Beside the calculator and not modal. It computes on the application's
// thread pool under a progress bar with Cancel and never waits on a worker: Cancel returns at
// once and the worker stops at its next trial. It shows the pictures (EvidenceView), the table
// helixor-calc evidence prints (a row per history and All of their sum), and in plain words
// what the figures allow. The swing threshold, the legs and the tolerance are the watchlist
// scan's, handed in; the trials and the seed are the window's own. It prints, and saves as
// PNG or PDF.
class EvidenceWindow : public QWidget {
    Q_OBJECT
public:
    explicit EvidenceWindow(QWidget* parent = nullptr);
    ~EvidenceWindow() override;

    // The evidence of one history held whole (the prices window's), at these scan settings.
    void evaluate(const bars::History& history, const zones::scan::Settings& scan);
    // The evidence of these files and folders (the watchlist's), a folder's subfolders with
    // recursive.
    void evaluate(const QStringList& paths, bool recursive, const zones::scan::Settings& scan);
    // The same history or list again, with the trials and the seed now in the boxes.
    void recompute();
    void cancel();
    bool running() const { return job_.running(); }

    // Where the trader left it, while that still lies on a screen; whether it was put there.
    // Its trials and seed, too, are those he left (toolkit/Settings.h).
    bool restoreGeometryFromSettings();

    // The trials and the seed of the next computation.
    void setTrials(int trials);
    void setSeed(int seed);
    // The settings of the figures shown (or being computed).
    const zones::evidence::Settings& settings() const { return settings_; }

    // One result per history in the order given, and All of their sum last when there are
    // several; empty while computing, after Cancel, and when nothing could be read.
    const std::vector<zones::evidence::Result>& results() const { return results_; }
    // The row the pictures and the words are of: the one history, or All.
    const zones::evidence::Result* shown() const { return results_.empty() ? nullptr : &results_.back(); }
    // The words under the pictures: for levels, then for zones.
    QString sentences() const;
    // The files that could not be read, each with its reason.
    QStringList errors() const { return errors_; }
    // The line beside the progress bar: how far the work has come, what it found.
    QString status() const;

    EvidenceView* view() const { return view_; }
    QTableView* table() const { return table_; }
    QProgressBar* progress() const { return progress_; }

    // The whole content on paper: the printer's page, or a PDF file, written whole or not at
    // all (toolkit::printIntoFile). The failure in one line, or an empty text.
    QString printTo(QPrinter& printer) const;
    // A file by its suffix: ".pdf" in paper colours, anything else a PNG as on screen, written
    // whole or not at all. The failure in one line (toolkit::writeWholeFile), or an empty text
    // once the file is in place.
    QString saveTo(const QString& path);

public slots:
    // File › Print and File › Save As: the printer dialog, the file dialog.
    void print();
    void save();

signals:
    // A computation ended: it finished, or was cancelled.
    void finished();

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void start();
    void begin(int total, const QStringList& unread);
    void advance(int done);
    void arrive(int index, zones::evidence::FileResult result);
    void end();
    void showResults(std::vector<zones::evidence::Result> results);
    void describe();
    void fitTable();
    void drawOnPaper(QPainter& painter, const QRect& area) const;
    toolkit::PaperPicture picture() const; // what Save As and Print write

    EvidenceView* view_ = nullptr;
    QTableView* table_ = nullptr;
    QStandardItemModel* model_ = nullptr;
    QLabel* source_ = nullptr;
    QLabel* words_ = nullptr;
    QLabel* status_ = nullptr;
    QLabel* errorsNote_ = nullptr;
    QSpinBox* trials_ = nullptr;
    QSpinBox* seed_ = nullptr;
    QPushButton* recompute_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QProgressBar* progress_ = nullptr;

    // What is computed: a history, or files and folders.
    std::shared_ptr<const bars::History> history_;
    QStringList paths_;
    bool recursive_ = false;
    zones::scan::Settings scan_;
    zones::evidence::Settings settings_;

    std::vector<zones::evidence::Result> results_;
    std::vector<std::optional<zones::evidence::FileResult>> arrived_;
    QStringList unread_;
    QStringList errors_;
    int total_ = 0, done_ = 0;
    bool cancelled_ = false;
    toolkit::BackgroundJob job_; // the computation under way
};

} // namespace evidence
