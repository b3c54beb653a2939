#pragma once

#include "bars/Bar.h"
#include "bars/BarLayout.h"

#include <QDate>
#include <QLocale>
#include <QString>
#include <QtGlobal>
#include <functional>
#include <optional>
#include <QStringList>
#include <vector>

class QIODevice;

// A bar history as brokers, data sites, trading terminals, charting sites, futures platforms
// and exchanges export it: one CSV row per bar, under a header row naming its columns or with
// none. Which field is which is the file's layout (bars/BarLayout.h): told by its header or
// its shape, or given by the trader. The usual header names Date, Open, High, Low and Close
// (Volume and other columns optional, names in any case and order; "Adj Close" is not a price
// of the bar and is ignored); BarLayout.h says which other words, shapes and date forms are
// read, and when a file is "unrecognised" (LoadResult::needsLayout) rather than guessed at.
//
// What is accepted:
// - comma, semicolon or tab between fields, decided by the layout;
// - fields quoted as every comma-separated line the program reads (core/CsvFields.h);
// - UTF-8, with or without its byte-order mark, or UTF-16 or UTF-32 with theirs; CR, LF and
//   CR LF all end a row; blank lines anywhere;
// - dates as YYYY-MM-DD or in the locale's short format (with a two- or four-digit year),
//   a two-digit year being one of 1950 … 2049, either followed by a time (T or a blank, then
//   H:MM or H:MM:SS; fractions of a second and a zone, Z or +02:00, are dropped: the date
//   and time are kept as written), or in the layout's own date form (YYYY.MM.DD, YYYYMMDD,
//   MM/DD/YYYY, DD/MM/YYYY, Unix seconds or milliseconds read as UTC);
// - a Time column of its own beside a Date without time (H:MM or H:MM:SS);
// - numbers with a full stop or a comma as the decimal mark, read without the reader's locale
//   (bars/Numbers.h): one mark per column, the one its values say (1,10000 or 1.000,5 a
//   comma, 10.25 or 1,234.50 a full stop, on every desk alike), so that 1.050 beside 1.000,5
//   is 1050 and beside 10.25 is 1.05. A column whose values say nothing (each reads both
//   ways) takes the mark the first column to say one says, as a file writes its numbers one
//   way; only a file whose every number reads both ways takes the locale's mark. A column with
//   values that read only one way and others that read only the other way is no history (the
//   load says where). A layout or the trader may give the
//   mark (LoadOptions::decimalMark): every number is read with it, the other mark and blanks
//   grouping thousands;
// - a volume with K, M or B after it is in thousands, millions or billions (13.27M); a volume
//   left empty or written "-" is none.
// A history whose every bar is at one and the same time of day is a daily one
// (History::withTimes is false, the time dropped): midnight, or the session's time a chart
// wrote on each day's bar (14:30).
// Rows are sorted by date and time (so a file written newest first reads as any other); of
// rows with the same date and time the last one in the file stays: a row repeating the time
// of the row before it replaces that bar as it is read, so that an endless repetition holds
// one bar. How many rows were so replaced is said in LoadResult::note ("45000000 rows,
// 5000000 bars: 40000000 rows repeated a date"). A row with a missing field, an unreadable
// number or date, or a High below its Low is skipped and reported with its line number,
// counted as an editor counts lines.
//
// The reading ends, with nothing loaded and one line that says why, at a line longer than
// kLineLimit bytes (no history writes one; /dev/zero and a stream without line ends are
// stopped there instead of growing the program), at a source that is no text, and where the
// bars do not fit into memory ("NAME needs N MB to hold M bars", M counted ahead from the
// file's size where it has one).
//
// What a load holds: the bars (in blocks while they come, so that they never need their room
// twice over), the first few bad rows and the count of the others, the first rows until they
// have told the layout (kSampleRows of them, kSampleBytes at most), and one line of the source
// at a time. A streamed load (LoadOptions::stream) holds no bars beyond the last one and those
// whose column's mark is still open. A file read in pieces (LoadOptions::pieceBytes) holds, besides
// its bars, the text and bars of the pieces read and not yet joined: twice as many as threads at
// most, their room reused from piece to piece; streamed, it holds only those, whatever the file's
// length.
namespace bars {

struct BadRow {
    qint64 line;
    QString why;
};

// The rows a load skipped: how many, and the first of them with the reason each was skipped.
// However many there are, only the first kKept are held.
class BadRows {
public:
    static constexpr int kKept = 20;

