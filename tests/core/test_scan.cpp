// The watchlist scan's rule on small histories whose levels are known from the pages: an
// upward leg 100 → 200 puts its UpTrend levels at 200.00 (11 of them), 188.20 (4), 185.40 (2),
// 159.60 (2), 161.80 (5) …; a downward leg 200 → 100 puts 11 DownTrend levels at 100.00. The
// close lies inside a cluster, above or below one, between two at the same distance; too few
// legs give a row that says so. Then which files a folder holds for a scan, a scan of many
// files on several workers, and a file scanned as its rows arrive against the rule on its
// whole history.
#include "zones/Scan.h"

#include "cases/RandomWalkCsv.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <mutex>
#include <set>

using namespace zones::scan;
using bars::Bar;
using bars::History;

namespace {

struct HLC {
    double high, low, close;
};

History historyOf(std::initializer_list<HLC> rows, const char* symbol = "TEST")
{
    History h;
    h.symbol = QString::fromLatin1(symbol);
    qint64 day = 2460000;
    for (const HLC& r : rows)
        h.bars.push_back({day++ * 86400, r.close, r.high, r.low, r.close, 0});
    return h;
}

// At a swing threshold of 40 %: one upward leg from the Low of 100 to the open High of 200,
// then a bar that closes at `close` without reversing.
History upLegClosingAt(double close)
{
    return historyOf({{101, 100, 100.5}, {150, 140, 145}, {200, 190, 195}, {close, close, close}});
}

Settings oneLeg(zones::confluence::Tolerance tolerance = zones::confluence::Tolerance::percent(0.25))
{
    Settings s;
    s.threshold = 0.40;
    s.legs = 1;
    s.tolerance = tolerance;
    return s;
}

struct ZoneCase {
    const char* name;
    History history;
    Settings settings;
    const char* low;
    const char* high;
    int levels;
    double distance; // percent of the close
    int legs = 1;
    int touches = 0;
};

} // namespace

TEST(Scan, NearestClusterToTheClose)
{
    using zones::confluence::Tolerance;
    Settings twoLegsAt20;
    twoLegsAt20.threshold = 0.20;
    twoLegsAt20.legs = 2;
    const ZoneCase cases[] = {
        // At 20 %, Low 100, High 200 and the open Low 130: levels of both legs meet at
        // 150.00 … 150.02 (two levels, one of each leg), and the close lies below.
        {"as far from two clusters of as many levels: the one of more legs",
         historyOf({{101, 100, 100.5}, {150, 140, 145}, {200, 190, 195}, {160, 140, 150}, {140, 130, 135},
                    {153.38, 153.38, 153.38}}),
         twoLegsAt20, "150.00", "150.02", 2, -3.36 / 153.38 * 100, 2},
        // The same legs, and two bars after the open Low that traded through 150 before the
        // last: a zone touched twice.
        {"a zone touched since the last leg's end",
         historyOf({{101, 100, 100.5}, {150, 140, 145}, {200, 190, 195}, {160, 140, 150}, {140, 130, 135},
                    {151, 149, 150}, {147, 145, 146}, {152, 148, 150.5}, {153.38, 153.38, 153.38}}),
         twoLegsAt20, "150.00", "150.02", 2, -3.36 / 153.38 * 100, 2, 2},
    };
    for (const ZoneCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Row row = scanHistory(c.history, c.settings);
        ASSERT_EQ(row.status, Status::Zone) << row.note(c.settings).toStdString();
        ASSERT_TRUE(row.zone);
        EXPECT_EQ(row.zone->lowText, QLatin1String(c.low));
        EXPECT_EQ(row.zone->highText, QLatin1String(c.high));
        EXPECT_EQ(row.zone->levels, c.levels);
        EXPECT_EQ(row.zone->legs, c.legs);
        ASSERT_TRUE(row.zone->distance);
        EXPECT_NEAR(*row.zone->distance, c.distance, 1e-9);
        EXPECT_EQ(row.last.close, c.history.bars.back().close);
        EXPECT_EQ(row.zone->names.size(), std::size_t(c.levels));
        EXPECT_EQ(row.zone->touches, c.touches);
    }
}

