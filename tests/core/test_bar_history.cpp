// Bar histories as files arrive from brokers: each header form, separator, quoting, BOM, CRLF,
// locale numbers and dates, unsorted and duplicate dates, each kind of bad row with its line
// number, and sources that hold no history at all.
#include "bars/BarHistory.h"

#include <QBuffer>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QStringEncoder>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <random>
#include <thread>

using namespace bars;

namespace {

// The time of day has no field here, so bars of one date are told apart by their prices.
struct Expected {
    const char* date; // YYYY-MM-DD
    double open, high, low, close;
};

// `badLines` counts the lines of the file from 1, header and blank lines included, and is compared
// in order; `duplicates` is the number of rows that gave way to a later one of the same time.
struct Case {
    const char* name;
    QByteArray text;
    QLocale::Language language;
    QLocale::Territory territory;
    std::vector<Expected> bars;
    std::vector<qint64> badLines;
    qint64 duplicates;
};

// The text in another encoding, with its byte-order mark.
QByteArray encoded(const QByteArray& utf8, QStringConverter::Encoding encoding)
{
    QStringEncoder encode(encoding, QStringConverter::Flag::WriteBom);
    return encode(QString::fromUtf8(utf8));
}

const auto C = QLocale::C;
const auto AnyT = QLocale::AnyTerritory;

const Case kCases[] = {
    {"plain comma header", "Date,Open,High,Low,Close,Volume\n2024-01-02,10,12,9,11,1000\n2024-01-03,11,13,10,12,900\n",
     C, AnyT, {{"2024-01-02", 10, 12, 9, 11}, {"2024-01-03", 11, 13, 10, 12}}, {}, 0},
    {"names in any case and order, Adj Close and others ignored, no volume",
     "close,ADJ CLOSE,low,Extra,high,open,DATE\n11,99,9,x,12,10,2024-01-02\n",
     C, AnyT, {{"2024-01-02", 10, 12, 9, 11}}, {}, 0},
    {"semicolon", "Date;Open;High;Low;Close\n2024-01-02;10;12;9;11\n", C, AnyT, {{"2024-01-02", 10, 12, 9, 11}}, {}, 0},
    {"tab", "Date\tOpen\tHigh\tLow\tClose\n2024-01-02\t10\t12\t9\t11\n", C, AnyT, {{"2024-01-02", 10, 12, 9, 11}}, {}, 0},
    {"quoted fields with separators and doubled quotes inside",
     "\"Date\",\"Open\",\"High\",\"Low\",\"Close\",\"Note\"\n\"2024-01-02\",\"10.5\",\"12\",\"9\",\"11\",\"a, \"\"b\"\"\"\n",
     C, AnyT, {{"2024-01-02", 10.5, 12, 9, 11}}, {}, 0},
    {"byte-order mark and CR LF", "\xEF\xBB\xBF" "Date,Open,High,Low,Close\r\n2024-01-02,10,12,9,11\r\n\r\n",
     C, AnyT, {{"2024-01-02", 10, 12, 9, 11}}, {}, 0},
    {"times after the date", "Date,Open,High,Low,Close\n2024-01-02 09:30,10,12,9,11\n2024-01-02T09:35:00Z,11,12,10,11\n",
     C, AnyT, {{"2024-01-02", 10, 12, 9, 11}, {"2024-01-02", 11, 12, 10, 11}}, {}, 0},
    {"a Time column of its own", "Date,Time,Open,High,Low,Close\n2024-01-02,10:05,2,2,2,2\n2024-01-02,09:30,1,1,1,1\n"
     "2024-01-02,9h,1,1,1,1\n",
     C, AnyT, {{"2024-01-02", 1, 1, 1, 1}, {"2024-01-02", 2, 2, 2, 2}}, {4}, 0},
    {"fractions of a second dropped, up to nine digits; a longer fraction is no time",
     "Date,Time,Open,High,Low,Close\n2024-01-02,09:30:15.123456789,1,1,1,1\n"
     "2024-01-02,09:31:15.2599999999999999999999,2,2,2,2\n2024-01-03,09:30:15,2,2,2,2\n",
     C, AnyT, {{"2024-01-02", 1, 1, 1, 1}, {"2024-01-03", 2, 2, 2, 2}}, {3}, 0},
    {"German numbers and dates, semicolons",
     "Datum;Date;Open;High;Low;Close\nx;02.01.2024;10,5;12,25;9;11\nx;03.01.24;1.234,5;1.300,0;1.200,0;1.250,0\n",
     QLocale::German, QLocale::Germany,
     {{"2024-01-02", 10.5, 12.25, 9, 11}, {"2024-01-03", 1234.5, 1300, 1200, 1250}}, {}, 0},
    {"US short dates, full stops", "Date,Open,High,Low,Close\n1/3/2024,10.5,12,9,11\n1/2/2024,1,2,1,2\n",
     QLocale::English, QLocale::UnitedStates, {{"2024-01-02", 1, 2, 1, 2}, {"2024-01-03", 10.5, 12, 9, 11}}, {}, 0},
    {"unsorted, duplicates keep the last",
     "Date,Open,High,Low,Close\n2024-01-05,5,6,4,5\n2024-01-02,1,2,1,2\n2024-01-05,7,8,6,7\n2024-01-03,3,4,2,3\n",
     C, AnyT, {{"2024-01-02", 1, 2, 1, 2}, {"2024-01-03", 3, 4, 2, 3}, {"2024-01-05", 7, 8, 6, 7}}, {}, 1},
    {"each kind of bad row, by its line",
     "\nDate,Open,High,Low,Close\n2024-01-02,10,12,9,11\n2024-01-03,10,12,9\n2024-01-04,10,8,9,9\n"
     "2024-01-05,10,abc,9,9\n2024-13-40,10,12,9,11\nyesterday,10,12,9,11\n2024-01-09,\"10,12,9,11\n"
     "2024-01-10,,12,9,11\n2024-01-11,10,12,9,inf\n2024-01-12,10,12,9,11\n",
     C, AnyT, {{"2024-01-02", 10, 12, 9, 11}, {"2024-01-12", 10, 12, 9, 11}}, {4, 5, 6, 7, 8, 9, 10, 11}, 0},
    {"a lone CR ends a row as LF and CR LF do, and lines are counted so",
     "Date,Open,High,Low,Close\r2024-01-02,1,2,1,2\r\n2024-01-03,3,4,3,4\n2024-01-04,5,6,5\r2024-01-05,7,8,7,8",
     C, AnyT, {{"2024-01-02", 1, 2, 1, 2}, {"2024-01-03", 3, 4, 3, 4}, {"2024-01-05", 7, 8, 7, 8}}, {4}, 0},
    {"quoted fields: blanks before a quote, text after it, a separator and a quote inside",
     "Date,Open,High,Low,Close,Note\n  \"2024-01-02\" ,\"1\"x,2,1,2,\"a,\"\"b\"\n",
     C, AnyT, {{"2024-01-02", 1, 2, 1, 2}}, {}, 0},
    {"German: 1.000,5 beside 1.050 in one column reads both as the locale writes numbers",
     "Date;Open;High;Low;Close\n02.01.2024;1.000,5;1.050;999,5;1.050\n03.01.2024;1.050;1.100,25;1.000;1.100,0\n",
     QLocale::German, QLocale::Germany,
     {{"2024-01-02", 1000.5, 1050, 999.5, 1050}, {"2024-01-03", 1050, 1100.25, 1000, 1100}}, {}, 0},
    {"German: 1.050 beside 10.25 reads with the full stop, the whole column alike",
     "Date;Open;High;Low;Close\n02.01.2024;1.050;10.25;1;1.050\n03.01.2024;1;2;1;2\n",
     QLocale::German, QLocale::Germany, {{"2024-01-02", 1.05, 10.25, 1, 1.05}, {"2024-01-03", 1, 2, 1, 2}}, {}, 0},
    {"German: a High that reads two ways is checked against its Low once its column is settled",
     "Date;Open;High;Low;Close\n02.01.2024;1;1.050;1;1\n03.01.2024;1;1.000;1.000,5;1\n04.01.2024;1;2,5;1;2\n",
     QLocale::German, QLocale::Germany, {{"2024-01-02", 1, 1050, 1, 1}, {"2024-01-04", 1, 2.5, 1, 2}}, {3}, 0},
    {"written newest first, with a repeated date: turned round, the later row of the file stays",
     "Date,Open,High,Low,Close\n2024-01-04,4,4,4,4\n2024-01-03,3,3,3,3\n2024-01-03,5,5,5,5\n2024-01-02,2,2,2,2\n",
     C, AnyT, {{"2024-01-02", 2, 2, 2, 2}, {"2024-01-03", 5, 5, 5, 5}, {"2024-01-04", 4, 4, 4, 4}}, {}, 1},
    {"UTF-16 little-endian with its byte-order mark",
     encoded("Date,Open,High,Low,Close\r\n2024-01-02,10,12,9,11\r\n2024-01-03,x,1,1,1\r\n", QStringConverter::Utf16LE),
     C, AnyT, {{"2024-01-02", 10, 12, 9, 11}}, {3}, 0},
    {"UTF-16 big-endian with its byte-order mark",
     encoded("Date;Open;High;Low;Close\n2024-01-02;10;12;9;11\n", QStringConverter::Utf16BE),
     C, AnyT, {{"2024-01-02", 10, 12, 9, 11}}, {}, 0},
    {"UTF-32 with its byte-order mark",
     encoded("Date,Open,High,Low,Close\n2024-01-02,10,12,9,11\n", QStringConverter::Utf32LE),
     C, AnyT, {{"2024-01-02", 10, 12, 9, 11}}, {}, 0},
};

// Drops the time of day, so that bars within a day compare by date.
QByteArray iso(const Bar& b) { return b.date().toString(Qt::ISODate).toLatin1(); }

// Loads a text from memory. The name prices.csv is what the expected messages start with. The data
// is set before opening, since a QBuffer does not take new data while it is open.
LoadResult load(const QByteArray& text, const QLocale& locale)
{
    QBuffer buffer;
    buffer.setData(text);
    buffer.open(QIODevice::ReadOnly);
    LoadOptions options;
    options.locale = locale;
    return loadBars(buffer, QStringLiteral("prices.csv"), options);
}

} // namespace

