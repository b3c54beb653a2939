/*
 * Runs the test in a background job, on one price history or on the files of a watchlist, and
 * shows the outcome as pictures, sentences and a table that can be saved or printed. An evaluate
 * call stores the input and goes to start, which clears the last run and launches the job. The
 * worker hands its progress and results back as small callbacks, and end turns what has arrived
 * into table rows, adding a pooled row for several histories. Whether history_ is set decides
 * which kind of run is meant throughout, including what done_ and total_ count: trials for a
 * history, files for a watchlist. The status line is worked out afresh from this state after each
 * change.
 */
#include "evidence/EvidenceWindow.h"

#include "toolkit/FileMenu.h"
#include "toolkit/PlainText.h"
#include "toolkit/Saver.h"
#include "toolkit/Settings.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QMenuBar>
#include <QPainter>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <mutex>

namespace evidence {
namespace {

namespace ev = zones::evidence;
namespace scan = zones::scan;

// How many errors the note spells out; its tooltip holds the full list.
constexpr int kErrorsListed = 5;

QString settingsText(const ev::Settings& s)
{
    const QLocale locale;
    // The threshold is stored as a fraction, so 0.05 is shown as 5 %, with three significant
    // digits at most.
    return QStringLiteral("swings of %1 %, %2 legs, tolerance %3 (the watchlist's); %4 trials, seed %5")
        .arg(locale.toString(s.scan.threshold.value * 100, 'g', 3))
        .arg(s.scan.legs)
        .arg(zones::confluence::toleranceText(s.scan.tolerance), locale.toString(s.trials))
        .arg(s.seed);
}

} // namespace

EvidenceWindow::EvidenceWindow(QWidget* parent) : QWidget(parent, Qt::Window), job_(this)
{
    setObjectName(QStringLiteral("EvidenceWindow"));
    setWindowTitle(QStringLiteral("Evidence"));
    resize(900, 720);

    auto* controls = new QHBoxLayout;
    source_ = toolkit::plainLabel(this); // it names the history's symbol or the files
    source_->setObjectName(QStringLiteral("EvidenceSource"));
    source_->setWordWrap(true);
    auto* trialsCaption = new QLabel(QStringLiteral("&Trials"), this);
    trials_ = new QSpinBox(this);
    trials_->setObjectName(QStringLiteral("EvidenceTrials"));
    // Two counts a trial: under a megabyte at the most.
    trials_->setRange(toolkit::settings::evidenceTrials.least, toolkit::settings::evidenceTrials.most);
    trials_->setValue(toolkit::settings::evidenceTrials.read());
    // Makes the caption's Alt shortcut move the focus to the spin box.
    trialsCaption->setBuddy(trials_);
    auto* seedCaption = new QLabel(QStringLiteral("S&eed"), this);
    seed_ = new QSpinBox(this);
    seed_->setObjectName(QStringLiteral("EvidenceSeed"));
    seed_->setRange(toolkit::settings::evidenceSeed.least, toolkit::settings::evidenceSeed.most);
    seed_->setValue(toolkit::settings::evidenceSeed.read());
    seedCaption->setBuddy(seed_);
    recompute_ = new QPushButton(QStringLiteral("&Compute again"), this);
    recompute_->setObjectName(QStringLiteral("EvidenceRecompute"));
    controls->addWidget(source_, 1);
    controls->addWidget(trialsCaption);
    controls->addWidget(trials_);
    controls->addWidget(seedCaption);
    controls->addWidget(seed_);
    controls->addWidget(recompute_);

    view_ = new EvidenceView(this);
    words_ = toolkit::plainLabel(this);
    words_->setObjectName(QStringLiteral("EvidenceWords"));
    words_->setWordWrap(true);
    words_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    words_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum); // the words are never cut

    model_ = new QStandardItemModel(this);
    model_->setHorizontalHeaderLabels(ev::header());
    table_ = new QTableView(this);
    table_->setObjectName(QStringLiteral("EvidenceTable"));
    table_->setModel(model_);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->verticalHeader()->hide();
    table_->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    table_->horizontalHeader()->setStretchLastSection(true);
    // Gives the still empty table its height, so the window opens with room for a few rows.
    fitTable();

