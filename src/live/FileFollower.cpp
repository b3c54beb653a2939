#include "live/FileFollower.h"

#include "toolkit/WindowRun.h"

#include <QThreadPool>

namespace live {

struct FileFollower::Followed {
    explicit Followed(const QString& path, const bars::LoadOptions& options) : file(path, options) {}
    bars::live::LiveFile file; // touched by one worker at a time
    toolkit::WindowRun<FileFollower> run;
    bool reading = false; // window thread only
    bool again = false;   // a change seen while reading
    qint64 lastTime = 0;  // the last bar told of (worker)
    bool told = false;
};

FileFollower::FileFollower(QObject* parent) : QObject(parent)
{
    connect(&watch_, &bars::live::FileWatch::changed, this, [this](const QString& path) { read(path); });
}

FileFollower::~FileFollower()
{
    for (auto& [path, f] : files_) {
        f->run.stopping = true;
        f->run.leave();
    }
}

void FileFollower::follow(const QString& path, const bars::LoadOptions& options)
{
    if (files_.count(path))
        return;
    auto f = std::make_shared<Followed>(path, options);
    f->run.window = this;
    files_.emplace(path, f);
    watch_.setPaths(paths());
    read(path);
}

void FileFollower::keepOnly(const QStringList& keep)
{
    for (auto it = files_.begin(); it != files_.end();) {
        if (keep.contains(it->first)) {
            ++it;
            continue;
        }
        it->second->run.stopping = true;
        it->second->run.leave();
        it = files_.erase(it);
    }
    watch_.setPaths(paths());
}

QStringList FileFollower::paths() const
{
    QStringList out;
    for (const auto& [path, f] : files_)
        out << path;
    return out;
}

void FileFollower::read(const QString& path)
{
    const auto it = files_.find(path);
    if (it == files_.end())
        return;
    std::shared_ptr<Followed> f = it->second;
    if (f->reading) {
        f->again = true;
        return;
    }
    f->reading = true;
    QThreadPool::globalInstance()->start([f, path] {
        if (f->run.stopping)
            return;
        const bars::live::Update u = f->file.follow();
        bars::History history;
        std::size_t first = 0;
        const bool news = u.kind == bars::live::Update::Appended || u.kind == bars::live::Update::Reloaded;
        if (news) {
            history = f->file.history();
            first = history.bars.size();
            if (!f->told)
                first = history.bars.size(); // a first read: no bar is news
            else
                while (first > 0 && history.bars[first - 1].time >= f->lastTime)
                    --first;
            f->told = true;
            if (!history.bars.empty())
                f->lastTime = history.bars.back().time;
        }
        f->run.hand([f, path, u, news, history = std::move(history), first](FileFollower& w) {
            f->reading = false;
            if (news || u.kind == bars::live::Update::Failed)
                emit w.updated(path, history, first, u);
            if (f->again) {
                f->again = false;
                w.read(path);
            }
        });
    });
}

} // namespace live
