/*
 * Gathers price levels from the pages and from the legs of the history on screen, clusters those
 * within a tolerance, and shows them as a ladder, a list and a printable picture; a second tab
 * clusters dates. Ticks, tolerance and page results lead to refreshPrices(), where takenLevels()
 * must run first: it also rebuilds sourceRows_, which the notes, the source list and the choice of
 * own zones read. A zone's index is shared by the list row, ownZones_ and the clusters held by
 * view_, so the three have to change together. Page results are ignored while the window is
 * hidden, and showing it refreshes both tabs.
 */
#include "ladder/LadderWindow.h"

#include "ladder/ClusterModel.h"
#include "ladder/LadderView.h"
#include "toolkit/FileMenu.h"
#include "toolkit/PlainText.h"
#include "toolkit/Saver.h"
#include "toolkit/Settings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QEvent>
#include <QDoubleSpinBox>
#include <QMenuBar>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include "core/PriceDecimals.h"
#include "toolkit/SheetSet.h"

#include <set>

namespace ladder {
namespace {

namespace confluence = zones::confluence;


// A set of a page as the trader calls it: "UpTrend", "50%Up #2".
QString swingName(confluence::PricePage page, int set)
{
    // Sets count from 0 and captions from 1: set 0 is the bare page name, set 1 gets " #2".
    QString name = confluence::pageName(page);
    if (set > 0)
        name += QStringLiteral(" #%1").arg(set + 1);
    return name;
}

// A threshold in ATR is shown as it stands, any other is a fraction shown times 100: 0.05 reads "5
// %". The 'g' format with 6 digits drops trailing zeros.
QString percentText(bars::swings::Threshold threshold)
{
    if (threshold.byAtr())
        return QLocale().toString(threshold.value, 'g', 6) + QStringLiteral(" ATR");
    return QLocale().toString(threshold.value * 100, 'g', 6) + QStringLiteral(" %");
}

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
    // The last column, the members' names, takes whatever width is left, so the loop below gives
    // it no least width beyond its caption.
    header->setStretchLastSection(true);
    const QFontMetrics metrics = table->fontMetrics();
    const int value = metrics.horizontalAdvance(sample);
    int columns = 0;
    for (int c = 0; c < model->columnCount(); ++c) {
        const QString caption = model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        const bool last = c + 1 == model->columnCount();
        // With `values` at 3, columns 1 to 3 are at least as wide as the sample, while the rank
        // before them and the counts after them get room for three digits. A caption wider than
        // that wins, and 14 pixels of padding are added to either.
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

// The tabs are built first because the later steps read their widgets: openingSize() asks view_
// for its least size, restoreTolerance() sets amount_ and kind_, and refresh() fills the lists.
// The closing refresh() is needed even after a tolerance was restored, since that fills the prices
// alone, and fills nothing when no tolerance was stored.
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

    resize(openingSize());
    restoreTolerance();
    refresh();
}

// Creates the widgets with their starting values and connects amount_, kind_ and sources_ only
// near the end, so that setting those values starts no refresh while members such as view_ or
// priceModel_ are still unset.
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
    // The order matters: index 0 is percent and index 1 absolute wherever kind_ is read or set.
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
    // On a row of its own, so that the ladder keeps the narrow size it opens at.
    auto* legsRow = new QHBoxLayout;
    // The history's legs of each timeframe checked, each its own sources; none: the legs of the
    // bars the prices window shows.
    auto* timeframesCaption = new QLabel(QStringLiteral("Legs of"), priceTab);
    timeframesCaption->setToolTip(QStringLiteral("The history's legs of each timeframe checked; none: of the bars the prices window shows"));
    legsRow->addWidget(timeframesCaption);
    // A stored text that does not parse counts as no timeframe at all, so every box starts
    // unchecked.
    const std::vector<bars::Timeframe> kept =
        bars::parseTimeframes(toolkit::settings::ladderTimeframes.read()).value_or(std::vector<bars::Timeframe>{});
    for (const bars::Timeframe& t : bars::namedTimeframes()) {
        auto* box = new QCheckBox(t.name(), priceTab);
        box->setObjectName(QStringLiteral("LadderTimeframe") + t.name());
        box->setAccessibleName(QStringLiteral("Legs of %1 bars").arg(t.name()));
        // Set before toggled is connected, so restoring the boxes neither writes the setting back
        // nor calls onTimeframes_.
        box->setChecked(std::find(kept.begin(), kept.end(), t) != kept.end());
        // Box i stands for namedTimeframes()[i]; timeframes() relies on the two running in step.
        timeframeBoxes_.push_back(box);
        legsRow->addWidget(box);
        // Stores the checked names joined by commas and reports the change. The ladder is not
        // refreshed here: legs reach the window through setHistory().
        connect(box, &QCheckBox::toggled, this, [this] {
            QStringList names;
            for (const bars::Timeframe& checked : timeframes())
                names << checked.name();
            toolkit::settings::ladderTimeframes.write(names.join(QLatin1Char(',')));
            if (onTimeframes_)
                onTimeframes_();
        });
    }
    legsRow->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(printButton);
    buttons->addWidget(saveButton);

