// The settings kept between runs: each key read back after a restart, under the key strings
// earlier versions wrote; values out of range or of another type read as their defaults; and
// a settings path that is no plain file (a named pipe, a link to a device, a folder) or a file
// far too large is never opened: the program starts at once on its defaults and says so once.
#include "support/Harness.h"

#include "chart/ChartWindow.h"
#include "toolkit/Settings.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QSettings>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <thread>
#include <unistd.h>

using testing_support::openPricesAndWait;

namespace {

namespace kept = toolkit::settings;
using testing_support::WindowTest;

const QString kSample = QStringLiteral(HELIXOR_SAMPLE_DATA "/HLX.csv");

QByteArray native(const QString& path) { return QFile::encodeName(path); }

struct stat lstatOf(const QString& path)
{
    struct stat st {};
    EXPECT_EQ(::lstat(native(path).constData(), &st), 0) << path.toStdString();
    return st;
}

// Should a build open the pipe after all, it is fed an end of file over and over once the
// time limit has passed, so the test fails on its clock instead of hanging.
class PipeWatchdog {
public:
    explicit PipeWatchdog(const QString& fifo)
        : thread_([this, path = native(fifo)] {
              const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
              while (!done_) {
                  if (std::chrono::steady_clock::now() > deadline) {
                      const int fd = ::open(path.constData(), O_WRONLY | O_NONBLOCK);
                      if (fd >= 0)
                          ::close(fd);
                  }
                  std::this_thread::sleep_for(std::chrono::milliseconds(10));
              }
          })
    {
    }
    ~PipeWatchdog()
    {
        done_ = true;
        thread_.join();
    }

private:
    std::atomic<bool> done_{false};
    std::thread thread_;
};

class Settings : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        path = kept::access().path;
        ASSERT_TRUE(kept::access().kept);
        ASSERT_TRUE(QDir::isAbsolutePath(path)) << path.toStdString();
    }
    void TearDown() override
    {
        WindowTest::TearDown();
        // Whatever stood in for the file goes; the next test starts on a plain file.
        if (!::rmdir(native(path).constData()) || !::unlink(native(path).constData()))
            kept::reexamine();
    }

    QLabel* noticeLabel() const { return form->findChild<QLabel*>(QStringLiteral("SettingsNotice")); }

    QString path;
    QTemporaryDir scratch;
};

