// Alerts raised as desktop notifications, received by a real notification daemon: a file
// followed as another process appends to it, an alert crossing and a zone entry each raising
// exactly one notification (the crossing bar rewritten by the platform raising none), read
// back from the daemon's history. Runs in scripts/test's notification stage: a session bus of
// its own (dbus-run-session) with dunst on the test's X server. HELIXOR_NOTIFY_SHOT names a PNG
// the screen is saved into while the notification shows, for a person to look at.
#include "cases/AppendingWriter.h"
#include "alerts/Alert.h"
#include "live/AlertsWindow.h"
#include "live/FileFollower.h"
#include "live/Notifier.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDeadlineTimer>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using cases::appendFromAnotherProcess;

QByteArray dunstctl(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral("dunstctl"), args);
    EXPECT_TRUE(p.waitForFinished(10000));
    return p.readAllStandardOutput();
}

// The summaries of what the daemon has shown, closed into its history first.
QStringList received()
{
    dunstctl({QStringLiteral("close-all")});
    const QJsonObject history = QJsonDocument::fromJson(dunstctl({QStringLiteral("history")})).object();
    QStringList out;
    for (const QJsonValue& group : history.value(QStringLiteral("data")).toArray())
        for (const QJsonValue& n : group.toArray())
            out << n.toObject().value(QStringLiteral("summary")).toObject().value(QStringLiteral("data")).toString();
    return out;
}

TEST(DesktopNotifications, ACrossingAndAZoneEntryEachRaiseOneNotification)
{
    QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
    ASSERT_TRUE(bus && bus->isServiceRegistered(QStringLiteral("org.freedesktop.Notifications")))
        << "run under dbus-run-session with a notification daemon (scripts/test's notification stage)";
    dunstctl({QStringLiteral("history-clear")});
    const int before = int(received().size());

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("EURUSD.csv"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Date,Open,High,Low,Close\n2024-01-01,1.10,1.11,1.09,1.1000\n2024-01-02,1.10,1.11,1.09,1.1010\n");
    }
    live::AlertsWindow window;
    window.add(alerts::levelAlert(QStringLiteral("EURUSD"), alerts::Condition::CrossesAbove, 1.105));
    window.add(alerts::zoneAlert(QStringLiteral("EURUSD"), 1.09, 1.095));
    window.show();
    live::FileFollower follower;
    QObject::connect(&follower, &live::FileFollower::updated, &window,
                     [&window](const QString&, const bars::History& h, std::size_t first, const bars::live::Update&) {
                         window.look(h.symbol, h.bars, first, h.withTimes);
                     });
    QSignalSpy delivered(window.notifier(), &live::Notifier::delivered);
    QSignalSpy updates(&follower, &live::FileFollower::updated);
    follower.follow(path);
    ASSERT_TRUE(updates.wait(5000)) << "the first read";

    appendFromAnotherProcess(path, "2024-01-03,1.10,1.11,1.09,1.1060\n");
    ASSERT_TRUE(delivered.wait(5000));
    EXPECT_EQ(delivered.takeFirst().at(0).toString(), QStringLiteral("bus")) << "the daemon answered";
    if (!qEnvironmentVariableIsEmpty("HELIXOR_NOTIFY_SHOT")) {
        QTest::qWait(600); // drawn by the daemon
        QGuiApplication::primaryScreen()->grabWindow(0).save(qEnvironmentVariable("HELIXOR_NOTIFY_SHOT"));
    }
    // The platform writes the crossing bar again: read, but no second notification.
    updates.clear();
    appendFromAnotherProcess(path, "2024-01-03,1.10,1.11,1.09,1.1070\n");
    ASSERT_TRUE(updates.wait(5000));
    EXPECT_FALSE(delivered.wait(800));

    appendFromAnotherProcess(path, "2024-01-04,1.10,1.11,1.09,1.0920\n");
    ASSERT_TRUE(delivered.wait(5000));
    EXPECT_EQ(delivered.takeFirst().at(0).toString(), QStringLiteral("bus"));

    const QStringList got = received();
    ASSERT_EQ(got.size() - before, 2) << got.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(got.contains(QStringLiteral("EURUSD: close crosses above 1.10"))
                || got.filter(QStringLiteral("EURUSD: close crosses above")).size() == 1)
        << got.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(got.filter(QStringLiteral("EURUSD: enters the zone")).size(), 1) << got.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(window.firings().size(), 2);
    EXPECT_EQ(window.alerts()[0].state(), QStringLiteral("fired"));
}

} // namespace