    auto* splitter = new QSplitter(Qt::Horizontal, priceTab);
    view_ = new LadderView(splitter);
    // Right of the ladder: its sources, each with its box, above the zones they make.
    auto* lists = new QWidget(splitter);
    lists->setObjectName(QStringLiteral("LadderLists"));
    sources_ = new QListWidget(lists);
    sources_->setObjectName(QStringLiteral("LadderSources"));
    sources_->setAccessibleName(QStringLiteral("Sources of the zones"));
    sources_->setSelectionMode(QAbstractItemView::NoSelection);
    sources_->setUniformItemSizes(true);
    // One row high to begin with; showSources() sets the height again whenever it rebuilds the
    // list.
    sources_->setFixedHeight(sourceRowHeight() + 2 * sources_->frameWidth() + 2);
    priceModel_ = new ClusterModel(confluence::priceHeader(), this);
    clusters_ = makeTable("ClusterList", QStringLiteral("Price clusters"), priceModel_, 3,
                         QStringLiteral("00000.00"), lists);
    // Over the empty list: why it holds no zone.
    noZone_ = new QLabel(clusters_->viewport());
    noZone_->setObjectName(QStringLiteral("NoZoneNote"));
    noZone_->setWordWrap(true);
    noZone_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The note covers nearly the whole viewport, so without this it would take the mouse events
    // meant for the table beneath it.
    noZone_->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Installed once clusters_ and noZone_ both exist, since eventFilter() uses the two of them.
    clusters_->viewport()->installEventFilter(this);
    auto* listsLayout = new QVBoxLayout(lists);
    listsLayout->setContentsMargins(0, 0, 0, 0);
    listsLayout->addWidget(sources_);
    listsLayout->addWidget(clusters_, 1);
    splitter->addWidget(view_);
    splitter->addWidget(lists);
    // These factors give the ladder 2 parts in 5 of the extra width. openingSize() counts on that
    // share when it multiplies by 5 / 2, so change them together.
    splitter->setStretchFactor(0, 2);
    splitter->setStretchFactor(1, 3);
    splitter->setChildrenCollapsible(false);
    auto* priceLayout = new QVBoxLayout(priceTab);
    priceLayout->addLayout(settings);
    priceLayout->addLayout(legsRow);
    priceLayout->addWidget(splitter, 1);
    priceLayout->addLayout(buttons);

