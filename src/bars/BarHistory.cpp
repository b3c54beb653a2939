#include "bars/BarHistory.h"

#include "bars/BarLayout.h"
#include "core/CsvFields.h"

#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QStringDecoder>
#include <QTime>
#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace bars {
namespace {

enum Column { kDate, kOpen, kHigh, kLow, kClose, kVolume, kSymbol, kTime, kColumns };
const char* const kColumnNames[kColumns] = {"Date", "Open", "High", "Low", "Close", "Volume", "Symbol", "Time"};
constexpr int kNumbers = kVolume - kOpen + 1; // the columns read as numbers, Open … Volume

// Bytes asked of a source at a time, and how long a wait for a pipe lasts before the progress
// callback is asked whether to go on.
constexpr qint64 kChunk = 64 * 1024;
constexpr int kWaitStepMs = 50;
// A row has five fields of a character or more, four separators and a line end.
constexpr qint64 kShortestRow = 10;

using core::csv::trimmed;

QString systemError(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// ---------------------------------------------------------------------------------------------
// Progress and the stop it may ask for.

class Progress {
public:
    Progress(const LoadOptions& options, qint64 total) : options_(options), total_(total) {}

    // A file's rows are counted before they are read: the count is the first half of the way.
    void countingPass()
    {
        scale_ = 2;
        next_ = 0;
    }
    void readingPass()
    {
        base_ = total_ / 2;
        next_ = 0;
    }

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
        if (!stopped_ && !options_.progress(base_ + done / scale_, total_))
            stopped_ = true;
        return !stopped_;
    }

    const LoadOptions& options_;
    qint64 total_;
    qint64 next_ = 0;
    qint64 base_ = 0;
    qint64 scale_ = 1;
    bool stopped_ = false;
};

// ---------------------------------------------------------------------------------------------
// Where the bytes come from.

class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Up to `room` bytes: how many, 0 at the end, -1 when the read failed (error says why) or
    // the progress stopped the load.
    virtual qint64 read(char* into, qint64 room) = 0;
    // Back to the first byte, for a source that can go there; false for a stream.
    virtual bool rewind() = 0;

    qint64 done = 0; // bytes read since the last rewind
    QString error;
};

class DeviceSource : public ByteSource {
public:
    DeviceSource(QIODevice& device, Progress& progress) : device_(device), progress_(progress) {}

    qint64 read(char* into, qint64 room) override
    {
        for (;;) {
            const qint64 n = device_.read(into, room);
            if (n < 0) {
                error = device_.errorString();
                return -1;
            }
            // A sequential device may have nothing yet without having ended.
            if (n == 0 && device_.isSequential() && !device_.atEnd()) {
                if (!device_.waitForReadyRead(kWaitStepMs) && !progress_.waiting(done))
                    return -1;
                continue;
            }
            done += n;
            return n;
        }
    }
    bool rewind() override
    {
        done = 0;
        return !device_.isSequential() && device_.seek(0);
    }

private:
    QIODevice& device_;
    Progress& progress_;
};

// A file descriptor. Anything but a regular file is read without blocking: each read waits in
// poll for a short step and asks the progress between steps, so a FIFO nobody writes, a quiet
// pipe or a terminal never holds the load beyond its stop.
class DescriptorSource : public ByteSource {
public:
    DescriptorSource(int fd, bool regular, Progress& progress) : fd_(fd), regular_(regular), progress_(progress) {}

    qint64 read(char* into, qint64 room) override
    {
        for (;;) {
            if (!regular_ && !waitForData())
                return -1;
            const ssize_t n = ::read(fd_, into, std::size_t(room));
            if (n >= 0) {
                done += n;
                return n;
            }
            if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)
                continue;
            error = systemError(errno);
            return -1;
        }
    }
    bool rewind() override
    {
        done = 0;
        return regular_ && ::lseek(fd_, 0, SEEK_SET) == 0;
    }