    // A skipped row; rows may come in any order, the first by line are kept.
    void add(qint64 line, QString why);
    // The rows another part of the same load skipped, counted from `lines` lines further up.
    void add(const BadRows& other, qint64 lines);
    qint64 count() const { return count_; }
    bool empty() const { return count_ == 0; }
    const std::vector<BadRow>& first() const { return first_; } // in line order

private:
    qint64 count_ = 0;
    std::vector<BadRow> first_;
};

struct LoadOptions {
    QLocale locale = QLocale();
    // What loadBarFile's messages call the file; empty: its file name.
    QString name;
    // Called now and then, from the thread that loads, with how far the load has come and
    // the size of the source (0 when unknown), also while it waits for a pipe or a FIFO;
    // returning false stops the load, which then loads nothing.
    std::function<bool(qint64 done, qint64 total)> progress;
    // Bytes between two progress calls.
    qint64 progressStep = 256 * 1024;
    // Given: the file is read with this layout (a header row skipped as it says), its shape
    // not looked at.
    std::optional<Layout> layout;
    // Asked, from the thread that loads, for a layout the trader chose for files of a shape
    // that is not recognised (Shape::key); nothing: the load says what it found.
    std::function<std::optional<Layout>(const QString& shapeKey)> rememberedLayout;
    // Given: the dates are read in this form, whatever layout the file is read with.
    std::optional<DateForm> dates;
    // Given: the numbers are read with this decimal mark ('.' or ','), whatever layout the
    // file is read with.
    std::optional<char> decimalMark;
    // Given: each bar is handed here as it is read instead of being kept (History::bars stays
    // empty), in rising time, once the reading of its columns is settled; a row of the same
    // date and time as the one before it replaces it before it is handed on. A source whose
    // rows do not come in rising time ends the load with LoadResult::unordered, for the caller
    // to read it whole instead. The bars are handed on from the loading thread, in file order,
    // also where the file is read in pieces (each piece's bars as it is joined); they carry the
    // time of day the rows wrote, also where the load finds a daily history at one time of day
    // (History::withTimes false) and drops that time from the bars it holds.
    std::function<void(const Bar&)> stream;
    // The body of a large regular file (after the rows that told its layout) is read in pieces
    // of about this many bytes, on the application's thread pool, each into bars of its own
    // that are joined in file order: the same bars, notes, skipped rows and faults as read in
    // one go. 0: the reader's own size. A file of fewer than two pieces, a pipe or a device, a
    // decoded (UTF-16, UTF-32) load, one whose decimal marks the first rows left open, and a
    // machine of one core are read in one go.
    qint64 pieceBytes = 0;
    // Threads reading pieces, the loading thread among them; 0: as many as the thread pool has.
    int pieceThreads = 0;
};

struct LoadResult {
    History history;
    BadRows badRows;
    qint64 duplicates = 0;       // rows replaced by a later row of the same date and time
    qint64 streamed = 0;         // bars handed to LoadOptions::stream
    bool unordered = false;      // streamed: a row came before the one above it in time
    bool cancelled = false;
    int pieces = 0; // the pieces the body was read in on the thread pool (LoadOptions::pieceBytes); 0: in one go
                    // (also said of an unordered streamed load, up to where it stopped)
    QString error; // not empty: nothing was loaded, and this says why
    Layout layout; // read with, its header row Yes or No; with needsLayout, the likeliest one
    // The layout a file was read with where no header named it or its dates are in a form
    // of their own: "read as: date, time, open, …; dates as YYYY.MM.DD". A note, no fault.
    QString note;
    // The rows look like bars but their shape does not tell which is which: `error` says
    // what was found, `sample` holds the first rows, `shapeKey` the shape (BarLayout.h).
    bool needsLayout = false;
    QString shapeKey;
    QStringList sample;
    // Read with the layout the trader chose for its shape (LoadOptions::rememberedLayout).
    bool keptLayout = false;

    bool ok() const { return error.isEmpty() && !cancelled && !unordered; }
};

// A line longer than this ends the reading.
constexpr qint64 kLineLimit = 64 * 1024;

// Reads a history from an open device. `name` is what messages call the source.
LoadResult loadBars(QIODevice& device, const QString& name, const LoadOptions& options = {});
// Opens and reads a file; the symbol falls back on the file's name. Anything a path can name
// is read: a regular file, a pipe or FIFO (waiting for its writer in short steps that ask the
// progress callback, so that a load can always be stopped), a device. A read that fails is
// reported as "cannot read NAME: " and the system's reason.
LoadResult loadBarFile(const QString& path, const LoadOptions& options = {});

// The symbol a file's name gives (its name without the last extension). Data sites name a
// download after the ticker and the years it covers: a name of letters and digits, then a
// dash or an underscore and a year or a date range (digits and dashes, underscores or full
// stops between them, starting with a four-digit year), gives the leading letters and digits
// upper-cased: orcl-1995-2014 → ORCL, spy_2010 → SPY, ibm-20100104-20141231 → IBM,
// aapl_2010-01-04_2014-12-31 → AAPL. Any other name is the symbol as it is: HLX, ACME.daily,
// EURUSD_M1 (M1 is the bars' period, no date: the name is kept whole rather than guessed at),
// and a name of digits only (1995-2014), which names no ticker.
QString symbolFromFileName(const QString& baseName);

// The bad rows as one message: how many were skipped and, line by line, why (at most
// `maxListed` lines, then how many more).
QString badRowReport(const BadRows& rows, int maxListed = BadRows::kKept);
QString badRowReport(const std::vector<BadRow>& rows, int maxListed = BadRows::kKept);

// "1 bar loaded.", "2 bars loaded."
QString barsLoadedText(qint64 bars);

} // namespace bars