    connect(printButton, &QPushButton::clicked, this, &LadderWindow::print);
    connect(saveButton, &QPushButton::clicked, this, &LadderWindow::save);
    connect(kind_, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] {
        // Switching kinds starts from that kind's default amount.
        amount_->setValue(kind_->currentIndex() == 0 ? 0.25 : 0.05);
        // setValue() emits nothing when the amount already equals the new default, for instance
        // 0.05 typed under percent before switching to absolute. The new kind would then go
        // unnoticed without this call.
        refreshPrices();
    });
    connect(amount_, qOverload<double>(&QDoubleSpinBox::valueChanged), this, &LadderWindow::refreshPrices);
    connect(sources_, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        // The list's rows and sourceRows_ share their index. showSources() fills the list with its
        // signals blocked, so what arrives here comes from a change made outside that rebuild,
        // such as a click on a box.
        const int row = sources_->row(item);
        if (row >= 0 && static_cast<std::size_t>(row) < sourceRows_.size())
            takeSource(static_cast<std::size_t>(row), item->checkState() == Qt::Checked);
    });
    // A zone's row: "Alert When It Enters the Zone", on the symbol of the history on screen.
    clusters_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(clusters_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // A click below the last row gives an invalid index, whose row is -1, and zoneOfRow()
        // answers that with no zone, so no menu opens.
        const std::optional<ZoneBand> zone = zoneOfRow(clusters_->indexAt(at).row());
        if (!zone || !onAlert_)
            return;
        // Popped up, not run in a loop of its own: the window's loop goes on.
        auto* menu = new QMenu(this);
        menu->setObjectName(QStringLiteral("LadderAlertMenu"));
        menu->setAttribute(Qt::WA_DeleteOnClose);
        QAction* action = menu->addAction(QStringLiteral("Alert When It Enters the Zone"));
        action->setObjectName(QStringLiteral("AlertWhenItEntersTheZone"));
        // The band and the symbol are copied as the menu opens. A refresh or a new history while
        // it is up therefore cannot turn the alert into one for another zone. Reading history_ is
        // sound here because zoneOfRow() gives a zone only when there is a history.
        connect(action, &QAction::triggered, this, [this, zone = *zone, symbol = history_->symbol] {
            if (onAlert_)
                onAlert_(symbol, zone.low, zone.high);
        });
        menu->popup(clusters_->viewport()->mapToGlobal(at));
    });
    // Read before the constructor's first refresh, as takenLevels() decides by it whether the
    // legs' row is taken.
    takesLegs_ = toolkit::settings::ladderTakesLegs.read();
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
    days_->setValue(1);
    // "± 1 day", "± 2 days": the suffix follows the number.
    const auto daysSuffix = [this](int days) { days_->setSuffix(days == 1 ? QStringLiteral(" day") : QStringLiteral(" days")); };
    // The starting value was set before the connection below exists, so the first suffix is set by
    // hand.
    daysSuffix(days_->value());
    connect(days_, qOverload<int>(&QSpinBox::valueChanged), this, daysSuffix);
    daysCaption->setBuddy(days_);
    daysRow->addWidget(daysCaption);
    daysRow->addWidget(days_);
    daysRow->addStretch(1);
    dateModel_ = new ClusterModel(confluence::dateHeader(), this);
    // The sample for the two date columns is a date with a two-digit day and month in the user's
    // own short format, so the width follows the locale.
    dates_ = makeTable("DateClusterList", QStringLiteral("Date clusters"), dateModel_, 2,
                      QLocale().toString(QDate(2000, 12, 31), QLocale::ShortFormat), timeTab);
    auto* timeLayout = new QVBoxLayout(timeTab);
    timeLayout->addLayout(daysRow);
    timeLayout->addWidget(dates_, 1);

    connect(days_, qOverload<int>(&QSpinBox::valueChanged), this, &LadderWindow::refreshDates);
    return timeTab;
}

