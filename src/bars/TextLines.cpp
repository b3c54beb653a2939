/*
 * Cuts a byte source into lines through one buffer that is slid and refilled, so memory stays
 * bounded however long the source is. The first next() runs start(), which settles the encoding
 * and looks for a NUL. Each call then searches the unread bytes between start_ and end_ and asks
 * fill() for more when they hold no line end. Decoded sources pass through decoded_ into the same
 * buffer, so the search for line ends only meets UTF-8. A returned line points into the buffer,
 * whose bytes a later fill() moves.
 */
#include "bars/TextLines.h"

#include <QString>
#include <algorithm>
#include <cstring>

namespace bars {
namespace {

constexpr qint64 kChunk = 64 * 1024;                                 // asked of a source at once
constexpr qint64 kBufferSize = TextLines::kMaxLine + 1 + kChunk;    // a line, its end, a read

} // namespace

TextLines::TextLines(ByteSource& source, qint64 size)
    : source_(source), buffer_(qsizetype(size > 0 ? std::min(size + 1, kBufferSize) : kBufferSize), Qt::Uninitialized)
{}

bool TextLines::fill()
{
    if (ended_)
        return false;
    // Sliding the unread bytes to the front makes room for the next read. All three offsets shift
    // alike, and pointers taken into the buffer before this are stale.
    if (start_ > 0) {
        std::memmove(buffer_.data(), buffer_.data() + start_, std::size_t(end_ - start_));
        end_ -= start_;
        scanned_ -= start_;
        start_ = 0;
    }
    if (buffer_.size() - end_ < kChunk && buffer_.size() < kBufferSize) // more than the size said
        buffer_.resize(kBufferSize);
    // Never zero: next() refuses an unfinished line over kMaxLine before it asks for more, so at
    // least kChunk bytes of room remain. A read of no bytes would look like the end of the source.
    const qsizetype room = buffer_.size() - end_;
    const qsizetype before = end_;
    // Decoded bytes still waiting go first; the source is read again, and its end noticed, only
    // when none are left.
    if (decoding_ && !decoded_.isEmpty()) {
        const qsizetype n = std::min(room, decoded_.size());
        std::memcpy(buffer_.data() + end_, decoded_.constData(), std::size_t(n));
        decoded_.remove(0, n);
        end_ += n;
    } else {
        char raw[kChunk / 4];
        char* const into = decoding_ ? raw : buffer_.data() + end_;
        const qint64 n = source_.read(into, decoding_ ? qint64(sizeof raw) : room);
        if (n <= 0) {
            failed_ = n < 0;
            ended_ = true;
            return false;
        }
        // The decoder keeps a character cut off by the end of a read until its other bytes come.
        // The buffer itself gains nothing in this call: the callers loop, and the next call copies
        // from decoded_.
        if (decoding_)
            decoded_ += QString(decoder_(QByteArrayView(raw, n))).toUtf8(); // perhaps nothing yet
        else
            end_ += n;
    }
    if (!sawCr_ && end_ > before)
        sawCr_ = std::memchr(buffer_.constData() + before, '\r', std::size_t(end_ - before)) != nullptr;
    return true;
}

bool TextLines::start()
{
    // Enough bytes to tell a byte-order mark, unless the first one already says there is none.
    auto mayStartAMark = [this] {
        const auto first = static_cast<unsigned char>(buffer_[0]);
        return first == 0xef || first == 0xfe || first == 0xff || first == 0x00;
    };
    // FF FE opens both UTF-16 and UTF-32 (FF FE 00 00), so a possible mark needs four bytes, while
    // a first byte such as 'D' ends this wait at once.
    while (end_ < 4 && (end_ == 0 || mayStartAMark()) && fill()) {
    }
    if (failed_)
        return false;
    const auto encoding = QStringConverter::encodingForData(QByteArrayView(buffer_.data(), end_));
    if (encoding == QStringConverter::Utf8) {
        start_ = scanned_ = 3;
    } else if (encoding) {
        decoder_ = QStringDecoder(*encoding); // which drops the mark itself
        decoding_ = true;
        // What was read so far is raw, so it goes through the decoder and the buffer starts again
        // empty: raw and decoded bytes never mix in it.
        decoded_ = QString(decoder_(QByteArrayView(buffer_.data(), end_))).toUtf8();
        start_ = end_ = scanned_ = 0;
    }
    // A text file has no NUL byte; its first 4 KiB tell a picture or a program from a table.
    while (end_ - start_ < 4096 && fill()) {
    }
    if (failed_)
        return false;
    const qsizetype head = std::min<qsizetype>(end_ - start_, 4096);
    binary_ = std::memchr(buffer_.constData() + start_, '\0', std::size_t(head)) != nullptr;
    return true;
}

void TextLines::passLineEnd(qsizetype at)
{
    if (buffer_[at] == '\r' && at + 1 == end_) {
        afterCr_ = true; // decided when the next byte comes, not waited for
        start_ = at + 1;
    } else {
        // The byte after a CR has been read, as the other branch took the CR at the very end. In
        // "a\r\nb" the CR at 1 moves start_ to 3.
        start_ = at + (buffer_[at] == '\r' && buffer_[at + 1] == '\n' ? 2 : 1);
    }
    scanned_ = start_;
}

TextLines::Next TextLines::next(QByteArrayView& line)
{
    if (!started_) {
        started_ = true;
        if (!start())
            return Next::Failed;
    }
    if (binary_)
        return Next::Binary;
    for (;;) {
        if (afterCr_ && start_ < end_) {
            if (buffer_[start_] == '\n')
                ++start_;
            afterCr_ = false;
            scanned_ = start_;
        }
        if (!afterCr_) {
            const char* const data = buffer_.constData();
            const qsizetype from = std::max(scanned_, start_);
            const auto* lf = static_cast<const char*>(std::memchr(data + from, '\n', std::size_t(end_ - from)));
            // Searching for a CR only up to the LF means that a CR found is the earlier line end.
            const char* const limit = lf ? lf : data + end_;
            const auto* cr = sawCr_ ? static_cast<const char*>(std::memchr(data + from, '\r', std::size_t(limit - (data + from))))
                                    : nullptr;
            const char* const found = cr ? cr : lf;
            if (found) {
                const qsizetype p = found - data;
                ++number_;
                if (p - start_ > kMaxLine)
                    return Next::TooLong;
                line = QByteArrayView(data + start_, p - start_);
                passLineEnd(p);
                return Next::Line;
            }
            scanned_ = end_;
            // With no line end in sight the line can only grow, so it is refused before the buffer
            // fills up. Exactly 65536 bytes still pass.
            if (end_ - start_ > kMaxLine) {
                ++number_;
                return Next::TooLong;
            }
        }
        if (!fill()) {
            if (failed_)
                return Next::Failed;
            // Text after the last line end is a line of its own; a source that closes with a line
            // end gives no empty line after it.
            if (start_ < end_) {
                ++number_;
                line = QByteArrayView(buffer_.constData() + start_, end_ - start_);
                start_ = scanned_ = end_;
                return Next::Line;
            }
            return Next::End;
        }
    }
}

} // namespace bars
