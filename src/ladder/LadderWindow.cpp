#include "ladder/LadderWindow.h"

#include "ladder/LadderView.h"

#include <QAction>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace ladder {
namespace {

namespace confluence = core::confluence;

QTableWidget* makeTable(const char* name, const QString& accessibleName, QWidget* parent)
{
    auto* table = new QTableWidget(parent);
    table->setObjectName(QLatin1String(name));
    table->setAccessibleName(accessibleName);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);
    table->setWordWrap(false);
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 6);
    return table;
}

} // namespace

LadderWindow::LadderWindow(const Pages& pages, QWidget* parent)
    : QWidget(parent, Qt::Window), reader_(pages)
{
    setObjectName(QStringLiteral("PriceLadder"));
    setWindowTitle(QStringLiteral("Price Ladder"));
    setAccessibleName(QStringLiteral("Price Ladder"));

    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("LadderTabs"));

    // The price ladder: the tolerance and the buttons above, the ladder beside its list.
    auto* priceTab = new QWidget(tabs_);
    priceTab->setObjectName(QStringLiteral("PriceTab"));
    auto* settings = new QHBoxLayout;
    auto* toleranceCaption = new QLabel(QStringLiteral("Tolerance"), priceTab);
    amount_ = new QDoubleSpinBox(priceTab);
    amount_->setObjectName(QStringLiteral("ToleranceAmount"));
    amount_->setAccessibleName(QStringLiteral("Tolerance"));
    amount_->setDecimals(4);
    amount_->setRange(0, 1e9);
    amount_->setSingleStep(0.05);
    amount_->setValue(0.25);
    toleranceCaption->setBuddy(amount_);
    kind_ = new QComboBox(priceTab);
    kind_->setObjectName(QStringLiteral("ToleranceKind"));
    kind_->setAccessibleName(QStringLiteral("Tolerance kind"));
    kind_->addItems({QStringLiteral("% of the price"), QStringLiteral("absolute")});
    auto* printButton = new QPushButton(QStringLiteral("Print"), priceTab);
    printButton->setObjectName(QStringLiteral("LadderPrint"));
    auto* saveButton = new QPushButton(QStringLiteral("Save…"), priceTab);
    saveButton->setObjectName(QStringLiteral("LadderSave"));
    saveButton->setAccessibleName(QStringLiteral("Save as PNG or PDF"));
    settings->addWidget(toleranceCaption);
    settings->addWidget(amount_);
    settings->addWidget(kind_);
    settings->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(printButton);
    buttons->addWidget(saveButton);

    auto* splitter = new QSplitter(Qt::Horizontal, priceTab);
    view_ = new LadderView(splitter);
    clusters_ = makeTable("ClusterList", QStringLiteral("Price clusters"), splitter);
    splitter->addWidget(view_);
    splitter->addWidget(clusters_);
    splitter->setStretchFactor(0, 2);
    splitter->setStretchFactor(1, 3);
    splitter->setChildrenCollapsible(false);
    auto* priceLayout = new QVBoxLayout(priceTab);
    priceLayout->addLayout(settings);
    priceLayout->addWidget(splitter, 1);
    priceLayout->addLayout(buttons);
    tabs_->addTab(priceTab, QStringLiteral("Price Ladder"));

    // Time confluence: the days, the list.
    auto* timeTab = new QWidget(tabs_);
    timeTab->setObjectName(QStringLiteral("TimeTab"));
    auto* daysRow = new QHBoxLayout;
    auto* daysCaption = new QLabel(QStringLiteral("Dates within"), timeTab);
    days_ = new QSpinBox(timeTab);
    days_->setObjectName(QStringLiteral("ConfluenceDays"));
    days_->setAccessibleName(QStringLiteral("Dates within so many days"));
    days_->setRange(0, 3650);
    days_->setPrefix(QStringLiteral("± "));
    days_->setSuffix(QStringLiteral(" days"));
    days_->setValue(1);
    daysCaption->setBuddy(days_);
    daysRow->addWidget(daysCaption);
    daysRow->addWidget(days_);
    daysRow->addStretch(1);
    dates_ = makeTable("DateClusterList", QStringLiteral("Date clusters"), timeTab);
    auto* timeLayout = new QVBoxLayout(timeTab);
    timeLayout->addLayout(daysRow);
    timeLayout->addWidget(dates_, 1);
    tabs_->addTab(timeTab, QStringLiteral("Time Confluence"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(tabs_);

    // Ctrl+P prints the ladder while its window is active.
    auto* printAction = new QAction(QStringLiteral("Print"), this);
    printAction->setObjectName(QStringLiteral("LadderPrintAction"));
    printAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    printAction->setShortcutContext(Qt::WindowShortcut);
    addAction(printAction);
    connect(printAction, &QAction::triggered, this, &LadderWindow::print);
    connect(printButton, &QPushButton::clicked, this, &LadderWindow::print);
    connect(saveButton, &QPushButton::clicked, this, &LadderWindow::save);
    connect(amount_, qOverload<double>(&QDoubleSpinBox::valueChanged), this, &LadderWindow::refresh);
    connect(kind_, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] {
        // Switching kinds starts from that kind's default amount.
        amount_->setValue(kind_->currentIndex() == 0 ? 0.25 : 0.05);
        refresh();
    });
    connect(days_, qOverload<int>(&QSpinBox::valueChanged), this, &LadderWindow::refresh);

    // Every calculation of the pages is followed at once while the window shows; once shown
    // again it reads the pages anew.
    const auto follow = [this] {
        if (isVisible())
            refresh();
    };
    for (toolkit::Page* page : pages.prices)
        if (page)
            connect(page, &toolkit::Page::computed, this, follow);
    if (pages.dates)
        connect(pages.dates, &toolkit::Page::computed, this, follow);

    resize(620, 460);
    refresh();
}

