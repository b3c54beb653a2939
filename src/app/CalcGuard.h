#pragma once

#include <QString>
#include <functional>

namespace app {

// The application's default error handling, and the only place that catches: a calculator's
// conversion or arithmetic failure ends its handler and is shown in a critical message box
// captioned with the application title, with one OK button. Whatever the handler wrote before
// the failure stays; nothing is repaired afterwards.
void runGuarded(const std::function<void()>& handler) noexcept;

void showErrorBox(const QString& message);

} // namespace app