    auto* progressLine = new QHBoxLayout;
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("EvidenceStatus"));
    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("EvidenceProgress"));
    cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
    cancel_->setObjectName(QStringLiteral("EvidenceCancel"));
    progressLine->addWidget(status_, 1);
    progressLine->addWidget(progress_);
    progressLine->addWidget(cancel_);
    errorsNote_ = toolkit::plainLabel(this); // it names files and quotes their rows
    errorsNote_->setObjectName(QStringLiteral("EvidenceErrors"));
    errorsNote_->setWordWrap(true);
    errorsNote_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(controls);
    layout->addWidget(view_, 3);
    layout->addWidget(words_);
    layout->addWidget(table_); // as high as its rows, the pictures taking the rest
    layout->addLayout(progressLine);
    layout->addWidget(errorsNote_);
    // Its own File menu while it is the active window.
    layout->setMenuBar(toolkit::fileMenuBar(this, QStringLiteral("Evidence"), {
        {"&Save As…", "SaveAction", QKeySequence(Qt::CTRL | Qt::Key_S), [this] { save(); }},
        {"&Print", "PrintAction", QKeySequence(Qt::CTRL | Qt::Key_P), [this] { print(); }},
    }));

    // Nothing runs yet: start shows the progress line and enables the button once there is
    // something to compute.
    progress_->hide();
    cancel_->hide();
    errorsNote_->hide();
    recompute_->setEnabled(false);
    describe();
    // Connected after the stored values were put in, so that opening the window doesn't write them
    // back. A change is stored at once but starts no computation; start reads the boxes when it
    // next runs.
    connect(trials_, qOverload<int>(&QSpinBox::valueChanged), this,
            [](int trials) { toolkit::settings::evidenceTrials.write(trials); });
    connect(seed_, qOverload<int>(&QSpinBox::valueChanged), this,
            [](int seed) { toolkit::settings::evidenceSeed.write(seed); });
    connect(recompute_, &QPushButton::clicked, this, [this] { recompute(); });
    connect(cancel_, &QPushButton::clicked, this, [this] { cancel(); });
}

EvidenceWindow::~EvidenceWindow()
{
    // The hide event can't do this here: by the time QWidget's destructor hides the window, this
    // class's override is no longer reached.
    if (isVisible()) // the program ends with the window open
        toolkit::settings::evidencePlace.save(*this);
    // The job's callbacks use this window, so the job is told to stop while the members still
    // exist.
    job_.cancel();
}

bool EvidenceWindow::restoreGeometryFromSettings() { return toolkit::settings::evidencePlace.restore(*this); }

void EvidenceWindow::hideEvent(QHideEvent* event)
{
    // A minimised window can receive a hide event as well; its place isn't stored then.
    if (!isMinimized())
        toolkit::settings::evidencePlace.save(*this);
    QWidget::hideEvent(event);
}

// Goes through the spin box, so the number is held to its range and a change is stored like one
// made by hand.
void EvidenceWindow::setTrials(int trials) { trials_->setValue(trials); }
void EvidenceWindow::setSeed(int seed) { seed_->setValue(seed); }

void EvidenceWindow::evaluate(const bars::History& history, const scan::Settings& scan)
{
    // The copy is shared and constant: the worker holds its own pointer to it, so a later call can
    // replace history_ while an old run is still reading. Clearing the paths keeps just one kind
    // of input set.
    history_ = std::make_shared<const bars::History>(history);
    paths_.clear();
    scan_ = scan;
    start();
}

void EvidenceWindow::evaluate(const QStringList& paths, bool recursive, const scan::Settings& scan)
{
    // Without a history, start takes the branch for files.
    history_.reset();
    paths_ = paths;
    recursive_ = recursive;
    scan_ = scan;
    start();
}

