#include "bars/ByteSource.h"

#include <QFile>
#include <QIODevice>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace bars {

QString systemError(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

qint64 DeviceSource::read(char* into, qint64 room)
{
    for (;;) {
        const qint64 n = device_.read(into, room);
        if (n < 0) {
            error = device_.errorString();
            return -1;
        }
        // A sequential device may have nothing yet without having ended.
        if (n == 0 && device_.isSequential() && !device_.atEnd()) {
            if (!device_.waitForReadyRead(kWaitStepMs) && waiting_ && !waiting_(done))
                return -1;
            continue;
        }
        done += n;
        return n;
    }
}

FileSource::~FileSource()
{
    if (fd_ >= 0)
        ::close(fd_);
}

bool FileSource::open(const QString& path, bool& folder)
{
    folder = false;
    // Opening a FIFO for reading waits for a writer; without blocking it returns at once, and
    // the reads wait in short steps instead.
    const QByteArray encoded = QFile::encodeName(path);
    do
        fd_ = ::open(encoded.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    while (fd_ < 0 && errno == EINTR);
    if (fd_ < 0) {
        folder = errno == EISDIR;
        error = systemError(errno);
        return false;
    }
    struct stat st {};
    if (::fstat(fd_, &st) != 0) {
        error = systemError(errno);
        return false;
    }
    if (S_ISDIR(st.st_mode)) {
        folder = true;
        return false;
    }
    regular_ = S_ISREG(st.st_mode);
    if (regular_) { // a regular file's reads never wait; it is read as plainly as can be
        ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
        size_ = qint64(st.st_size);
        ::posix_fadvise(fd_, 0, 0, POSIX_FADV_SEQUENTIAL);
    }
    return true;
}

qint64 FileSource::read(char* into, qint64 room)
{
    for (;;) {
        if (!regular_ && !waitForData())
            return -1;
        const ssize_t n = ::read(fd_, into, std::size_t(room));
        if (n >= 0) {
            done += n;
            return n;
        }
        if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)
            continue;
        error = systemError(errno);
        return -1;
    }
}

qint64 FileSource::readAt(char* into, qint64 room, qint64 offset, QString& why) const
{
    qint64 got = 0;
    while (got < room) {
        const ssize_t n = ::pread(fd_, into + got, std::size_t(room - got), off_t(offset + got));
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            why = systemError(errno);
            return -1;
        }
        got += n;
    }
    return got;
}

bool FileSource::waitForData()
{
    for (;;) {
        pollfd p{fd_, POLLIN, 0};
        const int ready = ::poll(&p, 1, kWaitStepMs);
        if (ready > 0)
            return true; // data, or the writer has gone and the read says the end
        if (ready < 0 && errno != EINTR) {
            error = systemError(errno);
            return false;
        }
        if (waiting_ && !waiting_(done))
            return false;
    }
}

} // namespace bars
