#pragma once

#include <QKeySequence>
#include <QString>
#include <functional>
#include <vector>

class QMenuBar;
class QWidget;

namespace toolkit {

// One command of a window's File menu.
struct FileCommand {
    const char* caption;    // "&Save As…"
    const char* objectName; // after the window's prefix: "SaveAction"
    QKeySequence shortcut;
    std::function<void()> run;
};

// The menu bar of a window beside the main one: a File menu with the commands in their order,
// then a separator and Close. The commands' shortcuts hold while the window is active (Ctrl+P
// prints what the active window shows, as in the main window). Object names: the prefix and
// "Menu", "File", each command's name, "CloseAction".
QMenuBar* fileMenuBar(QWidget* window, const QString& prefix, const std::vector<FileCommand>& commands);

} // namespace toolkit