TEST(Scan, RowsWithoutAZoneSaySo)
{
    struct Case {
        const char* name;
        History history;
        Settings settings;
        Status status;
        int legsFound;
        const char* note;
    };
    Settings twoLegs = oneLeg();
    twoLegs.legs = 2;
    Settings threeAt5;
    const Case cases[] = {
        {"one leg where two are asked for", upLegClosingAt(190), twoLegs, Status::TooFewLegs, 1,
         "too few swings: 1 of 2 legs at 40 %"},
        {"a flat run has no leg", historyOf({{10, 10, 10}, {10, 10, 10}, {10, 10, 10}}), threeAt5,
         Status::TooFewLegs, 0, "too few swings: 0 of 3 legs at 5 %"},
        {"a single bar", historyOf({{10, 9, 9.5}}), threeAt5, Status::TooFewLegs, 0,
         "too few swings: 0 of 3 legs at 5 %"},
        {"no bars", History{}, threeAt5, Status::NoBars, 0, "no bars"},
        {"one leg alone: its levels agree only with themselves", upLegClosingAt(190), oneLeg(), Status::NoCluster, 1,
         "no cluster"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Row row = scanHistory(c.history, c.settings);
        EXPECT_EQ(row.status, c.status);
        EXPECT_FALSE(row.zone);
        EXPECT_EQ(row.legsFound, c.legsFound);
        EXPECT_EQ(row.note(c.settings), QString::fromUtf8(c.note));
    }
}

TEST(Scan, TakesTheLastLegsTheOpenOneIncluded)
{
    // At 20 %: Low 100, High 200, Low 130, High 190, and the open Low 140: four legs.
    const History h = historyOf({{101, 100, 100}, {200, 150, 190}, {150, 130, 135}, {190, 170, 185},
                                 {160, 140, 150}, {150, 145, 148}});
    Settings s;
    s.threshold = 0.20;
    s.legs = 3;
    const Row row = scanHistory(h, s);
    ASSERT_EQ(row.legs.size(), 3u);
    EXPECT_EQ(row.legsFound, 3);
    const double ends[][2] = {{200, 130}, {130, 190}, {190, 140}};
    for (std::size_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(row.legs[k].from.price, ends[k][0]);
        EXPECT_EQ(row.legs[k].to.price, ends[k][1]);
    }
    EXPECT_FALSE(row.legs[2].to.confirmed);
    EXPECT_TRUE(row.legs[1].up());
    ASSERT_EQ(row.status, Status::Zone);
    // The zone draws on the legs' pages, the second downward leg named by its number.
    EXPECT_GE(row.zone->legs, 1);
    EXPECT_LE(row.zone->legs, 3);
    for (const QString& name : row.zone->names) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_TRUE(name.startsWith(QLatin1String("UpTrend ")) || name.startsWith(QLatin1String("DownTrend ")));
        EXPECT_FALSE(name.startsWith(QLatin1String("UpTrend #2")));
    }
}

TEST(Scan, RowOrder)
{
    auto rowAt = [](const char* symbol, std::optional<double> distance, int levels, int legs) {
        Row r;
        r.symbol = QString::fromLatin1(symbol);
        if (distance || levels > 0) {
            r.status = Status::Zone;
            Zone z;
            z.distance = distance;
            z.levels = levels;
            z.legs = legs;
            r.zone = z;
        } else {
            r.status = Status::TooFewLegs;
        }
        return r;
    };
    std::vector<Row> rows{rowAt("TOOFEW", std::nullopt, 0, 0), rowAt("FAR", -3.0, 9, 3),
                          rowAt("NEARB", 0.5, 2, 1), rowAt("NEARA", -0.5, 2, 1), rowAt("INSIDE", 0.0, 2, 1),
                          rowAt("MORELEVELS", 0.5, 5, 1), rowAt("MORELEGS", 0.5, 2, 2)};
    std::sort(rows.begin(), rows.end(), rowBefore);
    QStringList order;
    for (const Row& r : rows)
        order << r.symbol;
    EXPECT_EQ(order.join(QLatin1Char(' ')),
              QStringLiteral("INSIDE MORELEVELS MORELEGS NEARA NEARB FAR TOOFEW"));
    EXPECT_TRUE(within(rows[0], 0));
    EXPECT_TRUE(within(rows[3], 0.5));
    EXPECT_FALSE(within(rows[5], 1));
    EXPECT_FALSE(within(rows[6], 100));
}