private:
    bool waitForData()
    {
        for (;;) {
            pollfd p{fd_, POLLIN, 0};
            const int ready = ::poll(&p, 1, kWaitStepMs);
            if (ready > 0)
                return true; // data, or the writer has gone and the read says the end
            if (ready < 0 && errno != EINTR) {
                error = systemError(errno);
                return false;
            }
            if (!progress_.waiting(done))
                return false;
        }
    }

    int fd_;
    bool regular_;
    Progress& progress_;
};

// How many rows a seekable source can hold at the most: its line ends, counted as the reader
// counts them, and one more. The source is back at its start afterwards; -1 when it could not
// be read or the load was stopped.
qint64 countRows(ByteSource& source, Progress& progress)
{
    QByteArray chunk(qsizetype(std::min(kChunk, progress.total() + 1)), Qt::Uninitialized);
    qint64 ends = 0;
    bool afterCr = false;
    progress.countingPass();
    for (;;) {
        const qint64 n = source.read(chunk.data(), chunk.size());
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        for (qint64 i = 0; i < n; ++i) {
            const char c = chunk[i];
            if (c == '\n')
                ends += afterCr ? 0 : 1;
            else if (c == '\r')
                ++ends;
            afterCr = c == '\r';
        }
        if (!progress.readTo(source.done))
            return -1;
    }
    if (!source.rewind()) {
        source.error = QStringLiteral("it cannot be read from its start again");
        return -1;
    }
    progress.readingPass();
    return ends + 1;
}

// ---------------------------------------------------------------------------------------------
// The source's text, line by line.

class TextLines {
    static constexpr qint64 kBufferSize = kLineLimit + 1 + kChunk; // a line, its end, a read

public:
    enum class Next { Line, TooLong, End, Failed };

    // A source of a known size less than the buffer's gets a buffer of its size to begin with.
    TextLines(ByteSource& source, qint64 size)
        : source_(source), buffer_(qsizetype(size > 0 ? std::min(size + 1, kBufferSize) : kBufferSize), Qt::Uninitialized)
    {}

    // The next line without its line end (valid until the next call); CR, LF and CR LF all
    // end a line. TooLong: a line over kLineLimit bytes, passed over. Failed: a read failed
    // or the load was stopped.
    Next next(QByteArrayView& line);
    qint64 number() const { return number_; } // of the line last returned, counted from 1
    // The first 4 KiB of text hold a NUL byte: a picture or a program, no table.
    bool binary() const { return binary_; }
    // Bytes of the source passed so far: read, less what waits in the buffer (of a decoded
    // source, read).
    qint64 bytesRead() const { return source_.done - (decoding_ ? 0 : end_ - start_); }
    const QString& error() const { return source_.error; }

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
    bool skipping_ = false; // in a line too long to hold
    bool started_ = false;
    bool ended_ = false;
    bool failed_ = false;
    bool binary_ = false;
    qint64 number_ = 0;
    // A UTF-16 or UTF-32 source is decoded, and read on as UTF-8.
    QStringDecoder decoder_;
    bool decoding_ = false;
    QByteArray decoded_; // UTF-8 that did not fit into the buffer yet
};

bool TextLines::fill()
{
    if (ended_)
        return false;
    if (start_ > 0) {
        std::memmove(buffer_.data(), buffer_.data() + start_, std::size_t(end_ - start_));
        end_ -= start_;
        scanned_ -= start_;
        start_ = 0;
    }
    if (buffer_.size() - end_ < kChunk && buffer_.size() < kBufferSize) // more than the size said
        buffer_.resize(kBufferSize);
    const qsizetype room = buffer_.size() - end_;
    if (decoding_ && !decoded_.isEmpty()) {
        const qsizetype n = std::min(room, decoded_.size());
        std::memcpy(buffer_.data() + end_, decoded_.constData(), std::size_t(n));
        decoded_.remove(0, n);
        end_ += n;
        return true;
    }
    char raw[kChunk / 4];
    char* const into = decoding_ ? raw : buffer_.data() + end_;
    const qint64 n = source_.read(into, decoding_ ? qint64(sizeof raw) : room);
    if (n <= 0) {
        failed_ = n < 0;
        ended_ = true;
        return false;
    }
    if (decoding_)
        decoded_ += QString(decoder_(QByteArrayView(raw, n))).toUtf8(); // perhaps nothing yet
    else
        end_ += n;
    return true;
}

