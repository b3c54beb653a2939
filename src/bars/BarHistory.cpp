#include "bars/BarHistory.h"

#include "bars/BarLayout.h"
#include "bars/ByteSource.h"
#include "bars/Numbers.h"
#include "bars/TextLines.h"
#include "core/CsvFields.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QIODevice>
#include <QThreadPool>
#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <new>
#include <utility>
#include <sys/mman.h>
#include <unistd.h>

namespace bars {
namespace {

enum Column { kDate, kOpen, kHigh, kLow, kClose, kVolume, kSymbol, kTime, kColumns };
const char* const kColumnNames[kColumns] = {"Date", "Open", "High", "Low", "Close", "Volume", "Symbol", "Time"};
constexpr int kNumbers = kVolume - kOpen + 1; // the columns read as numbers, Open … Volume
// A row has five fields of a character or more, four separators and a line end.
constexpr qint64 kShortestRow = 10;

using core::csv::trimmed;
using numbers::Reading;

static_assert(kLineLimit == TextLines::kMaxLine);

// ---------------------------------------------------------------------------------------------
// Progress and the stop it may ask for.

class Progress {
public:
    Progress(const LoadOptions& options, qint64 total) : options_(options), total_(total) {}

    // After reading up to `done`: false when the load is to stop.
    bool readTo(qint64 done)
    {
        if (!options_.progress || done < next_)
            return !stopped_;
        next_ = done + options_.progressStep;
        return ask(done);
    }
    // While waiting for data, at `done`.
    bool waiting(qint64 done) { return !options_.progress || ask(done); }
    bool stopped() const { return stopped_; }
    qint64 total() const { return total_; }

private:
    bool ask(qint64 done)
    {
        if (!stopped_ && !options_.progress(done, total_))
            stopped_ = true;
        return !stopped_;
    }

    const LoadOptions& options_;
    qint64 total_;
    qint64 next_ = 0;
    bool stopped_ = false;
};

// ---------------------------------------------------------------------------------------------
// The bars of a whole load. A file of a known size gets its room at once, as much as its
// bytes could hold at half the length of its first rows (room not written to costs nothing);
// a stream, or a file whose rows turn out shorter, keeps them in blocks, so that they never
// need their room twice over while they grow as a vector that doubles would. Blocks are taken
// whole at the end, each given back as soon as it is copied.

// Room for bars taken from the system and given back to it, whatever the allocator would
// keep for later: a block freed while the bars are taken whole is memory the process no
// longer holds.
class Room {
public:
    explicit Room(std::size_t bars) : bytes_(bars * sizeof(Bar))
    {
        void* p = ::mmap(nullptr, bytes_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED)
            throw std::bad_alloc();
        data_ = static_cast<Bar*>(p);
    }
    ~Room() { release(); }
    void release()
    {
        if (data_)
            ::munmap(data_, bytes_);
        data_ = nullptr;
    }
    Room(Room&& o) noexcept : data_(std::exchange(o.data_, nullptr)), bytes_(o.bytes_) {}
    Room& operator=(Room&& o) noexcept
    {
        release();
        data_ = std::exchange(o.data_, nullptr);
        bytes_ = o.bytes_;
        return *this;
    }
    Room(const Room&) = delete;
    Room& operator=(const Room&) = delete;

    Bar* data() const { return data_; }

private:
    Bar* data_ = nullptr;
    std::size_t bytes_;
};

class BarStore {
public:
    static constexpr std::size_t kBlock = 1 << 16; // bars, 3 MB

    // Room for `bars` at once; false (the blocks then) where there is not that much.
    bool reserve(std::size_t bars)
    {
        try {
            direct_.reserve(bars);
        } catch (const std::bad_alloc&) {
            return false;
        }
        return true;
    }
    // Room for `bars` in `room`, whatever it held (its memory is reused as it is).
    void reuse(std::vector<Bar>&& room, std::size_t bars)
    {
        room.clear();
        room.reserve(bars);
        direct_ = std::move(room);
    }
    // The room of reserve() or reuse(), for another store to reuse; the bars are gone.
    std::vector<Bar> giveBack()
    {
        blocks_.clear();
        size_ = inLast_ = 0;
        return std::move(direct_);
    }
    void push(const Bar& bar)
    {
        if (blocks_.empty() && direct_.size() < direct_.capacity()) {
            direct_.push_back(bar);
        } else {
            if (blocks_.empty() || inLast_ == kBlock) {
                blocks_.emplace_back(kBlock);
                inLast_ = 0;
            }
            blocks_.back().data()[inLast_++] = bar;
        }
        ++size_;
    }
    void append(const Bar* bars, std::size_t n)
    {
        if (blocks_.empty()) {
            const std::size_t k = std::min(n, direct_.capacity() - direct_.size());
            direct_.insert(direct_.end(), bars, bars + k);
            size_ += k;
            bars += k;
            n -= k;
        }
        while (n > 0) {
            if (blocks_.empty() || inLast_ == kBlock) {
                blocks_.emplace_back(kBlock);
                inLast_ = 0;
            }
            const std::size_t k = std::min(n, kBlock - inLast_);
            std::memcpy(static_cast<void*>(blocks_.back().data() + inLast_), bars, k * sizeof(Bar));
            inLast_ += k;
            size_ += k;
            bars += k;
            n -= k;
        }
    }
    // The bars in order, as runs of them side by side: visit(first, count).
    template <typename Visit>
    void runs(Visit visit) const
    {
        if (!direct_.empty())
            visit(direct_.data(), direct_.size());
        for (std::size_t b = 0; b < blocks_.size(); ++b)
            visit(blocks_[b].data(), b + 1 == blocks_.size() ? inLast_ : kBlock);
    }
    std::size_t size() const { return size_; }
    // The room reserve() took, in bytes, from the first bar on (none once it is full).
    char* room() const { return blocks_.empty() ? reinterpret_cast<char*>(const_cast<Bar*>(direct_.data())) : nullptr; }
    std::size_t roomBytes() const { return blocks_.empty() ? direct_.capacity() * sizeof(Bar) : 0; }
    Bar& operator[](std::size_t i)
    {
        if (i < direct_.size())
            return direct_[i];
        i -= direct_.size();
        return blocks_[i / kBlock].data()[i % kBlock];
    }