TEST(BarHistory, FilesAndWhatLoads)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const LoadResult r = load(c.text, QLocale(c.language, c.territory));
        ASSERT_TRUE(r.ok()) << r.error.toStdString();
        // Ends the test before the loop below could index past the bars that loaded.
        ASSERT_EQ(r.history.bars.size(), c.bars.size());
        for (std::size_t i = 0; i < c.bars.size(); ++i) {
            const Bar& b = r.history.bars[i];
            EXPECT_EQ(iso(b), QByteArray(c.bars[i].date));
            EXPECT_DOUBLE_EQ(b.open, c.bars[i].open);
            EXPECT_DOUBLE_EQ(b.high, c.bars[i].high);
            EXPECT_DOUBLE_EQ(b.low, c.bars[i].low);
            EXPECT_DOUBLE_EQ(b.close, c.bars[i].close);
        }
        std::vector<qint64> lines;
        // first() holds at most the first twenty bad rows, which is enough for each text of the
        // table.
        for (const BadRow& bad : r.badRows.first())
            lines.push_back(bad.line);
        EXPECT_EQ(lines, c.badLines);
        EXPECT_EQ(r.duplicates, c.duplicates);
    }
}

TEST(BarHistory, TimesOfDayOrderBarsOfOneDate)
{
    const LoadResult r = load("Date,Open,High,Low,Close\n2024-01-02 10:00,2,2,2,2\n2024-01-02 09:30:15,1,1,1,1\n",
                              QLocale::c());
    // The rows are written later first and must come back in time order: 09:30:15 is second 34215
    // of the day.
    ASSERT_EQ(r.history.bars.size(), 2u);
    EXPECT_TRUE(r.history.withTimes);
    EXPECT_EQ(r.history.bars[0].secondsOfDay(), 9 * 3600 + 30 * 60 + 15);
    EXPECT_EQ(r.history.bars[1].close, 2);
}

