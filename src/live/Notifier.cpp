/*
 * Sends a notification over the session bus first and turns to the tray when the bus is not
 * connected or the call comes back as an error. Either path ends by setting lastWay_ and emitting
 * delivered once. On the bus path this happens after notify() has returned, so until then
 * lastWay() still tells of an earlier notification.
 */
#include "live/Notifier.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QIcon>
#include <QSystemTrayIcon>
#include <QVariantMap>

namespace live {

Notifier::Notifier(QObject* parent) : QObject(parent) {}

void Notifier::notify(const QString& title, const QString& body)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        showInTray(title, body);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    // The body is plain text: the service would take markup in it for its own.
    QString plain = body.toHtmlEscaped();
    // The argument order and the D-Bus types must match the Notify signature, hence the explicit
    // uint and int: 0 replaces no earlier notification, -1 leaves the display time to the service.
    call << QApplication::applicationDisplayName() << uint(0) << QStringLiteral("helixor3") << title << plain
         << QStringList() << QVariantMap{{QStringLiteral("category"), QStringLiteral("x-helixor.alert")}}
         << int(-1);
    // No answer within 5000 ms counts as an error too, so the tray gets the unescaped body
    // captured below.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 5000), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, title, body] {
        watcher->deleteLater();
        if (watcher->isError()) {
            showInTray(title, body);
            return;
        }
        lastWay_ = QStringLiteral("bus");
        emit delivered(lastWay_);
    });
}

void Notifier::showInTray(const QString& title, const QString& body)
{
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        lastWay_ = QStringLiteral("none");
        emit delivered(lastWay_);
        return;
    }
    // One icon is made at first need and reused for later messages.
    if (!tray_) {
        tray_ = new QSystemTrayIcon(QApplication::windowIcon(), this);
        tray_->show();
    }
    tray_->showMessage(title, body);
    lastWay_ = QStringLiteral("tray");
    emit delivered(lastWay_);
}

} // namespace live