    // The bars `keep` says yes to, into one vector.
    template <typename Keep>
    std::vector<Bar> take(Keep keep)
    {
        std::vector<Bar> all = std::move(direct_);
        all.erase(std::remove_if(all.begin(), all.end(), [&](const Bar& b) { return !keep(b); }), all.end());
        if (!blocks_.empty()) {
            all.reserve(all.size() + (blocks_.size() - 1) * kBlock + inLast_);
            for (std::size_t b = 0; b < blocks_.size(); ++b) {
                const std::size_t n = b + 1 == blocks_.size() ? inLast_ : kBlock;
                const Bar* const bars = blocks_[b].data();
                for (std::size_t i = 0; i < n; ++i)
                    if (keep(bars[i]))
                        all.push_back(bars[i]);
                blocks_[b].release(); // its memory back to the system as soon as it is copied
            }
        }
        blocks_.clear();
        size_ = 0;
        return all;
    }

private:
    std::vector<Bar> direct_;
    std::vector<Room> blocks_;
    std::size_t inLast_ = 0; // bars in the last block
    std::size_t size_ = 0;
};

// A bar left out after it was kept: its High fell below its Low once its column was settled.
constexpr qint64 kDropped = std::numeric_limits<qint64>::min();

// ---------------------------------------------------------------------------------------------
// The columns a layout reads.

struct Header {
    char separator = ',';
    std::array<int, kColumns> index; // field index of each column, -1 when absent
    int fields = 0;                  // fields a row needs split: up to the last column read
};

Header headerOf(const Layout& layout)
{
    static const int kColumnOfRole[] = {-1, kDate, kTime, kOpen, kHigh, kLow, kClose, kVolume, kSymbol};
    Header h;
    h.separator = layout.separator;
    h.index.fill(-1);
    for (int i = 0; i < int(layout.columns.size()); ++i) {
        const int c = kColumnOfRole[int(layout.columns[std::size_t(i)])];
        if (c >= 0 && h.index[std::size_t(c)] < 0) {
            h.index[std::size_t(c)] = i;
            h.fields = i + 1;
        }
    }
    return h;
}

QString fieldText(QByteArrayView v)
{
    QString t = QString::fromUtf8(v.first(std::min<qsizetype>(v.size(), 40)));
    for (QChar& c : t)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            c = QLatin1Char('?');
    return t;
}

// What the values of one number column have said so far of its decimal mark.
struct ColumnMark {
    char mark = 0; // 0: nothing yet; '.' or ','
    qint64 stopLine = 0, commaLine = 0; // the first value read only one way, 0 for none yet
    QString stopText, commaText;
};

// A kept bar with values read two ways in columns whose mark is not known yet.
struct TwoWayBar {
    std::size_t bar; // its index among the bars kept (or held, streamed)
    qint64 line;
    quint8 columns;  // bit c - kOpen for each such column
};

// ---------------------------------------------------------------------------------------------
// The body of a large regular file in pieces, each read into bars of its own on the thread
// pool and joined in file order by the loading thread. A piece is a run of whole lines: it
// starts where the body starts or right after a LF (which ends a line, alone or after a CR),
// so that its lines are the file's lines, split as TextLines splits them.

constexpr qint64 kPieceBytes = 256 * 1024;
// Beyond this many threads the loading thread's join, which copies every bar once (or hands it
// on, streamed), is what the others wait for, and more threads only crowd a machine that runs
// other work besides.
constexpr int kMostPieceThreads = 8;

int pieceThreads(const LoadOptions& options)
{
    if (options.pieceThreads > 0)
        return options.pieceThreads;
    return std::min(QThreadPool::globalInstance()->maxThreadCount(), kMostPieceThreads);
}

// A piece's lines: LF, CR and CR LF each end one; a last line may have no end.
class PieceLines {
public:
    explicit PieceLines(QByteArrayView text)
        : at_(text.data()), end_(text.data() + text.size()),
          cr_(std::memchr(text.data(), '\r', std::size_t(text.size())) != nullptr)
    {}
    bool next(QByteArrayView& line)
    {
        if (at_ == end_)
            return false;
        const auto* lf = static_cast<const char*>(std::memchr(at_, '\n', std::size_t(end_ - at_)));
        const char* found = lf;
        if (cr_) {
            const char* const limit = lf ? lf : end_;
            if (const auto* cr = static_cast<const char*>(std::memchr(at_, '\r', std::size_t(limit - at_))))
                found = cr;
        }
        if (!found) {
            line = QByteArrayView(at_, end_ - at_);
            at_ = end_;
            return true;
        }
        line = QByteArrayView(at_, found - at_);
        at_ = found + (*found == '\r' && found + 1 < end_ && found[1] == '\n' ? 2 : 1);
        return true;
    }

private:
    const char* at_;
    const char* end_;
    bool cr_; // some line ends with a CR
};

class Loader;

struct Piece {
    enum State { Waiting, Reading, Read, Again };
    qint64 from = 0;
    qint64 to = -1; // -1: to the file's end, however far it has grown
    State state = Waiting;
    // Read: the piece's own load, its line numbers counted from the piece's start.
    std::unique_ptr<Loader> read;
    qint64 lines = 0;
    // Again: what the piece read stopped at is read again by the loading thread, line by line,
    // so that a fault is found and said exactly as reading in one go finds it.
    QByteArray text;
    QString readError; // not empty: the piece could not be read
};

// What the loading thread and its helpers share. Helpers claim pieces in file order, at most
// `window` of them ahead of the join, so that the pieces read and not yet joined hold little.
struct PieceRun {
    std::mutex mutex;
    std::condition_variable pieceRead;  // the loading thread waits for a helper's piece
    std::condition_variable windowOpen; // helpers wait for the join to make room
    std::vector<Piece> pieces;
    std::size_t next = 0;   // the first piece not claimed
    std::size_t joined = 0; // pieces joined
    std::size_t window = 0;
    int reading = 0;        // pieces helpers are reading
    bool over = false;      // the join has ended: nothing more is claimed
    std::atomic<bool> stop{false};
    // The room of pieces joined, for the next ones to read into: its pages are the process's
    // already, and nothing is given back to the system and taken again while the file is read.
    std::vector<std::vector<Bar>> spareBars;
    std::vector<QByteArray> spareText;
    // The loading thread's room for all the bars: each helper makes ready (takes from the
    // system) as much of it as its piece's bars will fill, so that the join, which copies them
    // there one piece after another, finds its pages already there.
    char* room = nullptr;
    std::size_t roomBytes = 0;
    std::size_t readied = 0; // bytes of it made ready, or spoken for
    const FileSource* file = nullptr;
    std::unique_ptr<const Loader> settled; // the layout, marks and dates each piece reads with

    // Under the lock: the next piece to read, if there is one to read now.
    bool claim(std::size_t& i)
    {
        if (over || next >= pieces.size() || next >= joined + window)
            return false;
        i = next++;
        pieces[i].state = Piece::Reading;
        return true;
    }
};

void readPiece(PieceRun& run, Piece& piece);

// ---------------------------------------------------------------------------------------------
// The load.

class Loader {
public:
    Loader(const QString& name, const LoadOptions& options)
        : name_(name), options_(options), dates_(options.locale),
          tieMark_(options.locale.decimalPoint() == QLatin1String(",") ? ',' : '.'),
          streaming_(bool(options.stream))
    {}
    // A piece's load: the layout, marks and dates of `settled`, nothing read yet.
    struct PieceOf {};
    Loader(const Loader& settled, PieceOf)
        : name_(settled.name_), options_(settled.options_), dates_(settled.dates_), tieMark_(settled.tieMark_),
          streaming_(false), layout_(settled.layout_), header_(settled.header_), decided_(true),
          sawText_(true), marks_(settled.marks_)
    {}

