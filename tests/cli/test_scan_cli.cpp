// helixor-calc scan as a process: a row for a symbol is what swings and confluence give by hand
// for the same legs; folders with and without --recursive; an unreadable file among readable
// ones, and none readable; a history too short for its legs; --near; the three output forms; a
// history far larger than the memory the scan is given.
#include "cases/RandomWalkCsv.h"
#include "process/CalcProcess.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Outcome = calcprocess::Run;

Outcome run(const QStringList& args)
{
    Outcome r = calcprocess::run(args);
    EXPECT_TRUE(r.ended) << r;
    return r;
}

// A seeded random walk of daily bars, prices with two decimals.
QByteArray walk(unsigned seed, int bars, double price)
{
    return cases::randomWalkCsv(seed, bars, price, QDate(2020, 1, 1));
}

class ScanCli : public ::testing::Test {
protected:
    QString write(const QString& name, const QByteArray& text)
    {
        const QString path = dir.filePath(name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        return path;
    }
    QTemporaryDir dir;
};

double number(const QString& text) { return text.toDouble(); }

// The leg a confluence level's name says it came from: "UpTrend #2 .382 × 1.618" → "UpTrend #2".
QString legOf(const QString& name)
{
    const QStringList words = name.split(QLatin1Char(' '));
    return words.size() > 1 && words[1].startsWith(QLatin1Char('#')) ? words[0] + QLatin1Char(' ') + words[1]
                                                                      : words[0];
}

} // namespace

TEST_F(ScanCli, RowEqualsSwingsAndConfluenceByHand)
{
    struct Setting {
        const char* threshold;
        int legs;
        const char* tolerance;
    };
    const Setting settings[] = {{"5%", 3, "0.25%"}, {"8%", 2, "0.5%"}, {"4%", 4, "0.1%"}};
    for (unsigned seed = 1; seed <= 4; ++seed) {
        const QString file = write(QStringLiteral("W%1.csv").arg(seed), walk(seed, 400, 20.0 + 15 * seed));
        for (const Setting& s : settings) {
            SCOPED_TRACE(QStringLiteral("seed %1, %2, %3 legs, %4").arg(seed).arg(QLatin1String(s.threshold))
                             .arg(s.legs).arg(QLatin1String(s.tolerance)).toStdString());
            const QString threshold = QLatin1String(s.threshold);
            const QString tolerance = QLatin1String(s.tolerance);
            const Outcome scan = run({QStringLiteral("scan"), file, QStringLiteral("--threshold"), threshold,
                                      QStringLiteral("--legs"), QString::number(s.legs), QStringLiteral("--tolerance"),
                                      tolerance, QStringLiteral("--csv"), QStringLiteral("--iso")});
            ASSERT_EQ(scan.exitCode, 0) << scan;
            const auto scanRows = calcprocess::csvRows(scan.outText());
            ASSERT_EQ(scanRows.size(), 2u);
            const QStringList& row = scanRows[1];

            // By hand: the swing points, the last legs typed into confluence, the cluster nearest
            // to the file's last close.
            const Outcome swings = run({QStringLiteral("swings"), file, QStringLiteral("--threshold"), threshold,
                                        QStringLiteral("--csv"), QStringLiteral("--iso")});
            ASSERT_EQ(swings.exitCode, 0) << swings;
            const auto points = calcprocess::csvRows(swings.outText());
            ASSERT_GT(points.size(), std::size_t(s.legs + 1)) << "too few swings for the case";
            QStringList confluence{QStringLiteral("confluence")};
            for (std::size_t k = points.size() - std::size_t(s.legs) - 1; k + 1 < points.size(); ++k) {
                const bool up = points[k + 1][1].startsWith(QLatin1String("High"));
                confluence << (up ? QStringLiteral("uptrend") : QStringLiteral("downtrend")) << points[k][2]
                           << points[k + 1][2];
            }
            confluence << QStringLiteral("--tolerance") << tolerance << QStringLiteral("--csv");
            const Outcome clusters = run(confluence);
            ASSERT_EQ(clusters.exitCode, 0) << clusters;
            const auto ranked = calcprocess::csvRows(clusters.outText());
            const QStringList lastBar = QString::fromUtf8(walk(seed, 400, 20.0 + 15 * seed)).trimmed()
                                            .split(QLatin1Char('\n')).last().split(QLatin1Char(','));
            const double close = number(lastBar[4]);
            const QStringList* nearest = nullptr;
            double nearestGap = 0;
            int nearestLegs = 0;
            for (std::size_t i = 1; i < ranked.size(); ++i) {
                const QStringList& c = ranked[i];
                const double low = number(c[1]), high = number(c[2]);
                const double gap = close < low ? low - close : close > high ? close - high : 0;
                QSet<QString> legs;
                for (const QString& name : c[6].split(QStringLiteral("; ")))
                    legs.insert(legOf(name));
                const int legCount = int(legs.size());
                const bool tie = nearest && std::fabs(gap - nearestGap) <= 1e-9 * close;
                if (!nearest || (!tie && gap < nearestGap)
                    || (tie && (c[4].toInt() > (*nearest)[4].toInt()
                                || (c[4].toInt() == (*nearest)[4].toInt() && legCount > nearestLegs)))) {
                    nearest = &c;
                    nearestGap = gap;
                    nearestLegs = legCount;
                }
            }
            ASSERT_TRUE(nearest);
            EXPECT_EQ(row[0], QStringLiteral("W%1").arg(seed));
            EXPECT_EQ(row[1], lastBar[0]);
            EXPECT_EQ(row[2], lastBar[4]);
            EXPECT_EQ(row[3], (*nearest)[1]);
            EXPECT_EQ(row[4], (*nearest)[2]);
            EXPECT_EQ(row[5], (*nearest)[4]);
            EXPECT_EQ(row[6], QString::number(nearestLegs));
            const double low = number((*nearest)[1]);
            const double percent = nearestGap == 0 ? 0 : (close < low ? nearestGap : -nearestGap) / close * 100;
            EXPECT_NEAR(number(row[8]), percent, 0.005 + 1e-9);
            if (std::fabs(percent) > 0.006) {
                EXPECT_EQ(row[8].startsWith(QLatin1Char('+')), percent > 0);
            }
        }
    }
}

