#pragma once

#include <QString>
#include <functional>

namespace toolkit {

// The application's default error handling, and the only place that catches: a calculator's
// conversion or arithmetic failure ends its handler and is shown in a critical message box
// captioned with the application title, with one OK button. Whatever the handler wrote before
// the failure stays; nothing is repaired afterwards.
void runGuarded(const std::function<void()>& handler) noexcept;

// Shows the error box now and returns when it is closed.
void showErrorBox(const QString& message);

// The last resort, for an error that escaped while some event was being delivered: a paint,
// a layout, anything. Opening a box there would run a nested event loop inside the event, so
// the message waits and is shown once control is back in the event loop: one box at a time,
// after any box already open, and a message already waiting or on screen, or just closed, is
// not shown again.
void reportLater(const QString& message) noexcept;

// The text the error box shows for the exception being handled; call it inside a catch block.
QString messageOfCurrentException();

} // namespace toolkit
