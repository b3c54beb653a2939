/*
 * Reports changes to a set of files by comparing each one's current stat with the one remembered
 * in files_. The system watcher and the timer both lead to check, which stores the new state and
 * emits changed when it differs, so whichever comes second finds nothing new.
 */
#include "bars/FileWatch.h"

#include <QFile>
#include <sys/stat.h>

namespace bars::live {

FileWatch::FileWatch(QObject* parent) : QObject(parent)
{
    connect(&watcher_, &QFileSystemWatcher::fileChanged, this, [this](const QString& path) { check(path); });
    poll_.setInterval(kPollMs);
    connect(&poll_, &QTimer::timeout, this, [this] {
        // The paths are copied first because a slot on `changed` may call setPaths, which would
        // break a loop over files_ itself.
        std::vector<QString> paths;
        for (const auto& [path, s] : files_)
            paths.push_back(path);
        for (const QString& p : paths)
            check(p);
    });
}

void FileWatch::setPaths(const QStringList& paths)
{
    if (!watcher_.files().isEmpty())
        watcher_.removePaths(watcher_.files());
    files_.clear();
    for (const QString& p : paths) {
        files_[p] = seen(p);
        watcher_.addPath(p); // refused where the file system gives no notice: the poll looks
    }
    if (files_.empty())
        poll_.stop();
    else
        poll_.start();
}

QStringList FileWatch::paths() const
{
    QStringList out;
    for (const auto& [path, s] : files_)
        out << path;
    return out;
}

// A failed stat leaves every field at -1, so a file that vanishes or comes back counts as changed.
FileWatch::Seen FileWatch::seen(const QString& path)
{
    Seen s;
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return s;
    s.size = st.st_size;
    s.modified = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    s.identity = qint64((quint64(st.st_dev) << 40) ^ quint64(st.st_ino));
    return s;
}

void FileWatch::check(const QString& path)
{
    const auto it = files_.find(path);
    if (it == files_.end())
        return;
    const Seen now = seen(path);
    // A file replaced by a rename is a new file to the system's watcher.
    if (now.identity != it->second.identity && now.identity != -1 && !watcher_.files().contains(path))
        watcher_.addPath(path);
    else if (now.identity != it->second.identity && now.identity != -1) {
        // The watch still belongs to the replaced file; removing and adding the path ties it to
        // the new one.
        watcher_.removePath(path);
        watcher_.addPath(path);
    }
    if (now == it->second)
        return;
    // Stored before the signal, as a slot may replace files_ and leave `it` dangling.
    it->second = now;
    emit changed(path);
}

} // namespace bars::live