TEST_F(ScanCli, FolderWithAnUnreadableFile)
{
    for (unsigned seed = 1; seed <= 5; ++seed)
        write(QStringLiteral("list/S%1.csv").arg(seed), walk(seed, 300, 50));
    write(QStringLiteral("list/broken.csv"), "this is no bar history\n");
    write(QStringLiteral("list/readme.md"), "not a history, and not looked at\n");
    write(QStringLiteral("list/deeper/D1.csv"), walk(9, 300, 50));
    write(QStringLiteral("list/short.csv"), "Date,Open,High,Low,Close\n2024-01-02,10,10,10,10\n2024-01-03,10,10.2,10,10.2\n");
    const QString folder = dir.filePath(QStringLiteral("list"));

    const Outcome table = run({QStringLiteral("scan"), folder});
    EXPECT_EQ(table.exitCode, 1) << table;
    EXPECT_TRUE(table.errText().contains(QLatin1String("broken.csv"))) << table;
    EXPECT_FALSE(table.errText().contains(QLatin1String("readme"))) << table;
    const QStringList lines = table.outLines();
    ASSERT_EQ(lines.size(), 7) << table; // the header, five walks and the short history
    EXPECT_TRUE(lines[0].startsWith(QLatin1String("Symbol"))) << table;
    EXPECT_TRUE(lines.last().startsWith(QLatin1String("short "))) << table;
    EXPECT_TRUE(lines.last().endsWith(QLatin1String("too few swings: 0 of 3 legs at 5 %"))) << table;
    EXPECT_FALSE(table.outText().contains(QLatin1String("D1")));

    // Nearest first: the distances, without their signs, never fall; the short history last.
    const Outcome csv = run({QStringLiteral("scan"), folder, QStringLiteral("--recursive"), QStringLiteral("--csv")});
    EXPECT_EQ(csv.exitCode, 1);
    const auto rows = calcprocess::csvRows(csv.outText());
    ASSERT_EQ(rows.size(), 8u) << csv;
    EXPECT_EQ(rows[0], (QStringList{QStringLiteral("Symbol"), QStringLiteral("Date"), QStringLiteral("Close"),
                                    QStringLiteral("Cluster Low"), QStringLiteral("Cluster High"),
                                    QStringLiteral("Levels"), QStringLiteral("Legs"), QStringLiteral("Touches"), QStringLiteral("Distance %")}));
    double before = 0;
    QSet<QString> symbols;
    for (std::size_t i = 1; i + 1 < rows.size(); ++i) {
        const double distance = std::fabs(number(rows[i][8]));
        EXPECT_GE(distance, before) << rows[i].join(QLatin1Char(',')).toStdString();
        before = distance;
        symbols.insert(rows[i][0]);
    }
    EXPECT_TRUE(symbols.contains(QStringLiteral("D1")));
    EXPECT_EQ(rows.back()[0], QStringLiteral("short"));
    EXPECT_EQ(rows.back()[3], QString());

    // --near keeps the rows within that distance, the short history's among the left out: a
    // cut half-way between the farthest row and the next nearer one.
    std::vector<double> distances;
    for (std::size_t i = 1; i + 1 < rows.size(); ++i)
        distances.push_back(std::fabs(number(rows[i][8])));
    const double farthest = distances.back();
    double cut = farthest + 0.01;
    for (double d : distances)
        if (d < farthest)
            cut = (d + farthest) / 2;
    const auto within = std::count_if(distances.begin(), distances.end(), [cut](double d) { return d <= cut; });
    const Outcome near = run({QStringLiteral("scan"), folder, QStringLiteral("--recursive"), QStringLiteral("--near"),
                              QString::number(cut, 'f', 4) + QLatin1Char('%'), QStringLiteral("--json")});
    const QJsonObject o = QJsonDocument::fromJson(near.out).object();
    const QJsonArray kept = o.value(QStringLiteral("rows")).toArray();
    ASSERT_EQ(kept.size(), within) << near;
    for (int i = 0; i < kept.size(); ++i)
        EXPECT_EQ(kept[i].toArray()[0].toString(), rows[std::size_t(i) + 1][0]);
    EXPECT_EQ(o.value(QStringLiteral("header")).toArray()[8].toString(), QStringLiteral("Distance %"));
    EXPECT_EQ(o.value(QStringLiteral("warnings")).toArray().size(), 1) << near;
}

