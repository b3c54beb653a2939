// The note boxes of every page: their letters become capitals however they arrive, and the
// cursor stays where the new letters end.
#include "toolkit/NoteBox.h"
#include "support/Harness.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QTest>
#include <functional>

namespace {

// One way a text can reach a note box, from the box's state before it: the text it held and
// where its cursor stood.
struct Arrival {
    const char* how;
    std::function<void(toolkit::NoteBox*, const QString&)> put;
};

// Each character typed as a key of its own (accented letters too, as a keyboard layout gives).
void type(toolkit::NoteBox* box, const QString& text)
{
    for (const QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(box, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(box, &release);
    }
}

void paste(toolkit::NoteBox* box, const QString& text)
{
    QGuiApplication::clipboard()->setText(text);
    box->paste(); // what the context menu's Paste runs
}

void pasteByKey(toolkit::NoteBox* box, const QString& text)
{
    QGuiApplication::clipboard()->setText(text);
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
}

// A text dragged from another program and dropped where the box's cursor stands.
void drop(toolkit::NoteBox* box, const QString& text)
{
    QMimeData mime;
    mime.setText(text);
    // The point over the box where a drop lands at the cursor's place.
    QPointF at(0, box->height() / 2.0);
    for (int x = 0; x < box->width(); ++x)
        if (box->cursorPositionAt(QPoint(x, box->height() / 2)) == box->cursorPosition()) {
            at.setX(x);
            break;
        }
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(box, &enter);
    QDragMoveEvent move(at.toPoint(), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(box, &move);
    QDropEvent dropped(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(box, &dropped);
    EXPECT_TRUE(dropped.isAccepted());
}

// An input method first shows the text as it is being composed, then commits it.
void compose(toolkit::NoteBox* box, const QString& text)
{
    QInputMethodEvent preedit(text, {});
    QApplication::sendEvent(box, &preedit);
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QApplication::sendEvent(box, &commit);
}

const Arrival kArrivals[] = {
    {"typed", type},
    {"pasted from the context menu", paste},
    {"pasted with Ctrl+V", pasteByKey},
    {"dropped", drop},
    {"from an input method", compose},
    {"inserted by the program", [](toolkit::NoteBox* box, const QString& text) { box->insert(text); }},
};

class NoteBoxes : public testing_support::WindowTest {};

TEST_F(NoteBoxes, LettersBecomeCapitalsHoweverTheyArrive)
{
    const QList<toolkit::NoteBox*> boxes = form->findChildren<toolkit::NoteBox*>();
    ASSERT_GE(boxes.size(), 12) << "every page's note boxes";
    struct Case {
        const char* before;  // text in the box, the cursor at '|'
        const char* added;
        const char* after;   // the box's text, the cursor at '|'
    };
    const Case cases[] = {
        {"|", "ibm", "IBM|"},
        {"A|B", "cd", "ACD|B"},
        {"|XY", "brk.b", "BRK.B|XY"},
        {"X|Y", "ß1", "XSS1|Y"},          // a capital longer than its small letter
        {"|", "ÉTÉ é", "ÉTÉ É|"},
        {"Q|", "42", "Q42|"},             // no letters: nothing to change
    };
    for (toolkit::NoteBox* box : boxes) {
        openPage(box->parentWidget()->parentWidget()->objectName().toLatin1().constData());
        for (const Arrival& arrival : kArrivals) {
            for (const Case& c : cases) {
                SCOPED_TRACE(box->objectName().toStdString() + ", " + arrival.how + ", '"
                             + c.before + "' + '" + c.added + "'");
                const QString before = QString::fromUtf8(c.before);
                activate();
                box->setFocus();
                box->setText(QString(before).remove(QLatin1Char('|')));
                box->setCursorPosition(int(before.indexOf(QLatin1Char('|'))));
                arrival.put(box, QString::fromUtf8(c.added));
                QString shown = box->text();
                shown.insert(box->cursorPosition(), QLatin1Char('|'));
                EXPECT_EQ(shown.toStdString(), c.after);
            }
        }
    }
}

TEST_F(NoteBoxes, ASetTextIsCapitalisedAndTypingStillUndoes)
{
    auto* box = find<toolkit::NoteBox>("USymbol");
    ASSERT_NE(box, nullptr);
    box->setText(QStringLiteral("msft"));
    EXPECT_EQ(box->text(), QStringLiteral("MSFT"));
    EXPECT_EQ(box->cursorPosition(), 4);

    // What was typed can be taken back: typed letters go in as capitals, so no correction
    // has to start the box's undo history afresh.
    activate();
    box->setFocus();
    box->setText(QStringLiteral("X"));
    box->end(false);
    QTest::keyClicks(box, QStringLiteral("ab"));
    EXPECT_EQ(box->text(), QStringLiteral("XAB"));
    ASSERT_TRUE(box->isUndoAvailable());
    box->undo();
    EXPECT_EQ(box->text(), QStringLiteral("X"));
}

} // namespace