TEST(BarHistory, BadRowReportNamesEachLineAndWhy)
{
    const LoadResult r = load("Date,Open,High,Low,Close\n2024-01-02,10,8,9,9\n2024-01-03,1,2,1,2\n2024-01-04,x,2,1,2\n",
                              QLocale::c());
    EXPECT_EQ(badRowReport(r.badRows),
              QStringLiteral("2 rows were skipped:\nline 2: High below Low\nline 4: unreadable Open \"x\""));
    std::vector<BadRow> many;
    for (int i = 0; i < 25; ++i)
        many.push_back({i + 2, QStringLiteral("no Close")});
    const QString report = badRowReport(many);
    EXPECT_TRUE(report.startsWith(QStringLiteral("25 rows were skipped:\nline 2: no Close")));
    EXPECT_TRUE(report.endsWith(QStringLiteral("line 21: no Close\nand 5 more")));
}

TEST(BarHistory, SourcesWithoutAHistoryLoadNothingAndSayWhy)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Returns the path of the file written. The QFile closes as the lambda returns, which flushes
    // it, so the loader finds the whole content.
    auto write = [&](const char* name, const QByteArray& bytes) {
        QFile f(dir.filePath(QLatin1String(name)));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    };
    // The length is given because the bytes include NULs, at the first of which a QByteArray made
    // from the literal alone would end.
    QByteArray binary("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
    const struct {
        QString path;
        const char* error;
    } cases[] = {
        {write("empty.csv", ""), "empty.csv is empty"},
        {write("blank.csv", "\n\r\n  \n"), "blank.csv is empty"},
        {write("image.csv", binary), "image.csv is not a text file"},
        {write("words.csv", "Date,Note\n2024-01-02,up\n"), "words.csv holds no bars: none of its first rows holds the four numbers of a bar"},
        {write("headeronly.csv", "Date,Open,High,Low,Close\n"), "headeronly.csv holds a header but no bars"},
        {write("allbad.csv", "Date,Open,High,Low,Close\n2024-01-02,1,1,2,1\n"),
         "allbad.csv: no row could be read.\n1 row was skipped:\nline 2: High below Low"},
        {dir.path(), "is a folder, not a file"},
        {dir.filePath(QStringLiteral("missing.csv")), "cannot read missing.csv: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const LoadResult r = loadBarFile(c.path);
        EXPECT_FALSE(r.ok());
        EXPECT_TRUE(r.history.bars.empty());
        EXPECT_TRUE(r.error.contains(QLatin1String(c.error))) << r.error.toStdString();
    }
}

TEST(BarHistory, SymbolFromItsColumnElseTheFileName)
{
    QTemporaryDir dir;
    // Only the last suffix is cut from this name, so the symbol keeps its ".daily".
    QFile f(dir.filePath(QStringLiteral("ACME.daily.csv")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("Date,Open,High,Low,Close\n2024-01-02,1,2,1,2\n");
    // The QFile is still in scope when its path is loaded, so it is closed by hand to get the
    // bytes out of its buffer.
    f.close();
    EXPECT_EQ(loadBarFile(f.fileName()).history.symbol, QStringLiteral("ACME.daily"));
    QFile dated(dir.filePath(QStringLiteral("orcl-1995-2014.csv")));
    ASSERT_TRUE(dated.open(QIODevice::WriteOnly));
    dated.write("Date,Open,High,Low,Close\n2024-01-02,1,2,1,2\n");
    dated.close();
    EXPECT_EQ(loadBarFile(dated.fileName()).history.symbol, QStringLiteral("ORCL"));
    // The Ticker column wins over the name prices.csv.
    EXPECT_EQ(load("Ticker,Date,Open,High,Low,Close\nXYZ,2024-01-02,1,2,1,2\n", QLocale::c()).history.symbol,
              QStringLiteral("XYZ"));
}

TEST(BarHistory, SymbolFromAFileNamedAfterTickerAndYears)
{
    // Years or dates after the ticker are cut and the ticker is put in capitals; a name of another
    // shape stays as written, case included. So orcl-95 (two digits), orcl-1995x (text after the
    // year), 1995-2014 (no ticker) and my.orcl-1995 (a dot in the ticker) come back unchanged,
    // while a separator left at the end does no harm.
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"orcl-1995-2014", "ORCL"},
        {"spy_2010", "SPY"},
        {"ibm-20100104-20141231", "IBM"},
        {"aapl_2010-01-04_2014-12-31", "AAPL"},
        {"Dax40-2020.01.02", "DAX40"},
        {"HLX", "HLX"},
        {"ACME.daily", "ACME.daily"},
        {"EURUSD_M1", "EURUSD_M1"},
        {"1995-2014", "1995-2014"},
        {"2020_2021", "2020_2021"},
        {"orcl-1995x", "orcl-1995x"},
        {"orcl-95", "orcl-95"},
        {"orcl-1995-2014-", "ORCL"},
        {"my.orcl-1995", "my.orcl-1995"},
        {"-1995", "-1995"},
    };
    for (const auto& [name, symbol] : cases)
        EXPECT_EQ(symbolFromFileName(QString::fromLatin1(name)), QString::fromLatin1(symbol)) << name;
}

TEST(BarHistory, ProgressIsReportedAndCancelLoadsNothing)
{
    QByteArray text = "Date,Open,High,Low,Close\n";
    QDate d(2000, 1, 1);
    for (int i = 0; i < 2000; ++i, d = d.addDays(1))
        text += d.toString(Qt::ISODate).toLatin1() + ",10,11,9,10\n";
    QBuffer buffer(&text);
    buffer.open(QIODevice::ReadOnly);
    LoadOptions options;
    // The rows are 22 bytes long, so 2000 of them and the header make 44025 bytes, room for about
    // ten reports at this step; stopping at the third comes well before the end.
    options.progressStep = 4096;
    std::vector<qint64> seen;
    options.progress = [&](qint64 done, qint64 total) {
        EXPECT_EQ(total, text.size());
        seen.push_back(done);
        // The size is taken after the push, so the third call returns false, and the count checked
        // below shows that no fourth call follows.
        return seen.size() < 3;
    };
    const LoadResult r = loadBars(buffer, QStringLiteral("big.csv"), options);
    EXPECT_TRUE(r.cancelled);
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(r.history.bars.empty());
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_LT(seen[0], seen[1]);
    EXPECT_LT(seen[2], text.size());
}

// No history writes a line of 64 KiB: such a line ends the reading in one line that names it,
// whether it ends or not, so that a stream without line ends can neither grow nor hold the
// program.
TEST(BarHistory, AnOverlongLineEndsTheReading)
{
    const QByteArray head = "Date,Open,High,Low,Close\n2024-01-02,1,2,1,2\n";
    // One line that does end, past the limit and with a good row after it, and one without a line
    // end at three times the limit.
    for (const QByteArray& rest : {"2024-01-03,1,2,1,2," + QByteArray(kLineLimit + 10, 'x') + "\n2024-01-04,1,2,1,2\n",
                                   QByteArray(3 * kLineLimit, 'x')}) {
        const LoadResult r = load(head + rest, QLocale::c());
        EXPECT_FALSE(r.ok());
        EXPECT_TRUE(r.history.bars.empty());
        EXPECT_EQ(r.error, QStringLiteral("prices.csv: line 3 is longer than 65536 bytes; no history writes such lines"));
    }
}

TEST(BarHistory, AColumnWrittenBothWaysIsNoHistoryAndTheMessageSaysWhere)
{
    // The semicolon separates the fields, which leaves the comma free as a decimal mark. 10.25 has
    // two digits after the stop, so it cannot be grouped thousands, and neither can 10,5: no
    // single mark reads both.
    const LoadResult r = load("Date;Open;High;Low;Close\n02.01.2024;1;2;1;2\n03.01.2024;1;10.25;1;2\n"
                              "04.01.2024;1;10,5;1;2\n",
                              QLocale(QLocale::German, QLocale::Germany));
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(r.history.bars.empty());
    EXPECT_EQ(r.error, QStringLiteral("prices.csv: the High column writes its numbers two ways: \"10.25\" on line 3 "
                                      "reads only with a full stop as the decimal mark, \"10,5\" on line 4 only with "
                                      "a comma"));
    // A column that took the mark of the others, and then writes the other one.
    const LoadResult adopted = load("Date;Open;High;Low;Close\n2024-01-02;1.050;10,5;1;2\n2024-01-03;1.5;11;1;2\n",
                                    QLocale::c());
    // 1.050 reads both ways, and the High's 10,5 gives the Open column the comma as its mark; 1.5
    // on the next row cannot be a grouped thousand, so it contradicts the mark already taken.
    EXPECT_FALSE(adopted.ok());
    EXPECT_EQ(adopted.error, QStringLiteral("prices.csv: the Open column writes \"1.5\" on line 3 with a full stop as "
                                            "the decimal mark, where the file's other numbers use a comma"));
}

// However many rows are bad, the load holds the first twenty and counts the others.
TEST(BarHistory, BadRowsAreCountedAndOnlyTheFirstKept)
{
    QByteArray text = "Date,Open,High,Low,Close\n";
    for (int i = 0; i < 100000; ++i)
        text += "x,1,2,0,1\n";
    // One good row is enough for the load to succeed, however many were skipped.
    text += "2024-01-02,1,2,1,2\n";
    const LoadResult r = load(text, QLocale::c());
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.history.bars.size(), 1u);
    EXPECT_EQ(r.badRows.count(), 100000);
    ASSERT_EQ(r.badRows.first().size(), std::size_t(BadRows::kKept));
    EXPECT_EQ(r.badRows.first().front().line, 2);
    EXPECT_EQ(r.badRows.first().back().line, 21);
    const QString report = badRowReport(r.badRows);
    EXPECT_TRUE(report.startsWith(QStringLiteral("100000 rows were skipped:\nline 2: unreadable date \"x\"")));
    EXPECT_TRUE(report.endsWith(QStringLiteral("line 21: unreadable date \"x\"\nand 99980 more")));

    // Rows found bad out of order (a High settled late): the first by line stay.
    BadRows rows;
    for (qint64 line = 100; line > 0; --line)
        rows.add(line, QStringLiteral("no Close"));
    EXPECT_EQ(rows.count(), 100);
    ASSERT_EQ(rows.first().size(), std::size_t(BadRows::kKept));
    EXPECT_EQ(rows.first().front().line, 1);
    EXPECT_EQ(rows.first().back().line, 20);
}