TEST_F(ScanCli, NothingReadable)
{
    const QString broken = write(QStringLiteral("broken.csv"), "no history here\n");
    const Outcome r = run({QStringLiteral("scan"), broken, dir.filePath(QStringLiteral("missing.csv"))});
    EXPECT_EQ(r.exitCode, 2) << r;
    EXPECT_TRUE(r.errText().contains(QLatin1String("broken.csv"))) << r;
    EXPECT_TRUE(r.errText().contains(QLatin1String("missing.csv"))) << r;
    EXPECT_TRUE(r.out.isEmpty());

    QDir().mkpath(dir.filePath(QStringLiteral("empty")));
    const Outcome empty = run({QStringLiteral("scan"), dir.filePath(QStringLiteral("empty"))});
    EXPECT_EQ(empty.exitCode, 2) << empty;
    EXPECT_TRUE(empty.errText().contains(QLatin1String("no bar histories"))) << empty;
}

// A file whose shape does not tell its columns is named as unreadable; read with --columns and
// --date-format it gives the row its plain form gives.
TEST_F(ScanCli, ColumnsNameTheLayoutOfAFileItsShapeDoesNotTell)
{
    const QByteArray plain = walk(5, 300, 30);
    QByteArray odd;
    for (const QByteArray& line : plain.split('\n').mid(1)) {
        const QList<QByteArray> f = line.split(',');
        if (f.size() < 5)
            continue;
        const QDate d = QDate::fromString(QString::fromLatin1(f[0]), Qt::ISODate);
        odd += d.toString(QStringLiteral("dd/MM/yyyy")).toLatin1() + ';' + f[2] + ';' + f[3] + ';' + f[1] + ';'
               + f[4] + '\n';
    }
    const QString plainFile = write(QStringLiteral("P.csv"), plain);
    const QString oddFile = write(QStringLiteral("ODD.txt"), odd);
    const Outcome unread = run({QStringLiteral("scan"), oddFile});
    EXPECT_EQ(unread.exitCode, 2) << unread;
    EXPECT_TRUE(unread.errText().contains(QLatin1String("ODD.txt"))) << unread;
    const Outcome byColumns = run({QStringLiteral("--csv"), QStringLiteral("scan"), oddFile, QStringLiteral("--columns"),
                                   QStringLiteral("date,high,low,open,close"), QStringLiteral("--date-format"),
                                   QStringLiteral("DD/MM/YYYY")});
    const Outcome asPlain = run({QStringLiteral("--csv"), QStringLiteral("scan"), plainFile});
    ASSERT_EQ(byColumns.exitCode, 0) << byColumns;
    ASSERT_EQ(asPlain.exitCode, 0) << asPlain;
    const QStringList got = byColumns.outLines(), wanted = asPlain.outLines();
    ASSERT_EQ(got.size(), 2) << byColumns;
    ASSERT_EQ(wanted.size(), 2) << asPlain;
    EXPECT_EQ(got[1].section(QLatin1Char(','), 1), wanted[1].section(QLatin1Char(','), 1));
    EXPECT_TRUE(got[1].startsWith(QLatin1String("ODD,"))) << got[1].toStdString();
}

