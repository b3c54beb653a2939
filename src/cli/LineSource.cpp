/*
 * Splits the bytes of a descriptor into text lines through one buffer of fixed size. next() hands
 * out lines from the unread part between start_ and end_ and calls fill() when no complete line is
 * left there; fill() moves the rest to the front and adds more. A source with a UTF-16 or UTF-32
 * mark takes a detour through the decoder and transcoded_, so the search for line ends deals with
 * UTF-8 bytes alone. The first call of next() settles which way is used.
 */
#include "cli/LineSource.h"

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace cli {
namespace {

// Bytes asked of the descriptor at a time.
constexpr qsizetype kChunk = 64 * 1024;

// The first bytes of the byte order marks: EF for UTF-8, FE for UTF-16 big endian, FF for both
// little endian ones and 00 for UTF-32 big endian.
bool startsAMark(unsigned char first)
{
    return first == 0xef || first == 0xfe || first == 0xff || first == 0x00;
}

} // namespace

// The buffer's size guarantees room in fill(): at most kLineLimit unread bytes remain when it is
// called, which leaves at least kChunk + 1 free. With no room, read() would return 0 and pass for
// the end of the source.
LineSource::LineSource(int fd, std::function<void()> beforeWait)
    : fd_(fd), beforeWait_(std::move(beforeWait)),
      buffer_(static_cast<std::size_t>(kLineLimit + 1 + kChunk))
{
    struct stat st {};
    // Reading a regular file never waits for someone to write it.
    mayWait_ = !(::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode));
}

qsizetype LineSource::readRaw(char* into, qsizetype room)
{
    for (;;) {
        const ssize_t n = ::read(fd_, into, static_cast<size_t>(room));
        if (n >= 0)
            return n;
        if (errno == EINTR)
            continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            // Non-blocking, made so by whoever shares the descriptor: wait for data here
            // rather than reading again and again.
            if (beforeWait_)
                beforeWait_();
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, -1) < 0 && errno != EINTR) {
                error_ = errno;
                return -1;
            }
            continue;
        }
        error_ = errno;
        return -1;
    }
}

bool LineSource::fill()
{
    if (ended_)
        return false;
    if (start_ > 0) {
        std::memmove(buffer_.data(), buffer_.data() + start_, static_cast<size_t>(end_ - start_));
        end_ -= start_;
        scanned_ -= start_;
        start_ = 0;
    }
    const qsizetype room = static_cast<qsizetype>(buffer_.size()) - end_;
    // Decoded text still waiting goes first. A new read, and with it the end of the source, comes
    // only once transcoded_ is empty, so no decoded text is lost.
    if (transcoding_ && !transcoded_.isEmpty()) {
        const qsizetype n = std::min(room, transcoded_.size());
        std::memcpy(buffer_.data() + end_, transcoded_.constData(), static_cast<size_t>(n));
        transcoded_.remove(0, n);
        end_ += n;
        return true;
    }
    if (mayWait_ && beforeWait_)
        beforeWait_();
    if (!transcoding_) {
        const qsizetype n = readRaw(buffer_.data() + end_, room);
        if (n <= 0) {
            ended_ = true;
            return false;
        }
        end_ += n;
        return true;
    }
    char raw[kChunk / 4];
    const qsizetype n = readRaw(raw, static_cast<qsizetype>(sizeof raw));
    if (n <= 0) {
        ended_ = true;
        return false;
    }
    transcoded_ += QString(decoder_(QByteArrayView(raw, n))).toUtf8();
    return true; // perhaps nothing yet: half a character waits in the decoder
}

bool LineSource::detectEncoding()
{
    // Enough bytes to tell a byte order mark, unless the first one already says there is none.
    while (end_ < 4 && (end_ == 0 || startsAMark(static_cast<unsigned char>(buffer_[0])))) {
        if (!fill())
            break;
    }
    if (error_)
        return false;
    // Up to four bytes were gathered because FF FE opens both little endian marks; only 00 00
    // after it tells UTF-32 from UTF-16.
    const std::optional<QStringConverter::Encoding> encoding =
        QStringConverter::encodingForData(QByteArrayView(buffer_.data(), end_));
    if (!encoding)
        return true;
    if (*encoding == QStringConverter::Utf8) {
        start_ = 3;
        scanned_ = start_;
        return true;
    }
    decoder_ = QStringDecoder(*encoding); // drops the mark itself
    transcoding_ = true;
    transcoded_ = QString(decoder_(QByteArrayView(buffer_.data(), end_))).toUtf8();
    // The bytes read so far live on in transcoded_, so the buffer starts again empty and fill()
    // supplies them as UTF-8.
    start_ = end_ = scanned_ = 0;
    return true;
}

void LineSource::lineFrom(qsizetype from, qsizetype to)
{
    line_ = QString::fromUtf8(buffer_.data() + from, to - from);
    ++number_;
}

LineSource::Result LineSource::tooLong()
{
    ended_ = true; // nothing after it is read
    ++number_;
    return Result::TooLong;
}

LineSource::Result LineSource::next()
{
    if (!started_) {
        started_ = true;
        if (!detectEncoding())
            return Result::Failed;
    }
    for (;;) {
        // The last line ended with a CR that was the last byte at hand. A LF arriving now is the
        // second half of CR LF; without the skip it would count as an extra blank line.
        if (skipLf_ && start_ < end_) {
            if (buffer_[static_cast<std::size_t>(start_)] == '\n')
                ++start_;
            skipLf_ = false;
            scanned_ = start_;
        }
        if (!skipLf_) {
            const char* const data = buffer_.data();
            qsizetype p = std::max(scanned_, start_);
            while (p < end_ && data[p] != '\n' && data[p] != '\r')
                ++p;
            // The buffer holds more than kLineLimit bytes, so a line end can turn up beyond the
            // limit: a line of 65536 bytes passes, one of 65537 does not.
            if (p < end_ && p - start_ > kLineLimit)
                return tooLong();
            if (p < end_) {
                lineFrom(start_, p);
                if (data[p] == '\r') {
                    if (p + 1 < end_)
                        start_ = data[p + 1] == '\n' ? p + 2 : p + 1;
                    else {
                        start_ = p + 1;
                        skipLf_ = true; // decided when the next byte comes, not waited for
                    }
                } else {
                    start_ = p + 1;
                }
                scanned_ = start_;
                return Result::Line;
            }
            // Remembered so that the next round searches only the bytes fill() adds.
            scanned_ = end_;
            if (end_ - start_ > kLineLimit)
                return tooLong();
        }
        if (!fill()) {
            if (error_)
                return Result::Failed;
            // A last line without a line end still counts as a line. After a failed read, such a
            // remainder is not handed out.
            if (start_ < end_) {
                lineFrom(start_, end_);
                start_ = scanned_ = end_;
                return Result::Line;
            }
            return Result::End;
        }
    }
}

} // namespace cli