TEST(BarHistory, OneBarOrManyLoaded)
{
    EXPECT_EQ(barsLoadedText(1), QStringLiteral("1 bar loaded."));
    EXPECT_EQ(barsLoadedText(0), QStringLiteral("0 bars loaded."));
    EXPECT_EQ(barsLoadedText(500), QStringLiteral("500 bars loaded."));
}

// A file's bars get their room at once from its size and the length of its first rows; rows
// far shorter than those go on in blocks. Every bar is there, in order, either way.
TEST(BarHistory, RowsShorterThanTheFirstOnesAllLoad)
{
    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("days.csv")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("Date,Open,High,Low,Close,Comment\n");
    QDate d(1900, 1, 1);
    // The first 40 rows take 2076 bytes each, the others 20. A guess from the file's 4 MB and its
    // first rows comes to about 2000 bars where there are 200000, so the room taken at first has
    // to grow about a hundredfold.
    const int wide = 40, rows = 200000;
    for (int i = 0; i < rows; ++i, d = d.addDays(1)) {
        const QByteArray price = i < wide ? "1234.5678901234" : "1";
        const QByteArray comment = i < wide ? QByteArray(2000, 'x') : QByteArray();
        f.write(d.toString(Qt::ISODate).toLatin1() + "," + price + "," + price + "," + price + "," + price + ","
                + comment + "\n");
    }
    f.close();
    const LoadResult r = loadBarFile(f.fileName());
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    ASSERT_EQ(r.history.bars.size(), std::size_t(rows));
    EXPECT_EQ(r.history.bars.front().date(), QDate(1900, 1, 1));
    EXPECT_EQ(r.history.bars.back().date(), QDate(1900, 1, 1).addDays(rows - 1));
    // The last wide row and the first short one, on either side of the change.
    EXPECT_DOUBLE_EQ(r.history.bars[wide - 1].close, 1234.5678901234);
    EXPECT_DOUBLE_EQ(r.history.bars[wide].close, 1);
    // One day between neighbours: a bar lost, repeated or put out of order where one block follows
    // another would break it.
    for (std::size_t i = 1; i < r.history.bars.size(); ++i)
        ASSERT_EQ(r.history.bars[i].time - r.history.bars[i - 1].time, 86400) << i;
}

