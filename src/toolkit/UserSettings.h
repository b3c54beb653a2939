#pragma once

#include <QSettings>
#include <QString>

class QWidget;

namespace toolkit {

// What the trader sets and expects to find again after a restart (a swing threshold, a chart
// style, the last folder, a window's place), in the platform's place for a user's settings:
// the registry on Windows, a file under ~/.config elsewhere, named after the program. Tests
// point QSettings::setPath at a temporary folder before the first one is made.
class UserSettings : public QSettings {
public:
    UserSettings();
};

// A window's place and size, remembered under `key` (a settings group) when the window hides,
// and put back only when the whole remembered frame still lies on one screen's available area
// (no part under a task bar or beyond a screen that has since gone). Returns whether it did.
void saveWindowPlace(const QWidget& window, const QString& key);
bool restoreWindowPlace(QWidget& window, const QString& key);

} // namespace toolkit
