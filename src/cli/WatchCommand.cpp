/*
 * Follows bar history files and writes a line for each alert that fires, until a signal or a
 * failed output ends it. The alerts come from the call or, without any there, from the kept
 * settings; each file is read once for a starting point, and then the event loop waits. A changed
 * file is read on, its bars from the last known time go to the shared alert book, and each firing
 * becomes one tab-separated line. Signals reach the same loop as a byte through a pipe, so all
 * reading and writing happens outside the signal handler.
 */
#include "cli/WatchCommand.h"

#include "alerts/Alert.h"
#include "bars/FileWatch.h"
#include "bars/LiveFile.h"
#include "cli/CommandLine.h"
#include "cli/ScanCommand.h"
#include "cli/Streams.h"
#include "toolkit/Settings.h"
#include "zones/Scan.h"

#include <QDateTime>
#include <QEventLoop>
#include <QSocketNotifier>
#include <QTime>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <fcntl.h>
#include <map>
#include <memory>
#include <unistd.h>

namespace cli {

namespace {

// The signals' write end: a handler may only write a byte.
int stopWrite = -1;

void onStopSignal(int)
{
    // write may change errno, and the handler can interrupt code that is about to read it, so the
    // value is put back.
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(stopWrite, &byte, 1);
    errno = saved;
}

// SIGINT and SIGTERM handed to the event loop while the watch runs, and given back after it.
class StopSignals {
public:
    StopSignals()
    {
        if (::pipe(ends_) != 0) {
            // -1 marks that no pipe exists: the handlers are then not installed, the destructor
            // has nothing to undo, and watchPaths makes no notifier.
            ends_[0] = ends_[1] = -1;
            return;
        }
        ::fcntl(ends_[1], F_SETFL, O_NONBLOCK);
        // Set before the handlers are installed, so that a signal arriving at once finds a
        // descriptor to write to.
        stopWrite = ends_[1];
        struct sigaction sa {};
        sa.sa_handler = onStopSignal;
        sigemptyset(&sa.sa_mask);
        ::sigaction(SIGINT, &sa, &oldInt_);
        ::sigaction(SIGTERM, &sa, &oldTerm_);
    }
    // The old handlers come back before the descriptors close; otherwise a late signal could write
    // to a closed or reused number.
    ~StopSignals()
    {
        if (ends_[0] < 0)
            return;
        ::sigaction(SIGINT, &oldInt_, nullptr);
        ::sigaction(SIGTERM, &oldTerm_, nullptr);
        stopWrite = -1;
        ::close(ends_[0]);
        ::close(ends_[1]);
    }
    // A copy would close the same two descriptors a second time and restore the handlers twice.
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;
    int readEnd() const { return ends_[0]; }

private:
    int ends_[2];
    struct sigaction oldInt_ {}, oldTerm_ {};
};

QString barTime(const bars::Bar& b, bool withTimes)
{
    QString text = b.date().toString(Qt::ISODate);
    if (withTimes) {
        // 34200 seconds give 9, 30 and 0, written T09:30; 34215 give T09:30:15, as seconds appear
        // only when they are not zero.
        const int s = b.secondsOfDay();
        text += QLatin1Char('T') + QTime(s / 3600, s / 60 % 60, s % 60).toString(s % 60 ? u"HH:mm:ss" : u"HH:mm");
    }
    return text;
}

std::vector<alerts::Alert> alertsOf(const Call& call)
{
    // A given --alert replaces the kept alerts altogether; the two are never merged.
    if (call.has(Option::Alert)) {
        QString why;
        const auto given = alerts::parseAlerts(call.value(Option::Alert), &why);
        if (!given)
            throw InputError{QStringLiteral("--alert: ") + why};
        return *given;
    }
    std::vector<alerts::Alert> kept;
    // Kept lines that do not parse and alerts switched off are left out without a message.
    for (const QString& line : toolkit::settings::alertList.read())
        if (const auto a = alerts::fromStored(line); a && a->on)
            kept.push_back(*a);
    return kept;
}


// The decimals a typed level needs, at most 8.
int decimalsOf(double v)
{
    // Tries ever more decimals until the written number reads back as the same value within a
    // relative tolerance: 1.105 fails at 0, 1 and 2 decimals and gives 3.
    for (int d = 0; d < 8; ++d)
        if (std::abs(QString::number(v, 'f', d).toDouble() - v) <= 1e-12 * std::max(1.0, std::abs(v)))
            return d;
    return 8;
}

struct Followed {
    std::unique_ptr<bars::live::LiveFile> file;
    qint64 lastTime = 0; // the last bar looked at
};

int watchPaths(const Call& call, Streams& streams)
{
    const std::optional<double> near = nearOf(call, "0.5%");
    alerts::Book book;
    book.alerts() = alertsOf(call);
    if (book.alerts().empty())
        throw InputError{QStringLiteral("watch has no alert: give --alert \"SYMBOL above PRICE\" or set "
                                        "alerts in the window's Alerts list")};
    const zones::scan::Listing listing = zones::scan::historyFiles(call.arguments, false);
    if (listing.files.isEmpty())
        throw InputError{QStringLiteral("watch found no bar history in %1").arg(call.arguments.join(QStringLiteral(", ")))};

    std::map<QString, Followed> files;
    for (const QString& path : listing.files) {
        Followed f;
        f.file = std::make_unique<bars::live::LiveFile>(path);
        const bars::live::Update u = f.file->follow();
        if (u.kind == bars::live::Update::Failed)
            throw InputError{u.error};
        const auto& b = f.file->history().bars;
        // Bars older than this one count as already seen, so what the file held before it is not
        // looked at again; 0 stands for a file without bars.
        f.lastTime = b.empty() ? 0 : b.back().time;
        files.emplace(path, std::move(f));
    }

    auto write = [&](const bars::History& h, const alerts::Firing& f) {
        const alerts::Alert& a = book.alerts()[f.alert];
        // The finest of the quotes and both levels decides: quotes with 2 decimals and a level of
        // 1.105 give 3, so that neither is rounded in the line.
        const int decimals = std::max(bars::historyDecimals(h.bars), std::max(decimalsOf(a.low), decimalsOf(a.high)));
        QString condition = a.description(decimals);
        if (f.near)
            condition = QStringLiteral("near: ") + condition;
        const QStringList fields{barTime(f.bar, h.withTimes), h.symbol, condition,
                                 QString::number(f.bar.close, 'f', decimals)};
        QStringList escaped;
        // Escaped field by field before joining, which leaves the separating tabs and the final
        // line feed as they are.
        for (const QString& field : fields)
            escaped << escapeControls(field, LineFeeds::Escaped);
        streams.result(escaped.join(QLatin1Char('\t')) + QLatin1Char('\n'));
        streams.results().flush();
    };

    QEventLoop loop;
    bool outputFailed = false;
    auto look = [&](const QString& path) {
        const auto it = files.find(path);
        if (it == files.end())
            return;
        Followed& f = it->second;
        const bars::live::Update u = f.file->follow();
        if (u.kind == bars::live::Update::Failed) {
            streams.message(escapeControls(u.error) + QLatin1Char('\n'));
            return;
        }
        if (u.kind == bars::live::Update::None)
            return;
        const bars::History& h = f.file->history();
        // The bars from the last one looked at on: it may have been replaced.
        std::size_t first = h.bars.size();
        // Relies on bars in time order. With times 100, 200, 300 and a last time of 200, it steps
        // back to index 1, so the bar at 200 is looked at again along with the new one.
        while (first > 0 && h.bars[first - 1].time >= f.lastTime)
            --first;
        for (const alerts::Firing& firing : book.look(h.symbol, h.bars, first, QDateTime::currentDateTime(), near))
            write(h, firing);
        if (!h.bars.empty())
            f.lastTime = h.bars.back().time;
        // Without a working output there is nobody to tell, so the loop ends and the call returns
        // kCalculationError.
        if (streams.results().failed()) {
            outputFailed = true;
            loop.quit();
        }
    };

    // Declared before the notifier, and so destroyed after it: the pipe is still open when the
    // notifier on it goes away. A signal that comes before the loop runs stays in the pipe as a
    // byte and ends the loop once it starts.
    StopSignals stop;
    bars::live::FileWatch watch;
    QObject::connect(&watch, &bars::live::FileWatch::changed, &loop, look);
    watch.setPaths(listing.files);
    std::unique_ptr<QSocketNotifier> stopped;
    if (stop.readEnd() >= 0) {
        stopped = std::make_unique<QSocketNotifier>(stop.readEnd(), QSocketNotifier::Read);
        QObject::connect(stopped.get(), &QSocketNotifier::activated, &loop, &QEventLoop::quit);
    }
    // Said once the files are read and watched: what comes after it is news.
    streams.message(QStringLiteral("watching %1 for %2; Ctrl+C ends\n")
                        .arg(counted(listing.files.size(), "file", "files"),
                             counted(qint64(book.alerts().size()), "alert", "alerts")));
    loop.exec();
    streams.results().flush();
    return outputFailed ? kCalculationError : kOk;
}

} // namespace

Command watchCommand()
{
    Command c;
    c.name = "watch";
    c.forms = QStringList{QStringLiteral("PATH... [--alert \"EURUSD above 1.1050\"] [--near 0.5%]")};
    c.least = 1;
    c.most = -1;
    c.takes = "files or folders";
    c.options = {Option::Alert, Option::Near};
    c.summary = QStringLiteral(
        "bar histories followed as bars are appended, one line per alert as it fires: the bar's "
        "time, the symbol, the condition and the close, tab-separated; the alerts of --alert or "
        "those kept by the window; with --near also a line when a close comes within that "
        "percentage of an alert's level or zone; ends on Ctrl+C or SIGTERM");
    c.examples = QStringList{QStringLiteral("watch EURUSD.csv --alert \"EURUSD above 1.1050\" --near 0.5%")};
    c.follow = watchPaths;
    return c;
}

} // namespace cli
