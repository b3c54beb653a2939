/*
 * Keeps a history in step with a growing file by reading just what was added, and the whole file
 * when that cannot be trusted to fit. follow compares the file with mark_ through look, then
 * returns at once, calls readTail for new lines, or calls readWhole. readTail itself falls back to
 * readWhole when the new lines do not load or do not join on. history_, layout_ and mark_ describe
 * the same reading, so they are replaced only after a load has succeeded, and a failed update
 * leaves them as they were.
 */
#include "bars/LiveFile.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <sys/stat.h>

namespace bars::live {

// Searches from the end, so the cost is the length of the unfinished line: "1.10\n1.1" gives 5.
qsizetype completeLength(QByteArrayView bytes)
{
    for (qsizetype i = bytes.size(); i > 0; --i) {
        const char c = bytes[i - 1];
        if (c == '\n' || c == '\r')
            return i;
    }
    return 0;
}

Look look(const Mark& mark, qint64 size, qint64 identity, QByteArrayView bytesAtMark)
{
    // An identity of -1 on either side is unknown and proves no replacement; the size and the
    // bytes at the mark then decide.
    if (mark.identity != -1 && identity != -1 && identity != mark.identity)
        return Look::Whole;
    if (size < mark.end)
        return Look::Whole;
    // Catches a file rewritten in place that is as long as before or longer.
    if (bytesAtMark != QByteArrayView(mark.lastLine))
        return Look::Whole;
    // For wide text the mark is the full size at the last reading, so growth of any length means a
    // new whole reading.
    if (mark.wide)
        return size == mark.end ? Look::Unchanged : Look::Whole;
    return size == mark.end ? Look::Unchanged : Look::Tail;
}

// `fresh` must begin with the history's last bar read again, which anchors the new bars. All the
// checks come before the first change, so a false return leaves the history untouched.
bool appendBars(History& history, const std::vector<Bar>& fresh, bool freshWithTimes, bool& replaced)
{
    replaced = false;
    if (fresh.empty())
        return true;
    if (history.bars.empty())
        return false;
    // Two bars or more tell the kind of history; a single one (the last line read alone, or a
    // repetition of it) says nothing of it.
    if (fresh.size() > 1 && freshWithTimes != history.withTimes)
        return false;
    const qint64 last = history.bars.back().time;
    // The lines begin with the last one read again: read as a bar of another time, the file
    // moved under us; any bar before it in time is no append.
    if (fresh.front().time != last)
        return false;
    for (const Bar& b : fresh)
        if (b.time < last)
            return false;
    auto same = [](const Bar& a, const Bar& b) {
        return a.open == b.open && a.high == b.high && a.low == b.low && a.close == b.close && a.volume == b.volume;
    };
    // Each bar is compared with the current last one, so a time repeated within `fresh` also
    // replaces its predecessor. The anchor normally equals the last bar and leaves `replaced`
    // false.
    for (const Bar& b : fresh) {
        if (b.time == history.bars.back().time) {
            if (!same(b, history.bars.back())) {
                history.bars.back() = b;
                replaced = true;
            }
        } else {
            history.bars.push_back(b);
        }
    }
    return true;
}

qint64 fileIdentity(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    return qint64((quint64(st.st_dev) << 40) ^ quint64(st.st_ino));
}

namespace {

// A file read only up to a length: the loader never sees the line being written.
class Prefix : public QIODevice {
public:
    Prefix(QFile& file, qint64 length) : file_(file), length_(length) {}
    bool isSequential() const override { return false; }
    qint64 size() const override { return length_; }

protected:
    // Seeks on every call because the file keeps a position of its own, already moved by the
    // search for the last line end. `file_` is borrowed and must outlive this object.
    qint64 readData(char* data, qint64 most) override
    {
        const qint64 left = length_ - pos();
        if (left <= 0)
            return 0;
        if (!file_.seek(pos()))
            return -1;
        return file_.read(data, std::min(most, left));
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QFile& file_;
    qint64 length_;
};

bool wideText(QByteArrayView head)
{
    auto starts = [head](std::initializer_list<unsigned char> bom) {
        if (head.size() < qsizetype(bom.size()))
            return false;
        qsizetype i = 0;
        for (unsigned char b : bom)
            if (static_cast<unsigned char>(head[i++]) != b)
                return false;
        return true;
    };
    // The first pair also covers little-endian UTF-32, whose mark begins with the same two bytes.
    return starts({0xFF, 0xFE}) || starts({0xFE, 0xFF}) || starts({0x00, 0x00, 0xFE, 0xFF});
}

// The last complete line of the file's first `end` bytes, with its line end.
QByteArray lastLineBefore(QFile& file, qint64 end)
{
    // The window holds a line of kLineLimit bytes and a two-byte line end; of a longer line only
    // its tail comes back.
    qint64 from = std::max<qint64>(0, end - (kLineLimit + 2));
    if (!file.seek(from))
        return {};
    const QByteArray block = file.read(end - from);
    // Past the line's own end (CR LF counted as one), back to the end of the line before.
    qsizetype i = block.size();
    // In "a\r\nb\r\n" the first loop goes from 6 back to 4 and the second to 3, which leaves
    // "b\r\n".
    while (i > 0 && (block[i - 1] == '\n' || block[i - 1] == '\r'))
        --i;
    while (i > 0 && block[i - 1] != '\n' && block[i - 1] != '\r')
        --i;
    return block.mid(i);
}

} // namespace

LiveFile::LiveFile(QString path, LoadOptions options) : path_(std::move(path)), options_(std::move(options)) {}

Update LiveFile::follow()
{
    const QFileInfo info(path_);
    // Tested before any open. A missing path passes here and is reported by the open that fails
    // later.
    if (info.exists() && !info.isFile()) {
        const QString name = options_.name.isEmpty() ? info.fileName() : options_.name;
        return Update{Update::Failed, 0, false,
                      QStringLiteral("cannot follow %1: it is %2, not a file a history is written to")
                          .arg(name, info.isDir() ? QStringLiteral("a folder") : QStringLiteral("a pipe or a device")),
                      {}};
    }
    if (!loaded_)
        return readWhole();
    const qint64 identity = fileIdentity(path_);
    QFile file(path_);
    if (!file.open(QIODevice::ReadOnly))
        return Update{Update::Failed, 0, false,
                      QStringLiteral("cannot read %1: %2").arg(QFileInfo(path_).fileName(), file.errorString()), {}};
    const qint64 size = file.size();
    const qint64 from = mark_.end - mark_.lastLine.size();
    QByteArray atMark;
    // The read is capped at what the file still holds, so a shortened file gives fewer bytes and
    // differs from the mark.
    if (from >= 0 && file.seek(from))
        atMark = file.read(std::min<qint64>(mark_.lastLine.size(), std::max<qint64>(0, size - from)));
    file.close();
    switch (look(mark_, size, identity, atMark)) {
    case Look::Unchanged:
        return {};
    case Look::Whole:
        return readWhole();
    case Look::Tail:
        break;
    }
    return readTail(size);
}

// Everything is built in locals and moved into the members once the loader succeeds; on failure
// the earlier history stays, and the next follow looks again from the old mark.
Update LiveFile::readWhole()
{
    QFile file(path_);
    const QString name = options_.name.isEmpty() ? QFileInfo(path_).fileName() : options_.name;
    if (!file.open(QIODevice::ReadOnly))
        return Update{Update::Failed, 0, false, QStringLiteral("cannot read %1: %2").arg(name, file.errorString()), {}};
    const qint64 identity = fileIdentity(path_);
    const qint64 size = file.size();
    const QByteArray head = file.read(4);
    Mark mark;
    mark.identity = identity;
    mark.wide = wideText(head);
    qint64 end = size;
    if (!mark.wide) {
        // Back from the end to the last line end.
        end = 0;
        // Steps back in 64 KB blocks until one holds a line end. For a file of 100000 bytes the
        // first block starts at 34464, so a line end that completes 60000 bytes of it puts `end`
        // at 94464.
        for (qint64 at = size; at > 0 && end == 0;) {
            const qint64 from = std::max<qint64>(0, at - 64 * 1024);
            if (!file.seek(from))
                break;
            const QByteArray block = file.read(at - from);
            const qsizetype n = completeLength(block);
            if (n > 0)
                end = from + n;
            at = from;
            // Giving up leaves `end` at 0, so the loader is handed an empty prefix instead of a
            // cut line.
            if (size - at > kLineLimit + 2)
                break; // no history writes such a line: the loader says so when the rest comes
        }
    }
    mark.end = end;
    mark.lastLine = lastLineBefore(file, end);
    Prefix prefix(file, end);
    prefix.open(QIODevice::ReadOnly);
    LoadOptions options = options_;
    options.name = name;
    LoadResult r = loadBars(prefix, name, options);
    if (!r.ok())
        return Update{Update::Failed, 0, false,
                      r.error.isEmpty() ? QStringLiteral("%1 could not be read").arg(name) : r.error, {}};
    if (r.history.symbol.isEmpty())
        r.history.symbol = symbolFromFileName(QFileInfo(path_).completeBaseName());
    history_ = std::move(r.history);
    layout_ = r.layout;
    mark_ = mark;
    loaded_ = true;
    Update u;
    u.kind = Update::Reloaded;
    u.added = int(history_.bars.size());
    if (!r.badRows.empty())
        u.notes = badRowReport(r.badRows);
    return u;
}

Update LiveFile::readTail(qint64 size)
{
    QFile file(path_);
    if (!file.open(QIODevice::ReadOnly) || !file.seek(mark_.end))
        return readWhole();
    const QByteArray fresh = file.read(size - mark_.end);
    const qsizetype complete = completeLength(fresh);
    // The mark stays where it is, so the next look reads these bytes again together with the rest
    // of the line.
    if (complete == 0)
        return {}; // a line being written waits for its end
    // The line already read gives appendBars its anchor and the loader a second row to judge the
    // kind of history by.
    const QByteArray lines = mark_.lastLine + fresh.left(complete);

    LoadOptions options = options_;
    Layout layout = layout_;
    // These lines come from the middle of the file, so the first of them must not be taken for a
    // header.
    layout.header = HeaderRow::No;
    options.layout = layout;
    options.progress = {};
    options.stream = {};
    auto read = [&](std::optional<char> mark) {
        LoadOptions o = options;
        if (mark)
            o.decimalMark = mark;
        QBuffer buffer;
        buffer.setData(lines);
        buffer.open(QIODevice::ReadOnly);
        return loadBars(buffer, options.name.isEmpty() ? QFileInfo(path_).fileName() : options.name, o);
    };
    LoadResult r;
    // A mark fixed by the layout or the options needs one reading; otherwise both are tried and
    // compared.
    if (layout_.decimalMark != 0 || options_.decimalMark) {
        r = read(std::nullopt);
    } else {
        // The mark whose first new close lies nearer the last close read.
        LoadResult stop = read('.');
        LoadResult comma = read(',');
        const double last = history_.bars.empty() ? 0 : history_.bars.back().close;
        // Measures how far a reading's last close lies from the last known one, as the absolute
        // logarithm of their ratio, so ten times too high and ten times too low weigh the same.
        // Beside 1.105, a reading of 1.105 scores 0 and one of 1105 about 6.9. A failed or empty
        // reading, or a zero close, scores infinity.
        auto gap = [last](const LoadResult& x) {
            if (!x.ok() || x.history.bars.empty() || last == 0 || x.history.bars.back().close == 0)
                return std::numeric_limits<double>::infinity();
            return std::abs(std::log(std::abs(x.history.bars.back().close / last)));
        };
        // The comma must be strictly nearer; a tie, two infinities included, goes to the point.
        r = gap(comma) < gap(stop) ? std::move(comma) : std::move(stop);
    }
    if (!r.ok())
        return readWhole();
    // Works on a copy, which is moved in only when the new bars fit.
    History next = history_;
    bool replaced = false;
    const std::size_t before = next.bars.size();
    if (!appendBars(next, r.history.bars, r.history.withTimes, replaced))
        return readWhole();
    history_ = std::move(next);
    // Moves by the complete lines alone: with the mark at 100 and 30 new bytes of which 22 end in
    // a line end, it becomes 122 and the other 8 are read again next time.
    mark_.end += complete;
    mark_.lastLine = lastLineBefore(file, mark_.end);
    Update u;
    u.kind = Update::Appended;
    u.added = int(history_.bars.size() - before);
    u.replaced = replaced;
    if (!r.badRows.empty())
        u.notes = badRowReport(r.badRows);
    // Lines that only repeat the last bar change nothing for the caller, though the mark has moved
    // past them.
    if (u.added == 0 && !u.replaced)
        u.kind = Update::None;
    return u;
}

} // namespace bars::live
