#pragma once

#include "ladder/LadderLevels.h"
#include "zones/Confluence.h"

#include <QWidget>
#include <vector>

class QComboBox;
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

// "Price Ladder": a window beside the main window showing where the levels of the UpTrend,
// DownTrend, 50%Up and 50%Down pages cluster, and on its second tab where the Dates page's
// dates do. It follows every calculation of those pages at once. It prints, and saves as PNG
// or PDF.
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

    // The listed rows, as helixor-calc prints them.
    std::vector<QStringList> priceRows() const { return priceRows_; }
    std::vector<QStringList> dateRows() const { return dateRows_; }

    LadderView* view() const { return view_; }
    QTableView* clusterList() const { return clusters_; }
    QTableView* dateList() const { return dates_; }

    // The ladder and its list on paper: the printer's pages, a PDF file.
    void printTo(QPrinter& printer) const;
    // A file by its suffix: ".pdf" in paper colours, anything else a PNG as on screen, written
    // whole or not at all. The failure in one line (toolkit::writeWholeFile), or an empty text
    // once the file is in place.
    QString saveTo(const QString& path);

    // Puts the window where the trader last left it, when that place still lies wholly on a
    // screen's available area; false when it did not.
    bool restoreGeometryFromSettings();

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

private:
    // The parts the window is made of, each with what it connects.
    QWidget* buildPriceTab();
    QWidget* buildTimeTab();
    // Follows every calculation of the pages it reads.
    void followPages(const Pages& pages);

    void drawOnPaper(QPainter& painter, const QRect& area) const;
    // The ladder into a file being saved: a PDF in paper colours or a PNG as on screen.
    bool writeDocument(QIODevice& file, bool pdf);
    void restoreTolerance();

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
};

} // namespace ladder
