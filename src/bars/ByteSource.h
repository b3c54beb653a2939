#pragma once

#include <QString>
#include <QtGlobal>
#include <functional>

class QIODevice;

// Where a bar history's bytes come from: an open device, or whatever a path names — a regular
// file, a pipe or FIFO, a terminal, a device. Anything but a regular file is read without
// blocking: each read waits in short steps (kWaitStepMs) and asks `waiting` between them
// whether to go on, so that a FIFO nobody writes, a quiet pipe or a terminal never holds a read
// beyond its stop.
namespace bars {

constexpr int kWaitStepMs = 50;

class ByteSource {
public:
    // Asked between waits with the bytes read so far; false stops the read.
    using Waiting = std::function<bool(qint64 done)>;

    virtual ~ByteSource() = default;
    // Up to `room` bytes: how many, 0 at the end, -1 when the read failed (`error` says why)
    // or `waiting` stopped it.
    virtual qint64 read(char* into, qint64 room) = 0;

    qint64 done = 0; // bytes read so far
    QString error;
};

class DeviceSource : public ByteSource {
public:
    DeviceSource(QIODevice& device, Waiting waiting) : device_(device), waiting_(std::move(waiting)) {}
    qint64 read(char* into, qint64 room) override;

private:
    QIODevice& device_;
    Waiting waiting_;
};

// A path opened for reading. `size` is a regular file's length, 0 for anything else.
class FileSource : public ByteSource {
public:
    FileSource(Waiting waiting) : waiting_(std::move(waiting)) {}
    ~FileSource() override;
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;

    // False, with `error` set ("is a folder, not a file", or the system's reason), when the
    // path cannot be read; `folder` tells the first.
    bool open(const QString& path, bool& folder);
    qint64 read(char* into, qint64 room) override;
    // A regular file's bytes from `offset` on, up to `room` of them, from any thread and apart
    // from read()'s place: how many (fewer only at the end), -1 when the read failed (`why`
    // then holds the system's reason).
    qint64 readAt(char* into, qint64 room, qint64 offset, QString& why) const;
    bool regular() const { return regular_; }
    qint64 size() const { return size_; }

private:
    bool waitForData();

    Waiting waiting_;
    int fd_ = -1;
    bool regular_ = false;
    qint64 size_ = 0;
};

QString systemError(int error);

} // namespace bars
