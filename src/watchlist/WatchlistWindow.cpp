/*
 * Builds the watchlist window and runs its scans. A scan takes the paths and a snapshot of the
 * boxes, clears the model and starts one background job. That job lists the files and hands back
 * the count, then a result for each file, through begin(), arrive() and end(). Rows go into the
 * model, and the table shows them through a sorting and filtering view, so row numbers from the
 * table are view rows. The boxes hold the settings for the next scan while scanned_ holds those of
 * the rows shown, and the two may differ. describe() rewrites the status line from the counters
 * after each change.
 */
#include "watchlist/WatchlistWindow.h"

#include "toolkit/PlainText.h"
#include "toolkit/Settings.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QLineEdit>
#include <QLocale>
#include <QFileInfo>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <mutex>

namespace watchlist {
namespace {

namespace scan = zones::scan;

// The errors named under the table; the others are counted.
constexpr int kErrorsListed = 5;

// The paths that name something: an empty one (an edited settings file) would scan the
// folder the program was started in.
QStringList named(QStringList paths)
{
    paths.removeAll(QString());
    return paths;
}

} // namespace

// Reads the kept settings without needing a window, but returns them in the scan's units: the
// threshold is kept in percent and returned as a fraction.
scan::Settings keptSettings()
{
    // As the window's boxes take them: the threshold at their one decimal, a tolerance that
    // does not read as one taken as the default.
    namespace kept = toolkit::settings;
    scan::Settings s;
    // Rounded to one decimal of a percent first, then made a fraction: 5.27 becomes 52.7, rounds
    // to 53, and gives 5.3 % or 0.053.
    s.threshold = std::round(kept::watchlistThreshold.read() * 10) / 10 / 100;
    s.legs = kept::watchlistLegs.read();
    // A list that does not parse counts as empty, the same as no timeframe checked.
    s.timeframes = bars::parseTimeframes(kept::watchlistTimeframes.read()).value_or(std::vector<bars::Timeframe>{});
    // The argument of value_or is evaluated even when the kept text parses, and it is dereferenced
    // without a check, so the setting's fallback must itself be a readable tolerance.
    s.tolerance = zones::confluence::parseTolerance(kept::watchlistTolerance.read())
                      .value_or(*zones::confluence::parseTolerance(kept::watchlistTolerance.fallback));
    s.decimalPoint = QLocale().decimalPoint();
    return s;
}

// The order matters towards the end: the progress widgets are hidden before the size is worked
// out, and the kept settings are filled in before the signals are connected.
WatchlistWindow::WatchlistWindow(QWidget* parent) : QWidget(parent, Qt::Window), job_(this)
{
    setObjectName(QStringLiteral("WatchlistWindow"));
    setWindowTitle(QStringLiteral("Watchlist"));

    auto* controls = new QHBoxLayout;
    // The two choosing buttons stay local since no other method needs them; the window owns them
    // as their parent.
    auto* folder = new QPushButton(QStringLiteral("&Folder…"), this);
    folder->setObjectName(QStringLiteral("WatchlistFolder"));
    auto* files = new QPushButton(QStringLiteral("F&iles…"), this);
    files->setObjectName(QStringLiteral("WatchlistFiles"));
    recursive_ = new QCheckBox(QStringLiteral("&Subfolders"), this);
    recursive_->setObjectName(QStringLiteral("WatchlistRecursive"));
    auto* thresholdCaption = new QLabel(QStringLiteral("Swing"), this);
    threshold_ = new QDoubleSpinBox(this);
    threshold_->setObjectName(QStringLiteral("WatchlistThreshold"));
    // The lower end keeps the threshold above zero.
    threshold_->setRange(0.1, 99);
    threshold_->setDecimals(1); // as the prices window's threshold, so a row opens on the same swings
    threshold_->setSingleStep(0.5);
    threshold_->setSuffix(QStringLiteral(" %"));
    thresholdCaption->setBuddy(threshold_);
    auto* legsCaption = new QLabel(QStringLiteral("Legs"), this);
    legs_ = new QSpinBox(this);
    legs_->setObjectName(QStringLiteral("WatchlistLegs"));
    legs_->setRange(1, 100);
    legsCaption->setBuddy(legs_);
    auto* toleranceCaption = new QLabel(QStringLiteral("Tolerance"), this);
    tolerance_ = new QLineEdit(this);
    tolerance_->setObjectName(QStringLiteral("WatchlistTolerance"));
    tolerance_->setMaximumWidth(70);
    toleranceCaption->setBuddy(tolerance_);
    rescan_ = new QPushButton(QStringLiteral("&Rescan"), this);
    rescan_->setObjectName(QStringLiteral("WatchlistRescan"));
    evidence_ = new QPushButton(QStringLiteral("&Evidence…"), this);
    evidence_->setObjectName(QStringLiteral("WatchlistEvidence"));
    evidence_->setToolTip(QStringLiteral("Whether the watchlist's turns came to the levels more often than chance"));
    controls->addWidget(folder);
    controls->addWidget(files);
    controls->addWidget(recursive_);
    controls->addSpacing(12);
    controls->addWidget(thresholdCaption);
    controls->addWidget(threshold_);
    controls->addWidget(legsCaption);
    controls->addWidget(legs_);
    controls->addWidget(toleranceCaption);
    controls->addWidget(tolerance_);
    controls->addStretch(1);
    controls->addWidget(rescan_);
    controls->addWidget(evidence_);

    auto* filter = new QHBoxLayout;
    withinOn_ = new QCheckBox(QStringLiteral("Only &within"), this);
    withinOn_->setObjectName(QStringLiteral("WatchlistWithinOn"));
    within_ = new QDoubleSpinBox(this);
    within_->setObjectName(QStringLiteral("WatchlistWithin"));
    within_->setRange(0, 100);
    within_->setDecimals(2);
    within_->setSingleStep(0.25);
    within_->setSuffix(QStringLiteral(" % of the close"));
    filter->addWidget(withinOn_);
    filter->addWidget(within_);
    filter->addSpacing(12);
    // The legs of each timeframe checked, each its own sources; none checked: each file's own.
    auto* timeframesCaption = new QLabel(QStringLiteral("Timeframes"), this);
    timeframesCaption->setToolTip(QStringLiteral("The legs of each timeframe checked; none: each file's own bars"));
    filter->addWidget(timeframesCaption);
    // settings() and restoreSettings() pair box and timeframe by index, so the boxes must be made
    // in the order of bars::namedTimeframes(), one for each. Skipping or reordering one here would
    // scan other timeframes than those checked.
    for (const bars::Timeframe& t : bars::namedTimeframes()) {
        auto* box = new QCheckBox(t.name(), this);
        box->setObjectName(QStringLiteral("WatchlistTimeframe") + t.name());
        box->setAccessibleName(QStringLiteral("Legs of %1 bars").arg(t.name()));
        timeframes_.push_back(box);
        filter->addWidget(box);
    }
    filter->addStretch(1);

    model_ = new WatchlistModel(this);
    view_ = new WatchlistView(model_, this);
    table_ = new QTableView(this);
    table_->setObjectName(QStringLiteral("WatchlistTable"));
    table_->setModel(view_);
    table_->setSortingEnabled(true);
    // Smallest distance first, until the trader clicks another header.
    table_->sortByColumn(Distance, Qt::AscendingOrder);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->verticalHeader()->hide();
    // The row height follows the font, and openingSize() multiplies it by the rows it wants to
    // show, so it is set before resize().
    table_->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    table_->horizontalHeader()->setStretchLastSection(true);

    auto* progressLine = new QHBoxLayout;
    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("WatchlistProgress"));
    cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
    cancel_->setObjectName(QStringLiteral("WatchlistCancel"));
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("WatchlistStatus"));
    progressLine->addWidget(status_, 1);
    progressLine->addWidget(progress_);
    progressLine->addWidget(cancel_);
    errorsNote_ = toolkit::plainLabel(this); // it names files and quotes their rows
    errorsNote_->setObjectName(QStringLiteral("WatchlistErrors"));
    errorsNote_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    errorsNote_->setWordWrap(true);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(controls);
    layout->addLayout(filter);
    // The table alone has a stretch factor here, so it takes the height that the other lines do
    // not need.
    layout->addWidget(table_, 1);
    layout->addLayout(progressLine);
    layout->addWidget(errorsNote_);

    progress_->hide();
    cancel_->hide();
    errorsNote_->hide();
    resize(openingSize());

    // Called before the connections below. Each box's signal leads to saveSettings(), which writes
    // all the settings at once, so a box filled in while connected would store the values of boxes
    // not yet restored.
    restoreSettings();
    connect(folder, &QPushButton::clicked, this, [this] { chooseFolder(); });
    connect(files, &QPushButton::clicked, this, [this] { chooseFiles(); });
    connect(rescan_, &QPushButton::clicked, this, [this] { rescan(); });
    connect(evidence_, &QPushButton::clicked, this, [this] { evidence(); });
    connect(cancel_, &QPushButton::clicked, this, [this] { cancel(); });
    auto filterChanged = [this] {
        // The number counts only while its check box is on; when it is off the view gets nothing
        // and shows all rows, while the number stays in its box.
        view_->setWithin(withinOn_->isChecked() ? std::optional<double>(within_->value()) : std::nullopt);
        describe();
        saveSettings();
    };
    // The scan's settings are kept as set; they take effect with the next scan or Rescan.
    connect(threshold_, &QDoubleSpinBox::valueChanged, this, [this] { saveSettings(); });
    connect(legs_, &QSpinBox::valueChanged, this, [this] { saveSettings(); });
    connect(tolerance_, &QLineEdit::editingFinished, this, [this] {
        // A text that is no tolerance goes back to the one kept.
        if (!zones::confluence::parseTolerance(tolerance_->text()))
            tolerance_->setText(toolkit::settings::watchlistTolerance.read());
        saveSettings();
    });
    connect(recursive_, &QCheckBox::toggled, this, [this] { saveSettings(); });
    // These are connected after restoreSettings() too, so checking the kept timeframes at the
    // start writes nothing.
    for (QCheckBox* box : timeframes_)
        connect(box, &QCheckBox::toggled, this, [this] { saveSettings(); });
    connect(withinOn_, &QCheckBox::toggled, this, filterChanged);
    connect(within_, &QDoubleSpinBox::valueChanged, this, filterChanged);
    // The table's model is the view, so the index holds a view row, which is what openRow()
    // expects.
    connect(table_, &QTableView::doubleClicked, this, [this](const QModelIndex& index) { openRow(index.row()); });
    table_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(table_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        const QModelIndex index = table_->indexAt(at);
        // A click below the last row gives an invalid index, and without a handler the menu would
        // have nothing to do.
        if (!index.isValid() || !onAlert_ || index.row() >= view_->rowCount())
            return;
        // A copy, because popup() returns at once and the action runs later, when a sort, a filter
        // or a new scan may have put another row at this index.
        const scan::Row row = view_->row(index.row());
        if (!row.zone)
            return;
        // Popped up, not run in a loop of its own: the window's loop goes on.
        auto* menu = new QMenu(this);
        // Each right click makes a new menu; without this they would pile up as children until the
        // window goes.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->addAction(QStringLiteral("Alert When It Enters the Zone"), this, [this, row] { onAlert_(row); });
        menu->popup(table_->viewport()->mapToGlobal(at));
    });
}

