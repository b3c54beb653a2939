// A large file's body read in pieces on the thread pool comes out exactly as read in one go:
// the same bars, notes, skipped rows with their line numbers, repeats across the pieces'
// edges, and the same fault where a file ends the reading; streamed, the same bars handed on
// in the same order, and the swing points followed as they go by those of the history held
// whole. Each file is seeded and read with pieces made small enough that it falls into dozens
// or thousands of them.
#include "bars/BarHistory.h"
#include "bars/StreamedSwings.h"
#include "bars/Swings.h"
#include "bars/Timeframe.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstring>
#include <random>

using namespace bars;

namespace {

// What a seeded file holds besides plain minute bars.
struct FileShape {
    unsigned seed;
    int rows;
    bool comma;            // semicolons between fields and a decimal comma, else commas and a full stop
    const char* lineEnd;   // "\n", "\r\n", or "mixed" (LF, CR LF and CR alone, at random)
    int badEvery;          // a bad row (no Close, an unreadable Open, High below Low) about every so many rows
    int repeatEvery;       // a row repeating the time of the one before it about every so many
    int blankEvery;        // a blank line about every so many
    int swapEvery;         // two rows out of order about every so many
    int integersFirst;     // rows whose prices are whole numbers before the others (marks left open)
    int minutesPerDay;     // bars a day from 09:30; 1: daily bars, each at 09:30
    int replaceAt;         // the row replaced by `row` ("NUL": a row holding a NUL byte); 0: none
    const char* row;
    bool ends;             // `row` ends the reading
    int lateFrom = 0;      // daily bars: from this row on at 16:00
    int symbolFrom = 0;    // a Symbol column, empty before this row; 0: none
};

QByteArray fileOf(const FileShape& s)
{
    std::mt19937 rng(s.seed);
    const auto chance = [&rng](int every) { return every > 0 && int(rng() % unsigned(every)) == 0; };
    const char sep = s.comma ? ';' : ',';
    const auto price = [&](qint64 hundredths, bool whole) {
        QByteArray t = QByteArray::number(hundredths / 100);
        if (!whole) {
            t += s.comma ? ',' : '.';
            t += char('0' + hundredths % 100 / 10);
            t += char('0' + hundredths % 10);
        }
        return t;
    };
    QByteArray text = QByteArray("Date") + sep + "Open" + sep + "High" + sep + "Low" + sep + "Close" + sep + "Volume";
    if (s.symbolFrom > 0)
        text += sep + QByteArray("Symbol");
    const auto end = [&] {
        if (std::strcmp(s.lineEnd, "mixed") != 0)
            return QByteArray(s.lineEnd);
        static const char* const kEnds[] = {"\n", "\r\n", "\r"};
        return QByteArray(kEnds[rng() % 3]);
    };
    text += end();
    qint64 minute = 0;
    qint64 close = 5000;
    QByteArray held; // a row kept back to be written after the next, out of order
    for (int i = 1; i <= s.rows; ++i) {
        if (chance(s.blankEvery))
            text += end();
        if (!chance(s.repeatEvery))
            ++minute;
        const qint64 day = minute / s.minutesPerDay;
        const qint64 m = s.lateFrom > 0 && i >= s.lateFrom ? 960 : 570 + minute % s.minutesPerDay;
        const QDate date = QDate(2001, 1, 1).addDays(day);
        const qint64 open = close;
        close = std::max<qint64>(100, close + qint64(rng() % 41) - 20);
        const qint64 high = std::max(open, close) + qint64(rng() % 7), low = std::min(open, close) - qint64(rng() % 7);
        const bool whole = i <= s.integersFirst;
        QByteArray row = date.toString(Qt::ISODate).toLatin1() + ' ' + QByteArray::number(m / 60).rightJustified(2, '0')
                         + ':' + QByteArray::number(m % 60).rightJustified(2, '0');
        QByteArray fields[] = {price(open, whole), price(high, whole), price(low, whole), price(close, whole),
                               QByteArray::number(qint64(rng() % 10000))};
        if (chance(s.badEvery)) {
            switch (rng() % 3) {
            case 0: fields[3].clear(); break;
            case 1: fields[0] = "n/a"; break;
            default: std::swap(fields[1], fields[2]); break;
            }
        }
        for (const QByteArray& f : fields)
            row += sep + f;
        if (s.symbolFrom > 0)
            row += sep + QByteArray(i >= s.symbolFrom ? "ACME" : "");
        if (i == s.replaceAt)
            row = std::strcmp(s.row, "NUL") == 0 ? QByteArray("2001-03-01 10:00,1\0,1,1,1,1", 27) : QByteArray(s.row);
        if (!held.isEmpty()) {
            text += row + end() + held + end();
            held.clear();
        } else if (chance(s.swapEvery)) {
            held = row;
        } else {
            text += row + end();
        }
    }
    if (!held.isEmpty())
        text += held + end();
    return text;
}

void expectSame(const LoadResult& pieces, const LoadResult& whole)
{
    EXPECT_EQ(pieces.error, whole.error);
    EXPECT_EQ(pieces.cancelled, whole.cancelled);
    EXPECT_EQ(pieces.note, whole.note);
    EXPECT_EQ(pieces.duplicates, whole.duplicates);
    EXPECT_EQ(pieces.history.symbol, whole.history.symbol);
    EXPECT_EQ(pieces.history.withTimes, whole.history.withTimes);
    EXPECT_EQ(pieces.badRows.count(), whole.badRows.count());
    ASSERT_EQ(pieces.badRows.first().size(), whole.badRows.first().size());
    for (std::size_t i = 0; i < whole.badRows.first().size(); ++i) {
        EXPECT_EQ(pieces.badRows.first()[i].line, whole.badRows.first()[i].line) << i;
        EXPECT_EQ(pieces.badRows.first()[i].why, whole.badRows.first()[i].why) << i;
    }
    ASSERT_EQ(pieces.history.bars.size(), whole.history.bars.size());
    for (std::size_t i = 0; i < whole.history.bars.size(); ++i) {
        const Bar& a = pieces.history.bars[i];
        const Bar& b = whole.history.bars[i];
        ASSERT_TRUE(a.time == b.time && a.open == b.open && a.high == b.high && a.low == b.low && a.close == b.close
                    && a.volume == b.volume)
            << "bar " << i;
    }
}

const QByteArray kLong = "2001-03-01 10:00,1.00,1.00,1.00,1.00," + QByteArray(kLineLimit + 5, '7');

const FileShape kFiles[] = {
    // seed rows comma end bad repeat blank swap integers minutes replaceAt row ends
    {1, 6000, false, "\n", 0, 0, 0, 0, 0, 390, 0, "", false},
    {2, 6000, true, "\r\n", 9, 5, 31, 0, 0, 390, 0, "", false},
    {3, 6000, false, "mixed", 7, 3, 13, 0, 0, 390, 0, "", false},
    {4, 6000, false, "\n", 11, 4, 0, 17, 0, 390, 0, "", false}, // out of order: sorted, repeats apart dropped
    {5, 6000, true, "\n", 2, 2, 0, 0, 0, 390, 0, "", false},    // thousands of bad rows, only the first kept
    {6, 6000, false, "\n", 9, 5, 0, 0, 60, 390, 0, "", false},  // marks open after the first rows: read in one go
    {7, 6000, false, "\r", 9, 5, 0, 0, 0, 390, 0, "", false},   // CR alone ends every line
    {8, 6000, false, "\n", 9, 5, 7, 0, 0, 390, 5000, kLong.constData(), true},
    {9, 6000, false, "\n", 9, 5, 7, 0, 0, 390, 5000, "NUL", true},
    {10, 6000, false, "\n", 9, 5, 7, 0, 0, 390, 4000, "2001-03-01 10:00,\"1,5\",2.00,1.00,1.00,1", true},
    {11, 6000, true, "\r\n", 9, 5, 7, 0, 0, 390, 4500, kLong.constData(), true},
    // Daily bars at one time of day: a daily history, but for one bar late in the file at another.
    {12, 6000, false, "\n", 9, 5, 0, 0, 0, 1, 0, "", false},
    {13, 6000, false, "\n", 9, 5, 0, 0, 0, 1, 5900, "2001-01-01 16:00,1.00,2.00,1.00,1.00,1", false},
    {15, 6000, false, "\n", 9, 5, 0, 0, 0, 1, 0, "", false, 3000},
    // A Symbol column left empty in the first rows.
    {16, 6000, false, "\n", 9, 5, 0, 0, 0, 390, 0, "", false, 0, 2000},
};

struct Split {
    qint64 pieceBytes;
    int threads;
};
const Split kSplits[] = {{1, 3}, {97, 2}, {600, 3}, {4096, 8}, {20000, 5}}; // 1: a piece a line

} // namespace