// The main window is made anew with the path made into something else; it must show at once,
// say once (on standard error and under the pages) why the settings are not kept, keep the
// settings of this run in memory, and leave the thing at the path as it was.
TEST_F(Settings, APathThatIsNoPlainFileIsNeverOpened)
{
    ASSERT_TRUE(scratch.isValid());
    // A stand-in for a device, made here when the tests may make one, so that a fault could
    // harm only the stand-in; else /dev/null itself.
    QString device = scratch.filePath(QStringLiteral("null"));
    if (::mknod(native(device).constData(), S_IFCHR | 0666, makedev(1, 3)) != 0)
        device = QStringLiteral("/dev/null");

    const struct {
        const char* what;
        std::function<void()> make;
        const char* said;
        std::function<void()> unchanged;
    } cases[] = {
        {"a named pipe", [&] { ASSERT_EQ(::mkfifo(native(path).constData(), 0600), 0); }, "is a named pipe",
         [&] { EXPECT_TRUE(S_ISFIFO(lstatOf(path).st_mode)); }},
        {"a link to a character device",
         [&] { ASSERT_EQ(::symlink(native(device).constData(), native(path).constData()), 0); },
         "is a link to a character device",
         [&] {
             EXPECT_TRUE(S_ISLNK(lstatOf(path).st_mode));
             EXPECT_TRUE(S_ISCHR(lstatOf(device).st_mode)) << device.toStdString() << " is no longer a device";
         }},
        {"a folder", [&] { ASSERT_EQ(::mkdir(native(path).constData(), 0700), 0); }, "is a folder",
         [&] {
             EXPECT_TRUE(S_ISDIR(lstatOf(path).st_mode));
             EXPECT_TRUE(QDir(path).isEmpty());
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(QFile::remove(path) || !QFile::exists(path));
        c.make();
        if (::testing::Test::HasFatalFailure())
            return;
        testing::internal::CaptureStderr();
        QElapsedTimer clock;
        clock.start();
        {
            const PipeWatchdog watchdog(path);
            restart();
            ASSERT_TRUE(openPricesAndWait(form, kSample));
            form->chartWindow()->setThreshold(0.03);
            form->recentPrices();
        }
        EXPECT_LT(clock.elapsed(), 3000);
        const QString err = QString::fromLocal8Bit(testing::internal::GetCapturedStderr());

        const QString sentence = QStringLiteral("Settings are not kept: %1 %2; the program runs on its defaults.")
                                     .arg(path, QLatin1String(c.said));
        EXPECT_EQ(err.count(QStringLiteral("Settings are not kept")), 1) << err.toStdString();
        EXPECT_TRUE(err.contains(sentence)) << err.toStdString();
        QLabel* notice = noticeLabel();
        EXPECT_TRUE(notice);
        if (notice) {
            EXPECT_EQ(notice->text(), sentence);
            EXPECT_TRUE(notice->isVisible());
            EXPECT_EQ(notice->textFormat(), Qt::PlainText);
        }
        // This run's settings are kept in memory until it ends.
        EXPECT_DOUBLE_EQ(kept::chartThreshold.read(), 3);
        EXPECT_EQ(kept::recentPrices.read(), QStringList{kSample});

        restart(); // the windows' places written as they close
        c.unchanged();
        EXPECT_DOUBLE_EQ(kept::chartThreshold.read(), 5); // the next run starts on the defaults
        ASSERT_TRUE(::rmdir(native(path).constData()) == 0 || ::unlink(native(path).constData()) == 0 || errno == ENOENT);
        kept::reexamine();
    }
}

// A settings file of 99 MB (sparse: no disk is written) is no file the program wrote: Open
// Prices does not stop to read it, nor is it ever written over.
TEST_F(Settings, AFileFarTooLargeIsNeitherReadNorWritten)
{
    {
        QFile big(path);
        ASSERT_TRUE(big.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(::ftruncate(big.handle(), 99LL * 1024 * 1024), 0);
    }
    const struct stat before = lstatOf(path);
    testing::internal::CaptureStderr();
    QElapsedTimer clock;
    clock.start();
    restart();
    ASSERT_TRUE(openPricesAndWait(form, kSample));
    EXPECT_EQ(form->recentPrices(), QStringList{kSample});
    EXPECT_LT(clock.elapsed(), 2000);
    const QString err = QString::fromLocal8Bit(testing::internal::GetCapturedStderr());
    EXPECT_EQ(err.count(QStringLiteral("Settings are not kept")), 1) << err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("%1 is 99.0 MB, too large for a settings file").arg(path))) << err.toStdString();
    ASSERT_TRUE(noticeLabel());
    EXPECT_TRUE(noticeLabel()->text().contains(QStringLiteral("too large")));

    restart();
    const struct stat after = lstatOf(path);
    EXPECT_EQ(after.st_size, before.st_size);
    EXPECT_EQ(after.st_blocks, before.st_blocks);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
}

// A link to a plain file is a settings file like any: read and written through the link,
// which stays a link. A plain file shows no notice.
TEST_F(Settings, ALinkToAPlainFileIsUsed)
{
    EXPECT_FALSE(noticeLabel());
    EXPECT_FALSE(form->statusBar()->isVisible() && noticeLabel());
    ASSERT_TRUE(QFile::remove(path) || !QFile::exists(path));
    const QString target = scratch.filePath(QStringLiteral("elsewhere.conf"));
    {
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[Prices]\nthreshold=7.5\n");
    }
    ASSERT_EQ(::symlink(native(target).constData(), native(path).constData()), 0);
    restart();
    EXPECT_FALSE(noticeLabel());
    EXPECT_DOUBLE_EQ(kept::chartThreshold.read(), 7.5);
    kept::chartLogScale.write(true);
    restart();
    EXPECT_TRUE(kept::chartLogScale.read());
    EXPECT_TRUE(S_ISLNK(lstatOf(path).st_mode));
    EXPECT_EQ(QSettings(target, QSettings::IniFormat).value(QStringLiteral("Prices/logScale")).toString(),
              QStringLiteral("true"));
}

// Every key written through its accessor, the program restarted: each reads back as written,
// and the file holds it under the key string earlier versions used.
TEST_F(Settings, EveryKeyReadsBackAfterARestart)
{
    const QStringList layout{QStringLiteral("date,open,high,low,close"), QStringLiteral("c1,c2"),
                             QStringLiteral("iso"), QStringLiteral(";"), QString(), QStringLiteral("header")};
    const struct {
        const char* keyString;
        std::function<void()> write;
        std::function<void()> readBack;
        QString inFile; // as the file's reader gives it back, lists joined by '|'
    } cases[] = {
        {"Prices/folder", [] { kept::pricesFolder.write(QStringLiteral("/prices")); },
         [] { EXPECT_EQ(kept::pricesFolder.read(), QStringLiteral("/prices")); }, QStringLiteral("/prices")},
        {"Prices/recent", [] { kept::recentPrices.write({QStringLiteral("/a.csv"), QStringLiteral("/b, c.csv")}); },
         [] { EXPECT_EQ(kept::recentPrices.read(), (QStringList{QStringLiteral("/a.csv"), QStringLiteral("/b, c.csv")})); },
         QStringLiteral("/a.csv|/b, c.csv")},
        {"Prices/Decimals", [] { kept::priceDecimals.write(QStringLiteral("auto")); },
         [] { EXPECT_EQ(kept::priceDecimals.read(), QStringLiteral("auto")); }, QStringLiteral("auto")},
        {"Prices/threshold", [] { kept::chartThreshold.write(12.5); },
         [] { EXPECT_DOUBLE_EQ(kept::chartThreshold.read(), 12.5); }, QStringLiteral("12.5")},
        {"Prices/style", [] { kept::chartStyle.write(QStringLiteral("line")); },
         [] { EXPECT_EQ(kept::chartStyle.read(), QStringLiteral("line")); }, QStringLiteral("line")},
        {"Prices/logScale", [] { kept::chartLogScale.write(true); }, [] { EXPECT_TRUE(kept::chartLogScale.read()); },
         QStringLiteral("true")},
        {"Prices/layouts/0a1b", [&] { kept::importLayouts.write(QStringLiteral("0a1b"), layout); },
         [&] {
             EXPECT_EQ(kept::importLayouts.names(), QStringList{QStringLiteral("0a1b")});
             EXPECT_EQ(kept::importLayouts.read(QStringLiteral("0a1b")), layout);
         },
         layout.join(QLatin1Char('|'))},
        {"Price Ladder/toleranceKind", [] { kept::ladderToleranceKind.write(QStringLiteral("absolute")); },
         [] { EXPECT_EQ(kept::ladderToleranceKind.read(), QStringLiteral("absolute")); }, QStringLiteral("absolute")},
        {"Price Ladder/tolerance", [] { kept::ladderTolerance.write(0.5); },
         [] { EXPECT_EQ(kept::ladderTolerance.stored(), 0.5); }, QStringLiteral("0.5")},
        {"Price Ladder/legs", [] { kept::ladderTakesLegs.write(false); }, [] { EXPECT_FALSE(kept::ladderTakesLegs.read()); },
         QStringLiteral("false")},
        {"Watchlist/paths", [] { kept::watchlistPaths.write({QStringLiteral("/w1"), QStringLiteral("/w2")}); },
         [] { EXPECT_EQ(kept::watchlistPaths.read(), (QStringList{QStringLiteral("/w1"), QStringLiteral("/w2")})); },
         QStringLiteral("/w1|/w2")},
        {"Watchlist/threshold", [] { kept::watchlistThreshold.write(7.5); },
         [] { EXPECT_DOUBLE_EQ(kept::watchlistThreshold.read(), 7.5); }, QStringLiteral("7.5")},
        {"Watchlist/legs", [] { kept::watchlistLegs.write(20); }, [] { EXPECT_EQ(kept::watchlistLegs.read(), 20); },
         QStringLiteral("20")},
        {"Watchlist/tolerance", [] { kept::watchlistTolerance.write(QStringLiteral("0.5%")); },
         [] { EXPECT_EQ(kept::watchlistTolerance.read(), QStringLiteral("0.5%")); }, QStringLiteral("0.5%")},
        {"Watchlist/recursive", [] { kept::watchlistRecursive.write(true); },
         [] { EXPECT_TRUE(kept::watchlistRecursive.read()); }, QStringLiteral("true")},
        {"Watchlist/withinOn", [] { kept::watchlistWithinOn.write(true); },
         [] { EXPECT_TRUE(kept::watchlistWithinOn.read()); }, QStringLiteral("true")},
        {"Watchlist/within", [] { kept::watchlistWithin.write(2.5); },
         [] { EXPECT_DOUBLE_EQ(kept::watchlistWithin.read(), 2.5); }, QStringLiteral("2.5")},
        {"Watchlist/folder", [] { kept::watchlistFolder.write(QStringLiteral("/scans")); },
         [] { EXPECT_EQ(kept::watchlistFolder.read(), QStringLiteral("/scans")); }, QStringLiteral("/scans")},
    };
    for (const auto& c : cases)
        c.write();
    // A window's place: on the screen, so that it is put back.
    QWidget placed;
    placed.setGeometry(QRect(40, 50, 300, 200));
    const QRect geometry = placed.geometry();
    for (const kept::Place* place : {&kept::chartPlace, &kept::ladderPlace, &kept::watchlistPlace})
        place->save(placed);

    restart();
    QSettings file(path, QSettings::IniFormat);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keyString);
        c.readBack();
        const QVariant raw = file.value(QLatin1String(c.keyString));
        EXPECT_EQ(raw.typeId() == QMetaType::QStringList ? raw.toStringList().join(QLatin1Char('|')) : raw.toString(), c.inFile);
    }
    for (const kept::Place* place : {&kept::chartPlace, &kept::ladderPlace, &kept::watchlistPlace}) {
        SCOPED_TRACE(place->group.toStdString());
        QWidget window;
        ASSERT_TRUE(place->restore(window));
        EXPECT_EQ(window.geometry(), geometry);
    }
}