// A null page is skipped. Each connection has this window as its context, so Qt drops it when the
// window goes and a page may outlive the window.
void LadderWindow::followPages(const Pages& pages)
{
    // Every calculation of the pages is followed at once while the window shows; once shown
    // again it reads the pages anew.
    for (toolkit::Page* page : pages.prices)
        if (page)
            connect(page, &toolkit::Page::computed, this, [this] {
                // Nothing is lost by skipping a hidden window: showEvent() reads all the pages
                // again.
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
    // hideEvent() cannot do this saving here: once QWidget's own destructor hides the window, the
    // LadderWindow part is gone and its override is no longer called.
    if (isVisible()) // the program ends with the window open
        toolkit::settings::ladderPlace.save(*this);
}

void LadderWindow::restoreTolerance()
{
    {
        const std::optional<double> amount = toolkit::settings::ladderTolerance.stored();
        // An amount outside the box's range of 0 to 1e9 is passed over, leaving 0.25 percent in
        // force. Handed to the box, it would be clamped to an end of the range and change the
        // tolerance silently.
        if (amount && *amount >= amount_->minimum() && *amount <= amount_->maximum())
            setTolerance(toolkit::settings::ladderToleranceKind.read() == QLatin1String("absolute")
                             ? confluence::Tolerance::absolute(*amount)
                             : confluence::Tolerance::percent(*amount));
    }
    // Connected only after the stored value was applied, so that restoring does not write the
    // settings. Kind and amount are written as a pair, because an amount means nothing without its
    // kind. On a switch of kind the handler from buildPriceTab() runs first, being connected
    // earlier, so the amount stored is already the new kind's default.
    const auto remember = [this] {
        toolkit::settings::ladderToleranceKind.write(kind_->currentIndex() == 0 ? QStringLiteral("percent") : QStringLiteral("absolute"));
        toolkit::settings::ladderTolerance.write(amount_->value());
    };
    connect(amount_, qOverload<double>(&QDoubleSpinBox::valueChanged), this, remember);
    connect(kind_, qOverload<int>(&QComboBox::currentIndexChanged), this, remember);
}

QSize LadderWindow::openingSize() const
{
    // At its least size the picture has its own least; the window grows by what the picture
    // lacks of kShownPicture. The height all goes to the splitter that holds it; of the width
    // the splitter gives the picture its share (2 of 5), and the picture's least width is all
    // it has to begin with.
    const QSize least = minimumSizeHint();
    const QSize picture = view_->minimumSizeHint();
    const QWidget* splitter = view_->parentWidget();
    // To give the picture 100 more pixels the window must grow by 250, since 2 parts in 5 of the
    // growth go to the picture. A picture that is already wide enough adds nothing.
    const int wider = std::max(0, kShownPicture.width() - picture.width()) * 5 / 2;
    const int higher = std::max(0, kShownPicture.height() - splitter->minimumSizeHint().height());
    // The result is at least kOpeningSize in each direction; the computed size counts only where
    // it is larger, as with a big font or a style with wide margins.
    return kOpeningSize.expandedTo(least + QSize(wider, higher));
}

bool LadderWindow::restoreGeometryFromSettings() { return toolkit::settings::ladderPlace.restore(*this); }

void LadderWindow::hideEvent(QHideEvent* event)
{
    // A minimized window is hidden without its place being stored, so the last one saved while it
    // was open normally stands.
    if (!isMinimized())
        toolkit::settings::ladderPlace.save(*this);
    QWidget::hideEvent(event);
    emit clustersChanged(); // no longer shown beside the prices
}

confluence::Tolerance LadderWindow::tolerance() const
{
    // The percent amount is passed as the box shows it, 0.25 for a quarter of a percent, not as a
    // fraction.
    return kind_->currentIndex() == 0 ? confluence::Tolerance::percent(amount_->value())
                                      : confluence::Tolerance::absolute(amount_->value());
}

void LadderWindow::setTolerance(const confluence::Tolerance& tolerance)
{
    // With its signals on, kind_ would run its own handler and put the kind's default amount in
    // the box, refreshing once for a tolerance nobody asked for.
    const QSignalBlocker block(kind_);
    kind_->setCurrentIndex(tolerance.kind == confluence::Tolerance::Kind::Percent ? 0 : 1);
    // The box holds four decimals, so 0.12348 becomes 0.1235, and tolerance() returns the rounded
    // amount from then on.
    amount_->setValue(tolerance.amount); // refreshes when it changes
    // Needed when the kind alone changed: the amount then stays equal and its box sends no signal.
    refreshPrices();
}

int LadderWindow::days() const { return days_->value(); }

// The box clamps to 0 to 3650 and refreshes the dates through its signal, which it sends only if
// the number changes.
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

std::vector<bars::Timeframe> LadderWindow::timeframes() const
{
    // The result follows the order of namedTimeframes(), not the order in which the boxes were
    // ticked.
    std::vector<bars::Timeframe> out;
    for (std::size_t i = 0; i < timeframeBoxes_.size(); ++i)
        if (timeframeBoxes_[i]->isChecked())
            out.push_back(bars::namedTimeframes()[i]);
    return out;
}

void LadderWindow::setHistory(std::optional<HistoryOnScreen> history)
{
    history_ = std::move(history);
    // The cache compares only the decimal point and the number of decimals, so it cannot notice
    // new legs by itself; without this line the old history's levels would go on being used.
    legCache_.valid = false;
    if (isVisible())
        refreshPrices();
}

void LadderWindow::takeSource(std::size_t row, bool take)
{
    // A row that cannot be checked is refused here too, so a set whose last press failed cannot be
    // taken in by a call from elsewhere.
    if (row >= sourceRows_.size() || !sourceRows_[row].checkable)
        return;
    // A reference into sourceRows_, which the refresh at the end replaces: use it only before that
    // call.
    const SourceRow& source = sourceRows_[row];
    if (source.kind == SourceRow::Kind::Legs) {
        // One choice for the legs of whatever history is shown, and kept in the settings, unlike
        // the ticks of the page sets below.
        takesLegs_ = take;
        toolkit::settings::ladderTakesLegs.write(take);
    } else {
        const QString symbol = history_ ? history_->symbol : QString();
        // At most one tick is kept for a page and set, and the newest wins. It carries the note
        // and symbol it was made under, and takenLevels() heeds it only while both still match. A
        // set ticked under one symbol falls back to its default under another, and the tick counts
        // again on return unless the set was ticked anew in between.
        ticks_.erase(std::remove_if(ticks_.begin(), ticks_.end(),
                                    [&](const Tick& t) { return t.page == source.page && t.set == source.set; }),
                     ticks_.end());
        ticks_.push_back({source.page, source.set, source.note, symbol, take});
    }
    refreshPrices();
}

const std::vector<confluence::NamedLevel>& LadderWindow::legLevels()
{
    core::sheets::Formatting formatting{QLocale()};
    formatting.priceDecimals = legDecimals_ ? legDecimals_() : core::decimals::kStandard;
    // A level carries its price as text, so a change of the locale's decimal point or of the
    // decimals wanted makes the cached levels stale even though the legs are the same.
    if (!legCache_.valid || legCache_.point != formatting.decimalPoint || legCache_.decimals != formatting.priceDecimals) {
        // No history gives an empty list, which is cached as valid like any other.
        legCache_.levels = history_ ? ladder::legLevels(history_->legs, formatting, history_->legTimeframes)
                                    : std::vector<confluence::NamedLevel>{};
        legCache_.point = formatting.decimalPoint;
        legCache_.decimals = formatting.priceDecimals;
        legCache_.valid = true;
    }
    return legCache_.levels;
}

void LadderWindow::noteChanged()
{
    // Typing in a note while the window is hidden costs nothing here; the next showEvent() reads
    // the notes again.
    if (isVisible())
        refreshPrices();
}

// Returns the levels to be clustered and, as a second result, replaces sourceRows_: one row for
// each page set, then one for the legs if there is a history. It runs at every refresh, so the
// notes are connected with Qt::UniqueConnection; otherwise each refresh would add one more call
// per keystroke. That flag does not work with lambdas, which is why noteChanged() is a method.
std::vector<confluence::NamedLevel> LadderWindow::takenLevels(const core::sheets::Formatting& formatting)
{
    // A note box names the set's symbol: what it says is read again as it changes.
    for (toolkit::Page* page : reader_.pages().prices)
        if (page)
            for (const toolkit::SheetSet* set : page->sheetSets())
                if (set->note())
                    connect(set->note(), &QLineEdit::textChanged, this, &LadderWindow::noteChanged, Qt::UniqueConnection);

    const QString symbol = history_ ? history_->symbol : QString();
    std::vector<SourceRow> rows;
    std::vector<confluence::NamedLevel> levels;
    for (PageSource& source : reader_.priceSources(formatting)) {
        SourceRow row;
        row.page = source.page;
        row.set = source.set;
        row.note = source.note;
        const QString name = swingName(source.page, source.set);
        const bool filled = history_ && std::find(history_->filled.begin(), history_->filled.end(),
                                                  std::make_pair(source.page, source.set)) != history_->filled.end();
        // Without a history every set counts as own. With one, a set is own if its note names the
        // symbol, or if its note is empty and the history lists that page and set among those it
        // filled. An empty note on a set not listed there is treated as foreign.
        row.own = !history_ || namesSymbol(source.note, symbol) || (source.note.isEmpty() && filled);
        const QString whose = source.note.isEmpty() ? QStringLiteral("no symbol") : source.note;
        if (!source.completed) {
            // The set adds no levels for now. A tick given earlier stays in ticks_ and applies
            // again once the set computes, provided note and symbol are unchanged.
            row.checkable = false;
            row.text = name + QStringLiteral(": ") + whose + QStringLiteral(" — its last press failed: left out until it computes again");
        } else {
            // Own sets are taken and foreign ones left out by default; a tick matching page, set,
            // note and symbol overrides this either way.
            row.taken = row.own;
            for (const Tick& t : ticks_)
                if (t.page == source.page && t.set == source.set && t.note == source.note && t.symbol == symbol)
                    row.taken = t.taken;
            row.text = name + QStringLiteral(": ") + whose;
            if (!row.own)
                row.text += source.note.isEmpty() ? QStringLiteral(" — not from %1's chart").arg(symbol)
                                                  : QStringLiteral(" — another symbol");
            // The levels are moved out, so source.levels must not be read after this point.
            if (row.taken)
                levels.insert(levels.end(), std::make_move_iterator(source.levels.begin()),
                              std::make_move_iterator(source.levels.end()));
        }
        rows.push_back(std::move(row));
    }
    if (history_) {
        SourceRow row;
        row.kind = SourceRow::Kind::Legs;
        // With 3 legs found and 5 wanted the row reads "its only 3 legs … (5 asked for)"; with 5
        // or more it reads "its last 5 legs" or whatever the count is.
        const std::size_t legs = history_->legs.size();
        const QString at = percentText(history_->threshold);
        if (legs == 0)
            row.text = QStringLiteral("%1: no legs at %2").arg(symbol, at);
        else if (static_cast<int>(legs) < history_->wanted)
            row.text = QStringLiteral("%1: its only %2 at %3 (%4 asked for)")
                           .arg(symbol, legs == 1 ? QStringLiteral("leg") : QStringLiteral("%1 legs").arg(legs), at)
                           .arg(history_->wanted);
        else
            row.text = QStringLiteral("%1: its last %2 at %3")
                           .arg(symbol, legs == 1 ? QStringLiteral("leg") : QStringLiteral("%1 legs").arg(legs), at);
        row.checkable = legs > 0;
        // takesLegs_ itself stays as the user set it when there are no legs, so the next history
        // that has some is taken without a new tick.
        row.taken = takesLegs_ && legs > 0;
        if (row.taken) {
            const std::vector<confluence::NamedLevel>& legLevels = this->legLevels();
            // Copied, not moved as above: the cache has to keep its levels for the next refresh.
            levels.insert(levels.end(), legLevels.begin(), legLevels.end());
        }
        rows.push_back(std::move(row));
    }
    // Stored only when complete. refreshPrices() reads these rows right after this call, and
    // showSources() compares them with what the list still shows.
    sourceRows_ = std::move(rows);
    return levels;
}

void LadderWindow::showSources()
{
    // Made again only when a row changed: a press that changes no source leaves the list be.
    bool same = sources_->count() == static_cast<int>(sourceRows_.size());
    for (int r = 0; same && r < sources_->count(); ++r) {
        const QListWidgetItem* item = sources_->item(r);
        const SourceRow& row = sourceRows_[static_cast<std::size_t>(r)];
        // After a click the item's check state already equals row.taken, so text and check state
        // alone would look unchanged. The user role still holds the state the row was last drawn
        // in, and that difference brings the rebuild which sets or clears the grey.
        same = item->text() == row.text && (item->checkState() == Qt::Checked) == row.taken
               && item->data(Qt::UserRole).toBool() == row.taken // as it was drawn: greyed or not
               && item->flags().testFlag(Qt::ItemIsUserCheckable) == row.checkable;
    }
    if (same)
        return;
    // Without the blocker each item set up below would send itemChanged, which leads through
    // takeSource() and refreshPrices() back into this method halfway through the rebuild.
    const QSignalBlocker quiet(sources_);
    sources_->clear();
    const QColor grey = palette().color(QPalette::Disabled, QPalette::Text);
    for (const SourceRow& row : sourceRows_) {
        auto* item = new QListWidgetItem(row.text, sources_);
        item->setFlags(row.checkable ? Qt::ItemIsEnabled | Qt::ItemIsUserCheckable : Qt::NoItemFlags);
        item->setCheckState(row.taken ? Qt::Checked : Qt::Unchecked);
        item->setToolTip(toolkit::plainTip(row.text)); // it quotes the page's note, a symbol
        item->setData(Qt::UserRole, row.taken);
        if (!row.taken)
            item->setForeground(grey); // left out
    }
    // As high as its rows, up to four; more scroll.
    const int rows = std::clamp(sources_->count(), 1, 4);
    sources_->setFixedHeight(rows * sourceRowHeight() + 2 * sources_->frameWidth() + 2);
}

int LadderWindow::sourceRowHeight() const
{
    // A row of the list: its text or its check box, whichever is higher, and the item's margins.
    return std::max(sources_->fontMetrics().height(), sources_->style()->pixelMetric(QStyle::PM_IndicatorHeight)) + 4;
}

void LadderWindow::placeNoZoneNote()
{
    // The label belongs to no layout, so its place is set by hand, at every refresh and whenever
    // the viewport is resized.
    noZone_->setGeometry(clusters_->viewport()->rect().adjusted(8, 6, -8, -6));
}

bool LadderWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == clusters_->viewport() && event->type() == QEvent::Resize)
        placeNoZoneNote();
    // The resize is only observed: the base filter returns false, so the viewport still handles
    // the event itself.
    return QWidget::eventFilter(watched, event);
}

