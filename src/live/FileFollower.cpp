#include "live/FileFollower.h"

#include "toolkit/BackgroundJob.h"

namespace live {

// What a read needs, on one worker at a time: the file as read so far and the last bar told.
struct Reader {
    Reader(const QString& path, const bars::LoadOptions& options) : file(path, options) {}
    bars::live::LiveFile file;
    qint64 lastTime = 0;
    bool told = false;
};

// What a read brings back to the window's thread.
struct Read {
    bars::live::Update update;
    bool news = false;
    bars::History history;
    std::size_t first = 0;
};

struct FileFollower::Followed {
    Followed(FileFollower* owner, const QString& path, const bars::LoadOptions& options)
        : reader(std::make_shared<Reader>(path, options)), job(owner)
    {
    }
    std::shared_ptr<Reader> reader;
    toolkit::BackgroundJob job; // its run reads the file; window thread only
    bool again = false;         // a change seen while reading
};

FileFollower::FileFollower(QObject* parent) : QObject(parent)
{
    connect(&watch_, &bars::live::FileWatch::changed, this, [this](const QString& path) { read(path); });
}

FileFollower::~FileFollower() = default;

void FileFollower::follow(const QString& path, const bars::LoadOptions& options)
{
    if (files_.count(path))
        return;
    files_.emplace(path, std::make_unique<Followed>(this, path, options));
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
        it = files_.erase(it); // its read, if one runs, hands nothing over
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
    Followed& f = *it->second;
    if (f.job.running()) {
        f.again = true;
        return;
    }
    f.job.start(
        [reader = f.reader](const toolkit::BackgroundJob::Run& run) {
            Read r;
            if (run.stopping())
                return r;
            r.update = reader->file.follow();
            r.news = r.update.kind == bars::live::Update::Appended || r.update.kind == bars::live::Update::Reloaded;
            if (r.news) {
                r.history = reader->file.history();
                r.first = r.history.bars.size();
                if (reader->told) // a first read: no bar is news
                    while (r.first > 0 && r.history.bars[r.first - 1].time >= reader->lastTime)
                        --r.first;
                reader->told = true;
                if (!r.history.bars.empty())
                    reader->lastTime = r.history.bars.back().time;
            }
            return r;
        },
        [this, path](Read r) {
            if (r.news || r.update.kind == bars::live::Update::Failed)
                emit updated(path, r.history, r.first, r.update);
            const auto again = files_.find(path);
            if (again != files_.end() && again->second->again) {
                again->second->again = false;
                read(path);
            }
        });
}

} // namespace live
