#pragma once

#include "bars/BarHistory.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QLocale>
#include <QString>
#include <QtGlobal>
#include <optional>
#include <vector>

// A bar history that a platform or a script keeps appending to, read once and then followed:
// only the bytes written since are read.
//
// The rule:
// - A history is read up to its last line end (LF or CR) and no further: a last line without
//   one is being written and waits for it, so that a close written half ("1.1" of "1.1050")
//   is never a bar.
// - What was read is marked by the offset just past that line end and by the bytes of the last
//   complete line before it. At the next look the file is read from that last line on: when
//   the file is now shorter than the mark, when those bytes are no longer the same, or when
//   the file at the path is another one (a platform writes a new file and renames it over the
//   old), the file was rewritten and is read again whole.
// - The new complete lines are read with the layout the history was read with (its header row
//   not looked for again), with the last line already read in front of them: the loader then
//   sees two bars or more and tells an intraday history from a daily one as it did for the
//   whole file. A layout that leaves the decimal mark to the values is read with the mark
//   whose first new close lies nearer to the last close read (1.105 is 1.105 beside 1.1050, not
//   1105).
// - The new bars go after the history's last bar; a bar at the time of the last one replaces
//   it, as a repeated row does in a whole file. A new bar earlier than the last one, new lines
//   that tell another kind of history (intraday where it was daily), or new lines that are no
//   bars at all read the file again whole: the history is read as the loader reads it, never
//   patched beyond its rule.
// - A file written in UTF-16 or UTF-32 (a byte-order mark of those) is read again whole at
//   every change: its lines cannot be cut at a byte.
// Reading happens on the caller's thread; the windows call it on a worker.
namespace bars::live {

// The length of `bytes` up to and including its last line end (LF or CR), 0 when it has none.
qsizetype completeLength(QByteArrayView bytes);

// Where the next look at a file starts.
struct Mark {
    qint64 end = 0;          // just past the last complete line read
    QByteArray lastLine;     // that line with its line end, as it was in the file
    qint64 identity = -1;    // the file's device and inode, folded; -1 unknown
    bool wide = false;       // UTF-16 or UTF-32: read whole at every change
};

enum class Look {
    Unchanged, // nothing new, or a line still being written
    Tail,      // read from the mark on
    Whole,     // rewritten, shortened or replaced: read again whole
};

// What a look at the file should do, from its size and identity now and the bytes at
// [mark.end - mark.lastLine.size(), mark.end) as the file holds them now (fewer where it
// is shorter).
Look look(const Mark& mark, qint64 size, qint64 identity, QByteArrayView bytesAtMark);

// The new bars onto the history, as the rule says; false (the history untouched) when the
// file must be read again whole. `replaced` is set when the last bar was replaced.
bool appendBars(History& history, const std::vector<Bar>& fresh, bool freshWithTimes, bool& replaced);

// What a follow step did.
struct Update {
    enum Kind { None, Appended, Reloaded, Failed } kind = None;
    int added = 0;          // bars after the last one before (Appended)
    bool replaced = false;  // the last bar was replaced (Appended)
    QString error;          // Failed: why, in one line; the history before is kept
    QString notes;          // skipped rows of the new lines, as the loader reports them
};

// One history's file, followed.
class LiveFile {
public:
    // `options` as the history is loaded with (its layout found from the file unless given).
    explicit LiveFile(QString path, LoadOptions options = {});

    // A look at the file: the first one reads it whole. Only a regular file (or a link to one)
    // is followed: a pipe, a device or a folder is a failure at once, never opened (a FIFO
    // without a writer would hold the open, /dev/zero never ends, neither grows as a file).
    Update follow();

    const QString& path() const { return path_; }
    const History& history() const { return history_; }
    const Layout& layout() const { return layout_; }
    const Mark& mark() const { return mark_; }
    // Read at least once without a fault.
    bool loaded() const { return loaded_; }

private:
    Update readWhole();
    Update readTail(qint64 size);

    QString path_;
    LoadOptions options_;
    History history_;
    Layout layout_;
    Mark mark_;
    bool loaded_ = false;
};

// The file's device and inode folded into one number, -1 where it cannot be had.
qint64 fileIdentity(const QString& path);

} // namespace bars::live