TEST_F(ScanCli, OptionErrors)
{
    const QString file = write(QStringLiteral("S.csv"), walk(3, 200, 40));
    const struct {
        QStringList args;
        const char* says;
    } cases[] = {
        {{QStringLiteral("--legs"), QStringLiteral("0")}, "--legs takes a whole number"},
        {{QStringLiteral("--legs"), QStringLiteral("two")}, "--legs takes a whole number"},
        {{QStringLiteral("--near"), QStringLiteral("-1%")}, "--near takes a percentage"},
        {{QStringLiteral("--threshold"), QStringLiteral("100%")}, "threshold must be a percentage"},
        {{QStringLiteral("--tolerance"), QStringLiteral("x")}, "--tolerance takes"},
        {{QStringLiteral("--recursive"), QStringLiteral("--recursive")}, "--recursive is given twice"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.says);
        const Outcome r = run(QStringList{QStringLiteral("scan"), file} + c.args);
        EXPECT_EQ(r.exitCode, 2) << r;
        EXPECT_TRUE(r.errText().contains(QLatin1String(c.says))) << r;
    }
    // Other commands refuse the scan's options.
    const Outcome legs = run({QStringLiteral("swings"), file, QStringLiteral("--legs"), QStringLiteral("2")});
    EXPECT_EQ(legs.exitCode, 2);
    EXPECT_TRUE(legs.errText().contains(QLatin1String("--legs goes with scan"))) << legs;
}

// Only what a terminal prints as text: no control character but the line feed, no DEL.
bool onlyText(const QByteArray& out)
{
    return std::none_of(out.begin(), out.end(), [](char c) {
        const auto b = static_cast<unsigned char>(c);
        return (b < 0x20 && b != '\n') || b == 0x7f;
    });
}