TEST(Scan, DistanceText)
{
    const struct {
        double percent;
        const char* text;
    } cases[] = {{0.5025125628, "+0.50"}, {-0.9473684, "-0.95"}, {0, "0.00"}, {0.001, "0.00"}, {-0.001, "0.00"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.percent);
        EXPECT_EQ(distanceText(c.percent, QStringLiteral(".")), QLatin1String(c.text));
    }
    EXPECT_EQ(distanceText(-1.5, QStringLiteral(",")), QLatin1String("-1,50"));
}

namespace {

void write(const QString& path, const QByteArray& text)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

const QByteArray kUpLeg = "Date,Open,High,Low,Close\n2024-01-02,100,101,100,100.5\n2024-01-03,145,150,140,145\n"
                          "2024-01-04,195,200,190,195\n2024-01-05,190,190,190,190\n";

} // namespace

TEST(Scan, FolderFiles)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QDir d(dir.path());
    ASSERT_TRUE(d.mkdir(QStringLiteral("sub")));
    for (const char* name : {"b.csv", "a.TXT", "c.tsv", "notes.md", ".hidden.csv", "sub/d.csv"})
        write(d.filePath(QLatin1String(name)), kUpLeg);
    auto names = [&](const QStringList& files) {
        QStringList out;
        for (const QString& f : files)
            out << d.relativeFilePath(f);
        return out.join(QLatin1Char(' '));
    };
    EXPECT_EQ(names(historyFiles({dir.path()}, false).files), QStringLiteral("a.TXT b.csv c.tsv"));
    EXPECT_EQ(names(historyFiles({dir.path()}, true).files), QStringLiteral("a.TXT b.csv c.tsv sub/d.csv"));
    // A file is taken as given, whatever its name, and a path that is nothing stays to be named.
    EXPECT_EQ(names(historyFiles({d.filePath(QStringLiteral("notes.md")), d.filePath(QStringLiteral("gone.csv"))},
                                 false)
                        .files),
              QStringLiteral("notes.md gone.csv"));
}

TEST(Scan, ManyFilesOnSeveralWorkers)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QStringList paths;
    for (int i = 0; i < 40; ++i) {
        const QString path = QDir(dir.path()).filePath(QStringLiteral("S%1.csv").arg(i, 2, 10, QLatin1Char('0')));
        write(path, i == 7 ? QByteArray("not a history\n") : kUpLeg);
        paths << path;
    }
    paths << QDir(dir.path()).filePath(QStringLiteral("missing.csv"));
    Settings s = oneLeg();
    std::set<int> seen;
    int rows = 0;
    QStringList errors;
    scanFiles(paths, s, QLocale::c(), [&](int index, FileResult result) {
        EXPECT_TRUE(seen.insert(index).second) << index;
        EXPECT_EQ(result.path, paths[index]);
        if (result.row) {
            ++rows;
            EXPECT_EQ(result.row->symbol, QStringLiteral("S%1").arg(index, 2, 10, QLatin1Char('0')));
            EXPECT_EQ(result.row->status, Status::NoCluster); // one leg alone has no zone
        } else {
            errors << QFileInfo(result.path).fileName();
            EXPECT_FALSE(result.error.isEmpty());
        }
        return true;
    }, 3);
    EXPECT_EQ(seen.size(), std::size_t(paths.size()));
    EXPECT_EQ(rows, 39);
    errors.sort();
    EXPECT_EQ(errors.join(QLatin1Char(' ')), QStringLiteral("S07.csv missing.csv"));

    // Stopped after the fifth file, no file is handed on after it.
    int handed = 0;
    scanFiles(paths, s, QLocale::c(), [&](int, FileResult) { return ++handed < 5; }, 3);
    EXPECT_EQ(handed, 5);
}

