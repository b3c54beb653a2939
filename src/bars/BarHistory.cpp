#include "bars/BarHistory.h"

#include "bars/BarLayout.h"
#include "bars/ByteSource.h"
#include "bars/Numbers.h"
#include "bars/TextLines.h"
#include "core/CsvFields.h"

#include <QFileInfo>
#include <QIODevice>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <utility>
#include <sys/mman.h>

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
    std::size_t size() const { return size_; }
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
// The load.

class Loader {
public:
    Loader(const QString& name, const LoadOptions& options)
        : name_(name), options_(options), dates_(options.locale),
          tieMark_(options.locale.decimalPoint() == QLatin1String(",") ? ',' : '.'),
          streaming_(bool(options.stream))
    {}

    LoadResult load(ByteSource& source, Progress& progress);

private:
    // Each returns false when the load ends there, result_.error saying why.
    bool fail(const QString& error);
    bool readLines(TextLines& lines, Progress& progress);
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
};

bool Loader::fail(const QString& error)
{
    // A kept layout that fails is said, with its shape, for the trader to choose again.
    const bool kept = result_.keptLayout;
    QString shapeKey = kept ? std::move(result_.shapeKey) : QString();
    result_ = LoadResult{};
    result_.error = error;
    result_.keptLayout = kept;
    result_.shapeKey = std::move(shapeKey);
    kept_ = BarStore{};
    held_ = {};
    twoWay_ = {};
    return false;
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

LoadResult Loader::load(ByteSource& source, Progress& progress)
{
    total_ = progress.total();
    try {
        TextLines lines(source, progress.total());
        if (!readLines(lines, progress)) {
            if (result_.unordered) {
                const qint64 streamed = result_.streamed;
                result_ = LoadResult{};
                result_.unordered = true;
                result_.streamed = streamed;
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
            return fail(QStringLiteral("%1: line %2 is longer than %3 bytes; no history writes such lines")
                            .arg(name_)
                            .arg(lines.number())
                            .arg(TextLines::kMaxLine));
        case TextLines::Next::Line:
            if (!readLine(line, lines.number()))
                return false;
            break;
        }
    }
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
    std::array<QByteArrayView, kColumns> fields; // each trimmed once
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
            if (at >= 0 && at < count)
                fields[std::size_t(c)] = trimmed(QByteArrayView(split[at].data, split[at].size));
        }
    } else {
        if (!split_.split(line, header_.separator)) {
            result_.badRows.add(number, QStringLiteral("a quote is not closed"));
            return true;
        }
        const std::vector<QByteArrayView>& all = split_.fields();
        for (int c = 0; c < kColumns; ++c) {
            const int at = header_.index[std::size_t(c)];
            if (at >= 0 && at < int(all.size()))
                fields[std::size_t(c)] = trimmed(all[std::size_t(at)]);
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
    std::size_t kept = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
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
    result = Loader(name, options).load(source, fileProgress);
    if (result.ok() && result.history.symbol.isEmpty())
        result.history.symbol = info.completeBaseName();
    return result;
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