void EvidenceWindow::recompute()
{
    // Before the first evaluate there is no input, and the call does nothing.
    if (history_ || !paths_.isEmpty())
        start();
}

void EvidenceWindow::start()
{
    // The old run is cancelled before anything is reset, because its callbacks write to the same
    // members.
    job_.cancel();
    settings_.scan = scan_;
    // Taken once for the whole run: the table, the sentences and the status use settings_, so
    // editing the boxes meanwhile doesn't make them disagree with the results shown.
    settings_.trials = trials_->value();
    settings_.seed = static_cast<std::uint64_t>(seed_->value());
    results_.clear();
    arrived_.clear();
    unread_.clear();
    errors_.clear();
    model_->removeRows(0, model_->rowCount());
    words_->clear();
    errorsNote_->hide();
    // The number of files isn't known until the worker has listed them; describe reads a total of
    // 0 as listing still under way.
    total_ = history_ ? settings_.trials : 0;
    done_ = 0;
    cancelled_ = false;
    view_->setNote(QStringLiteral("Computing…"));
    // A range from 0 to 0 makes Qt show a busy bar without a percentage, which serves until begin
    // sets the number of files.
    progress_->setRange(0, history_ ? total_ : 0);
    progress_->setValue(0);
    progress_->show();
    cancel_->show();
    recompute_->setEnabled(true);
    source_->setText((history_ ? QStringLiteral("%1: %2 bars").arg(history_->symbol.isEmpty() ? QStringLiteral("the history")
                                                                                             : history_->symbol)
                                     .arg(QLocale().toString(qint64(history_->bars.size())))
                               : QStringLiteral("The watchlist: %1").arg(paths_.join(QStringLiteral(", "))))
                     + QStringLiteral(" — ") + settingsText(settings_));

    // A computation as a background job (toolkit/BackgroundJob.h): the rule stops at its next
    // trial when asked.
    using Run = toolkit::BackgroundJob::Run;
    // The worker gets copies of what it needs, since the members may change on the window's side
    // while it runs.
    const ev::Settings settings = settings_;
    if (history_) {
        // Trials are counted as the rule runs them.
        job_.start(
            [this, history = history_, settings](const Run& run) {
                // A failure becomes an ordinary FileResult with an error and no result, so that
                // arrive and end treat it like a file that couldn't be read.
                ev::FileResult out;
                try {
                    out.result = ev::evaluate(*history, settings, run.stopFlag(),
                                              [&](int done) { run.hand([this, done] { advance(done); }); });
                } catch (const std::exception& e) {
                    out.error = QStringLiteral("cannot test %1: %2").arg(history->symbol, QString::fromLocal8Bit(e.what()));
                }
                return out;
            },
            [this](ev::FileResult out) {
                // A single history uses slot 0. No begin has sized the list in this branch, so
                // arrive makes the slot itself.
                arrive(0, std::move(out));
                end();
            });
        // Comes after the start of the job, because the text depends on whether the job is
        // running.
        describe();
        return;
    }
    const QStringList paths = paths_;
    const bool recursive = recursive_;
    const QLocale locale;
    // The worker lists the folders too: a folder on a slow disk never holds the window.
    job_.start(
        [this, paths, recursive, locale, settings](const Run& run) {
            try {
                const scan::Listing files = scan::historyFiles(paths, recursive);
                // Handed over before any file's result: begin replaces the whole list of slots and
                // would wipe results that were already in it.
                run.hand([this, count = int(files.files.size()), unread = files.errors] { begin(count, unread); });
                ev::evaluateFiles(files.files, settings, locale, [&](int index, ev::FileResult result) {
                    // Widgets may be touched only on the GUI thread, so the result travels inside
                    // the callback. The lambda is mutable because a captured value is otherwise
                    // constant and couldn't be moved on.
                    run.hand([this, index, r = std::move(result)]() mutable { arrive(index, std::move(r)); });
                }, 0, run.stopFlag());
            } catch (const std::exception& e) {
                // The error takes the way of the unread files, with a count of zero, and end then
                // lists it with the others.
                run.hand([this, what = QString::fromLocal8Bit(e.what())] {
                    begin(0, {QStringLiteral("cannot list the files: ") + what});
                });
            }
        },
        [this] { end(); });
    describe();
}