namespace {

// A history's file in other forms than the plain walk's.
QByteArray withTimes(const QByteArray& csv) // five-minute bars, from 09:30
{
    QList<QByteArray> lines = csv.split('\n');
    const QDateTime first(QDate(2023, 3, 1), QTime(9, 30));
    for (int i = 1; i < lines.size(); ++i)
        if (!lines[i].isEmpty())
            lines[i] = first.addSecs(300 * (i - 1)).toString(QStringLiteral("yyyy-MM-dd HH:mm")).toLatin1()
                       + lines[i].mid(lines[i].indexOf(','));
    return lines.join('\n');
}

QByteArray atOneTimeOfDay(const QByteArray& csv) // daily bars as a chart writes them, at 14:30
{
    QList<QByteArray> lines = csv.split('\n');
    for (int i = 1; i < lines.size(); ++i)
        if (!lines[i].isEmpty())
            lines[i].insert(lines[i].indexOf(','), " 14:30");
    return lines.join('\n');
}

QByteArray newestFirst(const QByteArray& csv)
{
    QList<QByteArray> lines = csv.trimmed().split('\n');
    std::reverse(lines.begin() + 1, lines.end());
    return lines.join('\n') + '\n';
}

// The row of a bar `fromEnd` bars before the last one (1: the last) quoted to four decimals:
// its prices moved by a hundredth of a cent.
QByteArray finerAt(const QByteArray& csv, int fromEnd)
{
    QList<QByteArray> lines = csv.trimmed().split('\n');
    QList<QByteArray> fields = lines[lines.size() - fromEnd].split(',');
    for (int f = 1; f <= 4; ++f)
        fields[f] += "01";
    lines[lines.size() - fromEnd] = fields.join(',');
    return lines.join('\n') + '\n';
}

// A row written twice, the second with another close (the later one stays), and a bad row.
QByteArray withDuplicateAndBadRow(const QByteArray& csv)
{
    QList<QByteArray> lines = csv.trimmed().split('\n');
    QList<QByteArray> again = lines[lines.size() - 3].split(',');
    again[4] = again[2]; // closes at its High
    lines.insert(lines.size() - 2, again.join(','));
    lines.insert(100, "2020-13-45,1,2,3,4,5");
    return lines.join('\n') + '\n';
}

void expectSamePoint(const bars::swings::Point& a, const bars::swings::Point& b)
{
    EXPECT_EQ(a.bar, b.bar);
    EXPECT_EQ(a.time, b.time);
    EXPECT_EQ(a.kind, b.kind);
    EXPECT_EQ(a.price, b.price);
    EXPECT_EQ(a.confirmed, b.confirmed);
}

} // namespace