    // `file`: the source, when it is a file whose body may be read in pieces.
    LoadResult load(ByteSource& source, Progress& progress, const FileSource* file = nullptr);
    // A piece's lines, numbered from its start: false where it is to be read again by the
    // loading thread (a fault, a line too long, the stop).
    bool readPieceLines(QByteArrayView text, const std::atomic<bool>& stop, qint64& lines);
    void reuseRoom(std::vector<Bar>&& room, std::size_t bars) { kept_.reuse(std::move(room), bars); }
    std::size_t bars() const { return kept_.size(); }

private:
    // Each returns false when the load ends there, result_.error saying why.
    bool fail(const QString& error);
    bool readLines(TextLines& lines, Progress& progress);
    bool tooLong(qint64 number);
    // Where the pieces of the body from `from` on start; fewer than two: it is read in one go.
    std::vector<qint64> pieceStarts(const TextLines& lines) const;
    bool readPieces(const std::vector<qint64>& starts, Progress& progress);
    bool joinPiece(PieceRun& run, Piece& piece);
    bool streamPiece(const Loader& piece);
    bool readLine(QByteArrayView line, qint64 number);
    // The layout, from the options or the first rows' shape, and those rows read with it.
    bool decide();
    void reserveRows(qint64 sampleBytes, qint64 sampleRows);
    bool readDataLine(QByteArrayView line, qint64 number);
    HeaderRow headerRowOf(const Layout& layout, const QByteArray& first);
    // One row under the header: a bar kept, or the reason it is none (then empty `why` means a
    // bar was kept, or the load ended: see result_.error).
    QString readRow(const std::array<QByteArrayView, kColumns>& fields, qint64 number);
    QString readNumbers(const std::array<QByteArrayView, kColumns>& fields, Bar& bar, qint64 number, quint8& twoWays);
    bool markColumn(int column, char mark, qint64 number, QByteArrayView text);
    void keep(const Bar& bar, qint64 number, quint8 twoWays);
    Bar& keptBar(std::size_t index);
    void settleColumn(int column, char mark);
    void settleTies();
    void handOn(bool all);
    bool finish();
    void sortByTime(std::vector<Bar>& rows);
    void dropDuplicates(std::vector<Bar>& rows);
    void dailyAtOneTime(std::vector<Bar>& rows);
    void noteRepeats();
    QString needsRoom(qint64 bars) const;

