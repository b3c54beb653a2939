/*
 * Holds the rows of a watchlist scan as a table, and sorts and filters them for display.
 * WatchlistModel keeps rows in the order they were added and answers with display text from cell()
 * and with plain values for sorting. WatchlistView is a proxy over it that hides rows by distance,
 * compares the sorting values and settles ties by the scan's own order. Row numbers in the two can
 * differ, so a row picked in the view is reached through WatchlistView::row(), which maps it back.
 */
#include "watchlist/WatchlistModel.h"

#include "toolkit/PlainText.h"

#include "core/NumberFormat.h"

#include <QLocale>
#include <cmath>
#include <limits>

namespace watchlist {

namespace scan = zones::scan;

void WatchlistModel::clear()
{
    beginResetModel();
    rows_.clear();
    endResetModel();
}

void WatchlistModel::add(scan::Row row)
{
    const int at = static_cast<int>(rows_.size());
    // Announced before the row goes in, so that attached proxies and views keep their row mapping
    // right. First and last are the place the new row will take: with three rows held, both are 3.
    beginInsertRows({}, at, at);
    rows_.push_back(std::move(row));
    endInsertRows();
}

bool WatchlistModel::replace(scan::Row row)
{
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        // Rows without a path match nothing, or two of them would pass for the same file. Only the
        // first row with the path is replaced; when there is none, nothing changes and the caller
        // gets false.
        if (rows_[i].path != row.path || row.path.isEmpty())
            continue;
        rows_[i] = std::move(row);
        // The whole row is reported, since any cell may differ; this also makes the sorting proxy
        // place and filter the row again.
        emit dataChanged(index(int(i), 0), index(int(i), columnCount() - 1));
        return true;
    }
    return false;
}

QStringList WatchlistModel::paths() const
{
    QStringList out;
    for (const scan::Row& r : rows_)
        if (!r.path.isEmpty())
            out << r.path;
    return out;
}

int WatchlistModel::rowCount(const QModelIndex& parent) const
{
    // A table's cells have no children, so a valid parent has no rows.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int WatchlistModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumnCount; }

QString WatchlistModel::cell(const scan::Row& row, int column) const
{
    const QString& sep = settings_.decimalPoint;
    const bool bars = row.status != scan::Status::NoBars;
    switch (column) {
    case Symbol: return row.symbol;
    case Date: return bars ? QLocale().toString(row.last.date(), QLocale::ShortFormat) : QString();
    case Close: return bars ? core::price(row.last.close, row.decimals, sep) : QString();
    case ClusterLow: return row.zone ? row.zone->lowText : QString();
    case ClusterHigh: return row.zone ? row.zone->highText : QString();
    case Levels: return row.zone ? QString::number(row.zone->levels) : QString();
    case Legs:
        // With a zone these are the legs of the zone, without one the legs found in the bars.
        if (row.zone)
            return QString::number(row.zone->legs);
        return bars ? QString::number(row.legsFound) : QString();
    case Touches: return row.zone ? QString::number(row.zone->touches) : QString();
    case Distance:
        // A row without a zone has no distance, so this column carries its note instead.
        if (!row.zone)
            return row.note(settings_);
        return row.zone->distance ? scan::distanceText(*row.zone->distance, sep) : QString();
    case Timeframes: return row.zone ? row.zone->timeframes.join(QLatin1Char(' ')) : QString();
    default: break;
    }
    return {};
}

QVariant WatchlistModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const scan::Row& r = row(index.row());
    const int column = index.column();
    if (role == Qt::DisplayRole)
        return cell(r, column);
    // Words stand left and numbers right; the distance column changes sides when it holds a note.
    if (role == Qt::TextAlignmentRole)
        return column == Symbol || column == Timeframes || (column == Distance && !r.zone) ? QVariant(Qt::AlignLeft | Qt::AlignVCenter)
                                                                   : QVariant(Qt::AlignRight | Qt::AlignVCenter);
    // Up to 40 names are listed one to a line; 41 names give just "41 levels".
    if (role == Qt::ToolTipRole && r.zone && (column == ClusterLow || column == ClusterHigh || column == Levels))
        return r.zone->names.size() <= 40 ? QStringList(r.zone->names.begin(), r.zone->names.end()).join(QLatin1Char('\n'))
                                          : QStringLiteral("%1 levels").arg(r.zone->names.size());
    if (role == Qt::ToolTipRole && column == Symbol)
        return toolkit::plainTip(r.path);
    if (role != SortRole)
        return {};
    // Rows without a zone sort as infinitely high prices, so they come last in ascending order;
    // levels and legs use -1, which puts them last in descending order.
    constexpr double none = std::numeric_limits<double>::infinity();
    switch (column) {
    case Symbol: return r.symbol;
    case Date: return r.last.time;
    case Close: return r.last.close;
    case ClusterLow: return r.zone ? r.zone->low : none;
    case ClusterHigh: return r.zone ? r.zone->high : none;
    case Levels: return r.zone ? r.zone->levels : -1;
    case Legs: return r.zone ? r.zone->legs : -1;
    case Touches: return r.zone ? r.zone->touches : std::numeric_limits<int>::max(); // fresh zones first, none last
    // Distance and Timeframes have no sorting value. lessThan() settles the first before asking
    // for one, and for the second neither side is less, so the scan's order decides.
    default: break;
    }
    return {};
}

QVariant WatchlistModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    return section == Timeframes ? QStringLiteral("Timeframes") : scan::header().value(section);
}

WatchlistView::WatchlistView(WatchlistModel* model, QObject* parent) : QSortFilterProxyModel(parent), model_(model)
{
    setSourceModel(model);
    // Sorting on values instead of the shown texts keeps 99.5 before 100.5; as text, "100.5" would
    // come first.
    setSortRole(WatchlistModel::SortRole);
    setDynamicSortFilter(true);
}

void WatchlistView::setWithin(std::optional<double> percent)
{
    // Set before the filter is run again, since filterAcceptsRow() reads it; no value lets every
    // row through.
    within_ = percent;
    invalidateFilter();
}

const scan::Row& WatchlistView::row(int viewRow) const { return model_->row(mapToSource(index(viewRow, 0)).row()); }

bool WatchlistView::filterAcceptsRow(int sourceRow, const QModelIndex&) const
{
    return !within_ || scan::within(model_->row(sourceRow), *within_);
}

bool WatchlistView::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    // The proxy passes indexes of the source model here, so their rows need no mapping.
    const scan::Row& a = model_->row(left.row());
    const scan::Row& b = model_->row(right.row());
    // The distance sorts as the scan orders its rows: nearest first, ties by levels and legs.
    if (left.column() == Distance)
        return scan::rowBefore(a, b);
    const QVariant va = left.data(WatchlistModel::SortRole);
    const QVariant vb = right.data(WatchlistModel::SortRole);
    const QPartialOrdering order = QVariant::compare(va, vb);
    if (order == QPartialOrdering::Less)
        return true;
    if (order == QPartialOrdering::Greater)
        return false;
    // Equal or incomparable values end here. In descending order the proxy swaps the two sides, so
    // ties are turned round as well.
    return scan::rowBefore(a, b);
}

} // namespace watchlist