// Recomputes everything on the price tab in one pass. The clusters refer to their levels by index,
// so `levels` must not be reordered or moved from until the rows and ownZones_ are made. The
// signal comes last, so that a listener asking zonesOfSymbol() finds the new clusters and the new
// ownZones_ together.
void LadderWindow::refreshPrices()
{
    const core::sheets::Formatting formatting{QLocale()};
    std::vector<confluence::NamedLevel> levels = takenLevels(formatting);
    std::vector<confluence::Cluster> found = confluence::priceClusters(levels, tolerance());
    priceRows_ = confluence::priceRows(levels, found, formatting);
    priceModel_->setRows(priceRows_);

    // Which zones are the symbol's own: those with a level of one of its sets or legs.
    std::set<std::pair<int, int>> own;
    // Counted for the note below: each page set taken is one source, and so is each leg, so one
    // page set with two legs makes three sources.
    int pageSources = 0, legSources = 0;
    for (const SourceRow& row : sourceRows_) {
        if (row.kind == SourceRow::Kind::Page && row.taken) {
            ++pageSources;
            if (row.own)
                own.insert({static_cast<int>(row.page), row.set});
        }
    }
    if (history_ && takesLegs_)
        legSources = static_cast<int>(history_->legs.size());
    // Entry k tells whether cluster k has at least one level from an own set or from a leg. A zone
    // shared by an own set and a foreign one counts as own; a zone made purely of foreign sets
    // that were ticked in does not.
    ownZones_.clear();
    for (const confluence::Cluster& c : found)
        ownZones_.push_back(std::any_of(c.members.begin(), c.members.end(), [&](int m) {
            const confluence::NamedLevel& l = levels[static_cast<std::size_t>(m)];
            return l.page >= kLegLane || own.count({l.page, l.swing}) > 0;
        }));

    // Why there is no zone.
    noZoneNote_.clear();
    // The cases run from the most basic lack to the least: no levels at all, a single page set, a
    // single leg, and at last several sources whose levels lie too far apart. The order matters,
    // as the last text would be misleading for a lone source.
    if (found.empty()) {
        const bool legsToTake = history_ && !takesLegs_ && !history_->legs.empty();
        if (levels.empty())
            noZoneNote_ = history_ ? QStringLiteral("No levels: compute a page or take the history's legs")
                                   : QStringLiteral("No levels yet: compute a page or open a history");
        else if (pageSources + legSources == 1 && pageSources == 1)
            noZoneNote_ = !history_   ? QStringLiteral("one page: fill another page or open a history")
                          : legsToTake ? QStringLiteral("one page: fill another page or take the history's legs")
                                       : QStringLiteral("one page: fill another page");
        else if (pageSources + legSources == 1)
            noZoneNote_ = QStringLiteral("one leg: fill a page or take more legs");
        else
            noZoneNote_ = QStringLiteral("no zone: no levels of two sources lie within %1 of each other")
                              .arg(confluence::toleranceText(tolerance()));
        // Sets whose last press failed are not counted, since the note asks the user to tick one
        // and theirs cannot be ticked.
        const auto leftOut = std::count_if(sourceRows_.begin(), sourceRows_.end(), [](const SourceRow& r) {
            return r.kind == SourceRow::Kind::Page && r.checkable && !r.taken;
        });
        if (leftOut > 0)
            noZoneNote_ += leftOut == 1 ? QStringLiteral(" (one set left out above: tick it to take it in)")
                                        : QStringLiteral(" (%1 sets left out above: tick one to take it in)").arg(leftOut);
    }
    noZone_->setText(noZoneNote_);
    noZone_->setVisible(!noZoneNote_.isEmpty());
    placeNoZoneNote();
    showSources();
    clusters_->setAccessibleDescription(noZoneNote_.isEmpty()
                                            ? QStringLiteral("%1 zones of %2 levels").arg(priceRows_.size()).arg(levels.size())
                                            : noZoneNote_);
    // Both vectors are given away here, so everything that reads them, the count in the
    // description included, has to come before.
    view_->setLevels(std::move(levels), std::move(found));
    emit clustersChanged();
}