QStringList WatchlistWindow::rowPaths() const { return model_->paths(); }

// The status is written anew because the changed row may now pass or fail the distance filter,
// which alters the count in the text.
bool WatchlistWindow::updateRow(zones::scan::Row row)
{
    const bool found = model_->replace(std::move(row));
    if (found)
        describe();
    return found;
}

void WatchlistWindow::rescanRow(const QString& path, bars::History history)
{
    // One job for each path, made at the first call and kept in the map for the next, so scans of
    // different files do not displace each other.
    std::unique_ptr<toolkit::BackgroundJob>& job = rowScans_[path];
    if (!job)
        job = std::make_unique<toolkit::BackgroundJob>(this);
    // The history, the path and the scan's settings are captured by value, so the work reads
    // nothing from the window. It uses scanned_ and not the boxes, so that the new row compares
    // with the others in the table. The second function puts the row in place.
    job->start(
        [history = std::move(history), settings = scanned_, path](const toolkit::BackgroundJob::Run&) {
            zones::scan::Row row = zones::scan::scanHistory(history, settings);
            // The path is set here because updateRow() finds the row to replace by its file.
            row.path = path;
            return row;
        },
        [this](zones::scan::Row row) { updateRow(std::move(row)); });
}

// The place is saved here as well as in hideEvent(): once this destructor has run, the hiding done
// by QWidget's own destructor no longer reaches the override in this class.
WatchlistWindow::~WatchlistWindow()
{
    job_.cancel();
    if (isVisible()) // the program ends with the window open
        toolkit::settings::watchlistPlace.save(*this);
}