void EvidenceWindow::cancel()
{
    // Without a running job there is nothing to cancel, and the results on show stay as they are.
    if (!job_.running())
        return;
    // The counts so far are kept for the status, as in "Cancelled after 120 of 1,000 trials". The
    // job is stopped before describe is called, since describe asks about a running job first and
    // about cancelling later.
    cancelled_ = true;
    job_.cancel();
    progress_->hide();
    cancel_->hide();
    view_->setNote(QStringLiteral("Cancelled"));
    describe();
    // Sent here as in end, so that whoever waits for the signal hears of a cancelled run too.
    emit finished();
}

void EvidenceWindow::begin(int total, const QStringList& unread)
{
    total_ = total;
    unread_ = unread;
    // One empty slot a file, filled by index, so the files may finish in any order.
    arrived_.assign(static_cast<std::size_t>(std::max(total, 0)), std::nullopt);
    // The upper end is at least 1, because a range from 0 to 0 would turn the bar back into a busy
    // one when there are no files.
    progress_->setRange(0, std::max(total, 1));
    progress_->setValue(0);
    describe();
}

void EvidenceWindow::advance(int done)
{
    // Trials are counted for a single history only; in a run over files done_ counts files, and
    // arrive raises it.
    if (!history_)
        return;
    done_ = done;
    progress_->setValue(done);
    describe();
}

void EvidenceWindow::arrive(int index, ev::FileResult result)
{
    // Grows the list when the index lies past its end, as for a single history, where the list
    // starts empty.
    if (arrived_.size() <= static_cast<std::size_t>(index))
        arrived_.resize(static_cast<std::size_t>(index) + 1);
    arrived_[static_cast<std::size_t>(index)] = std::move(result);
    // For a history done_ already holds the number of trials that advance reported, so it isn't
    // raised here.
    if (!history_) {
        ++done_;
        progress_->setValue(done_);
        describe();
    }
}

void EvidenceWindow::end()
{
    progress_->hide();
    cancel_->hide();
    // The rows in the order of the files, and All of their sum where there are several.
    std::vector<ev::Result> results;
    // Errors from listing come first, followed by those of the files in their order.
    errors_ = unread_;
    for (std::optional<ev::FileResult>& r : arrived_) {
        // A slot stays empty when no result came for its file; it adds neither a row nor an error.
        if (!r)
            continue;
        if (!r->result) {
            errors_ << r->error;
            continue;
        }
        // A file that was read in part counts twice: its bad rows go to the errors, on one line,
        // and its result still becomes a row.
        if (!r->badRows.empty())
            errors_ << r->path + QStringLiteral(": ")
                           + bars::badRowReport(r->badRows).replace(QLatin1Char('\n'), QStringLiteral("; "));
        results.push_back(std::move(*r->result));
    }
    arrived_.clear();
    // Three readable files give four entries, the last being their sum; a single one stands alone,
    // as a sum would repeat it.
    if (results.size() > 1) {
        std::vector<const ev::Result*> rows;
        for (const ev::Result& r : results)
            rows.push_back(&r);
        // The pooled result is finished before it is appended: push_back may move the vector's
        // elements, after which the pointers in rows would no longer be valid.
        ev::Result all = ev::pooled(rows);
        results.push_back(std::move(all));
    }
    showResults(std::move(results));
    emit finished();
}