// The scan follows a file as its rows arrive and keeps only the last points, the last bars
// and the last bar; its row must be, field by field, the rule's on the whole history read at
// once: the swing points of findSwings on all the bars, the last legs of them, their levels.
TEST(Scan, AFileScannedAsItsRowsArriveGivesTheRowOfItsWholeHistory)
{
    struct File {
        const char* name;
        QByteArray csv;
    };
    std::vector<File> files;
    for (unsigned seed = 1; seed <= 5; ++seed)
        files.push_back({"walk", cases::randomWalkCsv(seed, 1500, 10.0 + 37 * seed)});
    const QByteArray base = cases::randomWalkCsv(11, 1200, 80);
    files.push_back({"five-minute bars", withTimes(base)});
    files.push_back({"daily bars at one time of day", atOneTimeOfDay(base)});
    files.push_back({"written newest first", newestFirst(base)});
    files.push_back({"a duplicate and a bad row", withDuplicateAndBadRow(base)});
    // The quoting is that of the last 250 bars: a finer bar just inside them counts, one just
    // before them does not.
    files.push_back({"a finer bar the 250th from the end", finerAt(base, 250)});
    files.push_back({"a finer bar the 251st from the end", finerAt(base, 251)});
    files.push_back({"a finer last bar", finerAt(base, 1)});
    files.push_back({"too short for the legs", cases::randomWalkCsv(3, 12, 50)});

    struct Setting {
        double threshold;
        int legs;
        double tolerance;
        std::optional<core::decimals::Choice> decimals;
    };
    const Setting settings[] = {{0.05, 3, 0.25, std::nullopt},
                                {0.08, 2, 0.5, core::decimals::Choice::fixed(3)},
                                {0.03, 6, 0.1, core::decimals::Choice::asPrices()},
                                {0.15, 1, 1.0, std::nullopt}};

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    int zones = 0, finer = 0;
    for (std::size_t f = 0; f < files.size(); ++f) {
        const QString path = QDir(dir.path()).filePath(QStringLiteral("F%1.csv").arg(f));
        write(path, files[f].csv);
        const bars::LoadResult whole = bars::loadBarFile(path);
        ASSERT_TRUE(whole.ok()) << whole.error.toStdString();
        for (const Setting& set : settings) {
            SCOPED_TRACE(std::string(files[f].name) + " at " + std::to_string(set.threshold) + ", "
                         + std::to_string(set.legs) + " legs");
            Settings s;
            s.threshold = set.threshold;
            s.legs = set.legs;
            s.tolerance = zones::confluence::Tolerance::percent(set.tolerance);
            s.decimals = set.decimals;
            const FileResult streamed = scanFile(path, s, QLocale::c());
            ASSERT_TRUE(streamed.row) << streamed.error.toStdString();
            const Row& got = *streamed.row;
            const Row wanted = scanHistory(whole.history, s);

            EXPECT_EQ(got.symbol, wanted.symbol);
            EXPECT_EQ(got.path, path);
            EXPECT_EQ(got.last.time, wanted.last.time);
            EXPECT_EQ(got.last.close, wanted.last.close);
            EXPECT_EQ(got.withTimes, wanted.withTimes);
            EXPECT_EQ(got.decimals, wanted.decimals);
            EXPECT_EQ(got.status, wanted.status);
            EXPECT_EQ(got.legsFound, wanted.legsFound);
            EXPECT_EQ(got.fault, wanted.fault);
            EXPECT_EQ(streamed.badRows.count(), whole.badRows.count());

            // The legs are the last of the whole history's swing points, dated by their bars.
            const auto points = bars::swings::findSwings(whole.history.bars, s.threshold);
            ASSERT_EQ(got.legs.size(), std::size_t(got.legsFound));
            ASSERT_EQ(got.legs.size(), wanted.legs.size());
            for (std::size_t k = 0; k < got.legs.size(); ++k) {
                SCOPED_TRACE("leg " + std::to_string(k));
                const std::size_t to = points.size() - got.legs.size() + k;
                expectSamePoint(got.legs[k].from, points[to - 1]);
                expectSamePoint(got.legs[k].to, points[to]);
                expectSamePoint(got.legs[k].to, wanted.legs[k].to);
                EXPECT_EQ(got.legs[k].from.date(), whole.history.bars[got.legs[k].from.bar].date());
                EXPECT_EQ(got.legs[k].to.time, whole.history.bars[got.legs[k].to.bar].time);
            }

            ASSERT_EQ(got.zone.has_value(), wanted.zone.has_value());
            if (got.zone) {
                ++zones;
                EXPECT_EQ(got.zone->low, wanted.zone->low);
                EXPECT_EQ(got.zone->high, wanted.zone->high);
                EXPECT_EQ(got.zone->lowText, wanted.zone->lowText);
                EXPECT_EQ(got.zone->highText, wanted.zone->highText);
                EXPECT_EQ(got.zone->levels, wanted.zone->levels);
                EXPECT_EQ(got.zone->legs, wanted.zone->legs);
                EXPECT_EQ(got.zone->distance, wanted.zone->distance);
                EXPECT_EQ(got.zone->names, wanted.zone->names);
                EXPECT_EQ(got.zone->touches, wanted.zone->touches);
            }
            if (!set.decimals && got.decimals == 4)
                ++finer;
        }
    }
    // The cases reach what they are for: zones on most files, the finer quoting where it counts
    // (the 250th bar from the end and the last bar, at the two settings that follow the quoting).
    EXPECT_GT(zones, 20);
    EXPECT_EQ(finer, 4);
}