std::vector<LadderWindow::ZoneBand> LadderWindow::zonesOfSymbol(const QString& symbol) const
{
    std::vector<ZoneBand> bands;
    // Case and surrounding spaces are ignored in the comparison. Without a history no zone can be
    // said to belong to a symbol, so the answer is empty.
    if (!history_ || symbol.trimmed().compare(history_->symbol.trimmed(), Qt::CaseInsensitive) != 0)
        return bands;
    const std::vector<confluence::Cluster>& zones = view_->clusters();
    // The limit applies to the bands returned, not to the zones looked at. Each keeps its rank in
    // the whole list: if zones 1 and 3 are own they come back as 1 and 3, matching the numbers
    // beside the ladder.
    for (std::size_t k = 0; k < zones.size() && k < ownZones_.size() && int(bands.size()) < kChartZones; ++k)
        if (ownZones_[k])
            bands.push_back({zones[k].low, zones[k].high, static_cast<int>(k) + 1});
    return bands;
}

std::optional<LadderWindow::ZoneBand> LadderWindow::zoneOfRow(int row) const
{
    const std::vector<confluence::Cluster>& zones = view_->clusters();
    // A history with an empty symbol gives no zone either, as the alert would have nothing to
    // name.
    if (!history_ || history_->symbol.isEmpty() || row < 0 || std::size_t(row) >= zones.size())
        return std::nullopt;
    return ZoneBand{zones[std::size_t(row)].low, zones[std::size_t(row)].high, row + 1};
}

