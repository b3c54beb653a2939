/*
 * Runs a handler and turns whatever it throws into a modal error box, so the caller carries on
 * normally either way.
 */
#include "app/CalcGuard.h"

#include "app/AppInfo.h"
#include "core/CalcError.h"

#include <QApplication>
#include <QMessageBox>

namespace app {

void showErrorBox(const QString& message)
{
    // Without an active window the parent is null and the box stands alone.
    QMessageBox box(QMessageBox::Critical, appTitle(), message, QMessageBox::Ok,
                    QApplication::activeWindow());
    box.setObjectName(QStringLiteral("ErrorBox"));
    box.exec();
}

void runGuarded(const std::function<void()>& handler) noexcept
{
    try {
        // An exception leaving this noexcept function would end the program, hence the outer try.
        try {
            handler();
        } catch (const core::CalcError& e) {
            showErrorBox(e.message());
        } catch (const std::exception& e) {
            showErrorBox(QString::fromLocal8Bit(e.what()));
        } catch (...) {
            showErrorBox(QStringLiteral("Unknown error."));
        }
    } catch (...) {
        // Showing the box itself failed; there is nothing sensible left to show.
    }
}

} // namespace app