void EvidenceWindow::showResults(std::vector<ev::Result> results)
{
    // Stored before the rest, because the calls below read results_, among them describe at the
    // end.
    results_ = std::move(results);
    const QString point = QLocale().decimalPoint();
    for (const ev::Result& r : results_) {
        QList<QStandardItem*> row;
        for (const QString& cell : ev::cells(r, settings_, point)) {
            auto* item = new QStandardItem(cell);
            item->setToolTip(toolkit::plainTip(cell)); // a symbol is the file's own text
            row << item;
        }
        // The model takes ownership of the items, so they aren't deleted here; start removes them
        // along with their rows.
        model_->appendRow(row);
    }
    table_->resizeColumnsToContents();
    fitTable();
    if (const ev::Result* r = shown()) {
        view_->setResult(*r, settings_);
        words_->setText(sentences());
    } else {
        // Reached when there is no result to show, for instance when each file failed; the words
        // were already cleared by start.
        view_->setNote(QStringLiteral("Nothing could be read"));
    }
    describe();
}

void EvidenceWindow::fitTable()
{
    // Its rows, up to ten, and the scroll bar under them: no empty room below one history's.
    const int rows = std::clamp(model_->rowCount(), 3, 10);
    const int height = table_->horizontalHeader()->sizeHint().height()
                       + rows * table_->verticalHeader()->defaultSectionSize()
                       + table_->horizontalScrollBar()->sizeHint().height() + 2 * table_->frameWidth();
    // The same minimum and maximum fix the height, so the layout gives spare room to the pictures.
    table_->setMinimumHeight(height);
    table_->setMaximumHeight(height);
}

QString EvidenceWindow::sentences() const
{
    const ev::Result* r = shown();
    if (!r)
        return {};
    return ev::sentence(*r, settings_, false) + QLatin1Char('\n') + ev::sentence(*r, settings_, true);
}

QString EvidenceWindow::status() const { return status_->text(); }

void EvidenceWindow::describe()
{
    const QLocale locale;
    QString text;
    // The order of the cases matters: a running job comes before the cancelled flag, and the
    // closing sentence is left for a run that came to its end.
    if (!history_ && paths_.isEmpty())
        text = QStringLiteral("Open it from the prices window or the watchlist.");
    else if (job_.running() && history_)
        text = QStringLiteral("Trial %1 of %2…").arg(locale.toString(done_), locale.toString(total_));
    else if (job_.running())
        text = total_ ? QStringLiteral("Testing %1 of %2 files…").arg(locale.toString(done_), locale.toString(total_))
                      : QStringLiteral("Listing the files…");
    else if (cancelled_)
        text = history_ ? QStringLiteral("Cancelled after %1 of %2 trials.").arg(locale.toString(done_), locale.toString(total_))
                        : QStringLiteral("Cancelled after %1 of %2 files.").arg(locale.toString(done_), locale.toString(total_));
    else {
        // With more than one result the last is the pooled row, which isn't a history: four
        // results mean three histories.
        const std::size_t histories = results_.size() > 1 ? results_.size() - 1 : results_.size();
        text = (histories == 1 ? QStringLiteral("%1 history tested against %2 random orders of its legs.")
                               : QStringLiteral("%1 histories tested against %2 random orders of their legs."))
                   .arg(locale.toString(qulonglong(histories)), locale.toString(settings_.trials));
    }
    status_->setText(text);
    // With eight errors the note names five and adds "and 3 more". It is only shown from here;
    // start empties the list and hides the note again.
    if (!errors_.isEmpty()) {
        QStringList listed = errors_.mid(0, kErrorsListed);
        if (errors_.size() > kErrorsListed)
            listed << QStringLiteral("and %1 more").arg(errors_.size() - kErrorsListed);
        errorsNote_->setText(QStringLiteral("Not read: ") + listed.join(QStringLiteral("; ")));
        errorsNote_->setToolTip(toolkit::plainTip(errors_.join(QLatin1Char('\n'))));
        errorsNote_->show();
    }
}