// Fills the boxes, the view's filter and the list of paths, but starts no scan; the rows come with
// rescan() or scan().
void WatchlistWindow::restoreSettings()
{
    namespace kept = toolkit::settings;
    threshold_->setValue(kept::watchlistThreshold.read());
    legs_->setValue(kept::watchlistLegs.read());
    const QString tolerance = kept::watchlistTolerance.read();
    // A kept text that does not parse is shown as the default, the one keptSettings() would use
    // for it.
    tolerance_->setText(zones::confluence::parseTolerance(tolerance) ? tolerance : kept::watchlistTolerance.fallback);
    recursive_->setChecked(kept::watchlistRecursive.read());
    // Taken through keptSettings(), so the boxes show the same reading of the kept list that
    // others get.
    const std::vector<bars::Timeframe> timeframes = keptSettings().timeframes;
    for (std::size_t i = 0; i < timeframes_.size(); ++i) {
        const QSignalBlocker block(timeframes_[i]);
        timeframes_[i]->setChecked(std::find(timeframes.begin(), timeframes.end(), bars::namedTimeframes()[i])
                                   != timeframes.end());
    }
    // With both signals blocked the filter's handler does not run, so the view is given the filter
    // directly below.
    const QSignalBlocker blockOn(withinOn_), blockWithin(within_);
    within_->setValue(kept::watchlistWithin.read());
    withinOn_->setChecked(kept::watchlistWithinOn.read());
    view_->setWithin(withinOn_->isChecked() ? std::optional<double>(within_->value()) : std::nullopt);
    paths_ = kept::watchlistPaths.read();
    describe();
}

