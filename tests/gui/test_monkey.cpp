// A monkey on the real window: a seeded random sequence of what a hurried trader can do —
// typing anything into every input box, ENTER and Tab, the calculation strips, the column
// headers, the date pickers, the mode shortcuts F5, F6 and F12 and the page tabs — with every
// dialog answered as it appears. After every event:
//  - no dialog is left open, and every one that appeared is an order dialog or an error box
//    whose text is one of the calculator's own messages;
//  - every label holds its starting text or a text the calculators write: a number in the
//    money, ratio or whole-number format (never "-0"), a date, or blanks.
// The controls are found by kind and name, so every page and control the window has is in
// play. HELIXOR_MONKEY_EVENTS sets the length (default 100000), HELIXOR_MONKEY_SEED replays
// a sequence; each run prints its seed.
#include "support/Harness.h"

#include "toolkit/AppInfo.h"
#include "toolkit/PriceEdit.h"
#include "toolkit/NoteBox.h"
#include "toolkit/CalcStrip.h"
#include "toolkit/DatePicker.h"
#include "toolkit/Page.h"
#include "core/CalcError.h"
#include "core/DayNumber.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QLabel>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <deque>
#include <functional>
#include <iostream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using testing_support::SeenDialog;

// The offscreen platform says so each time always-on-top changes; nothing the monkey did.
QtMessageHandler previousHandler = nullptr;
void quietSizeHints(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message.startsWith(QLatin1String("This plugin does not support propagateSizeHints")))
        return;
    previousHandler(type, context, message);
}

long envNumber(const char* name, long fallback)
{
    const QByteArray v = qgetenv(name);
    bool ok = false;
    const long n = v.toLong(&ok);
    return ok ? n : fallback;
}

// What a label may show once a calculator has written it.
class LabelTexts {
public:
    LabelTexts()
        : number_(QStringLiteral(R"(^-?[0-9]+(\.[0-9]{2,3})?$)")),
          scientific_(QStringLiteral(R"(^-?[1-9](\.[0-9]*[1-9])?E-?[0-9]+$)")),
          date_(QStringLiteral(R"(^[0-9]{1,2} [A-Za-z]{3} -?[0-9]{4,}$)")),
          dateFormat_(core::shortDateFormat(QLocale()))
    {
    }

    bool written(const QString& text) const
    {
        if (text.trimmed().isEmpty())
            return true; // a calculator blanks its results before an order check
        if (number_.match(text).hasMatch() || scientific_.match(text).hasMatch()) {
            // Never a minus on a zero.
            return !text.startsWith(QLatin1Char('-'))
                   || text.contains(QRegularExpression(QStringLiteral("^-[0.]*[1-9]")));
        }
        return QDate::fromString(text, dateFormat_).isValid() || date_.match(text).hasMatch();
    }

private:
    QRegularExpression number_, scientific_, date_;
    QString dateFormat_;
};

// The error box texts the calculators can show.
bool calculatorMessage(const QString& text)
{
    static const QRegularExpression invalid(
        QStringLiteral(R"(^'(.{0,10})' is not a valid floating point value\.$)"),
        QRegularExpression::DotMatchesEverythingOption);
    return invalid.match(text).hasMatch()
           || text == QLatin1String(core::kDivisionByZeroMessage)
           || text == QLatin1String(core::kInvalidOperationMessage)
           || text == QLatin1String(core::kOverflowMessage);
}

// Types each character as a key press, non-ASCII ones included.
void typeText(QWidget* w, const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() >= 0x20 && c.unicode() < 0x7f) {
            QTest::keyClick(w, char(c.unicode()));
        } else {
            QTest::sendKeyEvent(QTest::Press, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }
}

class Monkey : public testing_support::WindowTest {
protected:
    using Rng = std::mt19937_64;

    void SetUp() override
    {
        previousHandler = qInstallMessageHandler(quietSizeHints);
        WindowTest::SetUp();
        for (QLabel* label : form->pageControl()->findChildren<QLabel*>()) {
            if (qobject_cast<QTabBar*>(label->parentWidget()))
                continue;
            labels_.push_back({label, label->text(), label->text()});
        }
    }

    // The current page's visible controls of one kind.
    template <typename T>
    std::vector<T*> visible(const std::function<bool(T*)>& also = {}) const
    {
        std::vector<T*> out;
        QWidget* page = form->pageControl()->currentWidget();
        for (T* w : page->findChildren<T*>())
            if (w->isVisible() && w->isEnabled() && (!also || also(w)))
                out.push_back(w);
        return out;
    }

