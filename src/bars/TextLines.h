#pragma once

#include "bars/ByteSource.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QStringDecoder>
#include <QtGlobal>

// A source's text, line by line, holding at most one line and one read at a time.
//
// - CR, LF and CR LF all end a line; a CR at the end of one read and a LF at the start of the
//   next are one line end.
// - UTF-8 is read as it is (its byte-order mark dropped); UTF-16 and UTF-32 with their marks
//   are decoded and read on as UTF-8.
// - A NUL byte in the first 4 KiB says the source is no text (a picture, a program, /dev/zero).
// - A line longer than kMaxLine bytes ends the reading: no table writes such lines, and a
//   stream without line ends (/dev/zero, a pipe fed without them) must neither grow the
//   program nor hold it.
namespace bars {

class TextLines {
public:
    static constexpr qint64 kMaxLine = 64 * 1024;

    enum class Next {
        Line,    // `line` holds it, without its line end
        End,     // the source has ended
        TooLong, // a line over kMaxLine bytes: the reading ends
        Binary,  // the source is no text: the reading ends
        Failed,  // a read failed (error()) or was stopped
    };

    // A source of a known size less than the buffer's gets a buffer of its size to begin with.
    TextLines(ByteSource& source, qint64 size);

    // The next line (valid until the next call).
    Next next(QByteArrayView& line);
    qint64 number() const { return number_; } // of the line last returned or refused, from 1
    // Bytes of the source passed so far: read, less what waits in the buffer (of a decoded
    // source, read).
    qint64 bytesRead() const { return source_.done - (decoding_ ? 0 : end_ - start_); }
    const QString& error() const { return source_.error; }
    // The source is decoded (UTF-16 or UTF-32): bytesRead() is no place in it.
    bool decoding() const { return decoding_; }
    // The last line ended with a CR at the end of what was read: a LF next still belongs to it.
    bool afterLoneCr() const { return afterCr_; }

private:
    bool start();
    bool fill();
    void passLineEnd(qsizetype at);

    ByteSource& source_;
    QByteArray buffer_; // left uninitialised: only what is read into it is looked at
    qsizetype start_ = 0;   // first unread byte
    qsizetype end_ = 0;     // end of the bytes read so far
    qsizetype scanned_ = 0; // bytes from start_ on known to hold no line end
    bool afterCr_ = false;  // the last line ended with CR: a LF right after it belongs to it
    bool sawCr_ = false;    // some CR has been read: lines may end with one alone
    bool started_ = false;
    bool ended_ = false;
    bool failed_ = false;
    bool binary_ = false;
    qint64 number_ = 0;
    QStringDecoder decoder_;
    bool decoding_ = false;
    QByteArray decoded_; // UTF-8 that did not fit into the buffer yet
};

} // namespace bars