// Across timeframes, the streamed scan tells the file's own timeframe from its first bars and
// builds each timeframe's bars as they arrive; its row must be the whole history's, field by
// field, and each timeframe's legs those of findSwings on the history resampled to it. A file
// longer than the first bars the scan holds to tell its timeframe (minute bars, over 10,000)
// is among them.
TEST(Scan, AcrossTimeframesAFileScannedAsItsRowsArriveGivesTheRowOfItsWholeHistory)
{
    using bars::Timeframe;
    struct File {
        const char* name;
        QByteArray csv;
        std::vector<std::vector<Timeframe>> timeframes;
    };
    const std::vector<std::vector<Timeframe>> daily{{Timeframe::week()},
                                                    {Timeframe::day(), Timeframe::week()},
                                                    {Timeframe::month(), Timeframe::day()},
                                                    {Timeframe::day()}};
    const std::vector<std::vector<Timeframe>> intraday{{Timeframe::minutes(60)},
                                                       {Timeframe::minutes(15), Timeframe::minutes(60)},
                                                       {Timeframe::day(), Timeframe::minutes(240)}};
    QByteArray minutes = "Date,Open,High,Low,Close\n";
    {
        const QList<QByteArray> lines = cases::randomWalkCsv(21, 12000, 60).split('\n');
        const QDateTime first(QDate(2024, 3, 4), QTime(0, 0));
        for (int i = 1; i < lines.size(); ++i)
            if (!lines[i].isEmpty())
                minutes += first.addSecs(60 * (i - 1)).toString(QStringLiteral("yyyy-MM-dd HH:mm")).toLatin1()
                           + lines[i].mid(lines[i].indexOf(',')) + '\n';
    }
    const QByteArray base = cases::randomWalkCsv(11, 1500, 80);
    const std::vector<File> files{
        {"daily walk", cases::randomWalkCsv(2, 2500, 40), daily},
        {"daily bars at one time of day", atOneTimeOfDay(base), daily},
        {"written newest first", newestFirst(base), daily},
        {"five-minute bars", withTimes(base), intraday},
        {"minute bars beyond the first bars held", minutes, intraday},
    };
    const bars::swings::Threshold thresholds[] = {bars::swings::Threshold(0.03), bars::swings::Threshold::atr(3)};

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    int zones = 0, meeting = 0;
    for (std::size_t f = 0; f < files.size(); ++f) {
        const QString path = QDir(dir.path()).filePath(QStringLiteral("T%1.csv").arg(f));
        write(path, files[f].csv);
        const bars::LoadResult whole = bars::loadBarFile(path);
        ASSERT_TRUE(whole.ok()) << whole.error.toStdString();
        for (const auto& timeframes : files[f].timeframes)
            for (const bars::swings::Threshold& threshold : thresholds) {
                QStringList names;
                for (const Timeframe& t : timeframes)
                    names << t.name();
                SCOPED_TRACE(std::string(files[f].name) + " on " + names.join(',').toStdString() + " at "
                             + bars::swings::thresholdText(threshold).toStdString());
                Settings s;
                s.threshold = threshold;
                s.legs = 2;
                s.timeframes = timeframes;
                s.tolerance = zones::confluence::Tolerance::percent(0.5);
                const FileResult streamed = scanFile(path, s, QLocale::c());
                ASSERT_TRUE(streamed.row) << streamed.error.toStdString();
                const Row& got = *streamed.row;
                const Row wanted = scanHistory(whole.history, s);
                EXPECT_EQ(got.last.time, wanted.last.time);
                EXPECT_EQ(got.last.close, whole.history.bars.back().close);
                EXPECT_EQ(got.decimals, wanted.decimals);
                ASSERT_EQ(got.status, wanted.status) << got.fault.toStdString();
                EXPECT_EQ(got.legsFound, wanted.legsFound);
                EXPECT_EQ(got.legsTimeframe, wanted.legsTimeframe);
                ASSERT_EQ(got.legs.size(), wanted.legs.size());
                EXPECT_EQ(got.legTimeframes, wanted.legTimeframes);
                // Each timeframe's legs: the last two of its resampled bars' swing points.
                std::size_t k = 0;
                for (const Timeframe& t : timeframes) {
                    const auto points = bars::swings::findSwings(bars::resample(whole.history, t).bars, threshold);
                    const std::size_t legs = std::size_t(
                        std::count(got.legTimeframes.begin(), got.legTimeframes.end(), t));
                    ASSERT_LE(legs, 2u);
                    if (legs > 0)
                        ASSERT_GE(points.size(), legs + 1);
                    for (std::size_t j = 0; j < legs; ++j, ++k) {
                        ASSERT_EQ(got.legTimeframes[k], t);
                        expectSamePoint(got.legs[k].from, points[points.size() - legs - 1 + j]);
                        expectSamePoint(got.legs[k].to, points[points.size() - legs + j]);
                        expectSamePoint(got.legs[k].to, wanted.legs[k].to);
                    }
                }
                ASSERT_EQ(got.zone.has_value(), wanted.zone.has_value());
                if (!got.zone)
                    continue;
                ++zones;
                EXPECT_EQ(got.zone->low, wanted.zone->low);
                EXPECT_EQ(got.zone->high, wanted.zone->high);
                EXPECT_EQ(got.zone->names, wanted.zone->names);
                EXPECT_EQ(got.zone->touches, wanted.zone->touches);
                EXPECT_EQ(got.zone->timeframes, wanted.zone->timeframes);
                if (timeframes.size() > 1) {
                    // Each level named by its timeframe; the zone's timeframes are those named.
                    QStringList named;
                    for (const QString& n : got.zone->names) {
                        const QString t = n.section(QLatin1Char(' '), 0, 0);
                        EXPECT_TRUE(names.contains(t)) << n.toStdString();
                        if (!named.contains(t))
                            named << t;
                    }
                    EXPECT_EQ(named.size(), got.zone->timeframes.size());
                    meeting += got.zone->timeframes.size() > 1;
                } else {
                    EXPECT_TRUE(got.zone->timeframes.isEmpty());
                }
            }
    }
    EXPECT_GT(zones, 15);
    EXPECT_GT(meeting, 3) << "too few zones where two timeframes meet for the case";
}

