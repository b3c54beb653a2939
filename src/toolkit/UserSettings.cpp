#include "toolkit/UserSettings.h"

#include "toolkit/AppInfo.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>

namespace toolkit {

// The program sets no organisation; the settings are filed under its title alone, one file
// (or registry key) of its own.
UserSettings::UserSettings() : QSettings(QSettings::UserScope, appTitle()) {}

namespace {
const QString kGeometry = QStringLiteral("/geometry");
const QString kFrame = QStringLiteral("/frame");
} // namespace

void saveWindowPlace(const QWidget& window, const QString& key)
{
    UserSettings settings;
    settings.setValue(key + kGeometry, window.geometry());
    settings.setValue(key + kFrame, window.frameGeometry());
}

bool restoreWindowPlace(QWidget& window, const QString& key)
{
    UserSettings settings;
    const QRect geometry = settings.value(key + kGeometry).toRect();
    const QRect frame = settings.value(key + kFrame).toRect();
    if (!geometry.isValid() || !frame.isValid() || !frame.contains(geometry))
        return false;
    for (const QScreen* screen : QGuiApplication::screens()) {
        if (screen->availableGeometry().contains(frame)) {
            window.setGeometry(geometry);
            return true;
        }
    }
    return false;
}

} // namespace toolkit