// Values a user's file may hold that no window could show (edited by hand, left by another
// version) read as the defaults; lists drop empty entries and keep at most their length.
TEST_F(Settings, ValuesOutOfRangeOrOfAnotherTypeReadAsTheDefault)
{
    const struct {
        const char* keyString;
        QVariant stored;
        std::function<void()> readsDefault;
    } cases[] = {
        {"Prices/threshold", QStringLiteral("150"), [] { EXPECT_DOUBLE_EQ(kept::chartThreshold.read(), 5); }},
        {"Prices/threshold", QStringLiteral("0.05"), [] { EXPECT_DOUBLE_EQ(kept::chartThreshold.read(), 5); }},
        {"Prices/threshold", QStringLiteral("nan"), [] { EXPECT_DOUBLE_EQ(kept::chartThreshold.read(), 5); }},
        {"Prices/threshold", QStringList{QStringLiteral("1"), QStringLiteral("2")},
         [] { EXPECT_DOUBLE_EQ(kept::chartThreshold.read(), 5); }},
        {"Watchlist/threshold", QStringLiteral("five"), [] { EXPECT_DOUBLE_EQ(kept::watchlistThreshold.read(), 5); }},
        {"Watchlist/legs", QStringLiteral("0"), [] { EXPECT_EQ(kept::watchlistLegs.read(), 3); }},
        {"Watchlist/legs", QStringLiteral("101"), [] { EXPECT_EQ(kept::watchlistLegs.read(), 3); }},
        {"Watchlist/legs", QStringLiteral("2.5"), [] { EXPECT_EQ(kept::watchlistLegs.read(), 3); }},
        {"Watchlist/within", QStringLiteral("-1"), [] { EXPECT_DOUBLE_EQ(kept::watchlistWithin.read(), 1); }},
        {"Prices/style", QStringLiteral("pie"), [] { EXPECT_EQ(kept::chartStyle.read(), QStringLiteral("candles")); }},
        {"Prices/Decimals", QStringLiteral("9"), [] { EXPECT_EQ(kept::priceDecimals.read(), QStringLiteral("2")); }},
        {"Prices/logScale", QStringLiteral("maybe"), [] { EXPECT_FALSE(kept::chartLogScale.read()); }},
        {"Price Ladder/legs", QStringLiteral("0.5"), [] { EXPECT_TRUE(kept::ladderTakesLegs.read()); }},
        {"Price Ladder/toleranceKind", QStringLiteral("relative"),
         [] { EXPECT_EQ(kept::ladderToleranceKind.read(), QStringLiteral("percent")); }},
        {"Price Ladder/tolerance", QStringLiteral("-3"), [] { EXPECT_FALSE(kept::ladderTolerance.stored()); }},
        {"Prices/window/geometry", QStringLiteral("40 50 300 200"),
         [] {
             QWidget window;
             EXPECT_FALSE(kept::chartPlace.restore(window));
         }},
        {"Prices/recent",
         QStringList{QString(), QStringLiteral("/1"), QStringLiteral("/2"), QString(), QStringLiteral("/3"),
                     QStringLiteral("/4"), QStringLiteral("/5"), QStringLiteral("/6"), QStringLiteral("/7"),
                     QStringLiteral("/8"), QStringLiteral("/9")},
         [] {
             EXPECT_EQ(kept::recentPrices.read(), (QStringList{QStringLiteral("/1"), QStringLiteral("/2"), QStringLiteral("/3"),
                                                               QStringLiteral("/4"), QStringLiteral("/5"), QStringLiteral("/6"),
                                                               QStringLiteral("/7"), QStringLiteral("/8")}));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.keyString) + " = " + c.stored.toString().toStdString());
        kept::clearAll();
        {
            QSettings file(path, QSettings::IniFormat);
            if (QLatin1String(c.keyString) == QLatin1String("Prices/window/geometry"))
                file.setValue(QStringLiteral("Prices/window/frame"), QRect(30, 20, 320, 240));
            file.setValue(QLatin1String(c.keyString), c.stored);
        }
        c.readsDefault();
    }

    // And the window that reads it starts from that default.
    kept::clearAll();
    QSettings(path, QSettings::IniFormat).setValue(QStringLiteral("Prices/threshold"), QStringLiteral("150"));
    restart();
    ASSERT_TRUE(openPricesAndWait(form, kSample));
    EXPECT_DOUBLE_EQ(form->chartWindow()->threshold(), 0.05);
}

} // namespace
