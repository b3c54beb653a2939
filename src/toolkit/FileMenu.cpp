/*
 * Builds a File menu bar for a window, which parents both the bar and the slots' context, so each
 * connection ends when the window is destroyed.
 */
#include "toolkit/FileMenu.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

namespace toolkit {

QMenuBar* fileMenuBar(QWidget* window, const QString& prefix, const std::vector<FileCommand>& commands)
{
    auto* menuBar = new QMenuBar(window);
    menuBar->setObjectName(prefix + QStringLiteral("Menu"));
    QMenu* file = menuBar->addMenu(QStringLiteral("&File"));
    file->setObjectName(prefix + QStringLiteral("File"));
    for (const FileCommand& command : commands) {
        QAction* action = file->addAction(QString::fromUtf8(command.caption));
        action->setObjectName(prefix + QLatin1String(command.objectName));
        action->setShortcut(command.shortcut);
        action->setShortcutContext(Qt::WindowShortcut);
        // The action is attached to the window as well as the menu, so its shortcut is matched
        // through the window itself.
        window->addAction(action);
        // The connection keeps its own copy of the function, so the command list need not outlive
        // this call.
        QObject::connect(action, &QAction::triggered, window, command.run);
    }
    file->addSeparator();
    QAction* close = file->addAction(QStringLiteral("&Close"));
    close->setObjectName(prefix + QStringLiteral("CloseAction"));
    QObject::connect(close, &QAction::triggered, window, &QWidget::close);
    return menuBar;
}

} // namespace toolkit