TEST(BarHistory, AReadThatFailsSaysSo)
{
    // On Linux this file opens, but reading it from the start fails, as address 0 is not mapped.
    // So the test reaches a failing read, not a failing open.
    const LoadResult r = loadBarFile(QStringLiteral("/proc/self/mem"));
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.error, QStringLiteral("cannot read mem: Input/output error"));
}

// A FIFO that nobody opens for writing: the load waits in short steps, asking the progress,
// and ends as soon as the progress says stop. One that is written and closed loads.
TEST(BarHistory, AFifoNeverHoldsTheLoadBeyondItsStop)
{
    QTemporaryDir dir;
    const QByteArray fifo = QFile::encodeName(dir.filePath(QStringLiteral("prices.fifo")));
    ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
    QElapsedTimer clock;
    clock.start();
    LoadOptions options;
    int asked = 0;
    // A FIFO has no size, so the total is 0. The stop comes from the clock: after 300 ms the
    // answer turns false.
    options.progress = [&](qint64, qint64 total) {
        EXPECT_EQ(total, 0);
        ++asked;
        return clock.elapsed() < 300;
    };
    const LoadResult stopped = loadBarFile(QString::fromLocal8Bit(fifo), options);
    EXPECT_TRUE(stopped.cancelled);
    // More than one question shows that the load kept asking while no writer came; the 5 s leave a
    // wide margin over the 300 ms for a slow machine.
    EXPECT_GE(asked, 2);
    EXPECT_LT(clock.elapsed(), 5000);

    // Opening a FIFO for writing blocks until a reader opens it, so the writer needs a thread of
    // its own beside the load.
    std::thread writer([&] {
        QFile w(QString::fromLocal8Bit(fifo));
        if (w.open(QIODevice::WriteOnly)) {
            w.write("Date,Open,High,Low,Close\n2024-01-02,1,2,1,2\n");
            std::this_thread::sleep_for(std::chrono::milliseconds(150)); // a writer that pauses
            w.write("2024-01-03,2,3,2,3\n");
        }
    });
    const LoadResult r = loadBarFile(QString::fromLocal8Bit(fifo));
    // Joined before the first ASSERT: leaving the test with the thread unjoined would end the
    // program through std::terminate.
    writer.join();
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_EQ(r.history.bars.size(), 2u);
    EXPECT_EQ(r.history.symbol, QStringLiteral("prices"));
}