// Writes all the settings together, whichever box changed. The paths come from paths_, so that
// must be up to date before the call.
void WatchlistWindow::saveSettings() const
{
    namespace kept = toolkit::settings;
    kept::watchlistPaths.write(paths_);
    // Kept in percent, as the box shows it: 5.0 here is 0.05 in scan::Settings.
    kept::watchlistThreshold.write(threshold_->value());
    kept::watchlistLegs.write(legs_->value());
    // A text that does not parse is not written, so the last readable tolerance stays kept.
    if (zones::confluence::parseTolerance(tolerance_->text()))
        kept::watchlistTolerance.write(tolerance_->text().trimmed());
    kept::watchlistRecursive.write(recursive_->isChecked());
    QStringList timeframes;
    for (const bars::Timeframe& t : settings().timeframes)
        timeframes << t.name();
    // Names joined by commas, in the order of the boxes; none checked writes an empty list.
    kept::watchlistTimeframes.write(timeframes.join(QLatin1Char(',')));
    kept::watchlistWithinOn.write(withinOn_->isChecked());
    kept::watchlistWithin.write(within_->value());
}

// Works from size hints, so it can be called before the window is shown. With a font 16 pixels
// high a row takes 22, and twelve rows take 264 before the header, the frame and the scroll bar
// are added.
QSize WatchlistWindow::openingSize() const
{
    // At its least height the table has its own least; the rest of the window stays as it is
    // when the table grows to the header and kShownRows rows, with room for a horizontal
    // scroll bar, and for the progress line that shows under it while a scan runs.
    const int rows = table_->horizontalHeader()->sizeHint().height()
                     + kShownRows * table_->verticalHeader()->defaultSectionSize() + 2 * table_->frameWidth()
                     + table_->horizontalScrollBar()->sizeHint().height();
    // The bar and the button are hidden when the constructor asks, and a layout leaves hidden
    // widgets out of its least size, so their height is added by hand.
    const int progress = progress_->sizeHint().expandedTo(cancel_->sizeHint()).height() + layout()->spacing();
    const QSize least = minimumSizeHint();
    // Only the table's growth is added, since its least height is already in the window's: if the
    // table needs 330 and its least is 80, the window gets 250 more.
    return QSize(std::max(kOpeningWidth, least.width()),
                 least.height() + std::max(0, rows - table_->minimumSizeHint().height()) + progress);
}

