#pragma once

#include <QByteArray>
#include <QString>
#include <QStringEncoder>

// Where helixor-calc writes: results to one descriptor, messages to another, each through its
// own buffer of plain writes so that a failed write is seen and never passes for success.
namespace cli {

// One output descriptor. What is written waits in a buffer until flush() or until the buffer
// is full; after a failed write nothing more is written and the error is kept.
class OutputFile {
public:
    explicit OutputFile(int fd);

    // Written as UTF-8.
    void append(QStringView text);
    void append(const QByteArray& utf8);
    // Writes what waits in the buffer; false once any write has failed.
    bool flush();

    bool failed() const { return error_ != 0; }
    // The errno of the first failed write.
    int error() const { return error_; }

private:
    bool writeAll(const char* data, qsizetype size);

    int fd_;
    QByteArray buffer_;
    QStringEncoder encoder_{QStringEncoder::Utf8, QStringEncoder::Flag::Stateless};
    int error_ = 0;
};

// Results and messages through one ordered path: a message first writes out the results made
// before it, so that where both go to the same place they appear in the order they were made.
class Streams {
public:
    Streams(int resultFd, int messageFd);

    OutputFile& results() { return results_; }
    OutputFile& messages() { return messages_; }

    void result(const QString& text) { results_.append(text); }
    void result(const QByteArray& utf8) { results_.append(utf8); }
    // A message as it is: the results before it are flushed, the message is written at once.
    void message(const QString& text);

private:
    OutputFile results_;
    OutputFile messages_;
};

// Control characters (C0, DEL, C1) written as \xHH, so that a message or a result quoting
// what was typed or read (a file's name, a symbol) cannot move the cursor, recolour or
// otherwise drive the terminal. In a message a line feed only starts a new line, as the
// message means it to; in a table's or a CSV row's cell it is escaped too, so that a name
// holding one never splits the row.
enum class LineFeeds { Kept, Escaped };
QString escapeControls(const QString& text, LineFeeds lineFeeds = LineFeeds::Kept);

// A compact JSON document with DEL and the C1 controls escaped as well (JSON itself escapes
// only C0): the bytes 0x7F and C2 80 … C2 9F occur only inside strings, as those characters.
QByteArray escapeJsonControls(QByteArray json);

} // namespace cli
