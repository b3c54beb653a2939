/*
 * Scripted answers to modal dialogs, and a temporary cap on file size. Each answer function only
 * starts a timer and returns, so it is called before the code that opens the dialog; the dialog's
 * own event loop then fires the timer, which finds the window and answers it.
 */
#include "support/Saving.h"

#include "toolkit/Saver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <csignal>

namespace testing_support {

void answerWhenShown(const QString& objectName, std::function<void(QWidget*)> answer)
{
    auto* poll = new QTimer(qApp);
    auto* clock = new QElapsedTimer;
    clock->start();
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, clock, objectName, answer = std::move(answer)] {
        QWidget* modal = QApplication::activeModalWidget();
        const bool shown = modal && modal->isVisible() && modal->objectName() == objectName;
        if (!shown && clock->elapsed() < 10000)
            return;
        // Stopped before answering, since an event loop run by the answer could fire the timer
        // again after the clock is deleted.
        poll->stop();
        poll->deleteLater();
        delete clock;
        if (shown)
            answer(modal);
    });
    poll->start();
}

void answerSaveAs(const QString& typed, const QString& filter)
{
    answerWhenShown(QLatin1String(toolkit::kSaveAsDialogName), [typed, filter](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        if (!dialog)
            return;
        // The format first: a format chosen after the name would change the name's suffix.
        dialog->selectNameFilter(filter);
        // Typed into the name box, which selectFile leaves alone while it has the focus.
        if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            name->setText(typed);
        else
            dialog->selectFile(typed);
        // QFileDialog declares accept protected; through QDialog it is callable, and virtual
        // dispatch still runs the file dialog's version.
        static_cast<QDialog*>(dialog)->accept(); // Save, as the button does
    });
}

void answerReplaceYes()
{
    answerWhenShown(QLatin1String(toolkit::kReplaceQuestionName), [](QWidget* w) {
        if (auto* box = qobject_cast<QMessageBox*>(w))
            box->button(QMessageBox::Yes)->click();
    });
}

FileSizeLimit::FileSizeLimit(rlim_t bytes)
{
    if (getrlimit(RLIMIT_FSIZE, &old_) != 0)
        return;
    oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old_;
    // Only the soft limit drops; the untouched hard limit lets the destructor raise it again
    // without privileges.
    small.rlim_cur = bytes;
    active_ = setrlimit(RLIMIT_FSIZE, &small) == 0;
}

FileSizeLimit::~FileSizeLimit()
{
    // The limit goes back before the handler, so no write meets the small limit with SIGXFSZ no
    // longer ignored.
    if (active_)
        setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, oldHandler_ == SIG_ERR ? SIG_DFL : oldHandler_);
}

} // namespace testing_support
