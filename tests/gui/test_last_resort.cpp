// The application's last resort: an error that escapes while an event is being delivered,
// outside every handler's own guard, ends up in one error box with its message, shown once the
// event loop is back and never from inside the event (a paint above all); one box at a time,
// repeats shown once, and the program goes on.
#include "toolkit/AppInfo.h"
#include "core/CalcError.h"
#include "support/Harness.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPainter>
#include <QTest>
#include <functional>
#include <stdexcept>

namespace {

// A window whose paint fails while `paintFails` is set, and whose key presses fail with the
// message they carry as their text ("calc:" for a calculator's error, "other" for an exception
// that is not a std::exception).
class Failing : public QWidget {
public:
    bool paintFails = false;
    int paintDepth = 0;     // paints running now, one inside another
    int deepestPaint = 0;

protected:
    void paintEvent(QPaintEvent*) override
    {
        struct Depth {
            Failing& w;
            explicit Depth(Failing& w) : w(w) { w.deepestPaint = std::max(w.deepestPaint, ++w.paintDepth); }
            ~Depth() { --w.paintDepth; }
        } depth(*this);
        QPainter painter(this);
        painter.fillRect(rect(), Qt::darkBlue);
        if (paintFails)
            throw std::runtime_error("The chart could not be drawn.");
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        const QString text = event->text();
        if (text == QLatin1String("other"))
            throw 42;
        if (text.startsWith(QLatin1String("calc:")))
            throw core::CalcError(text.mid(5));
        throw std::runtime_error(text.toStdString());
    }
};

// Watches the error boxes as they open: how many are open at once, and whether one opened
// while a paint of the failing window was running.
class BoxWatch : public QObject {
public:
    BoxWatch(const Failing& failing) : failing_(failing) { qApp->installEventFilter(this); }
    ~BoxWatch() override { qApp->removeEventFilter(this); }
    int open = 0;
    int mostOpen = 0;
    int openedInsidePaint = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* box = qobject_cast<QMessageBox*>(watched);
        if (!box || box->objectName() != QLatin1String("ErrorBox"))
            return false;
        if (event->type() == QEvent::Show) {
            mostOpen = std::max(mostOpen, ++open);
            // The window system's paint of the failing window is still running: the box
            // would be painted, and run its event loop, within that paint.
            if (failing_.paintDepth > 0 || failing_.testAttribute(Qt::WA_WState_InPaintEvent))
                ++openedInsidePaint;
        } else if (event->type() == QEvent::Hide) {
            --open;
        }
        return false;
    }

private:
    const Failing& failing_;
};

class LastResort : public testing_support::WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        failing.setObjectName(QStringLiteral("Failing"));
        failing.resize(160, 100);
    }

    // Runs the event loop until `boxes` error boxes have been answered, then a while longer
    // to see whether any more come.
    void settle(std::size_t boxes)
    {
        QElapsedTimer waited;
        waited.start();
        while (dialogs.seen.size() < boxes && !waited.hasExpired(5000))
            QTest::qWait(10);
        QTest::qWait(300);
    }

    std::vector<QString> boxTexts() const
    {
        std::vector<QString> texts;
        for (const auto& d : dialogs.seen) {
            EXPECT_EQ(d.objectName, QStringLiteral("ErrorBox"));
            EXPECT_EQ(d.title, toolkit::appTitle());
            texts.push_back(d.text);
        }
        return texts;
    }

    void postKey(const QString& text)
    {
        QCoreApplication::postEvent(&failing,
                                    new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, text));
    }

    Failing failing;
};

TEST_F(LastResort, AnErrorWhilePaintingShowsOneBoxOutsideThePaint)
{
    BoxWatch watch(failing);
    failing.paintFails = true;
    failing.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&failing));
    failing.update();
    settle(1);
    EXPECT_EQ(boxTexts(), std::vector<QString>{QStringLiteral("The chart could not be drawn.")});
    EXPECT_EQ(watch.openedInsidePaint, 0) << "a box opened from inside a paint";
    EXPECT_EQ(watch.mostOpen, 1);
    EXPECT_EQ(failing.deepestPaint, 1) << "a paint ran inside a paint";

    // Painting that works again is painted, and the program goes on.
    failing.paintFails = false;
    failing.repaint();
    EXPECT_EQ(failing.grab().toImage().pixelColor(5, 5), QColor(Qt::darkBlue));
    dialogs.clear();
    activate();
    typeAll({{"UInputLow", "10"}, {"UInputHigh", "20"}});
    EXPECT_EQ(text("UB24"), QStringLiteral("17.64"));
    EXPECT_TRUE(dialogs.seen.empty());
}

TEST_F(LastResort, AnErrorInAnEventHandlerShowsItsMessage)
{
    failing.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&failing));
    struct Case {
        const char* thrown;
        const char* shown;
    };
    const Case cases[] = {
        {"The quote feed went away.", "The quote feed went away."},
        {"calc:'12a' is not a valid floating point value.", "'12a' is not a valid floating point value."},
        {"other", "Unknown error."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.thrown);
        dialogs.clear();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QString::fromUtf8(c.thrown));
        QApplication::sendEvent(&failing, &press);
        settle(1);
        EXPECT_EQ(boxTexts(), std::vector<QString>{QString::fromUtf8(c.shown)});
    }
}

TEST_F(LastResort, OneBoxAtATimeAndARepeatShownOnce)
{
    BoxWatch watch(failing);
    failing.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&failing));
    // Errors in a burst: the second waits for the first box, the repeats are not shown again.
    for (const char* message : {"First failure.", "Second failure.", "First failure.", "Second failure."})
        postKey(QString::fromLatin1(message));
    settle(2);
    EXPECT_EQ(boxTexts(), (std::vector<QString>{QStringLiteral("First failure."),
                                                 QStringLiteral("Second failure.")}));
    EXPECT_EQ(watch.mostOpen, 1) << "one error box over another";
    EXPECT_EQ(watch.open, 0);
}

} // namespace
