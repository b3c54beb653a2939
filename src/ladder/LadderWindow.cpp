#include "ladder/LadderWindow.h"

#include "ladder/ClusterModel.h"
#include "ladder/LadderView.h"
#include "toolkit/FileMenu.h"
#include "toolkit/Saver.h"
#include "toolkit/UserSettings.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDate>
#include <QDoubleSpinBox>
#include <QMenuBar>
#include <QMessageBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace ladder {
namespace {

namespace confluence = zones::confluence;

// The trader's settings of the ladder.
const QString kToleranceKind = QStringLiteral("Price Ladder/toleranceKind"); // "percent" or "absolute"
const QString kToleranceAmount = QStringLiteral("Price Ladder/tolerance");
const QString kPlace = QStringLiteral("Price Ladder/window");

// A cluster list: the rank, `values` columns of prices or dates as wide as `sample`, then
// counts, and last the names of the members, which takes the rest of the width.
QTableView* makeTable(const char* name, const QString& accessibleName, ClusterModel* model, int values,
                      const QString& sample, QWidget* parent)
{
    auto* table = new QTableView(parent);
    table->setObjectName(QLatin1String(name));
    table->setAccessibleName(accessibleName);
    table->setModel(model);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->verticalHeader()->hide();
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 6);
    table->setWordWrap(false);
    // Widths fixed once, for the widest number a column usually holds: measuring every cell
    // after each press would cost more than the press.
    QHeaderView* header = table->horizontalHeader();
    header->setStretchLastSection(true);
    const QFontMetrics metrics = table->fontMetrics();
    const int value = metrics.horizontalAdvance(sample);
    int columns = 0;
    for (int c = 0; c < model->columnCount(); ++c) {
        const QString caption = model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        const bool last = c + 1 == model->columnCount();
        const int least = last ? 0 : c >= 1 && c <= values ? value : metrics.horizontalAdvance(QStringLiteral("000"));
        const int width = std::max(metrics.horizontalAdvance(caption), least) + 14;
        header->resizeSection(c, width); // the last one from there grows with the list
        columns += width;
    }
    // Every column in view, without scrolling, also beside the scroll bar a long list brings:
    // the window never opens narrower than that.
    table->setMinimumWidth(columns + table->verticalScrollBar()->sizeHint().width() + 2 * table->frameWidth());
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
    tabs_->addTab(buildPriceTab(), QStringLiteral("Price Ladder"));
    tabs_->addTab(buildTimeTab(), QStringLiteral("Time Confluence"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(tabs_);
    // Its own File menu while it is the active window.
    layout->setMenuBar(toolkit::fileMenuBar(this, QStringLiteral("Ladder"), {
        {"&Print", "PrintAction", QKeySequence(Qt::CTRL | Qt::Key_P), [this] { print(); }},
        {"&Save As…", "SaveAction", QKeySequence(Qt::CTRL | Qt::Key_S), [this] { save(); }},
    }));

    followPages(pages);

    resize(620, 460);
    restoreTolerance();
    refresh();
}

QWidget* LadderWindow::buildPriceTab()
{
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
    priceModel_ = new ClusterModel(confluence::priceHeader(), this);
    clusters_ = makeTable("ClusterList", QStringLiteral("Price clusters"), priceModel_, 3,
                         QStringLiteral("00000.00"), splitter);
    splitter->addWidget(view_);
    splitter->addWidget(clusters_);
    splitter->setStretchFactor(0, 2);
    splitter->setStretchFactor(1, 3);
    splitter->setChildrenCollapsible(false);
    auto* priceLayout = new QVBoxLayout(priceTab);
    priceLayout->addLayout(settings);
    priceLayout->addWidget(splitter, 1);
    priceLayout->addLayout(buttons);

    connect(printButton, &QPushButton::clicked, this, &LadderWindow::print);
    connect(saveButton, &QPushButton::clicked, this, &LadderWindow::save);
    connect(kind_, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] {
        // Switching kinds starts from that kind's default amount.
        amount_->setValue(kind_->currentIndex() == 0 ? 0.25 : 0.05);
        refreshPrices();
    });
    connect(amount_, qOverload<double>(&QDoubleSpinBox::valueChanged), this, &LadderWindow::refreshPrices);
    return priceTab;
}

QWidget* LadderWindow::buildTimeTab()
{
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
    dateModel_ = new ClusterModel(confluence::dateHeader(), this);
    dates_ = makeTable("DateClusterList", QStringLiteral("Date clusters"), dateModel_, 2,
                      QLocale().toString(QDate(2000, 12, 31), QLocale::ShortFormat), timeTab);
    auto* timeLayout = new QVBoxLayout(timeTab);
    timeLayout->addLayout(daysRow);
    timeLayout->addWidget(dates_, 1);

    connect(days_, qOverload<int>(&QSpinBox::valueChanged), this, &LadderWindow::refreshDates);
    return timeTab;
}

void LadderWindow::followPages(const Pages& pages)
{
    // Every calculation of the pages is followed at once while the window shows; once shown
    // again it reads the pages anew.
    for (toolkit::Page* page : pages.prices)
        if (page)
            connect(page, &toolkit::Page::computed, this, [this] {
                if (isVisible())
                    refreshPrices();
            });
    if (pages.dates)
        connect(pages.dates, &toolkit::Page::computed, this, [this] {
            if (isVisible())
                refreshDates();
        });
}

LadderWindow::~LadderWindow()
{
    if (isVisible()) // the program ends with the window open
        toolkit::saveWindowPlace(*this, kPlace);
}

void LadderWindow::restoreTolerance()
{
    {
        const toolkit::UserSettings settings;
        bool ok = false;
        const double amount = settings.value(kToleranceAmount).toDouble(&ok);
        if (ok && amount >= amount_->minimum() && amount <= amount_->maximum())
            setTolerance(settings.value(kToleranceKind).toString() == QLatin1String("absolute")
                             ? confluence::Tolerance::absolute(amount)
                             : confluence::Tolerance::percent(amount));
    }
    const auto remember = [this] {
        toolkit::UserSettings settings;
        settings.setValue(kToleranceKind, kind_->currentIndex() == 0 ? QStringLiteral("percent") : QStringLiteral("absolute"));
        settings.setValue(kToleranceAmount, amount_->value());
    };
    connect(amount_, qOverload<double>(&QDoubleSpinBox::valueChanged), this, remember);
    connect(kind_, qOverload<int>(&QComboBox::currentIndexChanged), this, remember);
}

bool LadderWindow::restoreGeometryFromSettings() { return toolkit::restoreWindowPlace(*this, kPlace); }

void LadderWindow::hideEvent(QHideEvent* event)
{
    if (!isMinimized())
        toolkit::saveWindowPlace(*this, kPlace);
    QWidget::hideEvent(event);
    emit clustersChanged(); // no longer shown beside the prices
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
    refreshPrices();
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
    refreshPrices();
    refreshDates();
}

void LadderWindow::refreshPrices()
{
    const core::sheets::Formatting formatting{QLocale()};
    std::vector<confluence::NamedLevel> levels = reader_.prices(formatting);
    std::vector<confluence::Cluster> found = confluence::priceClusters(levels, tolerance());
    priceRows_ = confluence::priceRows(levels, found, formatting);
    priceModel_->setRows(priceRows_);
    clusters_->setAccessibleDescription(QStringLiteral("%1 clusters of %2 levels").arg(priceRows_.size()).arg(levels.size()));
    view_->setLevels(std::move(levels), std::move(found));
    emit clustersChanged();
}

void LadderWindow::refreshDates()
{
    const std::vector<confluence::NamedLevel> dates = reader_.dates();
    dateRows_ = confluence::dateRows(dates, confluence::timeClusters(dates, days()));
    dateModel_->setRows(dateRows_);
    dates_->setAccessibleDescription(QStringLiteral("%1 clusters of %2 dates").arg(dateRows_.size()).arg(dates.size()));
}

void LadderWindow::drawOnPaper(QPainter& painter, const QRect& device) const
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
    drawOnPaper(painter, painter.viewport());
}

