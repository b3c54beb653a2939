/*
 * Shows a table with one row per drawing and turns what the user does in it into calls on the
 * handlers. show() fills the cells from the drawings, and an edit goes out with its row number,
 * which is the drawing's index in the vector last shown; the table must therefore be filled again
 * after the drawings change. While show() runs, filling_ keeps the table's own signals from
 * reaching the handlers as if the user had acted.
 */
#include "chart/DrawingsList.h"

#include "chart/PriceScale.h"

#include <QColorDialog>
#include <QDate>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLocale>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cmath>

namespace chart {
namespace {

// kHeaders follows this order, and ColumnCount must stay last, as its value is the number of
// columns.
enum Column { Shown, Colour, Tool, Prices, Dates, FromLeft, ColumnCount };
const char* const kHeaders[ColumnCount] = {"Shown", "Colour", "Tool", "Prices", "Dates", "From left edge"};

struct Button {
    const char* name;
    const char* caption;
    int action; // 0 show, 1 hide, 2 remove
};
const Button kButtons[] = {{"ShowDrawings", "&Show", 0}, {"HideDrawings", "&Hide", 1}, {"RemoveDrawings", "&Remove", 2}};

} // namespace

DrawingsList::DrawingsList(QWidget* parent, Handlers handlers)
    : QWidget(parent, Qt::Tool), handlers_(std::move(handlers))
{
    setObjectName(QStringLiteral("DrawingsList"));
    setWindowTitle(QStringLiteral("Drawings"));
    table_ = new QTableWidget(0, ColumnCount, this);
    table_->setObjectName(QStringLiteral("DrawingsTable"));
    QStringList headers;
    for (const char* h : kHeaders)
        headers << QLatin1String(h);
    table_->setHorizontalHeaderLabels(headers);
    table_->verticalHeader()->hide();
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Each column as wide as what it holds; the dates, the longest of a drawing of three
    // points, take the room left, not the check box at the end.
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table_->horizontalHeader()->setSectionResizeMode(Dates, QHeaderView::Stretch);
    auto* buttons = new QHBoxLayout;
    for (const Button& b : kButtons) {
        auto* button = new QPushButton(QString::fromUtf8(b.caption), this);
        button->setObjectName(QLatin1String(b.name));
        buttons->addWidget(button);
        // Actions 0 and 1 share setVisible, which gets true for 0. The rows are a copy, so a
        // handler may call show() and refill the table while it still reads them.
        connect(button, &QPushButton::clicked, this, [this, action = b.action] {
            const std::vector<std::size_t> rows = chosenRows();
            if (rows.empty())
                return;
            if (action == 2) {
                if (handlers_.remove)
                    handlers_.remove(rows);
            } else if (handlers_.setVisible) {
                handlers_.setVisible(rows, action == 0);
            }
        });
    }
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(table_, 1);
    layout->addLayout(buttons);
    resize(720, 240);

    // Row and state are read before a handler runs, since one that calls show() replaces this
    // item. Only the row of the changed box is passed on, however many rows are chosen.
    connect(table_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (filling_)
            return;
        const auto row = std::size_t(item->row());
        const bool on = item->checkState() == Qt::Checked;
        if (item->column() == Shown && handlers_.setVisible)
            handlers_.setVisible({row}, on);
        else if (item->column() == FromLeft && handlers_.setExtendLeft)
            handlers_.setExtendLeft(row, on);
    });
    // The picker starts from the cell's background, where show() put the drawing's colour. A
    // cancelled dialog returns an invalid colour, and the handler is not called.
    connect(table_, &QTableWidget::cellDoubleClicked, this, [this](int row, int column) {
        if (column != Colour || !handlers_.setColour)
            return;
        const QColor chosen = QColorDialog::getColor(table_->item(row, Colour)->background().color(), this,
                                                     QStringLiteral("Colour of the drawing"));
        if (chosen.isValid())
            handlers_.setColour(std::size_t(row), chosen);
    });
    // Only a single chosen row counts as the selected drawing; with none or several the handler
    // hears nothing.
    connect(table_, &QTableWidget::itemSelectionChanged, this, [this] {
        const std::vector<std::size_t> rows = chosenRows();
        if (!filling_ && rows.size() == 1 && handlers_.select)
            handlers_.select(rows.front());
    });
}

// Rows are chosen whole, so the Tool cell can speak for its row.
std::vector<std::size_t> DrawingsList::chosenRows() const
{
    std::vector<std::size_t> rows;
    for (int r = 0; r < table_->rowCount(); ++r)
        if (table_->item(r, Tool) && table_->item(r, Tool)->isSelected())
            rows.push_back(std::size_t(r));
    return rows;
}

void DrawingsList::show(const std::vector<drawings::Drawing>& drawings, std::optional<std::size_t> selected,
                        int decimals)
{
    // Raised before setRowCount(), as dropping rows can already change the selection.
    filling_ = true;
    const QLocale locale;
    // One unit of the last decimal, 0.01 for two decimals. Passed as the step, it makes
    // axisPrice() write that many decimals, 12.5 as 12.50, until the text outgrows kAxisPriceRoom.
    const double unit = std::pow(10.0, -decimals);
    table_->setRowCount(int(drawings.size()));
    for (std::size_t i = 0; i < drawings.size(); ++i) {
        const drawings::Drawing& d = drawings[i];
        QStringList prices, dates;
        // A time divided by 86400 is a Julian day, and the time of day falls away: day 2460311 is
        // 1 January 2024.
        for (const drawings::Anchor& a : d.anchors) {
            prices << axisPrice(a.price, unit, decimals, locale);
            dates << locale.toString(QDate::fromJulianDay(a.time / 86400), QLocale::ShortFormat);
        }
        const auto checkable = [](bool on) {
            auto* item = new QTableWidgetItem;
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
            return item;
        };
        const int row = int(i);
        table_->setItem(row, Shown, checkable(d.visible));
        auto* colour = new QTableWidgetItem(d.colour.name());
        colour->setBackground(d.colour);
        // Keeps the colour's name readable on its own background: yellow #FFFF00 has a grey of 215
        // and gets black text, blue #0000FF has 39 and gets white.
        colour->setForeground(qGray(d.colour.rgb()) > 128 ? Qt::black : Qt::white);
        table_->setItem(row, Colour, colour);
        table_->setItem(row, Tool, new QTableWidgetItem(QLatin1String(drawings::info(d.tool).caption)));
        table_->setItem(row, Prices, new QTableWidgetItem(prices.join(QStringLiteral(" → "))));
        table_->setItem(row, Dates, new QTableWidgetItem(dates.join(QStringLiteral(" → "))));
        // A tool whose info has prices unset gets an empty item without a check box, so the user
        // cannot reach setExtendLeft for it.
        table_->setItem(row, FromLeft,
                        drawings::info(d.tool).prices ? checkable(d.extendLeft) : new QTableWidgetItem);
    }
    // The selection belongs to the cells, not to the items in them, so the old one would outlast
    // the refill.
    table_->clearSelection();
    if (selected && *selected < drawings.size())
        table_->selectRow(int(*selected));
    // Lowered only after selectRow(), or the list would report its own selection back through
    // select.
    filling_ = false;
}

} // namespace chart