// A timeframe the file does not offer gives no zone, and its row says so.
TEST(Scan, ATimeframeTheFileDoesNotOfferIsNamed)
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("D.csv"));
    write(path, cases::randomWalkCsv(4, 300, 30));
    Settings s;
    s.timeframes = {bars::Timeframe::day(), bars::Timeframe::minutes(60)};
    const FileResult r = scanFile(path, s, QLocale::c());
    ASSERT_TRUE(r.row);
    EXPECT_EQ(r.row->status, Status::Fault);
    EXPECT_EQ(r.row->note(s), QStringLiteral("no 1h bars: the file's bars are D"));
    EXPECT_EQ(header(s).join(QLatin1Char(',')),
              QStringLiteral("Symbol,Date,Close,Cluster Low,Cluster High,Levels,Legs,Touches,Timeframes,Distance %"));
    s.timeframes = {bars::Timeframe::week()};
    EXPECT_EQ(header(s), header());
}

namespace {

// The bars after the last leg's end and before the last bar that traded inside the zone.
int touchesByHand(const History& h, const Row& row)
{
    int touches = 0;
    for (std::size_t k = row.legs.back().to.bar + 1; k + 1 < h.bars.size(); ++k)
        touches += h.bars[k].low <= row.zone->high && h.bars[k].high >= row.zone->low;
    return touches;
}

} // namespace

