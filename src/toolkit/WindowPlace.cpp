// The settings' parts that know windows: a window's remembered place, and the status line
// that says settings are not kept. The rest of the settings needs Qt Core only, so that the
// command line reads the same keys without the window toolkit.
#include "toolkit/PlainText.h"
#include "toolkit/Settings.h"

#include <QGuiApplication>
#include <QLabel>
#include <QMainWindow>
#include <QScreen>
#include <QStatusBar>
#include <QWidget>

namespace toolkit::settings {

void Place::save(const QWidget& window) const { write(window.geometry(), window.frameGeometry()); }

bool Place::restore(QWidget& window) const
{
    std::vector<QRect> screens;
    for (const QScreen* screen : QGuiApplication::screens())
        screens.push_back(screen->availableGeometry());
    const std::optional<QRect> geometry = read(screens);
    if (geometry)
        window.setGeometry(*geometry);
    return geometry.has_value();
}

void showNotice(QMainWindow& window)
{
    const QString text = notice();
    if (text.isEmpty())
        return;
    QStatusBar* bar = window.statusBar();
    QLabel* label = plainLabel(bar, text);
    label->setObjectName(QStringLiteral("SettingsNotice"));
    bar->addWidget(label, 1);
    // The bar is added below the pages, not in their place.
    window.resize(window.width(), window.height() + bar->sizeHint().height());
}

} // namespace toolkit::settings