// The same file opens alike on every desk: its decimal mark is its own, not the reader's
// locale's. Only a file whose every number reads both ways takes the locale's mark.
TEST(BarHistory, TheDecimalMarkIsTheFilesInEveryLocale)
{
    struct MarkCase {
        const char* name;
        QByteArray text;
        double open, high; // of the first bar, in every locale
    };
    // What settles each text: five digits after the comma in 1,10000; both marks in 1,234.50,
    // where the last one is the decimal mark; and for the Open column's 1.050 the High beside it,
    // 1.100,25 making it 1050 and 1.1025 making it 1.05.
    const MarkCase cases[] = {
        {"a semicolon file with decimal commas",
         "Date;Open;High;Low;Close\n2024-01-02;1,10000;1,10250;1,09900;1,10100\n", 1.1, 1.1025},
        {"thousands grouped before a full stop", "Date,Open,High,Low,Close\n2024-01-02,\"1,234.50\",\"1,240.00\",1200,1230\n",
         1234.5, 1240},
        {"a column read both ways follows the others' comma",
         "Date;Open;High;Low;Close\n2024-01-02;1.050;1.100,25;1.000;1.100\n", 1050, 1100.25},
        {"a column read both ways follows the others' full stop",
         "Date;Open;High;Low;Close\n2024-01-02;1.050;1.1025;1;1.100\n", 1.05, 1.1025},
    };
    for (const MarkCase& c : cases) {
        // Two of these locales write a decimal stop and one a decimal comma, so a load that
        // followed the locale would go wrong under at least one of them.
        for (const QLocale& locale : {QLocale::c(), QLocale(QLocale::English, QLocale::UnitedStates),
                                      QLocale(QLocale::German, QLocale::Germany)}) {
            SCOPED_TRACE(std::string(c.name) + " under " + locale.name().toStdString());
            const LoadResult r = load(c.text, locale);
            ASSERT_TRUE(r.ok()) << r.error.toStdString();
            ASSERT_EQ(r.history.bars.size(), 1u);
            EXPECT_DOUBLE_EQ(r.history.bars[0].open, c.open);
            EXPECT_DOUBLE_EQ(r.history.bars[0].high, c.high);
        }
    }
    // Every number of the file reads both ways: a true tie, which the locale breaks.
    const QByteArray tie = "Date;Open;High;Low;Close\n2024-01-02;1.050;1.100;1.000;1.075\n";
    // Each of the four numbers has three digits after a single full stop, so nothing in the file
    // decides. at() throws if a failed load left no bar, which gtest reports as a failure.
    EXPECT_DOUBLE_EQ(load(tie, QLocale::c()).history.bars.at(0).open, 1.05);
    EXPECT_DOUBLE_EQ(load(tie, QLocale(QLocale::German, QLocale::Germany)).history.bars.at(0).open, 1050);
}