// On many seeded random walks every zone is no wider than the tolerance, draws on two legs or
// more, is the nearest of the zones its legs' levels make, and counts its touches since the
// last leg's end; a long walk scanned as its rows arrive counts them as the whole history does.
TEST(Scan, RandomWalksGiveBoundedZonesOfTwoLegsOrMore)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const struct {
        double threshold;
        int legs;
        double tolerance;
    } settings[] = {{0.05, 3, 0.25}, {0.08, 4, 0.5}, {0.03, 2, 1.0}};
    int zones = 0, touched = 0, fresh = 0, longTouched = 0;
    for (unsigned seed = 1; seed <= 120; ++seed) {
        const QString path = QDir(dir.path()).filePath(QStringLiteral("W%1.csv").arg(seed));
        write(path, cases::randomWalkCsv(seed, 300 + 7 * seed, 5.0 + seed));
        const bars::LoadResult loaded = bars::loadBarFile(path);
        ASSERT_TRUE(loaded.ok());
        const History& h = loaded.history;
        for (const auto& set : settings) {
            SCOPED_TRACE("seed " + std::to_string(seed) + " at " + std::to_string(set.threshold));
            Settings s;
            s.threshold = set.threshold;
            s.legs = set.legs;
            s.tolerance = zones::confluence::Tolerance::percent(set.tolerance);
            const Row row = scanHistory(h, s);
            if (row.status != Status::Zone)
                continue;
            ++zones;
            const Zone& z = *row.zone;
            EXPECT_TRUE(s.tolerance.joins(z.low, z.high)) << z.lowText.toStdString() << " " << z.highText.toStdString();
            EXPECT_GE(z.legs, 2);
            EXPECT_LE(z.legs, set.legs);
            EXPECT_EQ(z.names.size(), std::size_t(z.levels));
            EXPECT_GE(z.levels, z.legs);
            // The legs it names: "UpTrend", "UpTrend #2", "DownTrend" … before the ratio.
            std::set<QString> legs;
            for (const QString& name : z.names)
                legs.insert(name.section(QLatin1Char(' '), 0, name.contains(QLatin1Char('#')) ? 1 : 0));
            EXPECT_EQ(int(legs.size()), z.legs);
            const double close = row.last.close;
            EXPECT_EQ(*z.distance == 0, close >= z.low && close <= z.high);
            EXPECT_EQ(z.touches, touchesByHand(h, row));
            touched += z.touches > 0;
            fresh += z.touches == 0;
        }
    }
    EXPECT_GT(zones, 200);
    EXPECT_GT(touched, 10);
    EXPECT_GT(fresh, 10);

    // Long walks that end in a drift under the threshold: thousands of bars since the last
    // swing point, which a streamed scan keeps while it lets go of those before.
    for (unsigned seed = 1; seed <= 4; ++seed) {
        SCOPED_TRACE("long walk " + std::to_string(seed));
        const QString path = QDir(dir.path()).filePath(QStringLiteral("L%1.csv").arg(seed));
        QByteArray csv = cases::randomWalkCsv(100 + seed, 20000, 50);
        const QList<QByteArray> last = csv.trimmed().split('\n').last().split(',');
        const double close = last[4].toDouble();
        QDate day = QDate::fromString(QString::fromLatin1(last[0]), Qt::ISODate);
        for (int k = 0; k < 9000; ++k) { // a hair above and below the last close, by turns
            day = day.addDays(1);
            const double mid = close * (1 + (k % 7 - 3) * 0.004);
            csv += QStringLiteral("%1,%2,%3,%4,%5,1000\n")
                       .arg(day.toString(Qt::ISODate))
                       .arg(mid, 0, 'f', 2)
                       .arg(mid * 1.002, 0, 'f', 2)
                       .arg(mid * 0.998, 0, 'f', 2)
                       .arg(mid, 0, 'f', 2)
                       .toUtf8();
        }
        write(path, csv);
        Settings s;
        s.threshold = 0.6;
        s.legs = 2;
        s.tolerance = zones::confluence::Tolerance::percent(2);
        const bars::LoadResult whole = bars::loadBarFile(path);
        ASSERT_TRUE(whole.ok());
        const Row wanted = scanHistory(whole.history, s);
        const FileResult streamed = scanFile(path, s, QLocale::c());
        ASSERT_TRUE(streamed.row);
        ASSERT_EQ(streamed.row->zone.has_value(), wanted.zone.has_value());
        ASSERT_TRUE(wanted.zone);
        EXPECT_GT(whole.history.bars.size() - wanted.legs.back().to.bar, 9000u);
        EXPECT_EQ(streamed.row->zone->touches, wanted.zone->touches);
        EXPECT_EQ(wanted.zone->touches, touchesByHand(whole.history, wanted));
        longTouched += wanted.zone->touches > 0;
    }
    EXPECT_GT(longTouched, 0);
}
