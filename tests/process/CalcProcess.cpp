/*
 * Runs a command to its end as a child process and hands back its exit state, both output streams
 * and the largest memory use sampled. Direct runs and bash scripts share one routine, which feeds
 * standard input, then polls the child and kills it once it passes a limit. The remaining helpers
 * choose the program, quote arguments for a script and cut output into rows.
 */
#include "process/CalcProcess.h"

#include "core/CsvFields.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include <algorithm>

namespace calcprocess {

namespace {

Run execute(const QString& command, const QStringList& args, QProcessEnvironment env,
            const Options& options)
{
    if (options.cLocale)
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(command, args);
    Run r;
    // A command that cannot start gives the default Run: not ended, exit code -1, both streams
    // empty.
    if (!p.waitForStarted())
        return r;
    if (!options.input.isEmpty())
        p.write(options.input);
    // Signals end of input even when nothing was written; a child reading to the end would
    // otherwise wait until the time limit.
    p.closeWriteChannel();
    QElapsedTimer clock;
    clock.start();
    bool killed = false;
    while (p.state() != QProcess::NotRunning) {
        // Each wait also moves data through the pipes. A child that finishes within the first 20
        // ms is never sampled, so its peakKb stays 0.
        if (p.waitForFinished(20))
            break;
        r.peakKb = std::max(r.peakKb, residentKb(p.processId()));
        if (r.peakKb > options.memoryLimitKb || clock.elapsed() > options.timeoutMs) {
            killed = true;
            p.kill();
            p.waitForFinished();
        }
    }
    // A crash counts as not ended, just as a kill does, and its exit code becomes -1.
    r.ended = !killed && p.exitStatus() == QProcess::NormalExit;
    r.exitCode = r.ended ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

} // namespace

qint64 residentKb(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    return 0;
}

QStringList Run::outLines() const
{
    return outText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

std::ostream& operator<<(std::ostream& os, const Run& r)
{
    return os << (r.ended ? "" : "[killed: time or memory limit] ") << "exit " << r.exitCode
              << ", out [" << r.out.left(600).toStdString() << "], err ["
              << r.err.left(600).toStdString() << "]";
}

QString program()
{
    const QByteArray fromEnvironment = qgetenv("HELIXOR_CALC");
    // An empty variable counts as unset and falls back to the path compiled in.
    return fromEnvironment.isEmpty() ? QStringLiteral(HELIXOR_CALC)
                                     : QString::fromLocal8Bit(fromEnvironment);
}

Run run(const QStringList& args, const Options& options)
{
    return execute(program(), args, QProcessEnvironment::systemEnvironment(), options);
}

Run shell(const QString& script, const QString& folder, const Options& options)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("B"), program());
    env.insert(QStringLiteral("D"), folder);
    return execute(QStringLiteral("bash"), {QStringLiteral("-c"), script}, env, options);
}

QString quoted(const QStringList& args)
{
    QStringList words;
    // Taken by value because replace() edits in place. A quote inside closes the string, adds an
    // escaped quote and reopens it: it's becomes 'it'\''s'.
    for (QString a : args)
        words << QLatin1Char('\'') + a.replace(QLatin1String("'"), QLatin1String("'\\''"))
                     + QLatin1Char('\'');
    return words.join(QLatin1Char(' '));
}

std::vector<QStringList> csvRows(const QString& csv)
{
    std::vector<QStringList> rows;
    for (const QString& line : csv.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        rows.push_back(core::csv::split(line, QLatin1Char(',')));
    return rows;
}

} // namespace calcprocess