bool LadderWindow::writeDocument(QIODevice& file, bool pdf)
{
    if (pdf) {
        // The paper a printer would take by default.
        QPrinter paper(QPrinter::HighResolution);
        paper.setOutputFormat(QPrinter::PdfFormat);
        QPdfWriter writer(&file);
        writer.setResolution(paper.resolution());
        writer.setPageLayout(paper.pageLayout());
        writer.setCreator(QCoreApplication::applicationName());
        QPainter painter(&writer);
        if (!painter.isActive())
            return false;
        drawOnPaper(painter, painter.viewport());
        return painter.end();
    }
    return toolkit::writePng(file, grab().toImage());
}

QString LadderWindow::saveTo(const QString& path)
{
    const bool pdf = path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive);
    return toolkit::writeWholeFile(path, [&](QIODevice& file) { return writeDocument(file, pdf); });
}

void LadderWindow::print()
{
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(QStringLiteral("Print the Price Ladder"));
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QString file = printer.outputFileName();
    if (printer.outputFormat() != QPrinter::PdfFormat || file.isEmpty()) {
        printTo(printer);
        return;
    }
    // Printed into a file: made whole aside, then put in the file's place, or told why not.
    const QString failure = toolkit::writeWholePdf(file, [&](const QString& scratch) {
        printer.setOutputFileName(scratch);
        printTo(printer);
        return true;
    });
    printer.setOutputFileName(file);
    if (!failure.isEmpty())
        QMessageBox::warning(this, QStringLiteral("Price Ladder"), failure);
}

void LadderWindow::save()
{
    toolkit::SaveAsRequest request;
    request.dialogTitle = QStringLiteral("Save the Price Ladder");
    request.messageTitle = QStringLiteral("Price Ladder");
    request.suggestedName = QStringLiteral("price-ladder.png");
    request.formats = toolkit::pictureAndDocument();
    request.write = [this](QIODevice& file, std::size_t format) { return writeDocument(file, format == 1); };
    toolkit::saveAs(this, request);
}

} // namespace ladder