bool WatchlistWindow::restoreGeometryFromSettings() { return toolkit::settings::watchlistPlace.restore(*this); }

// A window hidden while minimized leaves the place saved earlier as it is.
void WatchlistWindow::hideEvent(QHideEvent* event)
{
    if (!isMinimized())
        toolkit::settings::watchlistPlace.save(*this);
    QWidget::hideEvent(event);
}

// The settings as the boxes stand now, which need not be those of the rows shown;
// scannedSettings() gives those.
scan::Settings WatchlistWindow::settings() const
{
    scan::Settings s;
    // The box holds percent and the scan takes a fraction: 5.0 becomes 0.05.
    s.threshold = threshold_->value() / 100;
    s.legs = legs_->value();
    for (std::size_t i = 0; i < timeframes_.size(); ++i)
        if (timeframes_[i]->isChecked())
            s.timeframes.push_back(bars::namedTimeframes()[i]);
    // A text that does not parse leaves the tolerance that a new scan::Settings starts with.
    s.tolerance = zones::confluence::parseTolerance(tolerance_->text()).value_or(s.tolerance);
    s.decimalPoint = QLocale().decimalPoint();
    return s;
}

// Takes the threshold as a fraction, unlike the box: 0.05 shows as 5.0 %. The boxes limit what
// they are given, so 0.0512 shows as 5.1 % and 150 legs become 100. The closing save is needed for
// the tolerance, because setText() does not emit editingFinished.
void WatchlistWindow::setSettings(double threshold, int legs, const QString& tolerance)
{
    threshold_->setValue(threshold * 100);
    legs_->setValue(legs);
    tolerance_->setText(tolerance);
    saveSettings();
}

bool WatchlistWindow::recursive() const { return recursive_->isChecked(); }

void WatchlistWindow::setRecursive(bool on)
{
    recursive_->setChecked(on);
    saveSettings();
}

// The number is set before the check box, so switching the filter on applies the new number at
// once. The connected handler does the filtering and saving. The box limits the number to 0 to 100
// at two decimals, and clearing the filter leaves the number for next time.
void WatchlistWindow::setWithin(std::optional<double> percent)
{
    if (percent)
        within_->setValue(*percent);
    withinOn_->setChecked(percent.has_value());
}

// A dismissed dialog returns an empty path, and the watchlist and its rows then stay as they are.
void WatchlistWindow::chooseFolder()
{
    const QString start = toolkit::settings::watchlistFolder.read();
    const QString folder = QFileDialog::getExistingDirectory(this, QStringLiteral("Scan Watchlist"), start);
    if (folder.isEmpty())
        return;
    toolkit::settings::watchlistFolder.write(folder);
    scan({folder});
}

