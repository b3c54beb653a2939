#include "toolkit/CalcGuard.h"

#include "toolkit/AppInfo.h"
#include "core/CalcError.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QStringList>

namespace toolkit {
namespace {

// A message the last resort has just shown is not shown again for this long after its box
// closed: a paint that fails fails again as soon as the box uncovers the window.
constexpr qint64 kRepeatQuietMs = 1000;

// The error boxes: how many are open, and what the last resort still has to show.
struct ErrorBoxes {
    int open = 0;
    QStringList shown;     // texts of the boxes open now
    QStringList waiting;   // the last resort's messages, oldest first
    bool showScheduled = false;
    QString lastClosed;
    QElapsedTimer sinceLastClosed;
};

ErrorBoxes& boxes()
{
    static ErrorBoxes b;
    return b;
}

void showWaiting();

void scheduleWaiting()
{
    ErrorBoxes& b = boxes();
    if (b.showScheduled || b.waiting.isEmpty() || !QCoreApplication::instance())
        return;
    b.showScheduled = true;
    // Posted: the box opens once the event loop takes the next event, outside whatever event
    // was being delivered when the error escaped.
    QMetaObject::invokeMethod(QCoreApplication::instance(), &showWaiting, Qt::QueuedConnection);
}

void showWaiting()
{
    ErrorBoxes& b = boxes();
    b.showScheduled = false;
    // One box at a time: a box on screen shows the next message when it closes.
    if (b.open > 0 || b.waiting.isEmpty())
        return;
    try {
        showErrorBox(b.waiting.takeFirst());
    } catch (...) {
        // The box could not be shown; nothing sensible is left to show it with.
    }
}

} // namespace

void showErrorBox(const QString& message)
{
    ErrorBoxes& b = boxes();
    QMessageBox box(QMessageBox::Critical, appTitle(), message, QMessageBox::Ok,
                    QApplication::activeWindow());
    box.setObjectName(QStringLiteral("ErrorBox"));
    box.setTextFormat(Qt::PlainText); // it may quote what was typed or read
    ++b.open;
    b.shown.append(message);
    struct Closed {
        ErrorBoxes& b;
        const QString& message;
        ~Closed()
        {
            --b.open;
            try {
                b.shown.removeOne(message);
                b.lastClosed = message;
                b.sinceLastClosed.start();
                scheduleWaiting(); // what the last resort kept back while this box was open
            } catch (...) {
            }
        }
    } closed{b, message};
    box.exec();
}

QString messageOfCurrentException()
{
    try {
        throw;
    } catch (const core::CalcError& e) {
        return e.message();
    } catch (const std::exception& e) {
        return QString::fromLocal8Bit(e.what());
    } catch (...) {
        return QStringLiteral("Unknown error.");
    }
}

void runGuarded(const std::function<void()>& handler) noexcept
{
    try {
        try {
            handler();
        } catch (...) {
            showErrorBox(messageOfCurrentException());
        }
    } catch (...) {
        // Showing the box itself failed; there is nothing sensible left to show.
    }
}

void reportLater(const QString& message) noexcept
{
    try {
        ErrorBoxes& b = boxes();
        if (b.shown.contains(message) || b.waiting.contains(message))
            return;
        if (message == b.lastClosed && b.sinceLastClosed.isValid()
            && !b.sinceLastClosed.hasExpired(kRepeatQuietMs))
            return;
        b.waiting.append(message);
        scheduleWaiting();
    } catch (...) {
        // Out of memory while noting the message: it is lost, the program goes on.
    }
}

} // namespace toolkit