// Reads the dates anew at each call, whether a computed page, a new number of days or refresh()
// asked for it. The history, its legs and the ticks play no part in this tab.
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
    // At 600 dpi k is 6.25, so a page 4800 device pixels wide becomes 768 units. The lower bound
    // of 1 keeps a device below 96 dpi from shrinking the drawing.
    const double k = std::max(1.0, painter.device()->logicalDpiX() / 96.0);
    painter.save();
    // Moved before scaling, so that the corner of the rectangle is taken in device pixels and not
    // multiplied by k.
    painter.translate(device.topLeft());
    painter.scale(k, k);
    const QRect area(0, 0, static_cast<int>(device.width() / k), static_cast<int>(device.height() / k));
    QFont font = painter.font();
    // Set in pixels, which the scale then enlarges with everything else. A point size would
    // already follow the printer's resolution and be enlarged a second time.
    font.setPixelSize(12);
    painter.setFont(font);
    const QFontMetrics metrics(font);
    const int line = metrics.height();
    painter.setPen(Qt::black);
    painter.drawText(QRect(area.left(), area.top(), area.width(), line * 2), Qt::AlignLeft | Qt::AlignTop,
                     QStringLiteral("Price Ladder — tolerance %1").arg(confluence::toleranceText(tolerance())));
    const QRect body = area.adjusted(0, line * 2, 0, 0);
    // The same 2 parts in 5 that the splitter's stretch factors favour on screen.
    const QRect ladder(body.left(), body.top(), body.width() * 2 / 5, body.height());
    view_->render(painter, ladder, Scheme::Paper);
    QRect list(ladder.right() + line, body.top(), body.right() - ladder.right() - line, body.height());
    int y = list.top();
    for (const QStringList& row : priceRows_) {
        // The list does not run on to another page: rows from the first that no longer fits are
        // left out, and these are the last in the list's order.
        if (y + line > list.bottom())
            break;
        const QString head = QStringLiteral("%1. %2 – %3  middle %4  %5 levels, %6 pages")
                                 .arg(row[0], row[1], row[2], row[3], row[4], row[5]);
        painter.drawText(QRect(list.left(), y, list.width(), line), Qt::AlignLeft, head);
        y += line;
        const QRect names(list.left() + line, y, list.width() - line, list.bottom() - y);
        // Measured with the same rectangle and flags as the drawing below, so the next zone starts
        // half a line under the last wrapped line of names.
        const QRect used = painter.boundingRect(names, Qt::TextWordWrap | Qt::AlignLeft, row[6]);
        painter.drawText(names, Qt::TextWordWrap | Qt::AlignLeft, row[6]);
        y += used.height() + line / 2;
    }
    // The paper gives the same reason for an empty list as the window did at its last refresh.
    if (priceRows_.empty())
        painter.drawText(list, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                         noZoneNote_.isEmpty() ? QStringLiteral("No zones") : noZoneNote_);
    painter.restore();
}

