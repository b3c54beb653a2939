#pragma once

#include "app/HelixorUnit1.h"
#include "app/StartUp.h"
#include "support/Printers.h"

#include <QLabel>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <gtest/gtest.h>
#include <map>
#include <vector>

namespace testing_support {

// One modal window the harness saw and answered.
struct SeenDialog {
    QString objectName; // "TOKRightDlg", "TOops2", "ErrorBox", …
    QString title;
    QString text;       // a message box's text; empty for the application's own dialogs
    Qt::TextFormat textFormat = Qt::AutoText; // how a message box shows its text
};

// Answers every modal window as it appears, recording what it showed. Application dialogs
// are closed with ENTER on their default button, message boxes with OK.
class DialogAnswerer : public QObject {
public:
    DialogAnswerer();
    std::vector<SeenDialog> seen;
    void clear() { seen.clear(); }
    // Modal windows, by object name, that the test answers itself.
    QStringList leftOpen;

private:
    void answer();
    QTimer timer_;
};

// The real main window, built without the splash hold, shown offscreen, with every dialog of
// the start-up sequence.
// File › Open Prices without its file dialog, waited for as a trader waits for it: the
// window's events run meanwhile (the progress, its Cancel, the messages). True when the history
// was shown; false when nothing was loaded, or when the read was still going after `limitMs`.
bool openPricesAndWait(TCalcForm* form, const QString& path, int limitMs = 60000);
// Until an Open Prices begun by a menu item or a double-click has read its file.
void waitForPrices(TCalcForm* form, int limitMs = 60000);

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    template <typename T = QWidget>
    T* find(const char* name) const
    {
        T* w = form->findChild<T*>(QLatin1String(name));
        if (!w)
            ADD_FAILURE() << "no control named " << name;
        return w;
    }

    // The program closed and started again: its windows made anew, the settings kept.
    void restart();
    // Makes the main window the active window again, as after a dialog has closed.
    void activate();
    // Shows the page of this name ("TabSheet1").
    void openPage(const char* pageName);
    // Replaces a box's text by typing it.
    void type(const char* box, const QString& text);
    // ENTER in the named control (focus moves there first, as a user would click it).
    void enter(const char* control);
    // Types each text into its box in order, then ENTER in the last box.
    void typeAll(const std::vector<std::pair<const char*, QString>>& boxes);
    QString text(const char* name) const;
    // Every named label of a page, by name: what the trader sees of its results.
    std::map<QString, QString> labels(const char* page) const;
    QString focusName() const;
    // The names of the dialogs seen since the last clear.
    std::vector<QString> dialogNames() const;

    // Every page is made before the window is shown, as if each had been opened; a test of
    // pages made on opening clears this in its constructor.
    bool buildEveryPage = true;
    app::Windows windows;
    TCalcForm* form = nullptr;
    DialogAnswerer dialogs;

private:
    void startWindows();
};

} // namespace testing_support
