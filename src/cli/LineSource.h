#pragma once

#include <QString>
#include <QStringDecoder>
#include <functional>
#include <vector>

// The lines of a batch, read with plain reads from any descriptor: a regular file, a pipe,
// a FIFO, a terminal, a character device. Reading blocks until data comes, also where the
// descriptor was made non-blocking by someone else (it then waits in poll, never spins).
namespace cli {

class LineSource {
public:
    // The longest line read, in bytes without its line end; a longer one is reported and
    // ends the reading, so that no source can make the program hold more than this.
    static constexpr qsizetype kLineLimit = 64 * 1024;

    enum class Result {
        Line,    // line() and number() hold the next line
        End,     // the source has ended
        TooLong, // line number() is longer than kLineLimit
        Failed,  // a read failed: error() holds its errno
    };

    // beforeWait is called before each read that may have to wait for data (on anything but
    // a regular file), so that what was written so far reaches whoever is reading it.
    LineSource(int fd, std::function<void()> beforeWait);

    // CR, LF and CR LF all end a line. A UTF-8 byte order mark at the start is dropped; a
    // UTF-16 or UTF-32 one makes the source read in that encoding.
    Result next();

    // The line's text, its line end removed; bytes that are no UTF-8 are read as U+FFFD.
    const QString& line() const { return line_; }
    // Counted from 1, blank lines included.
    qint64 number() const { return number_; }
    int error() const { return error_; }

private:
    // Appends what the descriptor gives to buffer_ (as UTF-8); false at its end or on a
    // failure (error_ set).
    bool fill();
    qsizetype readRaw(char* into, qsizetype room);
    bool detectEncoding();
    void lineFrom(qsizetype from, qsizetype to);
    Result tooLong();

    int fd_;
    std::function<void()> beforeWait_;
    bool mayWait_ = true;

    std::vector<char> buffer_;
    qsizetype start_ = 0; // first unread byte
    qsizetype end_ = 0;   // end of the bytes read so far
    qsizetype scanned_ = 0; // bytes from start_ on known to hold no line end
    bool skipLf_ = false; // the last line ended with CR: a LF right after it belongs to it
    bool ended_ = false;
    bool started_ = false; // the byte order mark has been looked for

    // Set for a UTF-16 or UTF-32 source: the raw bytes are decoded and written on as UTF-8.
    QStringDecoder decoder_;
    bool transcoding_ = false;
    QByteArray transcoded_; // UTF-8 that did not fit in buffer_ yet

    QString line_;
    qint64 number_ = 0;
    int error_ = 0;
};

} // namespace cli