// The one source for printing and saving alike. Both functions capture the window and draw only
// when called, so they show its state at that moment and must not be called after it is gone.
toolkit::PaperPicture LadderWindow::picture() const
{
    toolkit::PaperPicture picture;
    picture.drawOnPaper = [this](QPainter& painter, const QRect& area) { drawOnPaper(painter, area); };
    // A picture of the window changes nothing of it: grab is not const only as Qt declares it.
    picture.onScreen = [this] { return const_cast<LadderWindow*>(this)->grab().toImage(); };
    return picture;
}

// Passes on whatever text printPicture() returns, without showing it; print() is the way that goes
// through a dialog.
QString LadderWindow::printTo(QPrinter& printer) const
{
    return toolkit::printPicture(printer, picture());
}

QString LadderWindow::saveTo(const QString& path)
{
    return toolkit::savePicture(path, picture());
}

void LadderWindow::print()
{
    toolkit::printWithDialog(this, picture(), QStringLiteral("Print the Price Ladder"), QStringLiteral("Price Ladder"));
}

void LadderWindow::save()
{
    toolkit::saveAsPicture(this, picture(), QStringLiteral("Save the Price Ladder"), QStringLiteral("Price Ladder"),
                           QStringLiteral("price-ladder.png"));
}

} // namespace ladder