void WatchlistWindow::chooseFiles()
{
    const QString start = toolkit::settings::watchlistFolder.read();
    const QStringList files = QFileDialog::getOpenFileNames(
        this, QStringLiteral("Scan Watchlist"), start,
        QStringLiteral("Bar histories (%1);;All files (*)").arg(scan::kHistoryPatterns.join(QLatin1Char(' '))));
    if (files.isEmpty())
        return;
    // The folder of the first file is remembered under the same setting as chooseFolder() uses, so
    // either dialog starts where the other left off.
    toolkit::settings::watchlistFolder.write(QFileInfo(files.first()).absolutePath());
    scan(files);
}

// Replaces the watchlist and its rows. The old job is cancelled before anything is reset, so that
// its results do not mix with the new rows. It is cancelled on job_ and not through cancel(),
// which would emit finished() for a scan that is only being replaced.
void WatchlistWindow::scan(const QStringList& paths)
{
    job_.cancel();
    paths_ = named(paths);
    saveSettings();
    // A snapshot: the status line, openRow() and rescanRow() use it, so changing a box later does
    // not misstate how the rows were computed.
    scanned_ = settings();
    model_->clear();
    model_->setSettings(scanned_);
    errors_.clear();
    // Hidden here because describe() shows this note when there are errors but does not hide it
    // when there are none.
    errorsNote_->hide();
    files_ = 0;
    arrived_ = 0;
    cancelled_ = false;
    progress_->setRange(0, 0); // until the folders are listed
    progress_->show();
    cancel_->show();
    describe();

    // Read before the job starts, since widgets may be used only on the window's thread; the
    // worker gets copies.
    const bool recursive = recursive_->isChecked();
    const QLocale locale;
    // A scan as a background job (toolkit/BackgroundJob.h): a file that takes long to give up
    // (a device, a FIFO fed without end) never holds the window. The worker lists the folders
    // too: a folder on a slow disk never holds the window either.
    job_.start(
        [this, paths = paths_, recursive, locale, settings = scanned_](const toolkit::BackgroundJob::Run& run) {
            const scan::Listing files = scan::historyFiles(paths, recursive);
            // The count is handed over before the first file is scanned, so that the progress bar
            // has its range when results arrive.
            run.hand([this, count = int(files.files.size()), unread = files.errors] { begin(count, unread); });
            // The first argument goes unused: rows are added in the order they arrive and the view
            // sorts them. The callback's answer tells the scan whether to go on, and it turns
            // false once the job is told to stop.
            scan::scanFiles(files, settings, locale, [&](int, scan::FileResult result) {
                run.hand([this, r = std::move(result)] { arrive(r); });
                return !run.stopping();
            }, 0, run.stopFlag());
        },
        [this] { end(); });
}

// Passes paths_ itself by reference; scan() filters a copy before assigning to it, and must not
// read its argument after that.
void WatchlistWindow::rescan() { scan(paths_); }

// Does the closing work of end() for a scan cut short, but keeps the rows that had already
// arrived. The early return means that finished() is not emitted when nothing was running.
void WatchlistWindow::cancel()
{
    if (!job_.running())
        return;
    cancelled_ = true;
    job_.cancel();
    progress_->hide();
    cancel_->hide();
    describe();
    emit finished();
}

void WatchlistWindow::begin(int files, const QStringList& unread)
{
    files_ = files;
    errors_ << unread; // the folders that could not be listed, named as files not read are
    // A range of 0 to 0 makes Qt show a busy bar, so a listing without files gets 0 to 1 instead.
    progress_->setRange(0, std::max(files, 1));
    progress_->setValue(0);
    describe();
}

// Counts files that failed along with those read, so the bar can reach its end: of 10 files with 2
// unreadable, arrived_ comes to 10 with 8 rows and 2 errors.
void WatchlistWindow::arrive(const scan::FileResult& result)
{
    ++arrived_;
    if (result.row)
        model_->add(*result.row);
    else
        errors_ << result.error;
    progress_->setValue(arrived_);
    describe();
}

