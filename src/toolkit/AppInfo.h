#pragma once

#include <QColor>
#include <QString>

namespace toolkit {

// The application title: captions the error boxes and names the task-bar entry.
inline QString appTitle() { return QStringLiteral("Helixor 3 Fibonacci Calculator"); }

// The maker's settings used by the shell-open commands, fixed at build time.
QString makerHost();
QString makerEmail();
QString makerSiteName();



} // namespace toolkit