// File names and a Symbol column that would drive the terminal (a title set, a colour, a line
// feed that splits a row) print escaped in the table and the CSV, which stays one row a line
// and reads back by the CSV rule; JSON escapes them as JSON does and keeps them as they are.
TEST_F(ScanCli, NamesAndSymbolsThatDriveTheTerminalPrintEscaped)
{
    const QString title = QStringLiteral("\x1b]0;title\x07\x1b[31m");
    write(QStringLiteral("list/%1X.csv").arg(title), walk(1, 300, 50));
    write(QStringLiteral("list/two\nlines.csv"), walk(2, 300, 50));
    QByteArray withSymbol = "Symbol,Date,Open,High,Low,Close\n";
    for (const QByteArray& line : walk(3, 300, 50).split('\n').mid(1))
        if (!line.isEmpty())
            withSymbol += "\"A,\"\"B\"\"" + title.toUtf8() + "\"," + line + '\n';
    write(QStringLiteral("list/plain.csv"), withSymbol);
    const QString folder = dir.filePath(QStringLiteral("list"));
    const QString escapedTitle = QStringLiteral("\\x1b]0;title\\x07\\x1b[31m");
    const QStringList symbols{escapedTitle + QLatin1Char('X'), QStringLiteral("two\\x0alines"),
                              QStringLiteral("A,\"B\"") + escapedTitle};

    const Outcome table = run({QStringLiteral("scan"), folder});
    ASSERT_EQ(table.exitCode, 0) << table;
    EXPECT_TRUE(onlyText(table.out)) << table;
    const QStringList lines = table.outLines();
    ASSERT_EQ(lines.size(), 4) << table; // the header and one line a file
    QStringList printed;
    for (const QString& line : lines.mid(1))
        printed << line.section(QStringLiteral("  "), 0, 0).trimmed();
    printed.sort();
    QStringList sorted = symbols;
    sorted.sort();
    EXPECT_EQ(printed, sorted) << table;

    const Outcome csv = run({QStringLiteral("--csv"), QStringLiteral("scan"), folder});
    ASSERT_EQ(csv.exitCode, 0) << csv;
    EXPECT_TRUE(onlyText(csv.out)) << csv;
    const auto rows = calcprocess::csvRows(csv.outText());
    ASSERT_EQ(rows.size(), 4u) << csv;
    QStringList read;
    for (std::size_t i = 1; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].size(), rows[0].size()) << rows[i].join(QLatin1Char('|')).toStdString();
        read << rows[i][0];
    }
    read.sort();
    EXPECT_EQ(read, sorted) << csv;
    // An escaped field is quoted, as a field with a comma or a quote is.
    EXPECT_TRUE(csv.outText().contains(QLatin1Char('"') + escapedTitle + QStringLiteral("X\","))) << csv;
    EXPECT_TRUE(csv.outText().contains(QStringLiteral("\"A,\"\"B\"\"") + escapedTitle + QStringLiteral("\","))) << csv;

    const Outcome json = run({QStringLiteral("--json"), QStringLiteral("scan"), folder});
    ASSERT_EQ(json.exitCode, 0) << json;
    EXPECT_TRUE(onlyText(json.out)) << json;
    QStringList kept;
    for (const QJsonValue& row : QJsonDocument::fromJson(json.out).object().value(QStringLiteral("rows")).toArray())
        kept << row.toArray()[0].toString();
    kept.sort();
    QStringList raw{title + QLatin1Char('X'), QStringLiteral("two\nlines"), QStringLiteral("A,\"B\"") + title};
    raw.sort();
    EXPECT_EQ(kept, raw) << json;

    // swings and --from print the file's name only where JSON quotes what was given, and in
    // their messages, which are escaped as every message is.
    const QString file = QDir(folder).filePath(title + QStringLiteral("X.csv"));
    const Outcome swings = run({QStringLiteral("--json"), QStringLiteral("swings"), file});
    ASSERT_EQ(swings.exitCode, 0) << swings;
    EXPECT_TRUE(onlyText(swings.out)) << swings;
    EXPECT_EQ(QJsonDocument::fromJson(swings.out).object().value(QStringLiteral("arguments")).toArray()[0].toString(),
              file);
    const Outcome from = run({QStringLiteral("uptrend"), QStringLiteral("--from"), file, QStringLiteral("--threshold"),
                              QStringLiteral("99%")});
    EXPECT_NE(from.exitCode, 0) << from;
    EXPECT_TRUE(onlyText(from.out + from.err)) << from;
    EXPECT_TRUE(from.errText().contains(escapedTitle)) << from;
}