confluence::Tolerance LadderWindow::tolerance() const
{
    return kind_->currentIndex() == 0 ? confluence::Tolerance::percent(amount_->value())
                                      : confluence::Tolerance::absolute(amount_->value());
}

void LadderWindow::setTolerance(const confluence::Tolerance& tolerance)
{
    const QSignalBlocker block(kind_);
    kind_->setCurrentIndex(tolerance.kind == confluence::Tolerance::Kind::Percent ? 0 : 1);
    amount_->setValue(tolerance.amount); // refreshes when it changes
    refresh();
}

int LadderWindow::days() const { return days_->value(); }

void LadderWindow::setDays(int days) { days_->setValue(days); }

void LadderWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    refresh(); // pages made since the last look have labels now
}

void LadderWindow::refresh()
{
    const core::sheets::Formatting formatting{QLocale()};
    std::vector<confluence::NamedLevel> levels = reader_.prices(formatting);
    std::vector<confluence::Cluster> found = confluence::priceClusters(levels, tolerance());
    priceRows_ = confluence::priceRows(levels, found, formatting);
    fill(clusters_, confluence::priceHeader(), priceRows_, QStringLiteral("levels"));
    view_->setLevels(std::move(levels), std::move(found));

    const std::vector<confluence::NamedLevel> dates = reader_.dates();
    dateRows_ = confluence::dateRows(dates, confluence::timeClusters(dates, days()));
    fill(dates_, confluence::dateHeader(), dateRows_, QStringLiteral("dates"));
}

void LadderWindow::fill(QTableWidget* table, const QStringList& header,
                        const std::vector<QStringList>& rows, const QString& what)
{
    table->setUpdatesEnabled(false);
    table->clearContents();
    table->setColumnCount(static_cast<int>(header.size()));
    table->setHorizontalHeaderLabels(header);
    table->setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        const QStringList& row = rows[static_cast<std::size_t>(r)];
        // A screen reader reads a row as one sentence: "Cluster 1: 19.95 to 20.05, 5 levels
        // from 2 pages: …".
        QString spoken = header[0] + QLatin1Char(' ') + row[0] + QStringLiteral(": ") + row[1]
                         + QStringLiteral(" to ") + row[2];
        for (qsizetype c = 3; c < row.size(); ++c)
            spoken += QStringLiteral(", ") + header[c] + QStringLiteral(" ") + row[c];
        for (int c = 0; c < static_cast<int>(row.size()); ++c) {
            auto* item = new QTableWidgetItem(row[c]);
            item->setData(Qt::AccessibleTextRole, spoken);
            item->setToolTip(c + 1 == row.size() ? QString(row[c]).replace(QStringLiteral("; "), QStringLiteral("\n"))
                                                 : QString());
            if (c > 0 && c + 1 < row.size())
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            table->setItem(r, c, item);
        }
    }
    table->setAccessibleDescription(rows.empty() ? QStringLiteral("No clusters of %1").arg(what)
                                                 : QStringLiteral("%1 clusters").arg(rows.size()));
    table->resizeColumnsToContents();
    table->setUpdatesEnabled(true);
}