// A row repeating the time of the row before it replaces that bar as it comes, so an endless
// repetition holds one bar; the note says how many rows were so replaced.
TEST(BarHistory, RepeatedDatesAreReplacedAsTheyComeAndSaid)
{
    QByteArray text = "Date,Open,High,Low,Close\n";
    // The date stays the same, so each row after the first replaces the one bar: 100000 rows make
    // 99999 duplicates. The last has i = 99999, and 99999 % 7 is 4, so the close that stays is 5.
    for (int i = 0; i < 100000; ++i)
        text += "2020-01-01,1,2,1," + QByteArray::number(1 + i % 7) + "\n";
    text += "2020-01-02,1,2,1,1.5\n";
    const LoadResult r = load(text, QLocale::c());
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    ASSERT_EQ(r.history.bars.size(), 2u);
    EXPECT_DOUBLE_EQ(r.history.bars[0].close, 1 + 99999 % 7); // the last of them stays
    EXPECT_EQ(r.duplicates, 99999);
    // The rows counted include the one of the next day; the text after this checks the singular
    // forms.
    EXPECT_EQ(r.note, QStringLiteral("100001 rows, 2 bars: 99999 rows repeated a date"));
    EXPECT_EQ(load("Date,Open,High,Low,Close\n2020-01-01,1,2,1,1\n2020-01-01,1,2,1,1\n", QLocale::c()).note,
              QStringLiteral("2 rows, 1 bar: 1 row repeated a date"));
}

// Bars each at one and the same time of day are a daily history, as a chart exports its days
// with the session's time; bars at several times of day stay intraday.
TEST(BarHistory, BarsAtOneTimeOfDayAreDaily)
{
    const LoadResult daily = load("Date,Open,High,Low,Close\n2024-01-02 14:30,1,2,1,2\n2024-01-03 14:30,1,2,1,2\n"
                                  "2024-01-05 14:30,1,2,1,2\n",
                                  QLocale::c());
    ASSERT_TRUE(daily.ok());
    // The 14:30 that the three rows share is dropped, so the bars stand at second 0 of their
    // dates.
    EXPECT_FALSE(daily.history.withTimes);
    for (const Bar& b : daily.history.bars)
        EXPECT_EQ(b.secondsOfDay(), 0);
    EXPECT_EQ(daily.history.bars[2].date(), QDate(2024, 1, 5));
    const LoadResult intraday = load("Date,Open,High,Low,Close\n2024-01-02 14:30,1,2,1,2\n2024-01-02 14:31,1,2,1,2\n"
                                     "2024-01-03 14:30,1,2,1,2\n",
                                     QLocale::c());
    ASSERT_TRUE(intraday.ok());
    // A single row at 14:31 is enough to keep the times; that bar stands at second 52260 of its
    // day.
    EXPECT_TRUE(intraday.history.withTimes);
    EXPECT_EQ(intraday.history.bars[1].secondsOfDay(), 14 * 3600 + 31 * 60);
}