bool TextLines::start()
{
    // Enough bytes to tell a byte-order mark, unless the first one already says there is none.
    auto mayStartAMark = [this] {
        const auto first = static_cast<unsigned char>(buffer_[0]);
        return first == 0xef || first == 0xfe || first == 0xff || first == 0x00;
    };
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
        decoded_ = QString(decoder_(QByteArrayView(buffer_.data(), end_))).toUtf8();
        start_ = end_ = scanned_ = 0;
    }
    // A text file has no NUL byte; its first 4 KiB tell a picture or a program from a table.
    while (end_ - start_ < 4096 && fill()) {
    }
    if (failed_)
        return false;
    binary_ = QByteArrayView(buffer_.data() + start_, std::min<qsizetype>(end_ - start_, 4096)).contains('\0');
    return true;
}

void TextLines::passLineEnd(qsizetype at)
{
    if (buffer_[at] == '\r' && at + 1 == end_) {
        afterCr_ = true; // decided when the next byte comes, not waited for
        start_ = at + 1;
    } else {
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
    for (;;) {
        if (afterCr_ && start_ < end_) {
            if (buffer_[start_] == '\n')
                ++start_;
            afterCr_ = false;
            scanned_ = start_;
        }
        if (!afterCr_) {
            const char* const data = buffer_.data();
            qsizetype p = std::max(scanned_, start_);
            while (p < end_ && data[p] != '\n' && data[p] != '\r')
                ++p;
            if (p < end_) {
                const bool tooLong = skipping_ || p - start_ > kLineLimit;
                line = QByteArrayView(data + start_, p - start_);
                passLineEnd(p);
                skipping_ = false;
                ++number_;
                return tooLong ? Next::TooLong : Next::Line;
            }
            scanned_ = end_;
            if (skipping_ || end_ - start_ > kLineLimit) { // what is read of it goes
                skipping_ = true;
                start_ = scanned_ = end_;
            }
        }
        if (!fill()) {
            if (failed_)
                return Next::Failed;
            ++number_;
            if (skipping_) {
                skipping_ = false;
                return Next::TooLong;
            }
            if (start_ < end_) {
                line = QByteArrayView(buffer_.data() + start_, end_ - start_);
                start_ = scanned_ = end_;
                return Next::Line;
            }
            --number_;
            return Next::End;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// The columns a layout reads.

struct Header {
    char separator = ',';
    std::array<int, kColumns> index; // field index of each column, -1 when absent
};

Header headerOf(const Layout& layout)
{
    static const int kColumnOfRole[] = {-1, kDate, kTime, kOpen, kHigh, kLow, kClose, kVolume, kSymbol};
    Header h;
    h.separator = layout.separator;
    h.index.fill(-1);
    for (int i = 0; i < int(layout.columns.size()); ++i) {
        const int c = kColumnOfRole[int(layout.columns[std::size_t(i)])];
        if (c >= 0 && h.index[std::size_t(c)] < 0)
            h.index[std::size_t(c)] = i;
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

// ---------------------------------------------------------------------------------------------
// Numbers, and the one reading of each column.

// How a field's number reads: with a full stop as the decimal point, as the locale writes
// numbers, or both ways.
enum class Reading : quint8 {
    None,       // neither way
    Same,       // both ways alike, or the locale's way is the full stop's
    StopOnly,   // 10.25 under a locale whose decimal point is the comma
    LocaleOnly, // 10,5 or 1.000,5 there
    TwoWays,    // 1.050 there: 1.05 with the full stop, 1050 as the locale writes it
};

struct Number {
    Reading reading = Reading::None;
    double value = 0;       // the full stop's reading where there is one, else the locale's
    double localeValue = 0; // for TwoWays
};

// A number with the full stop as its decimal point: digits, a point and an exponent only.
bool readStopNumber(QByteArrayView text, double& value)
{
    const QByteArrayView v = text.front() == '+' ? text.sliced(1) : text;
    if (v.isEmpty())
        return false;
    const char* end = v.data() + v.size();
    const auto [ptr, ec] = std::from_chars(v.data(), end, value);
    // from_chars reads "inf" and "nan" too.
    return ec == std::errc() && ptr == end && std::isfinite(value) && v.front() != 'i'
           && v.front() != 'I' && v.front() != 'n' && v.front() != 'N';
}

// 1,234.50: thousands grouped by commas before a full stop, as the number is written in many
// histories whatever the locale.
bool readGroupedStopNumber(QByteArrayView v, double& value)
{
    const qsizetype point = v.indexOf('.');
    const QByteArrayView whole = point < 0 ? v : v.first(point);
    const QByteArrayView sign = !whole.isEmpty() && (whole.front() == '-' || whole.front() == '+') ? whole.first(1) : QByteArrayView();
    const QByteArrayView groups = whole.sliced(sign.size());
    if (!groups.contains(','))
        return false;
    const qsizetype firstComma = groups.indexOf(',');
    if (firstComma < 1 || firstComma > 3 || (groups.size() - firstComma) % 4 != 0)
        return false;
    QByteArray plain(sign.toByteArray());
    for (qsizetype i = 0; i < groups.size(); ++i) {
        const bool commaPlace = i >= firstComma && (i - firstComma) % 4 == 0;
        if (commaPlace != (groups[i] == ','))
            return false;
        if (!commaPlace)
            plain += groups[i];
    }
    if (point >= 0)
        plain += v.sliced(point);
    return readStopNumber(plain, value);
}

// A number with the decimal mark given: the other mark, and blanks, group its thousands.
bool readMarkedNumber(QByteArrayView v, char mark, double& value)
{
    QByteArray plain;
    for (char c : v) {
        if (c == mark)
            plain += '.';
        else if (c != (mark == '.' ? ',' : '.') && c != ' ')
            plain += c;
    }
    return !plain.isEmpty() && readStopNumber(plain, value);
}

Number readNumber(QByteArrayView text, const QLocale& locale, bool localePointIsStop, char mark, bool volume)
{
    Number n;
    text = trimmed(text);
    // Volumes in thousands, millions and billions: 13.27M.
    double scale = 1;
    if (volume && text.size() > 1) {
        switch (text.back()) {
        case 'K': case 'k': scale = 1e3; break;
        case 'M': case 'm': scale = 1e6; break;
        case 'B': case 'b': scale = 1e9; break;
        default: break;
        }
        if (scale != 1)
            text.chop(1);
    }
    if (text.isEmpty())
        return n;
    auto scaled = [&](Number r) {
        r.value *= scale;
        r.localeValue *= scale;
        if (!std::isfinite(r.value) || !std::isfinite(r.localeValue))
            r = Number{};
        return r;
    };
    if (mark != 0) {
        if (readMarkedNumber(text, mark, n.value))
            n.reading = Reading::Same;
        return scaled(n);
    }
    auto readLocale = [&](double& value) {
        bool ok = false;
        value = locale.toDouble(QString::fromUtf8(text), &ok);
        return ok && std::isfinite(value);
    };
    if (readStopNumber(text, n.value)) {
        n.reading = Reading::Same;
        // Only a full stop can mean something else to the locale: a group separator.
        if (!localePointIsStop && text.contains('.')) {
            n.reading = !readLocale(n.localeValue) ? Reading::StopOnly
                        : n.localeValue == n.value ? Reading::Same
                                                   : Reading::TwoWays;
        }
        return scaled(n);
    }
    if (readLocale(n.value))
        n.reading = Reading::LocaleOnly;
    else if (readGroupedStopNumber(text, n.value))
        n.reading = localePointIsStop ? Reading::Same : Reading::StopOnly;
    return scaled(n);
}

// What the values of one number column have been so far.
struct ColumnReadings {
    qint64 firstStopOnly = 0, firstLocaleOnly = 0; // lines, 0 for none yet
    QString stopOnlyText, localeOnlyText;
    bool locale() const { return firstLocaleOnly > 0; } // read as the locale writes numbers
};

// A value that reads two ways, with the locale's reading, for when its column turns out to be
// read the locale's way.
struct TwoWayValue {
    std::size_t bar;
    qint64 line;
    int column; // kOpen … kVolume
    double localeValue;
};

// ---------------------------------------------------------------------------------------------
// The load.

class Loader {
public:
    Loader(const QString& name, const LoadOptions& options)
        : name_(name), options_(options), dates_(options.locale),
          localePointIsStop_(options.locale.decimalPoint() == QLatin1String("."))
    {}

    LoadResult load(ByteSource& source, Progress& progress, bool seekable);

private:
    // Each returns false when the load ends there, result_.error saying why.
    bool fail(const QString& error);
    void reserveRows(ByteSource& source, Progress& progress);
    bool readLines(TextLines& lines, Progress& progress);
    bool readLine(QByteArrayView line, qint64 number);
    // The layout, from the options or the first rows' shape, and those rows read with it.
    bool decide();
    bool readDataLine(QByteArrayView line, qint64 number);
    HeaderRow headerRowOf(const Layout& layout, const QByteArray& first);
    // One row under the header: a bar, or the reason it is none (then empty `why` means a
    // bar was added).
    QString readRow(qint64 number);
    QString readNumbers(Bar& bar, qint64 number, bool& checkLater);
    bool settleColumns();
    void checkTwoWayRows();
    void sortByTime();
    void dropDuplicates();

    const QString& name_;
    const LoadOptions& options_;
    const DateReader dates_;
    const bool localePointIsStop_;
    LoadResult result_;
    std::vector<Bar>& rows_ = result_.history.bars;
    Layout layout_;
    Header header_;
    bool decided_ = false;
    // The first rows, held until they have told the layout.
    struct Pending {
        QByteArray text;
        qint64 number;
        bool tooLong;
    };
    std::vector<Pending> pending_;
    int pendingRows_ = 0;
    qint64 pendingBytes_ = 0;
    bool sawText_ = false;
    QString symbol_;
    core::csv::ByteFields split_;
    std::array<ColumnReadings, kNumbers> columns_;
    std::vector<TwoWayValue> twoWay_;
};

bool Loader::fail(const QString& error)
{
    result_ = LoadResult{};
    result_.error = error;
    return false;
}

// A file's rows are placed where they stay: its line ends are counted first, so the bars are
// never copied as they grow (which for a large file would hold them twice at its peak).
void Loader::reserveRows(ByteSource& source, Progress& progress)
{
    const qint64 rows = countRows(source, progress);
    if (rows <= 0)
        return;
    try {
        rows_.reserve(std::size_t(std::min(rows, progress.total() / kShortestRow + 1)));
    } catch (const std::bad_alloc&) {
        // Not that much room at once: the rows grow as they come.
    }
}

LoadResult cancelledLoad()
{
    LoadResult r;
    r.cancelled = true;
    return r;
}

LoadResult Loader::load(ByteSource& source, Progress& progress, bool seekable)
{
    if (seekable && progress.total() > 0) {
        reserveRows(source, progress);
        if (progress.stopped())
            return cancelledLoad();
        if (!source.error.isEmpty()) {
            fail(QStringLiteral("cannot read %1: %2").arg(name_, source.error));
            return result_;
        }
    }
    TextLines lines(source, progress.total());
    if (!readLines(lines, progress))
        return result_;
    if (progress.stopped())
        return cancelledLoad();
    if (!settleColumns())
        return result_;
    if (!sawText_) {
        fail(QStringLiteral("%1 is empty").arg(name_));
        return result_;
    }
    if (rows_.empty()) {
        fail(result_.badRows.empty()
                 ? QStringLiteral("%1 holds a header but no bars").arg(name_)
                 : QStringLiteral("%1: no row could be read.\n").arg(name_) + badRowReport(result_.badRows));
        return result_;
    }
    sortByTime();
    dropDuplicates();
    result_.history.symbol = symbol_;
    return std::move(result_);
}

bool Loader::readLines(TextLines& lines, Progress& progress)
{
    QByteArrayView line;
    for (;;) {
        const TextLines::Next next = lines.next(line);
        if (lines.binary())
            return fail(QStringLiteral("%1 is not a text file").arg(name_));
        if (!progress.readTo(lines.bytesRead()))
            return true;
        switch (next) {
        case TextLines::Next::End:
            return decided_ || pendingRows_ == 0 || decide();
        case TextLines::Next::Failed:
            return progress.stopped() || fail(QStringLiteral("cannot read %1: %2").arg(name_, lines.error()));
        case TextLines::Next::TooLong:
            if (!decided_ && pendingRows_ == 0)
                return fail(QStringLiteral("%1: the first line is longer than %2 bytes").arg(name_).arg(kLineLimit));
            if (!decided_) {
                pending_.push_back({{}, lines.number(), true});
                break;
            }
            result_.badRows.add(lines.number(), QStringLiteral("longer than %1 bytes").arg(kLineLimit));
            break;
        case TextLines::Next::Line:
            if (!readLine(line, lines.number()))
                return false;
            break;
        }
    }
}

bool Loader::readLine(QByteArrayView line, qint64 number)
{
    if (line.contains('\0'))
        return fail(QStringLiteral("%1 is not a text file").arg(name_));
    if (trimmed(line).isEmpty())
        return true;
    sawText_ = true;
    if (!decided_) {
        pending_.push_back({line.toByteArray(), number, false});
        pendingBytes_ += line.size();
        return (++pendingRows_ < kSampleRows && pendingBytes_ < kSampleBytes) || decide();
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
            || readNumber(fields[std::size_t(at)], options_.locale, localePointIsStop_, layout.decimalMark, false).reading
                   == Reading::None)
            return HeaderRow::Yes;
    }
    return HeaderRow::No;
}

bool Loader::decide()
{
    std::vector<QByteArray> rows;
    for (const Pending& p : pending_)
        if (!p.tooLong)
            rows.push_back(p.text);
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
    if (layout_.separator == 0)
        layout_.separator = separatorFor(layout_, rows.front());
    layout_.header = headerRowOf(layout_, rows.front());
    result_.layout = layout_;
    header_ = headerOf(layout_);
    decided_ = true;
    bool first = true;
    for (const Pending& p : pending_) {
        if (p.tooLong) {
            result_.badRows.add(p.number, QStringLiteral("longer than %1 bytes").arg(kLineLimit));
            continue;
        }
        const bool header = first && layout_.header == HeaderRow::Yes;
        first = false;
        if (!header && !readDataLine(p.text, p.number))
            return false;
    }
    pending_ = {};
    return true;
}

bool Loader::readDataLine(QByteArrayView line, qint64 number)
{
    if (!split_.split(line, header_.separator)) {
        result_.badRows.add(number, QStringLiteral("a quote is not closed"));
        return true;
    }
    const QString why = readRow(number);
    if (!why.isEmpty())
        result_.badRows.add(number, why);
    return result_.error.isEmpty();
}

QString Loader::readRow(qint64 number)
{
    const std::vector<QByteArrayView>& fields = split_.fields();
    auto field = [&](int column) {
        const int at = header_.index[std::size_t(column)];
        return at >= 0 && at < int(fields.size()) ? trimmed(fields[std::size_t(at)]) : QByteArrayView();
    };
    for (int c = kDate; c <= kClose; ++c)
        if (field(c).isEmpty())
            return QStringLiteral("no %1").arg(QLatin1String(kColumnNames[c]));
    Bar bar;
    bool withTime = false;
    if (!dates_.read(layout_.dates, field(kDate), bar.time, withTime))
        return QStringLiteral("unreadable date \"%1\"").arg(fieldText(field(kDate)));
    // A Time column of its own, as some platforms write intraday bars.
    if (!field(kTime).isEmpty()) {
        int seconds = 0;
        if (withTime || !readTimeOfDay(field(kTime), seconds))
            return QStringLiteral("unreadable time \"%1\"").arg(fieldText(field(kTime)));
        bar.time += seconds;
        withTime = true;
    }
    bool checkLater = false;
    const std::size_t twoWayBefore = twoWay_.size();
    QString why = readNumbers(bar, number, checkLater);
    if (!result_.error.isEmpty()) // the load ends here
        return {};
    if (why.isEmpty() && !checkLater && bar.high < bar.low)
        why = QStringLiteral("High below Low");
    if (!why.isEmpty()) {
        twoWay_.resize(twoWayBefore); // the row is no bar
        return why;
    }
    // A daily history may write 00:00 as every bar's time: it is a daily history still.
    result_.history.withTimes = result_.history.withTimes || (withTime && bar.secondsOfDay() != 0);
    if (symbol_.isEmpty() && !field(kSymbol).isNull())
        symbol_ = QString::fromUtf8(field(kSymbol)).trimmed();
    rows_.push_back(bar);
    return {};
}

// Open, High, Low, Close and the Volume when there is one. A value that reads two ways keeps
// the full stop's reading until its column is settled; a High or Low read so is checked then.
QString Loader::readNumbers(Bar& bar, qint64 number, bool& checkLater)
{
    const std::vector<QByteArrayView>& fields = split_.fields();
    double* const values[kNumbers] = {&bar.open, &bar.high, &bar.low, &bar.close, &bar.volume};
    for (int c = kOpen; c <= kVolume; ++c) {
        const int at = header_.index[std::size_t(c)];
        const QByteArrayView text = at >= 0 && at < int(fields.size()) ? trimmed(fields[std::size_t(at)]) : QByteArrayView();
        if (c == kVolume && (text.isEmpty() || text == "-"))
            continue; // the volume may be left out
        const Number n = readNumber(text, options_.locale, localePointIsStop_, layout_.decimalMark, c == kVolume);
        QString why;
        ColumnReadings& column = columns_[std::size_t(c - kOpen)];
        switch (n.reading) {
        case Reading::None:
            why = QStringLiteral("unreadable %1 \"%2\"").arg(QLatin1String(kColumnNames[c]), fieldText(text));
            break;
        case Reading::StopOnly:
            if (column.firstStopOnly == 0) {
                column.firstStopOnly = number;
                column.stopOnlyText = fieldText(text);
            }
            break;
        case Reading::LocaleOnly:
            if (column.firstLocaleOnly == 0) {
                column.firstLocaleOnly = number;
                column.localeOnlyText = fieldText(text);
            }
            break;
        case Reading::TwoWays:
            twoWay_.push_back({rows_.size(), number, c, n.localeValue});
            checkLater = checkLater || c == kHigh || c == kLow;
            break;
        case Reading::Same:
            break;
        }
        if (column.firstStopOnly > 0 && column.firstLocaleOnly > 0) {
            fail(QStringLiteral("%1: the %2 column writes its numbers two ways: \"%3\" on line %4 reads only "
                                "with a full stop as the decimal point, \"%5\" on line %6 only as the locale "
                                "writes numbers")
                     .arg(name_, QLatin1String(kColumnNames[c]), column.stopOnlyText)
                     .arg(column.firstStopOnly)
                     .arg(column.localeOnlyText)
                     .arg(column.firstLocaleOnly));
            return {};
        }
        if (!why.isEmpty())
            return why;
        *values[c - kOpen] = n.value;
    }
    return {};
}

// Each column read one way: values that read two ways take the locale's reading where another
// value of their column reads only that way.
bool Loader::settleColumns()
{
    if (!result_.error.isEmpty())
        return false;
    if (twoWay_.empty())
        return true;
    for (const TwoWayValue& v : twoWay_) {
        if (!columns_[std::size_t(v.column - kOpen)].locale())
            continue;
        Bar& bar = rows_[v.bar];
        double* const values[kNumbers] = {&bar.open, &bar.high, &bar.low, &bar.close, &bar.volume};
        *values[v.column - kOpen] = v.localeValue;
    }
    checkTwoWayRows();
    twoWay_ = {};
    return true;
}

// Rows whose High or Low read two ways, checked now that they are read one way.
void Loader::checkTwoWayRows()
{
    std::vector<std::size_t> dropped;
    for (const TwoWayValue& v : twoWay_) {
        const Bar& bar = rows_[v.bar];
        if (bar.high < bar.low && (dropped.empty() || dropped.back() != v.bar)) {
            dropped.push_back(v.bar);
            result_.badRows.add(v.line, QStringLiteral("High below Low"));
        }
    }
    if (dropped.empty())
        return;
    std::size_t kept = 0, next = 0;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        if (next < dropped.size() && dropped[next] == i) {
            ++next;
            continue;
        }
        rows_[kept++] = rows_[i];
    }
    rows_.resize(kept);
}

// Sorted by time; of equal times the row further down the file stays, so the sort is stable.
// A file written newest first is turned round in place rather than sorted.
void Loader::sortByTime()
{
    const auto byTime = [](const Bar& a, const Bar& b) { return a.time < b.time; };
    if (std::is_sorted(rows_.begin(), rows_.end(), byTime))
        return;
    const auto later = [](const Bar& a, const Bar& b) { return a.time > b.time; };
    if (!std::is_sorted(rows_.begin(), rows_.end(), later)) {
        std::stable_sort(rows_.begin(), rows_.end(), byTime);
        return;
    }
    std::reverse(rows_.begin(), rows_.end());
    for (auto run = rows_.begin(); run != rows_.end();) { // rows of one time back in file order
        const auto end = std::find_if(run, rows_.end(), [&](const Bar& b) { return b.time != run->time; });
        std::reverse(run, end);
        run = end;
    }
}

void Loader::dropDuplicates()
{
    std::size_t kept = 0;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        if (i + 1 < rows_.size() && rows_[i + 1].time == rows_[i].time) {
            ++result_.duplicates;
            continue;
        }
        rows_[kept++] = rows_[i];
    }
    rows_.resize(kept);
    // Room far beyond the bars (many bad rows or duplicates) is given back; a little is not
    // worth holding the bars twice for the moment of the copy.
    if (rows_.capacity() / 2 > rows_.size())
        rows_.shrink_to_fit();
}

// The bars of a whole load handed to the stream, for a caller that asked for one.
LoadResult streamed(LoadResult result, const LoadOptions& options)
{
    if (!options.stream || !result.ok())
        return result;
    for (const Bar& bar : result.history.bars)
        options.stream(bar);
    result.streamed = qint64(result.history.bars.size());
    result.history.bars = {};
    return result;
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
    DeviceSource source(device, progress);
    return streamed(Loader(name, options).load(source, progress, !device.isSequential()), options);
}

LoadResult loadBarFile(const QString& path, const LoadOptions& options)
{
    const QFileInfo info(path);
    const QString name = info.fileName().isEmpty() ? path : info.fileName();
    LoadResult result;
    if (info.isDir()) {
        result.error = QStringLiteral("%1 is a folder, not a file").arg(name);
        return result;
    }
    // Opening a FIFO for reading waits for a writer; without blocking it returns at once, and
    // the reads wait in short steps instead.
    const QByteArray encoded = QFile::encodeName(path);
    int fd = -1;
    do
        fd = ::open(encoded.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        result.error = QStringLiteral("cannot read %1: %2").arg(name, systemError(errno));
        return result;
    }
    struct stat st {};
    const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (S_ISDIR(st.st_mode)) {
        ::close(fd);
        result.error = QStringLiteral("%1 is a folder, not a file").arg(name);
        return result;
    }
    if (regular) // a regular file's reads never wait; it is read as plainly as can be
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    Progress progress(options, regular ? qint64(st.st_size) : 0);
    DescriptorSource source(fd, regular, progress);
    result = streamed(Loader(name, options).load(source, progress, regular), options);
    ::close(fd);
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
