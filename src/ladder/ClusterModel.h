#pragma once

#include <QAbstractTableModel>
#include <QStringList>
#include <vector>

namespace ladder {

// The rows of a cluster list as a table: the header, then one row per cluster. A screen reader
// reads each cell as its row's whole sentence: "Cluster 1: 19.95 to 20.05, Middle 20.00, …".
class ClusterModel : public QAbstractTableModel {
    Q_OBJECT
public:
    ClusterModel(QStringList header, QObject* parent);

    void setRows(std::vector<QStringList> rows);
    const std::vector<QStringList>& rows() const { return rows_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QString spoken(int row) const;

    QStringList header_;
    std::vector<QStringList> rows_;
};

} // namespace ladder