// A scan's messages name each file by its path in the folder scanned, so that two files of one
// name are told apart; a file reached twice is scanned once.
TEST_F(ScanCli, MessagesNameFilesByTheirPathInTheFolderScanned)
{
    write(QStringLiteral("list/a/X.csv"), "no history here\n");
    write(QStringLiteral("list/b/X.csv"), "nor here\n");
    write(QStringLiteral("list/S.csv"), walk(4, 300, 50));
    write(QStringLiteral("list/b/R.csv"), walk(5, 300, 50) + "2030-01-01,1,2\n"); // a row left out
    const QString folder = dir.filePath(QStringLiteral("list"));

    const Outcome r = run({QStringLiteral("scan"), folder, QStringLiteral("--recursive")});
    EXPECT_EQ(r.exitCode, 1) << r;
    const QString err = r.errText();
    EXPECT_TRUE(err.contains(QLatin1String("a/X.csv"))) << r;
    EXPECT_TRUE(err.contains(QLatin1String("b/X.csv"))) << r;
    EXPECT_TRUE(err.contains(QLatin1String("b/R.csv: 1 row was skipped"))) << r;
    EXPECT_FALSE(err.contains(dir.path())) << r; // relative to the folder, not the full path
    EXPECT_EQ(r.outLines().size(), 3) << r;

    // The same files through the folder, the folder again, a file in it and a link to it: each
    // once, and its row once.
    ASSERT_TRUE(QFile::link(QDir(folder).filePath(QStringLiteral("S.csv")), dir.filePath(QStringLiteral("link.csv"))));
    const Outcome twice = run({QStringLiteral("--csv"), QStringLiteral("scan"), folder, folder,
                               QDir(folder).filePath(QStringLiteral("S.csv")), dir.filePath(QStringLiteral("link.csv")),
                               QStringLiteral("--recursive")});
    EXPECT_EQ(twice.exitCode, 1) << twice;
    const auto rows = calcprocess::csvRows(twice.outText());
    ASSERT_EQ(rows.size(), 3u) << twice;
    EXPECT_EQ(twice.errText().count(QLatin1String("X.csv")), 2) << twice;
    // Two folders given: their files are named after the folder as given, to tell them apart.
    EXPECT_TRUE(twice.errText().contains(folder + QStringLiteral("/a/X.csv"))) << twice;
}

// A subfolder that cannot be listed is named and makes the scan a failure, as a file that
// cannot be read does. Root reads a folder whatever its mode, so the case is left out there.
TEST_F(ScanCli, AnUnreadableSubfolderIsNamed)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root reads a folder of mode 000";
    write(QStringLiteral("list/S.csv"), walk(4, 300, 50));
    write(QStringLiteral("list/locked/L.csv"), walk(5, 300, 50));
    const QString locked = dir.filePath(QStringLiteral("list/locked"));
    ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), 0), 0);
    const Outcome r = run({QStringLiteral("scan"), dir.filePath(QStringLiteral("list")), QStringLiteral("--recursive")});
    ::chmod(QFile::encodeName(locked).constData(), 0755); // for the folder to be removed
    EXPECT_EQ(r.exitCode, 1) << r;
    EXPECT_TRUE(r.errText().contains(QLatin1String("cannot read locked: Permission denied"))) << r;
    EXPECT_EQ(r.outLines().size(), 2) << r;

    // Nothing else to read: the call could not be made, as with files none of which reads.
    ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), 0), 0);
    const Outcome alone = run({QStringLiteral("scan"), locked});
    ::chmod(QFile::encodeName(locked).constData(), 0755);
    EXPECT_EQ(alone.exitCode, 2) << alone;
    EXPECT_TRUE(alone.errText().contains(locked + QStringLiteral(": Permission denied"))) << alone;
}