void WatchlistWindow::end()
{
    progress_->hide();
    cancel_->hide();
    // The columns are fitted once, when the rows are in, and not after each file.
    table_->resizeColumnsToContents();
    describe();
    // Emitted last, so that a listener finds the status text and the rows complete.
    emit finished();
}

QString WatchlistWindow::status() const { return status_->text(); }

// Picks the first case that holds: no paths, running, cancelled, done. While running, a files_ of
// 0 means the count has not come yet. The threshold is turned back into percent with three
// significant digits, enough for the box's range: 0.125 reads as 12.5.
void WatchlistWindow::describe()
{
    const QLocale locale;
    QString text;
    if (paths_.isEmpty())
        text = QStringLiteral("Choose a folder or files of bar histories to scan.");
    else if (job_.running())
        text = files_ ? QStringLiteral("Reading %1 of %2 files…").arg(locale.toString(arrived_), locale.toString(files_))
                      : QStringLiteral("Listing the files…");
    else if (cancelled_)
        text = QStringLiteral("Cancelled after %1 of %2 files.").arg(locale.toString(arrived_), locale.toString(files_));
    else
        text = (model_->rowCount() == 1 ? QStringLiteral("%1 history scanned at %2 %, %3 legs.")
                                        : QStringLiteral("%1 histories scanned at %2 %, %3 legs."))
                   .arg(locale.toString(model_->rowCount()), locale.toString(scanned_.threshold.value * 100, 'g', 3))
                   .arg(scanned_.legs);
    // Added only to the text of a completed scan; without timeframes each file's own bars were
    // used and there is nothing to name.
    if (!job_.running() && !cancelled_ && !scanned_.timeframes.empty()) {
        QStringList names;
        for (const bars::Timeframe& t : scanned_.timeframes)
            names << t.name();
        text += QStringLiteral(" Legs of %1 bars.").arg(names.join(QStringLiteral(", ")));
    }
    // The view's row count is the number that passed the filter. Four significant digits show the
    // box's two decimals in full, such as 12.25.
    if (view_->within() && model_->rowCount() > 0)
        text += QStringLiteral(" %1 within %2 %.").arg(locale.toString(view_->rowCount()),
                                                        locale.toString(*view_->within(), 'g', 4));
    status_->setText(text);
    // Depends on the paths and not on the rows, so the button works before the first scan.
    evidence_->setEnabled(!paths_.isEmpty());
    if (!errors_.isEmpty()) {
        // With 8 errors the note names 5 and adds "and 3 more"; the tooltip lists all 8.
        QStringList shown = errors_.mid(0, kErrorsListed);
        if (errors_.size() > kErrorsListed)
            shown << QStringLiteral("and %1 more").arg(errors_.size() - kErrorsListed);
        errorsNote_->setText(QStringLiteral("Not read: ") + shown.join(QStringLiteral("; ")));
        errorsNote_->setToolTip(toolkit::plainTip(errors_.join(QLatin1Char('\n'))));
        errorsNote_->show();
    }
}

// Hands on the settings in the boxes, not those of the rows shown, and saves them first so that
// the kept settings agree with what the handler receives.
void WatchlistWindow::evidence()
{
    if (paths_.isEmpty() || !onEvidence_)
        return;
    saveSettings();
    onEvidence_(paths_, recursive_->isChecked(), settings());
}

// The range is checked because callers may pass a number of their own; a row outside the view, or
// no handler, does nothing.
void WatchlistWindow::openRow(int viewRow)
{
    if (viewRow < 0 || viewRow >= view_->rowCount() || !onOpen_)
        return;
    // A copy: what the handler does may bring a rescan that replaces the rows.
    const scan::Row row = view_->row(viewRow);
    // The scan's own settings go along, so the row can be opened as it was computed even if the
    // boxes have changed since.
    onOpen_(row, scanned_);
}

} // namespace watchlist
