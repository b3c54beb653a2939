#pragma once

#include "zones/Scan.h"

#include <QAbstractTableModel>
#include <QSortFilterProxyModel>
#include <optional>
#include <vector>

// The watchlist's table: one scanned history a row, in the columns helixor-calc scan prints,
// and the view of it the window shows, sorted by any column and filtered to the rows whose
// zone lies within a distance of the close.
namespace watchlist {

// Timeframes, after the scan's columns: the zone's timeframes where legs of several were taken.
enum Column { Symbol, Date, Close, ClusterLow, ClusterHigh, Levels, Legs, Touches, Distance, Timeframes, kColumnCount };

class WatchlistModel : public QAbstractTableModel {
public:
    // What a cell sorts by: a number where the column holds numbers.
    static constexpr int SortRole = Qt::UserRole;

    explicit WatchlistModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

    void setSettings(const zones::scan::Settings& settings) { settings_ = settings; }
    void clear();
    void add(zones::scan::Row row);
    // The row of the same file, scanned again after its file grew; false when there is none.
    bool replace(zones::scan::Row row);
    QStringList paths() const;
    const zones::scan::Row& row(int index) const { return rows_[static_cast<std::size_t>(index)]; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QString cell(const zones::scan::Row& row, int column) const;

    zones::scan::Settings settings_;
    std::vector<zones::scan::Row> rows_;
};

class WatchlistView : public QSortFilterProxyModel {
public:
    explicit WatchlistView(WatchlistModel* model, QObject* parent = nullptr);

    // Only the rows whose zone lies within this many percent of the close; nothing: all rows.
    void setWithin(std::optional<double> percent);
    std::optional<double> within() const { return within_; }
    const zones::scan::Row& row(int viewRow) const;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    WatchlistModel* model_;
    std::optional<double> within_;
};

} // namespace watchlist
