#pragma once

#include <QString>

namespace toolkit {

// The application title: captions the error boxes, names the task-bar entry and the settings.
inline QString appTitle() { return QStringLiteral("Helixor 3 Fibonacci Calculator"); }

} // namespace toolkit