// Each file read in one go and in pieces of several sizes on several threads: the same load.
TEST(BarHistoryPieces, PiecesReadAsTheWholeFileReads)
{
    QTemporaryDir dir;
    for (const FileShape& shape : kFiles) {
        SCOPED_TRACE(shape.seed);
        const QString path = dir.filePath(QStringLiteral("p%1.csv").arg(shape.seed));
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(fileOf(shape));
        }
        LoadOptions one;
        one.locale = QLocale::c();
        one.pieceBytes = qint64(1) << 40;
        const LoadResult whole = loadBarFile(path, one);
        EXPECT_EQ(whole.pieces, 0);
        for (const Split& split : kSplits) {
            SCOPED_TRACE(split.pieceBytes);
            LoadOptions options = one;
            options.pieceBytes = split.pieceBytes;
            options.pieceThreads = split.threads;
            const LoadResult pieces = loadBarFile(path, options);
            // Marks left open by the leading rows, and lines ended by CR alone, are read in one go.
            if (shape.integersFirst > 0 || std::strcmp(shape.lineEnd, "\r") == 0)
                EXPECT_EQ(pieces.pieces, 0);
            else if (split.pieceBytes < 1000)
                EXPECT_GT(pieces.pieces, 100);
            else
                EXPECT_GT(pieces.pieces, 1);
            expectSame(pieces, whole);
        }
        // The faults these files were written with end the reading, as they would in one go;
        // the others hold what they were written to hold.
        if (shape.ends) {
            EXPECT_FALSE(whole.error.isEmpty());
            continue;
        }
        EXPECT_TRUE(whole.ok()) << qPrintable(whole.error);
        EXPECT_EQ(whole.history.withTimes, shape.minutesPerDay > 1 || shape.replaceAt > 0 || shape.lateFrom > 0);
        EXPECT_EQ(whole.history.symbol, shape.symbolFrom > 0 ? QStringLiteral("ACME") : QStringLiteral("p%1").arg(shape.seed));
        if (shape.repeatEvery > 0) {
            EXPECT_GT(whole.duplicates, 0);
        }
        if (shape.badEvery > 0) {
            EXPECT_GT(whole.badRows.count(), BadRows::kKept);
        }
    }
}