    template <typename T>
    T* pick(Rng& rng, const std::vector<T*>& from) const
    {
        if (from.empty())
            return nullptr;
        return from[std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(rng)];
    }

    static QString randomText(Rng& rng)
    {
        static const QString pool = QStringLiteral("0123456789012345678901234567890123456789"
                                                   "....,,--++eE  xZ$%#/\u00e9\u00b5\u0661");
        std::uniform_int_distribution<int> len(0, 14), ch(0, int(pool.size()) - 1);
        QString s;
        for (int n = len(rng); n > 0; --n)
            s += pool[ch(rng)];
        return s;
    }

    static QString randomPrice(Rng& rng)
    {
        std::uniform_int_distribution<int> whole(0, 99999), cents(0, 999), kind(0, 9);
        switch (kind(rng)) {
        case 0:
            return QString::number(whole(rng)) + QLatin1String("e") + QString::number(whole(rng) % 400);
        case 1:
            return QLatin1String("-") + QString::number(whole(rng));
        case 2:
            return QStringLiteral("0");
        case 3:
            return QString::number(whole(rng)) + QLatin1String(".") + QString::number(cents(rng))
                   + QString::number(whole(rng)); // more than ten characters
        default:
            return QString::number(whole(rng) % 1000) + QLatin1String(".")
                   + QString::number(cents(rng));
        }
    }

    void remember(const std::string& what)
    {
        history_.push_back(what);
        if (history_.size() > 25)
            history_.pop_front();
    }

    std::string history() const
    {
        std::ostringstream os;
        for (const std::string& h : history_)
            os << "\n    " << h;
        return os.str();
    }

    static std::string name(const QObject* o) { return o ? o->objectName().toStdString() : "-"; }

    // One random event; returns false when there was nothing to do it on.
    bool act(Rng& rng)
    {
        activate();
        std::discrete_distribution<int> kind({24, 10, 3, 20, 5, 7, 5, 6, 2, 5, 2, 6});
        switch (kind(rng)) {
        case 0: { // a few keys into an input box
            auto* box = pick(rng, visible<toolkit::PriceEdit>());
            if (!box)
                return false;
            box->setFocus();
            const QString keys = randomText(rng).left(1 + int(rng() % 3));
            remember("type '" + keys.toStdString() + "' into " + name(box));
            typeText(box, keys);
            return true;
        }
        case 1: { // a whole new text
            auto* box = pick(rng, visible<toolkit::PriceEdit>());
            if (!box)
                return false;
            box->setFocus();
            box->selectAll();
            const QString text = rng() % 2 ? randomPrice(rng) : randomText(rng);
            remember("replace " + name(box) + " by '" + text.toStdString() + "'");
            if (text.isEmpty())
                QTest::keyClick(box, Qt::Key_Delete);
            else
                typeText(box, text);
            return true;
        }
        case 2: { // backspace
            auto* box = pick(rng, visible<toolkit::PriceEdit>());
            if (!box)
                return false;
            box->setFocus();
            remember("backspace in " + name(box));
            QTest::keyClick(box, Qt::Key_Backspace);
            return true;
        }
        case 3: { // ENTER in a box or picker
            std::vector<QWidget*> targets;
            for (auto* w : visible<toolkit::PriceEdit>())
                targets.push_back(w);
            for (auto* w : visible<toolkit::DatePicker>())
                targets.push_back(w);
            QWidget* w = pick(rng, targets);
            if (!w)
                return false;
            w->setFocus();
            remember("ENTER in " + name(w));
            QTest::keyClick(w, Qt::Key_Return);
            return true;
        }
        case 4: { // Tab or Shift+Tab where the focus is
            QWidget* w = QApplication::focusWidget();
            if (!w)
                return false;
            const bool back = rng() % 4 == 0;
            remember(std::string(back ? "Shift+Tab" : "Tab") + " in " + name(w));
            QTest::keyClick(w, Qt::Key_Tab, back ? Qt::ShiftModifier : Qt::NoModifier);
            return true;
        }
        case 5: { // a calculation strip: click, or ENTER or space on it
            auto* strip = pick(rng, visible<toolkit::CalcStrip>());
            if (!strip)
                return false;
            const int how = int(rng() % 3);
            remember(std::string(how == 0 ? "click" : how == 1 ? "ENTER on" : "space on")
                     + " strip " + name(strip));
            if (how == 0) {
                QTest::mouseClick(strip, Qt::LeftButton);
            } else {
                strip->setFocus();
                QTest::keyClick(strip, how == 1 ? Qt::Key_Return : Qt::Key_Space);
            }
            return true;
        }
        case 6: { // a column or row header of the projection pages
            static const QRegularExpression header(QStringLiteral("^Lbl[UD]"));
            auto* label = pick(rng, visible<QLabel>([](QLabel* l) {
                                   return header.match(l->objectName()).hasMatch();
                               }));
            if (!label)
                return false;
            remember("click header " + name(label));
            QTest::mouseClick(label, Qt::LeftButton);
            return true;
        }
        case 7: { // a date picker: step the date or type into it
            auto* picker = pick(rng, visible<toolkit::DatePicker>());
            if (!picker)
                return false;
            picker->setFocus();
            static const Qt::Key keys[] = {Qt::Key_Up, Qt::Key_Down, Qt::Key_PageUp,
                                           Qt::Key_PageDown, Qt::Key_Left, Qt::Key_Right,
                                           Qt::Key_1, Qt::Key_9, Qt::Key_0, Qt::Key_Backspace};
            const Qt::Key key = keys[rng() % std::size(keys)];
            remember("key " + std::to_string(key) + " in " + name(picker));
            QTest::keyClick(picker, key);
            return true;
        }
        case 8: { // a mode shortcut
            static const Qt::Key keys[] = {Qt::Key_F5, Qt::Key_F6, Qt::Key_F12};
            const Qt::Key key = keys[rng() % 3];
            QWidget* w = QApplication::focusWidget() ? QApplication::focusWidget() : form;
            remember("F" + std::to_string(key - Qt::Key_F1 + 1) + " in " + name(w));
            QTest::keyClick(w, key);
            return true;
        }
        case 9: { // another page, by clicking its tab
            QTabBar* bar = form->pageControl()->tabBar();
            const int index = int(rng() % bar->count());
            remember("tab " + std::to_string(index));
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
            return true;
        }
        case 10: { // a note box: click into it and type
            auto* note = pick(rng, visible<toolkit::NoteBox>());
            if (!note)
                return false;
            remember("note " + name(note));
            QTest::mouseClick(note, Qt::LeftButton);
            QTest::keyClicks(note, QStringLiteral("ab1"));
            return true;
        }
        default: { // a plausible price in every box of the page, then ENTER in one of them
            const auto boxes = visible<toolkit::PriceEdit>();
            if (boxes.empty())
                return false;
            for (toolkit::PriceEdit* box : boxes) {
                box->setFocus();
                box->selectAll();
                typeText(box, randomPrice(rng));
            }
            QWidget* last = pick(rng, boxes);
            remember("prices in every box, ENTER in " + name(last));
            last->setFocus();
            QTest::keyClick(last, Qt::Key_Return);
            return true;
        }
        }
    }

