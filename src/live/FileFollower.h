#pragma once

#include "bars/FileWatch.h"
#include "bars/LiveFile.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <map>
#include <memory>

// The files the windows show, followed while they are open: the prices window's history and
// every file of the watchlist. A change the watch sees (bars/FileWatch.h) is read on a worker
// of the application's thread pool as bars/LiveFile.h says (only the new lines, or the file
// again whole), one read per file at a time, a change seen meanwhile read once that read is
// done; what it found is handed back on the window's thread as `updated`. The window thread
// never reads a file here.
namespace live {

class FileFollower : public QObject {
    Q_OBJECT
public:
    explicit FileFollower(QObject* parent = nullptr);
    ~FileFollower() override;

    // Follows a file from now on; its first read (the whole file) tells `updated` too. A file
    // followed already is left as it is.
    void follow(const QString& path, const bars::LoadOptions& options = {});
    // Stops following the files not in `keep`.
    void keepOnly(const QStringList& keep);
    QStringList paths() const;

signals:
    // The file's history as it is now. `first`: the first bar that is new or changed since the
    // last update (the bars from there on are news for alerts); `update` what the read did.
    void updated(const QString& path, const bars::History& history, std::size_t first,
                 const bars::live::Update& update);

private:
    struct Followed;
    void read(const QString& path);

    bars::live::FileWatch watch_;
    std::map<QString, std::unique_ptr<Followed>> files_;
};

} // namespace live