// A scan follows a file as its rows arrive: a history of some 300 MB of CSV (six million
// five-minute bars, 288 MB as bars held whole) is scanned in 100 MB, and its row names the
// file's last bar and a zone.
TEST_F(ScanCli, AHistoryLargerThanItsMemoryIsScannedAsItsRowsArrive)
{
    const QString path = dir.filePath(QStringLiteral("BIG.csv"));
    std::FILE* out = std::fopen(QFile::encodeName(path).constData(), "wb");
    ASSERT_TRUE(out);
    // Prices in cents, a seeded walk; the rows written by hand, for a test that writes 300 MB
    // must not spend its seconds formatting them.
    std::mt19937 rng(2024);
    std::uniform_int_distribution<int> move(-40, 40), wick(0, 25);
    auto cents = [](char* at, long long c) {
        char* end = std::to_chars(at, at + 24, c / 100).ptr;
        *end++ = '.';
        *end++ = char('0' + c / 10 % 10);
        *end++ = char('0' + c % 10);
        return end;
    };
    std::string chunk;
    chunk.reserve(1 << 22);
    chunk += "Date,Open,High,Low,Close,Volume\n";
    constexpr qint64 kBars = 6'000'000;
    QDate day(1990, 1, 1);
    QByteArray dayText = day.toString(Qt::ISODate).toLatin1();
    long long price = 500000;
    QString lastDate, lastClose;
    qint64 written = 0;
    for (qint64 i = 0; i < kBars; ++i) {
        const int minute = int(i % 288) * 5;
        if (i > 0 && minute == 0) {
            day = day.addDays(1);
            dayText = day.toString(Qt::ISODate).toLatin1();
        }
        const long long open = price;
        price = std::max(1000LL, price + move(rng));
        const long long high = std::max(open, price) + wick(rng), low = std::min(open, price) - wick(rng);
        char row[128];
        char* at = std::copy(dayText.begin(), dayText.end(), row);
        *at++ = ' ';
        *at++ = char('0' + minute / 600);
        *at++ = char('0' + minute / 60 % 10);
        *at++ = ':';
        *at++ = char('0' + minute % 60 / 10);
        *at++ = char('0' + minute % 10);
        for (long long c : {open, high, low, price}) {
            *at++ = ',';
            at = cents(at, c);
        }
        at = std::copy_n(",1000\n", 6, at);
        chunk.append(row, at);
        if (i + 1 == kBars) {
            lastDate = QString::fromLatin1(row, 16);
            lastClose = QString::fromLatin1(row, int(at - row)).section(QLatin1Char(','), 4, 4);
        }
        if (chunk.size() > (1 << 22) - 256 || i + 1 == kBars) {
            ASSERT_EQ(std::fwrite(chunk.data(), 1, chunk.size(), out), chunk.size());
            written += qint64(chunk.size());
            chunk.clear();
        }
    }
    ASSERT_EQ(std::fclose(out), 0);
    ASSERT_GT(written, qint64(280) << 20);

    calcprocess::Options limits;
    limits.memoryLimitKb = 100 * 1024 * calcprocess::kMemoryScale;
    const Outcome r = calcprocess::run({QStringLiteral("scan"), path, QStringLiteral("--csv"), QStringLiteral("--iso"),
                                        QStringLiteral("--threshold"), QStringLiteral("1%")},
                                       limits);
    ASSERT_TRUE(r.ended) << "peak " << r.peakKb / 1024 << " MB: " << r;
    ASSERT_EQ(r.exitCode, 0) << r;
    const auto rows = calcprocess::csvRows(r.outText());
    ASSERT_EQ(rows.size(), 2u) << r;
    EXPECT_EQ(rows[1][0], QStringLiteral("BIG"));
    EXPECT_EQ(rows[1][1], lastDate);
    EXPECT_EQ(rows[1][2], lastClose);
    EXPECT_FALSE(rows[1][3].isEmpty()) << r; // a zone was found
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