    // The properties; an empty result when they hold.
    std::string check()
    {
        std::ostringstream fault;
        if (QWidget* modal = QApplication::activeModalWidget())
            fault << "a dialog is left open: " << name(modal) << "\n";
        if (!form->isVisible())
            fault << "the window is gone\n";
        for (; dialogsChecked_ < dialogs.seen.size(); ++dialogsChecked_) {
            const SeenDialog& d = dialogs.seen[dialogsChecked_];
            ++dialogCounts_[d.objectName.toStdString()];
            if (d.objectName == QLatin1String("ErrorBox")) {
                if (!calculatorMessage(d.text))
                    fault << "error box with a foreign text: " << d.text.toStdString() << "\n";
                if (d.title != toolkit::appTitle())
                    fault << "error box captioned '" << d.title.toStdString() << "'\n";
            } else if (d.objectName != QLatin1String("TOKRightDlg")
                       && d.objectName != QLatin1String("TOops2")
                       && d.objectName != QLatin1String("TOops3")) {
                fault << "unexpected dialog " << d.objectName.toStdString() << " '"
                      << d.title.toStdString() << "'\n";
            }
        }
        for (Label& l : labels_) {
            const QString now = l.label->text();
            if (now == l.last)
                continue;
            l.last = now;
            if (now != l.start && !texts_.written(now))
                fault << "label " << name(l.label) << " shows '" << now.toStdString() << "'\n";
            else
                ++labelWrites_;
        }
        return fault.str();
    }

    void TearDown() override
    {
        WindowTest::TearDown();
        qInstallMessageHandler(previousHandler);
    }

    struct Label {
        QLabel* label;
        QString start;
        QString last;
    };
    std::vector<Label> labels_;
    LabelTexts texts_;
    std::deque<std::string> history_;
    std::size_t dialogsChecked_ = 0;
    std::map<std::string, long> dialogCounts_;
    long labelWrites_ = 0;
};

