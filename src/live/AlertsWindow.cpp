/*
 * Keeps a list of price alerts, shows it in a table and reports the ones that fire. The list in
 * book_ is the one source: adding, removing and switching change it, then write it to the settings
 * and rebuild the table from it. Row n of the table is alert n of the book, which is how a
 * selection finds its alerts. New bars come in through look(), which lets the book decide what
 * fired and passes each firing to the list below the table, the notifier and the fired signal.
 */
#include "live/AlertsWindow.h"

#include "live/Notifier.h"
#include "toolkit/Settings.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QTableWidget>
#include <QTime>
#include <QVBoxLayout>
#include <algorithm>
#include <set>

namespace live {

namespace {

// Writes the date in the locale's short form, with hours and minutes after it only when withTimes
// is set; secondsOfDay() is multiplied by 1000 because QTime counts in milliseconds.
QString barTime(qint64 time, bool withTimes)
{
    const bars::Bar b{time};
    QString text = QLocale().toString(b.date(), QLocale::ShortFormat);
    if (withTimes)
        text += QLatin1Char(' ') + QTime::fromMSecsSinceStartOfDay(b.secondsOfDay() * 1000).toString(QStringLiteral("HH:mm"));
    return text;
}

} // namespace

AlertsWindow::AlertsWindow(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setWindowTitle(QStringLiteral("Alerts"));
    setObjectName(QStringLiteral("AlertsWindow"));
    notifier_ = new Notifier(this);
    table_ = new QTableWidget(0, 4, this);
    table_->setObjectName(QStringLiteral("AlertTable"));
    table_->setHorizontalHeaderLabels({QStringLiteral("Symbol"), QStringLiteral("Condition"), QStringLiteral("State"),
                                       QStringLiteral("Last trigger")});
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->verticalHeader()->hide();
    // The columns fill the table's width: the condition takes what the others leave.
    for (int c = 0; c < table_->columnCount(); ++c)
        table_->horizontalHeader()->setSectionResizeMode(c, c == 1 ? QHeaderView::Stretch : QHeaderView::ResizeToContents);
    fired_ = new QListWidget(this);
    fired_->setObjectName(QStringLiteral("AlertFirings"));
    remove_ = new QPushButton(QStringLiteral("&Remove"), this);
    remove_->setObjectName(QStringLiteral("RemoveAlerts"));
    toggle_ = new QPushButton(QStringLiteral("On / &Off"), this);
    toggle_->setObjectName(QStringLiteral("SwitchAlerts"));
    connect(remove_, &QPushButton::clicked, this, [this] { removeChosen(); });
    connect(toggle_, &QPushButton::clicked, this, [this] { toggleChosen(); });

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(toggle_);
    buttons->addWidget(remove_);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(table_, 3);
    layout->addLayout(buttons);
    layout->addWidget(new QLabel(QStringLiteral("Fired"), this));
    layout->addWidget(fired_, 2);
    resize(560, 380);
    // Last, because load() ends in fill(), which needs the table to exist.
    load();
}

// Lines that fromStored() does not turn into an alert are skipped, so the next save() writes the
// list without them.
void AlertsWindow::load()
{
    std::vector<alerts::Alert> kept;
    for (const QString& line : toolkit::settings::alertList.read())
        if (const auto a = alerts::fromStored(line))
            kept.push_back(*a);
    book_.alerts() = std::move(kept);
    fill();
}

void AlertsWindow::save() const
{
    QStringList lines;
    for (const alerts::Alert& a : book_.alerts())
        lines << alerts::storedText(a);
    toolkit::settings::alertList.write(lines);
}

// Rebuilds every row in the book's order, which removeChosen() and toggleChosen() rely on.
void AlertsWindow::fill()
{
    table_->setRowCount(int(book_.alerts().size()));
    int row = 0;
    for (const alerts::Alert& a : book_.alerts()) {
        const int d = alerts::writtenDecimals(a);
        QString last = QStringLiteral("-");
        // The time of day is written only when the bar does not start at midnight: a time of 3 *
        // 86400 leaves 0 and shows the date alone, 3 * 86400 + 34200 leaves 34200 and shows the
        // time too.
        if (a.lastBar)
            last = QLocale().toString(a.lastPrice, 'f', d) + QStringLiteral(" on ")
                   + barTime(*a.lastBar, *a.lastBar % 86400 != 0);
        const QStringList cells{a.symbol, a.description(d) + (a.repeat == alerts::Repeat::Every ? QStringLiteral(", every time")
                                                                                              : QStringLiteral(", once")),
                                a.state(), last};
        // The table owns its items and deletes the one a cell held before, so nothing is freed
        // here.
        for (int c = 0; c < cells.size(); ++c)
            table_->setItem(row, c, new QTableWidgetItem(cells[c])); // items show plain text
        ++row;
    }
}

void AlertsWindow::add(const alerts::Alert& alert)
{
    book_.alerts().push_back(alert);
    save();
    fill();
}

// Returns what fired, empty when nothing did. Each firing's alert is a position in book_.alerts(),
// good only while the list keeps its order and length.
std::vector<alerts::Firing> AlertsWindow::look(const QString& symbol, const std::vector<bars::Bar>& bars,
                                               std::size_t first, bool withTimes)
{
    // The symbol's prices at its history's quoting from now on.
    bool requoted = false;
    // Done before the book looks, so that the look and the texts below both work with the new
    // quoting. Without bars there is nothing to take decimals from, and the alerts keep what they
    // have.
    if (!bars.empty()) {
        const int quoted = bars::historyDecimals(bars);
        for (alerts::Alert& a : book_.alerts())
            if (a.symbol.compare(symbol, Qt::CaseInsensitive) == 0 && a.quoted != quoted) {
                a.quoted = quoted;
                requoted = true;
            }
    }
    std::vector<alerts::Firing> firings = book_.look(symbol, bars, first, QDateTime::currentDateTime());
    if (firings.empty()) {
        // With no firing, the list is written and redrawn only if a quoting changed, not on every
        // call.
        if (requoted) {
            save();
            fill();
        }
        return firings;
    }
    for (const alerts::Firing& f : firings) {
        const alerts::Alert& a = book_.alerts()[f.alert];
        const int d = alerts::writtenDecimals(a);
        const QString what = a.description(d);
        const QString text = QStringLiteral("%1  %2  %3 at %4")
                                 .arg(barTime(f.bar.time, withTimes), symbol, what, QLocale().toString(f.bar.close, 'f', d));
        // Inserted at the top, so the newest firing comes first, in firings() as well.
        fired_->insertItem(0, text);
        notifier_->notify(QStringLiteral("%1: %2").arg(symbol, what),
                          QStringLiteral("Close %1 on %2").arg(QLocale().toString(f.bar.close, 'f', d),
                                                               barTime(f.bar.time, withTimes)));
        emit fired(text);
    }
    // One save after the loop covers all firings and any changed quoting.
    save();
    fill();
    return firings;
}

QStringList AlertsWindow::firings() const
{
    QStringList out;
    for (int i = 0; i < fired_->count(); ++i)
        out << fired_->item(i)->text();
    return out;
}

void AlertsWindow::removeChosen()
{
    // Sorted from the highest row down, since erasing an alert moves the later ones up: with rows
    // 1 and 3 chosen, erasing 1 first would leave the alert of row 3 at 2.
    std::set<int, std::greater<>> rows;
    for (const QModelIndex& i : table_->selectionModel()->selectedRows())
        rows.insert(i.row());
    for (int r : rows)
        book_.alerts().erase(book_.alerts().begin() + r);
    save();
    fill();
}

void AlertsWindow::toggleChosen()
{
    // Switching moves no alert, so the rows can be taken in any order.
    for (const QModelIndex& i : table_->selectionModel()->selectedRows()) {
        alerts::Alert& a = book_.alerts()[std::size_t(i.row())];
        a.on = !a.on;
    }
    save();
    fill();
}

// Closing the window hides it too, so its place is stored either way.
void AlertsWindow::hideEvent(QHideEvent* event)
{
    toolkit::settings::alertsPlace.save(*this);
    QWidget::hideEvent(event);
}

} // namespace live
