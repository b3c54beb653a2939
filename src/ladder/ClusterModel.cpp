/*
 * Serves rows of text under a fixed header to Qt's views. setRows swaps the whole list inside a
 * model reset, and data() answers each role from the row's cells, passing accessibility requests
 * to spoken(). Every row needs as many cells as the header, because columns are counted from the
 * header and then index the row.
 */
#include "ladder/ClusterModel.h"

#include "toolkit/PlainText.h"

namespace ladder {

ClusterModel::ClusterModel(QStringList header, QObject* parent)
    : QAbstractTableModel(parent), header_(std::move(header))
{}

void ClusterModel::setRows(std::vector<QStringList> rows)
{
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

int ClusterModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int ClusterModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(header_.size());
}

QString ClusterModel::spoken(int row) const
{
    // Needs at least three cells, read as "1: 19.95 to 20.05"; each later cell follows its own
    // header.
    const QStringList& cells = rows_[static_cast<std::size_t>(row)];
    QString text = header_[0] + QLatin1Char(' ') + cells[0] + QStringLiteral(": ") + cells[1]
                   + QStringLiteral(" to ") + cells[2];
    for (qsizetype c = 3; c < cells.size(); ++c)
        text += QStringLiteral(", ") + header_[c] + QLatin1Char(' ') + cells[c];
    return text;
}

QVariant ClusterModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const QString& cell = rows_[static_cast<std::size_t>(index.row())][index.column()];
    const bool last = index.column() + 1 == columnCount();
    switch (role) {
    case Qt::DisplayRole:
        return cell;
    case Qt::AccessibleTextRole:
        return spoken(index.row());
    case Qt::ToolTipRole:
        // In the last column "a; b" becomes a tip of two lines. The replacement changes a string
        // in place, hence the copy.
        return last ? toolkit::plainTip(QString(cell).replace(QStringLiteral("; "), QStringLiteral("\n"))) : QVariant();
    case Qt::TextAlignmentRole:
        return index.column() > 0 && !last ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
    default:
        return {};
    }
}

QVariant ClusterModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section < header_.size())
        return header_[section];
    return {};
}

} // namespace ladder