// A file of one bar a line, each repeating the time of the one before it: every piece's first
// bar replaces the last bar of the piece before, however small the pieces.
TEST(BarHistoryPieces, ARepeatAcrossPiecesReplacesTheBarBefore)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("same.csv"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Date,Open,High,Low,Close\n");
        for (int i = 0; i < 5000; ++i)
            f.write(QByteArray("2020-05-01 10:00,") + QByteArray::number(i) + ".5," + QByteArray::number(i + 1) + ".5,"
                    + QByteArray::number(i) + ".5," + QByteArray::number(i) + ".5\n");
    }
    LoadOptions options;
    options.locale = QLocale::c();
    options.pieceBytes = 64;
    options.pieceThreads = 4;
    const LoadResult r = loadBarFile(path, options);
    ASSERT_TRUE(r.ok()) << qPrintable(r.error);
    EXPECT_GT(r.pieces, 1000);
    ASSERT_EQ(r.history.bars.size(), 1u);
    EXPECT_EQ(r.history.bars[0].open, 4999.5);
    EXPECT_EQ(r.duplicates, 4999);
    EXPECT_EQ(r.note, QStringLiteral("5000 rows, 1 bar: 4999 rows repeated a date and time"));
}

// Cancel while the pieces are read: nothing is loaded, and the load returns at once.
TEST(BarHistoryPieces, CancelWhileReadingPiecesLoadsNothing)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("cancel.csv"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(fileOf({14, 20000, false, "\n", 0, 0, 0, 0, 0, 390, 0, "", false}));
    }
    LoadOptions options;
    options.locale = QLocale::c();
    options.pieceBytes = 4096;
    options.pieceThreads = 4;
    options.progressStep = 4096;
    int calls = 0;
    options.progress = [&calls](qint64, qint64) { return ++calls < 5; };
    const LoadResult r = loadBarFile(path, options);
    EXPECT_TRUE(r.cancelled);
    EXPECT_TRUE(r.history.bars.empty());
    EXPECT_EQ(calls, 5);
}