void EvidenceWindow::drawOnPaper(QPainter& painter, const QRect& device) const
{
    // The words above, the pictures, the table below, in paper colours. Drawn in units of a
    // 96 dpi screen, so that the pictures keep their measures on any printer.
    painter.fillRect(device, Qt::white);
    // At 600 dpi the scale is 6.25, so a page 4,800 dots wide becomes 768 units. Below 96 dpi
    // nothing is shrunk.
    const double k = std::max(1.0, painter.device()->logicalDpiX() / 96.0);
    painter.save();
    // Moved before scaling, as the page's corner is given in device dots; after both steps the
    // drawing starts at 0, 0 in scaled units.
    painter.translate(device.topLeft());
    painter.scale(k, k);
    const QRect area(0, 0, static_cast<int>(device.width() / k), static_cast<int>(device.height() / k));
    QFont font = painter.font();
    font.setPixelSize(12);
    painter.setFont(font);
    const int line = QFontMetrics(font).height();
    painter.setPen(Qt::black);
    int y = area.top();
    // Draws at the present height and moves y below the wrapped text plus half a line, so the
    // order of the calls is the order on the page.
    const auto paragraph = [&](const QString& text) {
        const QRect box(area.left(), y, area.width(), area.height() - y);
        const QRect used = painter.boundingRect(box, Qt::TextWordWrap | Qt::AlignLeft, text);
        painter.drawText(box, Qt::TextWordWrap | Qt::AlignLeft, text);
        y += used.height() + line / 2;
    };
    paragraph(QStringLiteral("Evidence — ") + source_->text());
    if (!sentences().isEmpty())
        paragraph(sentences());
    // A line for each row and two for the header, which may wrap.
    const int tableHeight = (model_->rowCount() + 1) * line + line;
    // The pictures get what the words and the table leave, up to three quarters of the width (576
    // units on a width of 768) and no less than ten lines, even where the page is short.
    const int pictures = std::max(line * 10, std::min(area.height() - y - tableHeight, area.width() * 3 / 4));
    view_->render(painter, QRect(area.left(), y, area.width(), pictures), Scheme::Paper);
    y += pictures + line;
    // The table, its columns as wide as the page allows.
    QFont small = font;
    // The table's letters are smaller, but its rows keep the line height measured from the larger
    // font.
    small.setPixelSize(9);
    painter.setFont(small);
    const int columns = model_->columnCount();
    const double width = double(area.width()) / std::max(1, columns);
    // Row -1 stands for the header, which is two lines high. The loop also ends at the first row
    // that would reach past the bottom of the page.
    for (int r = -1; r < model_->rowCount() && y + line <= area.bottom(); ++r) {
        for (int c = 0; c < columns; ++c) {
            const QString text = r < 0 ? model_->headerData(c, Qt::Horizontal).toString() : model_->item(r, c)->text();
            // The first column is set to the left and the others to the right, with two units
            // between neighbours.
            painter.drawText(QRectF(area.left() + c * width, y, width - 2, line * (r < 0 ? 2 : 1)),
                             Qt::TextWordWrap | (c == 0 ? Qt::AlignLeft : Qt::AlignRight), text);
        }
        y += line * (r < 0 ? 2 : 1);
    }
    painter.restore();
}

toolkit::PaperPicture EvidenceWindow::picture() const
{
    toolkit::PaperPicture picture;
    // Both functions hold a pointer to this window and read it when called, so the picture must
    // not outlive the window. Printing and saving all start from here and so give the same page.
    picture.drawOnPaper = [this](QPainter& painter, const QRect& area) { drawOnPaper(painter, area); };
    // A picture of the window changes nothing of it: grab is not const only as Qt declares it.
    picture.onScreen = [this] { return const_cast<EvidenceWindow*>(this)->grab().toImage(); };
    return picture;
}

QString EvidenceWindow::printTo(QPrinter& printer) const
{
    return toolkit::printPicture(printer, picture());
}

QString EvidenceWindow::saveTo(const QString& path)
{
    return toolkit::savePicture(path, picture());
}

void EvidenceWindow::print()
{
    toolkit::printWithDialog(this, picture(), QStringLiteral("Print the Evidence"), QStringLiteral("Evidence"));
}

void EvidenceWindow::save()
{
    toolkit::saveAsPicture(this, picture(), QStringLiteral("Save the Evidence"), QStringLiteral("Evidence"),
                           QStringLiteral("evidence.png"));
}

} // namespace evidence