TEST_F(Monkey, RandomEventsLeaveOnlyCalculatorTextsAndMessages)
{
    const long events = envNumber("HELIXOR_MONKEY_EVENTS", 100000);
    const unsigned long long seed = qEnvironmentVariableIsSet("HELIXOR_MONKEY_SEED")
                                        ? qgetenv("HELIXOR_MONKEY_SEED").toULongLong()
                                        : std::random_device{}();
    std::cout << "monkey: seed " << seed << ", " << events << " events (replay with "
              << "HELIXOR_MONKEY_SEED=" << seed << " HELIXOR_MONKEY_EVENTS=" << events << ")"
              << std::endl;
    RecordProperty("seed", std::to_string(seed));
    ASSERT_GT(labels_.size(), 100u) << "the pages' labels were not found";
    QWidget* pages = form->pageControl();
    std::cout << "monkey: " << pages->findChildren<toolkit::PriceEdit*>().size() << " input boxes, "
              << pages->findChildren<toolkit::CalcStrip*>().size() << " strips, "
              << pages->findChildren<toolkit::DatePicker*>().size() << " date pickers, "
              << pages->findChildren<toolkit::NoteBox*>().size() << " note boxes, "
              << labels_.size() << " labels on " << form->pageControl()->count() << " pages"
              << std::endl;

    Rng rng(seed);
    long draws = 0;
    for (long i = 0; i < events; ++i) {
        // A drawn action with nothing to act on (no strip on this page, say) is drawn again.
        int tries = 0;
        while (++draws, !act(rng))
            ASSERT_LT(++tries, 100) << "no control to act on, event " << i << " of seed " << seed;
        QApplication::processEvents();
        const std::string fault = check();
        if (!fault.empty()) {
            FAIL() << "after event " << i << " of seed " << seed << ":\n"
                   << fault << "  the last events:" << history();
        }
    }
    std::cout << "monkey: " << events << " events (" << draws << " draws), " << labelWrites_
              << " label texts checked, dialogs answered:";
    for (const auto& [dialog, count] : dialogCounts_)
        std::cout << " " << dialog << " " << count;
    std::cout << std::endl;
}

} // namespace

namespace {

// The monkey's checks themselves: what they let pass and what they report.
TEST_F(Monkey, ChecksTellCalculatorTextsFromForeignOnes)
{
    ASSERT_FALSE(labels_.empty());
    QLabel* label = labels_.front().label;
    struct Case {
        const char* text;
        bool written;
    };
    const Case cases[] = {
        {"12.50", true},         {"-0.50", true},        {"1234.567", true},
        {"1235", true},          {"1.2345679E8", true},  {"-1E8", true},
        {"19 Sep 2026", true},   {"          ", true},   {"", true},
        {"-0.00", false},        {"-0", false},          {"1.2345", false},
        {"12,50", false},        {"1.20E8", false},      {"NAN", false},
        {"INF", false},          {"12a", false},         {"1.5.", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        label->setText(QString::fromLatin1(c.text));
        const std::string fault = check();
        EXPECT_EQ(fault.empty(), c.written) << fault;
        label->setText(labels_.front().start);
        check();
    }

    struct Box {
        const char* name;
        const char* title;
        const char* text;
        bool calculator;
    };
    const Box boxes[] = {
        {"ErrorBox", "Helixor 3 Fibonacci Calculator", "'12a' is not a valid floating point value.", true},
        {"ErrorBox", "Helixor 3 Fibonacci Calculator", "'' is not a valid floating point value.", true},
        {"ErrorBox", "Helixor 3 Fibonacci Calculator", "Floating point overflow.", true},
        {"ErrorBox", "Helixor 3 Fibonacci Calculator", "Floating point division by zero.", true},
        {"ErrorBox", "Helixor 3 Fibonacci Calculator", "Invalid floating point operation.", true},
        {"TOops2", "", "", true},
        {"ErrorBox", "Helixor 3 Fibonacci Calculator", "'12345678901' is not a valid floating point value.", false},
        {"ErrorBox", "Helixor 3 Fibonacci Calculator", "Unknown error.", false},
        {"ErrorBox", "Helixor 3 Fibonacci Calculator", "std::bad_alloc", false},
        {"ErrorBox", "Error", "Floating point overflow.", false},
        {"QPrintDialog", "Print", "", false},
    };
    for (const Box& b : boxes) {
        SCOPED_TRACE(b.text);
        dialogs.seen.push_back({QString::fromLatin1(b.name), QString::fromLatin1(b.title),
                                QString::fromLatin1(b.text)});
        const std::string fault = check();
        EXPECT_EQ(fault.empty(), b.calculator) << fault;
    }
}

} // namespace