namespace {

// A streamed load and the bars it handed on.
struct Streamed {
    LoadResult result;
    std::vector<Bar> bars;
};

Streamed streamed(const QString& path, LoadOptions options)
{
    Streamed s;
    options.stream = [&s](const Bar& b) { s.bars.push_back(b); };
    s.result = loadBarFile(path, options);
    return s;
}

bool sameBar(const Bar& a, const Bar& b)
{
    return a.time == b.time && a.open == b.open && a.high == b.high && a.low == b.low && a.close == b.close
           && a.volume == b.volume;
}

QString writeFile(const QTemporaryDir& dir, const FileShape& shape)
{
    const QString path = dir.filePath(QStringLiteral("p%1.csv").arg(shape.seed));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(fileOf(shape));
    return path;
}

} // namespace

// Streamed, each file read in pieces hands on the bars it hands on read in one go, in the same
// order, with the same notes, skipped rows and faults; a file out of time order is said to be so
// either way. Where the stream reads the whole file, its bars are the bars the load holds whole
// (those of a daily history at one time of day with the time the rows wrote, which the whole
// load drops).
TEST(BarHistoryPieces, StreamedPiecesHandOnWhatReadingInOneGoHandsOn)
{
    QTemporaryDir dir;
    for (const FileShape& shape : kFiles) {
        SCOPED_TRACE(shape.seed);
        const QString path = writeFile(dir, shape);
        LoadOptions one;
        one.locale = QLocale::c();
        one.pieceBytes = qint64(1) << 40;
        const LoadResult whole = loadBarFile(path, one);
        const Streamed inOneGo = streamed(path, one);
        EXPECT_EQ(inOneGo.result.pieces, 0);
        if (inOneGo.result.ok()) {
            ASSERT_EQ(inOneGo.bars.size(), whole.history.bars.size());
            EXPECT_EQ(inOneGo.result.streamed, qint64(whole.history.bars.size()));
            EXPECT_EQ(inOneGo.result.note, whole.note);
            EXPECT_EQ(inOneGo.result.duplicates, whole.duplicates);
            EXPECT_EQ(inOneGo.result.badRows.count(), whole.badRows.count());
            EXPECT_EQ(inOneGo.result.history.withTimes, whole.history.withTimes);
            for (std::size_t i = 0; i < whole.history.bars.size(); ++i) {
                Bar b = inOneGo.bars[i];
                if (!whole.history.withTimes)
                    b.time -= b.time % 86400;
                ASSERT_TRUE(sameBar(b, whole.history.bars[i])) << "bar " << i;
            }
        } else if (inOneGo.result.unordered) {
            // Rows swapped, or a row dated before the one above it.
            EXPECT_TRUE(shape.swapEvery > 0 || shape.replaceAt > 0);
            EXPECT_TRUE(whole.ok() || !whole.error.isEmpty());
        } else {
            EXPECT_EQ(inOneGo.result.error, whole.error);
        }
        for (const Split& split : kSplits) {
            SCOPED_TRACE(split.pieceBytes);
            LoadOptions options = one;
            options.pieceBytes = split.pieceBytes;
            options.pieceThreads = split.threads;
            const Streamed pieces = streamed(path, options);
            // Rows swapped among the first ones stop the stream before the body is cut.
            if (shape.integersFirst > 0 || std::strcmp(shape.lineEnd, "\r") == 0 || shape.swapEvery > 0)
                EXPECT_EQ(pieces.result.pieces, 0);
            else
                EXPECT_GT(pieces.result.pieces, 1);
            EXPECT_EQ(pieces.result.unordered, inOneGo.result.unordered);
            EXPECT_EQ(pieces.result.streamed, inOneGo.result.streamed);
            EXPECT_EQ(pieces.result.history.bars.size(), 0u);
            expectSame(pieces.result, inOneGo.result);
            if (inOneGo.result.unordered)
                continue; // what was handed on before the stop is the caller's to throw away
            ASSERT_EQ(pieces.bars.size(), inOneGo.bars.size());
            for (std::size_t i = 0; i < inOneGo.bars.size(); ++i)
                ASSERT_TRUE(sameBar(pieces.bars[i], inOneGo.bars[i])) << "bar " << i;
        }
    }
}

