#pragma once

#include <QWidget>
#include <functional>

class QKeyEvent;

// What the page's controls do on the trader's events: handlers on clicks, work deferred to the
// first showing, and the ENTER key.
namespace toolkit {

using Handler = std::function<void()>;

// Both ENTER keys: the main keyboard's and the keypad's.
bool isEnterKey(const QKeyEvent* event);

// Runs a handler when the widget is clicked with the left button (labels take clicks too).
void setClickHandler(QWidget* widget, Handler handler);
// Runs `work` once, when the widget is first shown: as its window is first shown. Windows made
// at start-up and shown later measure their texts and decode their pictures only then.
void whenFirstShown(QWidget* widget, Handler work);

} // namespace toolkit