void LadderWindow::renderSheet(QPainter& painter, const QRect& device) const
{
    // The ladder on the left, the list of clusters on the right, in paper colours. Drawn in
    // units of a 96 dpi screen, so that the ladder's measures keep their size on any printer.
    painter.fillRect(device, Qt::white);
    const double k = std::max(1.0, painter.device()->logicalDpiX() / 96.0);
    painter.save();
    painter.translate(device.topLeft());
    painter.scale(k, k);
    const QRect area(0, 0, static_cast<int>(device.width() / k), static_cast<int>(device.height() / k));
    QFont font = painter.font();
    font.setPixelSize(12);
    painter.setFont(font);
    const QFontMetrics metrics(font);
    const int line = metrics.height();
    painter.setPen(Qt::black);
    painter.drawText(QRect(area.left(), area.top(), area.width(), line * 2), Qt::AlignLeft | Qt::AlignTop,
                     QStringLiteral("Price Ladder — tolerance %1").arg(confluence::toleranceText(tolerance())));
    const QRect body = area.adjusted(0, line * 2, 0, 0);
    const QRect ladder(body.left(), body.top(), body.width() * 2 / 5, body.height());
    view_->render(painter, ladder, Scheme::Paper);
    QRect list(ladder.right() + line, body.top(), body.right() - ladder.right() - line, body.height());
    int y = list.top();
    for (const QStringList& row : priceRows_) {
        if (y + line > list.bottom())
            break;
        const QString head = QStringLiteral("%1. %2 – %3  middle %4  %5 levels, %6 pages")
                                 .arg(row[0], row[1], row[2], row[3], row[4], row[5]);
        painter.drawText(QRect(list.left(), y, list.width(), line), Qt::AlignLeft, head);
        y += line;
        const QRect names(list.left() + line, y, list.width() - line, list.bottom() - y);
        const QRect used = painter.boundingRect(names, Qt::TextWordWrap | Qt::AlignLeft, row[6]);
        painter.drawText(names, Qt::TextWordWrap | Qt::AlignLeft, row[6]);
        y += used.height() + line / 2;
    }
    if (priceRows_.empty())
        painter.drawText(list, Qt::AlignLeft | Qt::AlignTop, QStringLiteral("No clusters"));
    painter.restore();
}

void LadderWindow::printTo(QPrinter& printer) const
{
    QPainter painter(&printer);
    if (!painter.isActive())
        return;
    renderSheet(painter, painter.viewport());
}

bool LadderWindow::saveTo(const QString& path)
{
    if (path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        QPainter painter(&printer);
        if (!painter.isActive())
            return false;
        renderSheet(painter, painter.viewport());
        return painter.end();
    }
    return grab().save(path, "PNG");
}

void LadderWindow::print()
{
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(QStringLiteral("Print the Price Ladder"));
    if (dialog.exec() == QDialog::Accepted)
        printTo(printer);
}

void LadderWindow::save()
{
    QString filter;
    QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Save the Price Ladder"),
                                                QStringLiteral("price-ladder.png"),
                                                QStringLiteral("PNG image (*.png);;PDF document (*.pdf)"),
                                                &filter);
    if (path.isEmpty())
        return;
    if (QFileInfo(path).suffix().isEmpty())
        path += filter.startsWith(QLatin1String("PDF")) ? QStringLiteral(".pdf") : QStringLiteral(".png");
    if (!saveTo(path))
        QMessageBox::warning(this, QStringLiteral("Price Ladder"),
                             QStringLiteral("The file %1 could not be written.").arg(path));
}

} // namespace ladder