// The swing points followed bar by bar as a streamed load in pieces hands the bars on are those
// of the history held whole: in its own timeframe and in coarser ones (resampled bar by bar),
// by percent and by ATR, with the quoting of its last bars; a timeframe the file does not offer
// is said with the file's own, and a file whose first bars told its timeframe wrong is sent to
// be read whole.
TEST(BarHistoryPieces, SwingsFollowedInPiecesAreTheWholeHistorysSwings)
{
    using swings::StreamedSwings;
    using swings::Threshold;
    const FileShape files[] = {
        {21, 12000, false, "\n", 9, 5, 13, 0, 0, 390, 0, "", false},   // minutes, repeats across pieces, bad rows
        {22, 12000, true, "\r\n", 11, 7, 0, 0, 0, 60, 0, "", false},   // an hour of minutes a day, decimal commas
        {23, 3000, false, "\n", 9, 0, 0, 0, 0, 1, 0, "", false},        // daily bars at 09:30: a daily history
        {24, 11000, false, "\n", 0, 0, 0, 0, 0, 1, 0, "", false, 10500}, // daily, from row 10500 on at 16:00
    };
    const std::optional<Timeframe> timeframes[] = {std::nullopt, Timeframe::minutes(1), Timeframe::minutes(60),
                                                   Timeframe::day(), Timeframe::week()};
    const Threshold thresholds[] = {Threshold::percent(0.01), Threshold::percent(0.05), Threshold::atr(3)};
    QTemporaryDir dir;
    for (const FileShape& shape : files) {
        SCOPED_TRACE(shape.seed);
        const QString path = writeFile(dir, shape);
        LoadOptions options;
        options.locale = QLocale::c();
        options.pieceBytes = 4096;
        options.pieceThreads = 4;
        const LoadResult whole = loadBarFile(path, options);
        ASSERT_TRUE(whole.ok()) << qPrintable(whole.error);
        const Timeframe own = ownTimeframe(whole.history);
        for (const std::optional<Timeframe>& wanted : timeframes) {
            for (const Threshold& threshold : thresholds) {
                SCOPED_TRACE(qPrintable((wanted ? wanted->name() : QStringLiteral("own")) + QLatin1Char(' ')
                                        + swings::thresholdText(threshold)));
                StreamedSwings following(threshold, wanted);
                LoadOptions streaming = options;
                streaming.stream = [&following](const Bar& b) { following.add(b); };
                const LoadResult loaded = loadBarFile(path, streaming);
                ASSERT_TRUE(loaded.ok()) << qPrintable(loaded.error);
                EXPECT_GT(loaded.pieces, 10);
                const StreamedSwings::End end = following.finish(loaded.history.withTimes);
                if (shape.lateFrom > 0 && wanted) {
                    // The first 10000 bars all at 09:30 said "daily"; the load found times.
                    EXPECT_EQ(end, StreamedSwings::End::ReadWhole);
                    continue;
                }
                if (wanted && !offers(own, *wanted)) {
                    EXPECT_EQ(end, StreamedSwings::End::NotOffered);
                    EXPECT_EQ(following.own(), own);
                    continue;
                }
                ASSERT_EQ(end, StreamedSwings::End::Points);
                const History h = wanted ? resample(whole.history, *wanted) : whole.history;
                const std::vector<swings::Point> expected = swings::findSwings(h.bars, threshold);
                EXPECT_EQ(following.withTimes(), h.withTimes);
                EXPECT_EQ(following.decimals(), historyDecimals(whole.history.bars));
                const std::vector<swings::Point>& points = following.points();
                ASSERT_EQ(points.size(), expected.size());
                EXPECT_GT(points.size(), 2u);
                for (std::size_t i = 0; i < expected.size(); ++i) {
                    SCOPED_TRACE(i);
                    EXPECT_EQ(points[i].bar, expected[i].bar);
                    EXPECT_EQ(points[i].kind, expected[i].kind);
                    EXPECT_EQ(points[i].price, expected[i].price);
                    EXPECT_EQ(points[i].confirmed, expected[i].confirmed);
                    // Without times a point is dated by its day, the time the rows wrote dropped.
                    if (h.withTimes)
                        EXPECT_EQ(points[i].time, expected[i].time);
                    else
                        EXPECT_EQ(points[i].date(), expected[i].date());
                }
            }
        }
    }
}
