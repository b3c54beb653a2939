#include "support/Harness.h"

#include "toolkit/Settings.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QTabWidget>
#include <QTest>
#include <memory>
#include <optional>

namespace testing_support {

bool openPricesAndWait(TCalcForm* form, const QString& path, int limitMs)
{
    // Shared with the call, which may come after the wait has given up.
    const auto opened = std::make_shared<std::optional<bool>>();
    form->openPrices(path, [opened](bool shown) { *opened = shown; });
    if (!QTest::qWaitFor([&] { return opened->has_value(); }, limitMs))
        ADD_FAILURE() << "Open Prices of " << path.toStdString() << " never ended";
    return opened->value_or(false);
}

void waitForPrices(TCalcForm* form, int limitMs)
{
    if (!QTest::qWaitFor([&] { return !form->pricesLoading(); }, limitMs))
        ADD_FAILURE() << "Open Prices never ended";
}

DialogAnswerer::DialogAnswerer()
{
    timer_.setInterval(5);
    connect(&timer_, &QTimer::timeout, this, [this] { answer(); });
    timer_.start();
}

void DialogAnswerer::answer()
{
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible() || leftOpen.contains(modal->objectName()))
        return;
    SeenDialog d{modal->objectName(), modal->windowTitle(), QString()};
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        d.text = box->text();
        d.textFormat = box->textFormat();
        seen.push_back(d);
        box->button(QMessageBox::Ok) ? box->button(QMessageBox::Ok)->click() : box->reject();
        return;
    }
    seen.push_back(d);
    // ENTER right after the dialog opens closes it.
    QTest::keyClick(modal->focusWidget() ? modal->focusWidget() : modal, Qt::Key_Return);
    if (modal->isVisible())
        static_cast<QDialog*>(modal)->reject();
}

void WindowTest::SetUp()
{
    // Each test starts as the first run of the program.
    toolkit::settings::reexamine();
    toolkit::settings::clearAll();
    startWindows();
    dialogs.clear();
}

void WindowTest::restart()
{
    app::destroyWindows(windows);
    toolkit::settings::reexamine();
    startWindows();
}

void WindowTest::startWindows()
{
    windows = app::createWindows(TCalcForm::Hold::None);
    form = windows.form;
    if (buildEveryPage)
        form->buildAllPages();
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    QApplication::setActiveWindow(form);
}

void WindowTest::TearDown()
{
    app::destroyWindows(windows);
    form = nullptr;
}

void WindowTest::openPage(const char* pageName)
{
    QWidget* page = find(pageName);
    form->pageControl()->setCurrentWidget(page);
    QApplication::processEvents();
}

void WindowTest::activate()
{
    // The offscreen platform does not hand the activation back to the main window when a
    // dialog closes; a user's window manager does. The events of the activation are handled
    // before the next key.
    if (QApplication::activeWindow() != form) {
        QApplication::setActiveWindow(form);
        QApplication::processEvents();
    }
}

void WindowTest::type(const char* box, const QString& text)
{
    activate();
    auto* edit = find<QLineEdit>(box);
    if (!edit)
        return;
    edit->setFocus();
    edit->selectAll();
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Delete);
    else
        QTest::keyClicks(edit, text);
}

void WindowTest::enter(const char* control)
{
    activate();
    QWidget* w = find(control);
    if (!w)
        return;
    w->setFocus();
    QTest::keyClick(w, Qt::Key_Return);
}

void WindowTest::typeAll(const std::vector<std::pair<const char*, QString>>& boxes)
{
    for (const auto& [box, value] : boxes)
        type(box, value);
    if (!boxes.empty())
        enter(boxes.back().first);
}

std::map<QString, QString> WindowTest::labels(const char* page) const
{
    std::map<QString, QString> all;
    for (const QLabel* l : find(page)->findChildren<QLabel*>())
        if (!l->objectName().isEmpty())
            all[l->objectName()] = l->text();
    return all;
}

QString WindowTest::text(const char* name) const
{
    QWidget* w = find(name);
    if (auto* label = qobject_cast<QLabel*>(w))
        return label->text();
    if (auto* edit = qobject_cast<QLineEdit*>(w))
        return edit->text();
    return QString();
}

QString WindowTest::focusName() const
{
    // The control that holds the window's focus (also while a dialog has just closed and the
    // offscreen platform has not handed the activation back yet).
    QWidget* w = form->focusWidget();
    return w ? w->objectName() : QString();
}

std::vector<QString> WindowTest::dialogNames() const
{
    std::vector<QString> names;
    for (const SeenDialog& d : dialogs.seen)
        names.push_back(d.objectName);
    return names;
}

} // namespace testing_support