// A streamed load hands on exactly the bars a whole load keeps, in their order, holding none:
// also where a column's mark is settled only late in the file, a row repeats its time, or a
// row is bad. A file out of time order is said to be, for the caller to read it whole.
TEST(BarHistory, AStreamedLoadHandsOnTheBarsAWholeLoadKeeps)
{
    QByteArray text = "Date;Open;High;Low;Close;Volume\n";
    QDate d(2001, 1, 1);
    // A fixed seed: std::mt19937 gives the same numbers on each run, so a failure can be repeated.
    std::mt19937 random(3);
    for (int i = 0; i < 5000; ++i, d = d.addDays(1)) {
        // Gives opens from 1.000 to 1.499, which with their three decimals could as well be
        // thousands.
        const int low = 1000 + int(random() % 500);
        // Three decimals read both ways until a value of the High's column settles it.
        const QByteArray open = QByteArray::number(low / 1000) + "." + QByteArray::number(low % 1000).rightJustified(3, '0');
        // Four decimals fit the full stop alone, and this is the first High to say so, 4000 days
        // in: until then a load cannot tell whether 1.600 is 1.6 or 1600.
        const QByteArray high = i == 4000 ? QByteArray("1.6005") : QByteArray("1.600");
        const QByteArray row = d.toString(Qt::ISODate).toLatin1() + ";" + open + ";" + high + ";1.000;" + open + ";"
                               + QByteArray::number(int(random() % 9000)) + "\n";
        text += row;
        // Repeats come on 52 days and bad rows on 24. The bad rows outnumber the twenty that are
        // kept, so it is their counts that are compared below.
        if (i % 97 == 0)
            text += row; // a repeat
        if (i % 211 == 0)
            text += d.toString(Qt::ISODate).toLatin1() + ";x;1;1;1;1\n";
    }
    const LoadResult whole = load(text, QLocale(QLocale::German, QLocale::Germany));
    ASSERT_TRUE(whole.ok()) << whole.error.toStdString();
    EXPECT_DOUBLE_EQ(whole.history.bars[0].high, 1.6); // the full stop, settled by line 4000's value
    std::vector<Bar> streamed;
    QBuffer buffer;
    buffer.setData(text);
    buffer.open(QIODevice::ReadOnly);
    LoadOptions options;
    options.locale = QLocale(QLocale::German, QLocale::Germany);
    // With `stream` set, the bars go to this function and the history stays empty; `streamed`
    // collects them for comparison with the whole load.
    options.stream = [&](const Bar& b) { streamed.push_back(b); };
    const LoadResult r = loadBars(buffer, QStringLiteral("prices.csv"), options);
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_TRUE(r.history.bars.empty());
    EXPECT_EQ(r.streamed, qint64(streamed.size()));
    EXPECT_EQ(r.duplicates, whole.duplicates);
    EXPECT_EQ(r.badRows.count(), whole.badRows.count());
    ASSERT_EQ(streamed.size(), whole.history.bars.size());
    for (std::size_t i = 0; i < streamed.size(); ++i) {
        // Exact equality, with no tolerance: both loads read the same text, so even the last bit
        // has to agree.
        ASSERT_EQ(streamed[i].time, whole.history.bars[i].time) << i;
        ASSERT_EQ(streamed[i].open, whole.history.bars[i].open) << i;
        ASSERT_EQ(streamed[i].high, whole.history.bars[i].high) << i;
        ASSERT_EQ(streamed[i].volume, whole.history.bars[i].volume) << i;
    }

    QBuffer newestFirst;
    newestFirst.setData("Date,Open,High,Low,Close\n2024-01-03,1,2,1,2\n2024-01-02,1,2,1,2\n");
    newestFirst.open(QIODevice::ReadOnly);
    // The second date lies before the first. A whole load turns such rows round, but a bar handed
    // on cannot be taken back, so the streamed load reports the order and fails.
    const LoadResult turned = loadBars(newestFirst, QStringLiteral("prices.csv"), options);
    EXPECT_TRUE(turned.unordered);
    EXPECT_FALSE(turned.ok());
}

// Bars beyond the memory there is: the load says how much it needs, counted ahead from the
// file's size, instead of ending the program. Run in a child with its address space bounded
// (a sanitizer's shadow memory would not fit such a bound).
#if !defined(__SANITIZE_ADDRESS__) && !(defined(__has_feature) && __has_feature(address_sanitizer))
TEST(BarHistoryDeathTest, BarsBeyondTheMemoryThereIsAreNamedNotFatal)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.csv"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Date,Open,High,Low,Close\n");
        QByteArray block;
        // The rows are distinct days, so none replaces another, and they start early enough that
        // the last, in the year 9213, still has a four-digit year.
        QDate d(1000, 1, 1);
        for (int i = 0; i < 3000000; ++i, d = d.addDays(1)) {
            block += d.toString(Qt::ISODate).toLatin1() + ",1,2,1,2\n";
            // Written in blocks of about 1 MiB, so that the 57 MB of text are not held in memory
            // at once.
            if (block.size() > (1 << 20)) {
                f.write(block);
                block.clear();
            }
        }
        f.write(block);
    }
    // In this style the child starts the test binary afresh and runs this test from its beginning,
    // so it comes here through the code above with a folder and a file of its own.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The first field of statm is the size of the address space in pages, the quantity RLIMIT_AS
    // bounds. The bars take 3,000,000 times 48 bytes, more than the 64 MB left over. Status 7
    // stands for the expected message and 1 for another result; _Exit ends the child without
    // running destructors, and the pattern is matched against what it wrote to standard error.
    EXPECT_EXIT(
        {
            rlimit limit{};
            getrlimit(RLIMIT_AS, &limit);
            // What the child holds now and 64 MB more: the 144 MB of bars cannot fit.
            QFile status(QStringLiteral("/proc/self/statm"));
            status.open(QIODevice::ReadOnly);
            const qint64 pages = status.readAll().split(' ').value(0).toLongLong();
            limit.rlim_cur = rlim_t(pages * sysconf(_SC_PAGESIZE) + (64 << 20));
            setrlimit(RLIMIT_AS, &limit);
            const LoadResult r = loadBarFile(path);
            const bool named = !r.ok() && r.error.startsWith(QStringLiteral("big.csv needs "))
                               && r.error.contains(QStringLiteral(" MB to hold "))
                               && r.error.endsWith(QStringLiteral(" bars"));
            std::fprintf(stderr, "%s\n", qPrintable(r.error));
            std::_Exit(named ? 7 : 1);
        },
        ::testing::ExitedWithCode(7), "needs [0-9]+ MB to hold [0-9]+ bars");
}
#endif
