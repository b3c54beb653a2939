/*
 * Buffers output per descriptor and writes it with plain system calls, keeping the first error so
 * that a caller can ask for it later. Both append overloads fill the buffer, flush() empties it
 * through writeAll, and after an error further text is dropped. Streams pairs two such outputs and
 * keeps their order. The escape functions work apart from this, on text or JSON before it is
 * appended.
 */
#include "cli/Streams.h"

#include <cerrno>
#include <poll.h>
#include <unistd.h>

namespace cli {
namespace {

// Results are written in blocks of about this size; a message writes them out at once.
constexpr qsizetype kBufferSize = 64 * 1024;

bool isControl(char16_t c) { return c < 0x20 || (c >= 0x7f && c <= 0x9f); }

// A message's own line breaks stay line breaks; every other control character is escaped.
bool isEscaped(char16_t c, LineFeeds lineFeeds)
{
    return isControl(c) && (c != u'\n' || lineFeeds == LineFeeds::Escaped);
}

const char kHex[] = "0123456789abcdef";

} // namespace

// The extra room lets an append that passes kBufferSize by a little fit without a reallocation.
OutputFile::OutputFile(int fd) : fd_(fd)
{
    buffer_.reserve(kBufferSize + 4096);
}

void OutputFile::append(QStringView text)
{
    if (error_)
        return;
    // Encoded straight into the buffer, without a byte array of its own.
    const qsizetype used = buffer_.size();
    // requiredSpace is an upper bound; the second resize cuts the buffer back to the bytes really
    // written.
    buffer_.resize(used + encoder_.requiredSpace(text.size()));
    char* const end = encoder_.appendToBuffer(buffer_.data() + used, text);
    buffer_.resize(end - buffer_.constData());
    if (buffer_.size() >= kBufferSize)
        flush();
}

void OutputFile::append(const QByteArray& utf8)
{
    if (error_)
        return;
    buffer_ += utf8;
    if (buffer_.size() >= kBufferSize)
        flush();
}

bool OutputFile::flush()
{
    if (!error_ && !buffer_.isEmpty())
        writeAll(buffer_.constData(), buffer_.size());
    // Emptied after a failed write too, since nothing will be written any more.
    buffer_.resize(0); // keeps the room
    return !error_;
}

// A write may take only a part: if 4096 of 65536 bytes go out, the loop continues with the other
// 61440.
bool OutputFile::writeAll(const char* data, qsizetype size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd_, data, static_cast<size_t>(size));
        if (n > 0) {
            data += n;
            size -= n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // A descriptor someone else made non-blocking: wait until it takes more.
            pollfd p{fd_, POLLOUT, 0};
            ::poll(&p, 1, -1);
            continue;
        }
        // A write of 0 bytes sets no errno, so EIO stands in for it; retrying could loop forever.
        error_ = n < 0 ? errno : EIO;
        return false;
    }
    return true;
}

Streams::Streams(int resultFd, int messageFd) : results_(resultFd), messages_(messageFd) {}

void Streams::message(const QString& text)
{
    results_.flush();
    messages_.append(text);
    messages_.flush();
}

QString escapeControls(const QString& text, LineFeeds lineFeeds)
{
    qsizetype i = 0;
    while (i < text.size() && !isEscaped(text[i].unicode(), lineFeeds))
        ++i;
    if (i == text.size())
        return text;
    // Only text that needs escaping is copied; the clean start is taken over in one piece.
    QString escaped = text.left(i);
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (!isEscaped(c, lineFeeds)) {
            escaped += text[i];
            continue;
        }
        // Two hex digits are enough, as no escaped character lies above 0x9f: 0x1b becomes \x1b.
        escaped += QLatin1String("\\x");
        escaped += QLatin1Char(kHex[(c >> 4) & 0xf]);
        escaped += QLatin1Char(kHex[c & 0xf]);
    }
    return escaped;
}

QByteArray escapeJsonControls(QByteArray json)
{
    qsizetype i = 0;
    const qsizetype n = json.size();
    // The byte 0xc2 also begins printable characters such as the degree sign (C2 B0), so the
    // second byte decides.
    auto special = [&](qsizetype k) {
        const auto b = static_cast<unsigned char>(json[k]);
        return b == 0x7f
               || (b == 0xc2 && k + 1 < n && static_cast<unsigned char>(json[k + 1]) >= 0x80
                   && static_cast<unsigned char>(json[k + 1]) <= 0x9f);
    };
    while (i < n && !special(i))
        ++i;
    if (i == n)
        return json;
    QByteArray escaped = json.left(i);
    while (i < n) {
        if (!special(i)) {
            escaped += json[i++];
            continue;
        }
        const unsigned c = json[i] == 0x7f ? 0x7fu : static_cast<unsigned char>(json[i + 1]);
        escaped += "\\u00";
        escaped += kHex[c >> 4];
        escaped += kHex[c & 0xf];
        i += c == 0x7f ? 1 : 2;
    }
    return escaped;
}

} // namespace cli
