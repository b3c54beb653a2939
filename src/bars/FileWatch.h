#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <QtGlobal>
#include <map>

// Files watched for a change: the system's file watcher tells at once where the file system
// notifies (a local disk); beside it each file's size, time of change and identity are looked
// at every kPollMs, for file systems that never notify (network shares, some containers'
// mounts) and for a file replaced by a rename, which the watcher stops following. A watcher's
// silence cannot be told from no change, so the look runs always: one stat per file and tick.
// `changed` is told once per change seen, on the thread the object lives on.
namespace bars::live {

constexpr int kPollMs = 500;

class FileWatch : public QObject {
    Q_OBJECT
public:
    explicit FileWatch(QObject* parent = nullptr);

    // The files followed from now on, in place of those before.
    void setPaths(const QStringList& paths);
    QStringList paths() const;

signals:
    void changed(const QString& path);

private:
    struct Seen {
        qint64 size = -1;
        qint64 modified = -1; // nanoseconds
        qint64 identity = -1;
        bool operator==(const Seen& o) const
        {
            return size == o.size && modified == o.modified && identity == o.identity;
        }
    };
    static Seen seen(const QString& path);
    void check(const QString& path);

    QFileSystemWatcher watcher_;
    QTimer poll_;
    std::map<QString, Seen> files_;
};

} // namespace bars::live