    const QString& name_;
    const LoadOptions& options_;
    const DateReader dates_;
    const char tieMark_; // the locale's decimal mark, for columns whose every value reads both ways
    const bool streaming_;
    LoadResult result_;
    Layout layout_;
    Header header_;
    bool decided_ = false;
    // The first rows, held until they have told the layout.
    std::vector<std::pair<QByteArray, qint64>> pending_;
    qint64 pendingBytes_ = 0;
    bool sawText_ = false;
    QString symbol_;
    core::csv::ByteFields split_;
    std::array<QByteArrayView, kColumns> fields_; // of the row being read, kept to spare clearing them each row
    std::array<ColumnMark, kNumbers> marks_;
    std::vector<TwoWayBar> twoWay_;
    // The bars: kept whole, or (streaming) held only while a column's mark is open, the last
    // one until the next row shows whether it repeats its time.
    BarStore kept_;
    std::vector<Bar> held_;
    std::size_t heldFrom_ = 0; // index of held_'s first bar among all the bars so far
    std::size_t bars_ = 0;     // bars kept or handed on, repeats not counted
    bool haveLast_ = false;
    qint64 lastTime_ = 0;
    int timeOfDay_ = -1; // of every bar so far, -2 once two differ
    qint64 bytesRead_ = 0;
    qint64 total_ = 0;
    const FileSource* file_ = nullptr;
    bool triedPieces_ = false;
    qint64 lineNumber_ = 0; // reading in pieces: the last line joined
};

bool Loader::fail(const QString& error)
{
    // A kept layout that fails is said, with its shape, for the trader to choose again.
    const bool kept = result_.keptLayout;
    QString shapeKey = kept ? std::move(result_.shapeKey) : QString();
    const int pieces = result_.pieces;
    result_ = LoadResult{};
    result_.error = error;
    result_.pieces = pieces;
    result_.keptLayout = kept;
    result_.shapeKey = std::move(shapeKey);
    kept_ = BarStore{};
    held_ = {};
    twoWay_ = {};
    return false;
}

// Bytes `from` … `to` of `room` taken from the system now, on this thread, rather than page by
// page as the first bars are written there. Where the system cannot, nothing is lost.
void readyRoom(char* room, std::size_t from, std::size_t to)
{
#ifndef MADV_POPULATE_WRITE
    constexpr int MADV_POPULATE_WRITE = 23; // Linux 5.14
#endif
    const auto page = std::uintptr_t(::sysconf(_SC_PAGESIZE));
    const auto first = (reinterpret_cast<std::uintptr_t>(room) + from) & ~(page - 1);
    const auto last = (reinterpret_cast<std::uintptr_t>(room) + to) & ~(page - 1);
    if (last > first)
        ::madvise(reinterpret_cast<void*>(first), last - first, MADV_POPULATE_WRITE);
}

void readPiece(PieceRun& run, Piece& piece)
{
    bool read = false;
    try {
        const qint64 size = std::max<qint64>((piece.to >= 0 ? piece.to : run.file->size()) - piece.from, 0);
        std::vector<Bar> room;
        {
            std::lock_guard lock(run.mutex);
            if (!run.spareText.empty()) {
                piece.text = std::move(run.spareText.back());
                run.spareText.pop_back();
            }
            if (!run.spareBars.empty()) {
                room = std::move(run.spareBars.back());
                run.spareBars.pop_back();
            }
        }
        piece.text.resize(qsizetype(size));
        qint64 got = run.file->readAt(piece.text.data(), piece.text.size(), piece.from, piece.readError);
        while (got >= 0 && piece.to < 0 && got == piece.text.size()) { // the file has grown
            piece.text.resize(piece.text.size() + 64 * 1024);
            const qint64 more = run.file->readAt(piece.text.data() + got, piece.text.size() - got,
                                                 piece.from + got, piece.readError);
            got = more < 0 ? -1 : more == 0 ? got : got + more;
            if (more == 0)
                break;
        }
        if (got >= 0) {
            piece.text.resize(got);
            piece.read = std::make_unique<Loader>(*run.settled, Loader::PieceOf{});
            // Every bar's row holds nine bytes at least besides its line end.
            piece.read->reuseRoom(std::move(room), std::size_t(got / 9 + 1));
            read = piece.read->readPieceLines(piece.text, run.stop, piece.lines);
        }
    } catch (const std::bad_alloc&) { // the loading thread reads it again, and says so if it fails too
    }
    if (read && run.room) {
        std::size_t from = 0, to = 0;
        {
            std::lock_guard lock(run.mutex);
            from = run.readied;
            to = std::min(run.roomBytes, from + piece.read->bars() * sizeof(Bar));
            run.readied = to;
        }
        readyRoom(run.room, from, to);
    }
    std::lock_guard lock(run.mutex);
    if (read) {
        try {
            run.spareText.push_back(std::move(piece.text));
        } catch (const std::bad_alloc&) { // then it is not reused
        }
        piece.text = {};
    } else {
        piece.read.reset();
        if (!piece.readError.isEmpty())
            piece.text = {};
    }
    piece.state = read ? Piece::Read : Piece::Again;
}

LoadResult cancelledLoad()
{
    LoadResult r;
    r.cancelled = true;
    return r;
}

// Room for the bars a regular file would hold at the rate they came so far, or those kept.
QString Loader::needsRoom(qint64 bars) const
{
    if (total_ > 0 && bytesRead_ > 0 && bytesRead_ < total_)
        bars = qint64(double(bars) * double(total_) / double(bytesRead_));
    const qint64 mb = (bars * qint64(sizeof(Bar)) + (1 << 20) - 1) >> 20;
    return QStringLiteral("%1 needs %2 MB to hold %3 bars").arg(name_).arg(mb).arg(bars);
}

LoadResult Loader::load(ByteSource& source, Progress& progress, const FileSource* file)
{
    file_ = file;
    total_ = progress.total();
    try {
        TextLines lines(source, progress.total());
        if (!readLines(lines, progress)) {
            if (result_.unordered) {
                const qint64 streamed = result_.streamed;
                const int pieces = result_.pieces;
                result_ = LoadResult{};
                result_.unordered = true;
                result_.streamed = streamed;
                result_.pieces = pieces;
            }
            return progress.stopped() && result_.error.isEmpty() ? cancelledLoad() : std::move(result_);
        }
        if (progress.stopped())
            return cancelledLoad();
        if (!finish())
            return std::move(result_);
    } catch (const std::bad_alloc&) {
        const qint64 bars = qint64(bars_ + held_.size());
        fail(QString());
        result_.error = needsRoom(bars);
        return std::move(result_);
    }
    result_.history.symbol = symbol_;
    return std::move(result_);
}

bool Loader::readLines(TextLines& lines, Progress& progress)
{
    QByteArrayView line;
    for (;;) {
        const TextLines::Next next = lines.next(line);
        bytesRead_ = lines.bytesRead();
        if (!progress.readTo(bytesRead_))
            return false;
        switch (next) {
        case TextLines::Next::End:
            return decided_ || pending_.empty() || decide();
        case TextLines::Next::Failed:
            return progress.stopped() ? false : fail(QStringLiteral("cannot read %1: %2").arg(name_, lines.error()));
        case TextLines::Next::Binary:
            return fail(QStringLiteral("%1 is not a text file").arg(name_));
        case TextLines::Next::TooLong:
            return tooLong(lines.number());
        case TextLines::Next::Line:
            if (!readLine(line, lines.number()))
                return false;
            if (decided_ && !triedPieces_) {
                triedPieces_ = true;
                const std::vector<qint64> starts = pieceStarts(lines);
                if (starts.size() >= 2) {
                    lineNumber_ = lines.number();
                    return readPieces(starts, progress);
                }
            }
            break;
        }
    }
}

bool Loader::tooLong(qint64 number)
{
    return fail(QStringLiteral("%1: line %2 is longer than %3 bytes; no history writes such lines")
                    .arg(name_)
                    .arg(number)
                    .arg(TextLines::kMaxLine));
}

std::vector<qint64> Loader::pieceStarts(const TextLines& lines) const
{
    std::vector<qint64> starts;
    const qint64 pieceBytes = options_.pieceBytes > 0 ? options_.pieceBytes : kPieceBytes;
    const qint64 from = lines.bytesRead();
    if (!file_ || !file_->regular() || lines.decoding() || lines.afterLoneCr()
        || total_ - from < 2 * pieceBytes || !twoWay_.empty())
        return starts;
    // A value read two ways would wait for its column's mark, which a piece cannot learn.
    if (layout_.decimalMark == 0)
        for (const ColumnMark& m : marks_)
            if (m.mark == 0)
                return starts;
    const int threads = pieceThreads(options_);
    if (threads < 2)
        return starts;
    starts.push_back(from);
    char look[4096];
    QString why;
    for (qint64 at = from + pieceBytes; at < total_; at += pieceBytes) {
        if (at <= starts.back())
            continue;
        // The first LF from the byte before `at` on; none within a line's length: the piece
        // before runs on (its line is too long, or the file ends its lines with CR alone).
        qint64 lf = -1;
        for (qint64 p = at - 1; lf < 0 && p < at - 1 + kLineLimit + 2;) {
            const qint64 n = file_->readAt(look, qint64(sizeof look), p, why);
            if (n <= 0)
                break;
            if (const auto* f = static_cast<const char*>(std::memchr(look, '\n', std::size_t(n))))
                lf = p + (f - look);
            p += n;
        }
        if (lf >= 0 && lf + 1 > starts.back() && lf + 1 < total_)
            starts.push_back(lf + 1);
    }
    return starts;
}

// The pieces are read by as many threads as there are, the loading thread among them, and
// joined by it in file order. Where no helper gets a thread (the pool busy with other loads),
// the loading thread reads every piece itself.
bool Loader::readPieces(const std::vector<qint64>& starts, Progress& progress)
{
    auto run = std::make_shared<PieceRun>();
    run->file = file_;
    run->settled = std::make_unique<const Loader>(*this, PieceOf{});
    run->room = kept_.room();
    run->roomBytes = kept_.roomBytes();
    run->readied = kept_.size() * sizeof(Bar);
    run->pieces.resize(starts.size());
    result_.pieces = int(starts.size());
    for (std::size_t i = 0; i < starts.size(); ++i) {
        run->pieces[i].from = starts[i];
        run->pieces[i].to = i + 1 < starts.size() ? starts[i + 1] : -1;
    }
    QThreadPool* const pool = QThreadPool::globalInstance();
    const int threads = pieceThreads(options_);
    run->window = std::size_t(2 * threads);
    // However the join ends (a fault, the stop, no memory), no helper reads on after it.
    struct End {
        PieceRun& run;
        ~End()
        {
            std::unique_lock lock(run.mutex);
            run.over = true;
            run.stop = true;
            run.windowOpen.notify_all();
            run.pieceRead.wait(lock, [this] { return run.reading == 0; });
        }
    } end{*run};
    const int helpers = std::min<int>(threads - 1, int(starts.size()) - 1);
    for (int h = 0; h < helpers; ++h) {
        pool->start([run] {
            std::unique_lock lock(run->mutex);
            for (;;) {
                std::size_t i = 0;
                if (run->claim(i)) {
                    ++run->reading;
                    lock.unlock();
                    readPiece(*run, run->pieces[i]);
                    lock.lock();
                    --run->reading;
                    run->pieceRead.notify_one();
                    continue;
                }
                if (run->over || run->next >= run->pieces.size())
                    return;
                run->windowOpen.wait(lock);
            }
        });
    }
    for (std::size_t k = 0; k < run->pieces.size(); ++k) {
        Piece& piece = run->pieces[k];
        {
            std::unique_lock lock(run->mutex);
            while (piece.state == Piece::Waiting || piece.state == Piece::Reading) {
                std::size_t i = 0;
                if (run->claim(i)) {
                    lock.unlock();
                    readPiece(*run, run->pieces[i]);
                    lock.lock();
                } else {
                    run->pieceRead.wait(lock);
                }
            }
        }
        if (!joinPiece(*run, piece))
            return false;
        bytesRead_ = piece.to >= 0 ? piece.to : total_;
        {
            std::lock_guard lock(run->mutex);
            run->joined = k + 1;
        }
        run->windowOpen.notify_one(); // room for one more piece
        if (!progress.readTo(bytesRead_))
            return false;
    }
    return true;
}

bool Loader::readPieceLines(QByteArrayView text, const std::atomic<bool>& stop, qint64& lines)
{
    PieceLines split(text);
    QByteArrayView line;
    qint64 number = 0;
    while (split.next(line)) {
        ++number;
        if (line.size() > kLineLimit || ((number & 1023) == 0 && stop.load(std::memory_order_relaxed)))
            return false;
        if (!readLine(line, number))
            return false;
    }
    lines = number;
    return true;
}

// A piece read, into the bars so far: its first bar replaces the last one when it repeats its
// time, as the next row would have. A piece to be read again is read here, line by line.
bool Loader::joinPiece(PieceRun& run, Piece& piece)
{
    if (piece.state == Piece::Again) {
        if (!piece.readError.isEmpty())
            return fail(QStringLiteral("cannot read %1: %2").arg(name_, piece.readError));
        PieceLines split(piece.text);
        QByteArrayView line;
        while (split.next(line)) {
            ++lineNumber_;
            if (line.size() > kLineLimit)
                return tooLong(lineNumber_);
            if (!readLine(line, lineNumber_))
                return false;
        }
        piece.text = {};
        return true;
    }
    Loader& p = *piece.read;
    if (streaming_) {
        if (!streamPiece(p))
            return false;
    } else {
        bool first = true;
        p.kept_.runs([&](const Bar* bars, std::size_t n) {
            if (first && n > 0) {
                first = false;
                if (haveLast_ && bars[0].time == lastTime_ && kept_.size() > 0) {
                    ++result_.duplicates;
                    kept_[kept_.size() - 1] = bars[0];
                    --bars_; // counted again with the piece's
                    ++bars;
                    --n;
                }
            }
            kept_.append(bars, n);
        });
        if (p.haveLast_) {
            haveLast_ = true;
            lastTime_ = p.lastTime_;
        }
    }
    bars_ += p.bars_;
    if (p.timeOfDay_ != -1 && timeOfDay_ != -2)
        timeOfDay_ = timeOfDay_ == -1 || timeOfDay_ == p.timeOfDay_ ? p.timeOfDay_ : -2;
    result_.duplicates += p.result_.duplicates;
    result_.badRows.add(p.result_.badRows, lineNumber_);
    if (symbol_.isEmpty())
        symbol_ = p.symbol_;
    lineNumber_ += piece.lines;
    std::vector<Bar> spare = p.kept_.giveBack();
    piece.read.reset();
    if (spare.capacity() > 0) {
        std::lock_guard lock(run.mutex);
        try {
            run.spareBars.push_back(std::move(spare));
        } catch (const std::bad_alloc&) { // then it is not reused
        }
    }
    return true;
}

// Streaming, a piece's bars are handed on in file order instead of kept, as its rows would
// have been one by one: its first bar replaces the bar held back when it repeats its time, a
// bar earlier than the one before it ends the load as unordered. The piece itself replaced the
// repeats between its own rows, and its marks were settled, so that no bar of it waits.
bool Loader::streamPiece(const Loader& piece)
{
    bool first = true;
    bool ordered = true;
    piece.kept_.runs([&](const Bar* bars, std::size_t n) {
        for (std::size_t i = 0; ordered && i < n; ++i) {
            const Bar& bar = bars[i];
            if (first) {
                first = false;
                if (haveLast_ && bar.time == lastTime_ && !held_.empty()) {
                    ++result_.duplicates;
                    held_.back() = bar;
                    --bars_; // counted again with the piece's
                    continue;
                }
            }
            if (haveLast_ && bar.time < lastTime_) {
                ordered = false;
                break;
            }
            haveLast_ = true;
            lastTime_ = bar.time;
            if (held_.size() == 1 && twoWay_.empty()) { // the usual case: only the last bar is held
                if (held_.front().time != kDropped) {
                    options_.stream(held_.front());
                    ++result_.streamed;
                }
                held_.front() = bar;
                ++heldFrom_;
            } else {
                held_.push_back(bar);
                handOn(false);
            }
        }
    });
    if (!ordered)
        result_.unordered = true;
    return ordered;
}

bool Loader::readLine(QByteArrayView line, qint64 number)
{
    if (std::memchr(line.data(), '\0', std::size_t(line.size())))
        return fail(QStringLiteral("%1 is not a text file").arg(name_));
    if (trimmed(line).isEmpty())
        return true;
    sawText_ = true;
    if (!decided_) {
        pending_.emplace_back(line.toByteArray(), number);
        pendingBytes_ += line.size();
        return (int(pending_.size()) < kSampleRows && pendingBytes_ < kSampleBytes) || decide();
    }
    return readDataLine(line, number);
}

char separatorFor(const Layout& layout, const QByteArray& first)
{
    std::size_t named = layout.columns.size();
    while (named > 0 && layout.columns[named - 1] == Role::Skip)
        --named;
    core::csv::ByteFields split;
    for (char sep : {'\t', ';', ','}) {
        split.split(first, sep);
        if (split.fields().size() >= named)
            return sep;
    }
    return ',';
}

HeaderRow Loader::headerRowOf(const Layout& layout, const QByteArray& first)
{
    if (layout.header != HeaderRow::Auto)
        return layout.header;
    // A first row whose prices are not all numbers names them.
    const Header h = headerOf(layout);
    core::csv::ByteFields split;
    split.split(first, layout.separator);
    const auto& fields = split.fields();
    for (int c = kOpen; c <= kClose; ++c) {
        const int at = h.index[std::size_t(c)];
        if (at < 0 || at >= int(fields.size())
            || numbers::read(fields[std::size_t(at)], layout.decimalMark, false).reading == Reading::None)
            return HeaderRow::Yes;
    }
    return HeaderRow::No;
}

bool Loader::decide()
{
    std::vector<QByteArray> rows;
    rows.reserve(pending_.size());
    for (const auto& p : pending_)
        rows.push_back(p.first);
    if (options_.layout) {
        layout_ = *options_.layout;
        const QString fault = layoutFault(layout_);
        if (!fault.isEmpty())
            return fail(QStringLiteral("%1: %2").arg(name_, fault));
    } else {
        const Shape shape = detectShape(rows, options_.locale);
        result_.shapeKey = shape.key;
        std::optional<Layout> remembered;
        if (shape.kind == Shape::Unrecognised && options_.rememberedLayout)
            remembered = options_.rememberedLayout(shape.key);
        if (remembered && layoutFault(*remembered).isEmpty()) {
            layout_ = *remembered;
            result_.keptLayout = true;
        } else if (shape.kind == Shape::Bars) {
            layout_ = shape.layout;
            if (!shape.fromHeader || layout_.dates != DateForm::Auto)
                result_.note = layoutNote(layout_);
        } else if (shape.kind == Shape::Unrecognised) {
            fail(QStringLiteral("%1: %2").arg(name_, shape.found));
            result_.needsLayout = true;
            result_.layout = shape.layout;
            result_.shapeKey = shape.key;
            for (const QByteArray& row : rows)
                result_.sample << QString::fromUtf8(row.first(std::min<qsizetype>(row.size(), 4096)));
            return false;
        } else {
            return fail(QStringLiteral("%1 holds no bars: %2").arg(name_, shape.found));
        }
    }
    if (options_.dates)
        layout_.dates = *options_.dates;
    if (options_.decimalMark)
        layout_.decimalMark = *options_.decimalMark;
    if (layout_.separator == 0)
        layout_.separator = separatorFor(layout_, rows.front());
    layout_.header = headerRowOf(layout_, rows.front());
    result_.layout = layout_;
    header_ = headerOf(layout_);
    decided_ = true;
    reserveRows(pendingBytes_, qint64(pending_.size()));
    bool first = true;
    for (const auto& p : pending_) {
        const bool header = first && layout_.header == HeaderRow::Yes;
        first = false;
        if (!header && !readDataLine(p.first, p.second))
            return false;
    }
    pending_ = {};
    return true;
}

// A file of a known size: room for its bars at once (BarStore).
void Loader::reserveRows(qint64 sampleBytes, qint64 sampleRows)
{
    if (streaming_ || total_ <= 0 || sampleRows <= 0)
        return;
    const qint64 rowBytes = std::max<qint64>(kShortestRow, sampleBytes / sampleRows / 2);
    kept_.reserve(std::size_t(total_ / rowBytes + 1024));
}

bool Loader::readDataLine(QByteArrayView line, qint64 number)
{
    std::array<QByteArrayView, kColumns>& fields = fields_; // each trimmed once
    const char* const data = line.data();
    const std::size_t size = std::size_t(line.size());
    // Without a quote the fields are what lies between the separators (core/CsvFields.h's
    // rule for such a line), split only as far as a column is read.
    struct Span {
        const char* data;
        qsizetype size;
    };
    Span split[64]; // left uninitialised: only the fields split are looked at
    const int wanted = std::min<int>(header_.fields, int(std::size(split)));
    const char separator = header_.separator;
    int count = 0;
    bool quoted = false;
    std::size_t from = 0;
    for (std::size_t i = 0;; ++i) {
        if (i == size || data[i] == separator) {
            split[count++] = Span{data + from, qsizetype(i - from)};
            if (i == size || count == wanted)
                break;
            from = i + 1;
        } else if (data[i] == '"') {
            quoted = true;
            break;
        }
    }
    if (!quoted) {
        for (int c = 0; c < kColumns; ++c) {
            const int at = header_.index[std::size_t(c)];
            fields[std::size_t(c)] = at >= 0 && at < count ? trimmed(QByteArrayView(split[at].data, split[at].size))
                                                           : QByteArrayView();
        }
    } else {
        if (!split_.split(line, header_.separator)) {
            result_.badRows.add(number, QStringLiteral("a quote is not closed"));
            return true;
        }
        const std::vector<QByteArrayView>& all = split_.fields();
        for (int c = 0; c < kColumns; ++c) {
            const int at = header_.index[std::size_t(c)];
            fields[std::size_t(c)] = at >= 0 && at < int(all.size()) ? trimmed(all[std::size_t(at)]) : QByteArrayView();
        }
    }
    const QString why = readRow(fields, number);
    if (!why.isEmpty())
        result_.badRows.add(number, why);
    return result_.error.isEmpty() && !result_.unordered;
}

QString Loader::readRow(const std::array<QByteArrayView, kColumns>& fields, qint64 number)
{
    for (int c = kDate; c <= kClose; ++c)
        if (fields[std::size_t(c)].isEmpty())
            return QStringLiteral("no %1").arg(QLatin1String(kColumnNames[c]));
    Bar bar;
    bool withTime = false;
    if (!dates_.read(layout_.dates, fields[kDate], bar.time, withTime))
        return QStringLiteral("unreadable date \"%1\"").arg(fieldText(fields[kDate]));
    // A Time column of its own, as some platforms write intraday bars.
    if (!fields[kTime].isEmpty()) {
        int seconds = 0;
        if (withTime || !readTimeOfDay(fields[kTime], seconds))
            return QStringLiteral("unreadable time \"%1\"").arg(fieldText(fields[kTime]));
        bar.time += seconds;
    }
    quint8 twoWays = 0;
    QString why = readNumbers(fields, bar, number, twoWays);
    if (!result_.error.isEmpty()) // the load ends here
        return {};
    // A later field of the row may have settled the mark of an earlier one's column.
    double* const values[kNumbers] = {&bar.open, &bar.high, &bar.low, &bar.close, &bar.volume};
    for (int c = kOpen; c <= kVolume; ++c) {
        const quint8 bit = quint8(1 << (c - kOpen));
        const char mark = marks_[std::size_t(c - kOpen)].mark;
        if ((twoWays & bit) && mark != 0) {
            if (mark == ',')
                *values[c - kOpen] = numbers::commaValueOf(*values[c - kOpen]);
            twoWays &= quint8(~bit);
        }
    }
    // A High or Low read two ways is checked once its column is settled.
    const quint8 highOrLow = (1 << (kHigh - kOpen)) | (1 << (kLow - kOpen));
    if (why.isEmpty() && !(twoWays & highOrLow) && bar.high < bar.low)
        why = QStringLiteral("High below Low");
    if (!why.isEmpty())
        return why;
    if (symbol_.isEmpty() && !fields[kSymbol].isNull())
        symbol_ = QString::fromUtf8(fields[kSymbol]).trimmed();
    keep(bar, number, twoWays);
    return {};
}

// Open, High, Low, Close and the Volume when there is one.
QString Loader::readNumbers(const std::array<QByteArrayView, kColumns>& fields, Bar& bar, qint64 number, quint8& twoWays)
{
    double* const values[kNumbers] = {&bar.open, &bar.high, &bar.low, &bar.close, &bar.volume};
    for (int c = kOpen; c <= kVolume; ++c) {
        const QByteArrayView text = fields[std::size_t(c)];
        if (c == kVolume && (text.isEmpty() || text == "-"))
            continue; // the volume may be left out
        const numbers::Number n = numbers::read(text, layout_.decimalMark, c == kVolume);
        ColumnMark& column = marks_[std::size_t(c - kOpen)];
        double value = n.value;
        switch (n.reading) {
        case Reading::None:
            return QStringLiteral("unreadable %1 \"%2\"").arg(QLatin1String(kColumnNames[c]), fieldText(text));
        case Reading::StopOnly:
            if (column.mark != '.' && !markColumn(c, '.', number, text))
                return {};
            break;
        case Reading::CommaOnly:
            if (column.mark != ',' && !markColumn(c, ',', number, text))
                return {};
            break;
        case Reading::TwoWays:
            if (column.mark == ',')
                value = n.commaValue;
            else if (column.mark == 0)
                twoWays |= quint8(1 << (c - kOpen));
            break;
        case Reading::Same:
            break;
        }
        *values[c - kOpen] = value;
    }
    return {};
}

// A value of `column` reads only with `mark`: the column's mark, unless another value said the
// other one (then the load ends, naming both).
bool Loader::markColumn(int c, char mark, qint64 number, QByteArrayView text)
{
    ColumnMark& column = marks_[std::size_t(c - kOpen)];
    qint64& line = mark == '.' ? column.stopLine : column.commaLine;
    if (line == 0) {
        line = number;
        (mark == '.' ? column.stopText : column.commaText) = fieldText(text);
    }
    if (column.mark != 0 && column.mark != mark && (column.mark == '.' ? column.stopLine : column.commaLine) == 0) {
        // The column took the mark of the file's other columns, and now says the other one.
        return fail(QStringLiteral("%1: the %2 column writes \"%3\" on line %4 %5, where the file's other "
                                   "numbers use %6")
                        .arg(name_, QLatin1String(kColumnNames[c]), fieldText(text))
                        .arg(number)
                        .arg(mark == '.' ? QStringLiteral("with a full stop as the decimal mark")
                                         : QStringLiteral("with a comma as the decimal mark"))
                        .arg(mark == '.' ? QStringLiteral("a comma") : QStringLiteral("a full stop")));
    }
    if (column.stopLine > 0 && column.commaLine > 0) {
        return fail(QStringLiteral("%1: the %2 column writes its numbers two ways: \"%3\" on line %4 reads "
                                   "only with a full stop as the decimal mark, \"%5\" on line %6 only with "
                                   "a comma")
                        .arg(name_, QLatin1String(kColumnNames[c]), column.stopText)
                        .arg(column.stopLine)
                        .arg(column.commaText)
                        .arg(column.commaLine));
    }
    // A file writes its numbers one way: the columns that have not said theirs take this one
    // (1.050 beside a High of 10.25 is 1.05), so that a streamed load need not hold their bars.
    settleColumn(c, mark);
    for (int other = kOpen; other <= kVolume; ++other)
        if (marks_[std::size_t(other - kOpen)].mark == 0)
            settleColumn(other, mark);
    return true;
}

Bar& Loader::keptBar(std::size_t index)
{
    return streaming_ ? held_[index - heldFrom_] : kept_[index];
}

// The column's mark is known: its values read two ways so far take that reading, and a bar
// whose High or Low was among them is checked.
void Loader::settleColumn(int c, char mark)
{
    marks_[std::size_t(c - kOpen)].mark = mark;
    const quint8 bit = quint8(1 << (c - kOpen));
    const quint8 highOrLow = (1 << (kHigh - kOpen)) | (1 << (kLow - kOpen));
    std::size_t kept = 0;
    for (TwoWayBar& t : twoWay_) {
        if (t.columns & bit) {
            Bar& bar = keptBar(t.bar);
            double* const values[kNumbers] = {&bar.open, &bar.high, &bar.low, &bar.close, &bar.volume};
            if (mark == ',')
                *values[c - kOpen] = numbers::commaValueOf(*values[c - kOpen]);
            t.columns &= quint8(~bit);
            if (!(t.columns & highOrLow) && bar.time != kDropped && bar.high < bar.low) {
                bar.time = kDropped;
                result_.badRows.add(t.line, QStringLiteral("High below Low"));
            }
        }
        if (t.columns != 0)
            twoWay_[kept++] = t;
    }
    twoWay_.resize(kept);
    if (streaming_)
        handOn(false);
}

// A file whose every number read both ways: the locale's mark.
void Loader::settleTies()
{
    for (int c = kOpen; c <= kVolume; ++c)
        if (marks_[std::size_t(c - kOpen)].mark == 0)
            settleColumn(c, tieMark_);
}

// A bar read: kept, replacing the one before it when it repeats its time. Streaming, it goes
// on once no column of it waits for its mark and the next row has another time.
void Loader::keep(const Bar& bar, qint64 number, quint8 twoWays)
{
    const std::size_t count = streaming_ ? heldFrom_ + held_.size() : kept_.size();
    if (haveLast_ && bar.time == lastTime_ && count > 0) {
        ++result_.duplicates;
        const std::size_t last = count - 1;
        while (!twoWay_.empty() && twoWay_.back().bar == last)
            twoWay_.pop_back();
        keptBar(last) = bar;
        if (twoWays)
            twoWay_.push_back({last, number, twoWays});
        return;
    }
    if (streaming_ && haveLast_ && bar.time < lastTime_) {
        result_.unordered = true;
        return;
    }
    haveLast_ = true;
    lastTime_ = bar.time;
    if (timeOfDay_ != -2) { // until two bars have told it apart
        const int tod = int(bar.time % 86400);
        timeOfDay_ = timeOfDay_ == -1 ? tod : timeOfDay_ == tod ? tod : -2;
    }
    ++bars_;
    if (twoWays)
        twoWay_.push_back({count, number, twoWays});
    if (!streaming_) {
        kept_.push(bar);
        return;
    }
    held_.push_back(bar);
    if (twoWay_.empty() && held_.size() > 1)
        handOn(false);
}

// Streaming: the held bars before the first that waits for a column's mark, the last one
// kept back (unless `all`) for a repeat of its time.
void Loader::handOn(bool all)
{
    std::size_t until = heldFrom_ + held_.size();
    if (!twoWay_.empty())
        until = std::min(until, twoWay_.front().bar);
    else if (!all && until > heldFrom_)
        until -= 1;
    if (until <= heldFrom_)
        return;
    const std::size_t n = until - heldFrom_;
    for (std::size_t i = 0; i < n; ++i) {
        if (held_[i].time == kDropped)
            continue;
        options_.stream(held_[i]);
        ++result_.streamed;
    }
    held_.erase(held_.begin(), held_.begin() + std::ptrdiff_t(n));
    heldFrom_ = until;
}

bool Loader::finish()
{
    if (!result_.error.isEmpty())
        return false;
    if (!sawText_)
        return fail(QStringLiteral("%1 is empty").arg(name_));
    settleTies();
    std::vector<Bar>& rows = result_.history.bars;
    if (streaming_) {
        handOn(true);
    } else {
        rows = kept_.take([](const Bar& b) { return b.time != kDropped; });
        sortByTime(rows);
        dropDuplicates(rows);
    }
    if (rows.empty() && result_.streamed == 0) {
        return fail(result_.badRows.empty()
                        ? QStringLiteral("%1 holds a header but no bars").arg(name_)
                        : QStringLiteral("%1: no row could be read.\n").arg(name_) + badRowReport(result_.badRows));
    }
    dailyAtOneTime(rows);
    noteRepeats();
    return true;
}

// Sorted by time; of equal times the row further down the file stays, so the sort is stable.
// A file written newest first is turned round in place rather than sorted.
void Loader::sortByTime(std::vector<Bar>& rows)
{
    const auto byTime = [](const Bar& a, const Bar& b) { return a.time < b.time; };
    if (std::is_sorted(rows.begin(), rows.end(), byTime))
        return;
    const auto later = [](const Bar& a, const Bar& b) { return a.time > b.time; };
    if (!std::is_sorted(rows.begin(), rows.end(), later)) {
        std::stable_sort(rows.begin(), rows.end(), byTime);
        return;
    }
    std::reverse(rows.begin(), rows.end());
    for (auto run = rows.begin(); run != rows.end();) { // rows of one time back in file order
        const auto end = std::find_if(run, rows.end(), [&](const Bar& b) { return b.time != run->time; });
        std::reverse(run, end);
        run = end;
    }
}

// Rows of one time apart from each other in the file (those next to each other were replaced
// as they came): the last one stays.
void Loader::dropDuplicates(std::vector<Bar>& rows)
{
    const auto sameTime = [](const Bar& a, const Bar& b) { return a.time == b.time; };
    std::size_t kept = std::size_t(std::adjacent_find(rows.begin(), rows.end(), sameTime) - rows.begin());
    for (std::size_t i = kept; i < rows.size(); ++i) {
        if (i + 1 < rows.size() && rows[i + 1].time == rows[i].time) {
            ++result_.duplicates;
            continue;
        }
        rows[kept++] = rows[i];
    }
    rows.resize(kept);
}

// Bars each at one and the same time of day are one a day: a daily history a chart exported
// with its session's time (14:30) or midnight on every bar. Their dates are what they say.
void Loader::dailyAtOneTime(std::vector<Bar>& rows)
{
    const bool oneTime = timeOfDay_ >= 0 && (bars_ > 1 || timeOfDay_ == 0);
    result_.history.withTimes = !oneTime;
    if (!oneTime || timeOfDay_ == 0)
        return;
    for (Bar& bar : rows)
        bar.time -= timeOfDay_;
}

// "45000000 rows, 5000000 bars: 40000000 rows repeated a date"
void Loader::noteRepeats()
{
    if (result_.duplicates == 0)
        return;
    const qint64 bars = streaming_ ? result_.streamed : qint64(result_.history.bars.size());
    const QString repeats = QStringLiteral("%1 rows, %2: %3 repeated a %4")
                                .arg(bars + result_.duplicates)
                                .arg(bars == 1 ? QStringLiteral("1 bar") : QStringLiteral("%1 bars").arg(bars))
                                .arg(result_.duplicates == 1 ? QStringLiteral("1 row")
                                                             : QStringLiteral("%1 rows").arg(result_.duplicates))
                                .arg(result_.history.withTimes ? QStringLiteral("date and time") : QStringLiteral("date"));
    result_.note = result_.note.isEmpty() ? repeats : result_.note + QStringLiteral("; ") + repeats;
}

} // namespace

void BadRows::add(qint64 line, QString why)
{
    ++count_;
    if (int(first_.size()) == kKept && line > first_.back().line)
        return;
    const auto at = std::upper_bound(first_.begin(), first_.end(), line,
                                     [](qint64 l, const BadRow& r) { return l < r.line; });
    first_.insert(at, BadRow{line, std::move(why)});
    if (int(first_.size()) > kKept)
        first_.pop_back();
}

void BadRows::add(const BadRows& other, qint64 lines)
{
    for (const BadRow& r : other.first_)
        add(r.line + lines, r.why);
    count_ += other.count_ - qint64(other.first_.size());
}

LoadResult loadBars(QIODevice& device, const QString& name, const LoadOptions& options)
{
    Progress progress(options, device.isSequential() ? 0 : device.size());
    DeviceSource source(device, [&progress](qint64 done) { return progress.waiting(done); });
    return Loader(name, options).load(source, progress);
}

LoadResult loadBarFile(const QString& path, const LoadOptions& options)
{
    const QFileInfo info(path);
    const QString name = !options.name.isEmpty() ? options.name : info.fileName().isEmpty() ? path : info.fileName();
    LoadResult result;
    Progress* progress = nullptr;
    FileSource source([&progress](qint64 done) { return !progress || progress->waiting(done); });
    bool folder = false;
    if (!source.open(path, folder)) {
        result.error = folder ? QStringLiteral("%1 is a folder, not a file").arg(name)
                              : QStringLiteral("cannot read %1: %2").arg(name, source.error);
        return result;
    }
    Progress fileProgress(options, source.size());
    progress = &fileProgress;
    result = Loader(name, options).load(source, fileProgress, &source);
    if (result.ok() && result.history.symbol.isEmpty())
        result.history.symbol = symbolFromFileName(info.completeBaseName());
    return result;
}

QString symbolFromFileName(const QString& baseName)
{
    static const QRegularExpression dated(
        QStringLiteral("^([A-Za-z0-9]*[A-Za-z][A-Za-z0-9]*)[-_]((?:19|20)\\d\\d[-_.0-9]*)$"));
    const QRegularExpressionMatch m = dated.match(baseName);
    if (!m.hasMatch())
        return baseName;
    return m.captured(1).toUpper();
}

QString badRowReport(const BadRows& rows, int maxListed)
{
    const qint64 count = rows.count();
    QString text = count == 1 ? QStringLiteral("1 row was skipped:") : QStringLiteral("%1 rows were skipped:").arg(count);
    const int listed = std::min<int>(int(rows.first().size()), maxListed);
    for (int i = 0; i < listed; ++i)
        text += QStringLiteral("\nline %1: %2").arg(rows.first()[std::size_t(i)].line).arg(rows.first()[std::size_t(i)].why);
    if (count > listed)
        text += QStringLiteral("\nand %1 more").arg(count - listed);
    return text;
}

QString badRowReport(const std::vector<BadRow>& rows, int maxListed)
{
    BadRows all;
    for (const BadRow& r : rows)
        all.add(r.line, r.why);
    return badRowReport(all, maxListed);
}

QString barsLoadedText(qint64 bars)
{
    return bars == 1 ? QStringLiteral("1 bar loaded.") : QStringLiteral("%1 bars loaded.").arg(bars);
}

} // namespace bars
