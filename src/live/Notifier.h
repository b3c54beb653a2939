#pragma once

#include <QObject>
#include <QString>

class QSystemTrayIcon;

// A desktop notification: through the freedesktop notification service on the session bus
// (org.freedesktop.Notifications, its Notify call), which the desktop's notification daemon
// draws; where no service answers (no session bus, no daemon), as the message of the
// program's tray icon, where the desktop has a tray. The call is sent without waiting for its
// answer: the window never blocks on the bus.
namespace live {

class Notifier : public QObject {
    Q_OBJECT
public:
    explicit Notifier(QObject* parent = nullptr);

    void notify(const QString& title, const QString& body);

    // How the last notification went out: "bus", "tray", or "none" (neither answered).
    QString lastWay() const { return lastWay_; }

signals:
    void delivered(const QString& way);

private:
    void showInTray(const QString& title, const QString& body);

    QSystemTrayIcon* tray_ = nullptr;
    QString lastWay_;
};

} // namespace live
