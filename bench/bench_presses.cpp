// Presses through the real window on the offscreen platform: ENTER in each computing box or on
// each calculation strip (and a new date in a sequence picker), timed from the key to the
// moment every result label holds its new text. Beside each press, in the same run, its
// floor: setting the same number of label texts directly on the same labels.
//
// Each press alternates between two valid input sets, so that every result label really
// changes on every press (a label given the text it already shows does nothing). Typing the
// inputs and the event loop's painting between presses are not timed.
#include "Exposed.h"
#include "Summary.h"

#include "app/HelixorUnit1.h"
#include "app/StartUp.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPaintEvent>
#include <QRegion>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <array>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

TCalcForm* form = nullptr;

// Seconds of timed presses per repetition. The untimed part of each iteration (typing the
// inputs, the event loop painting the results) takes several times longer than the press.
constexpr double kMinTime = 0.1;

template <typename T = QWidget>
T* control(const char* name)
{
    T* w = form->findChild<T*>(QLatin1String(name));
    if (!w)
        std::fprintf(stderr, "no control named %s\n", name);
    return w;
}

// A press that stops at a dialog would wait for an answer forever. Valid inputs show none;
// should one appear anyway, it is closed and the press is reported as failed.
class DialogGuard : public QObject {
public:
    DialogGuard()
    {
        timer_.setInterval(20);
        connect(&timer_, &QTimer::timeout, this, [this] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                seen = true;
                if (auto* box = qobject_cast<QMessageBox*>(modal))
                    std::fprintf(stderr, "message box: %s\n", qPrintable(box->text()));
                else
                    std::fprintf(stderr, "dialog: %s\n", qPrintable(modal->objectName()));
                static_cast<QDialog*>(modal)->reject();
            }
        });
        timer_.start();
    }
    bool seen = false;

private:
    QTimer timer_;
};

DialogGuard* guard = nullptr;

// One press: how to put input set 0 or 1 in place (untimed) and the press itself (timed).
struct Press {
    std::string name;
    const char* page;
    int labels; // result labels the press writes
    std::function<void(int set)> prepare;
    std::function<void()> press;
};

void settle()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// Typed boxes, then ENTER in the computing box or on the strip, which has the focus as it
// would when the trader presses it. The controls are looked up once, here, not in the press.
Press enterPress(std::string name, const char* page, int labels, std::vector<const char*> boxes,
                 std::array<std::vector<const char*>, 2> sets, const char* pressed)
{
    std::vector<QLineEdit*> edits;
    for (const char* box : boxes)
        edits.push_back(control<QLineEdit>(box));
    QWidget* target = control(pressed);
    Press p;
    p.name = std::move(name);
    p.page = page;
    p.labels = labels;
    p.prepare = [edits, sets, target](int set) {
        for (size_t i = 0; i < edits.size(); ++i)
            edits[i]->setText(QString::fromLatin1(sets[set][i]));
        target->setFocus();
    };
    p.press = [target] { QTest::keyClick(target, Qt::Key_Return); };
    return p;
}

std::vector<Press> presses()
{
    using Set = std::vector<const char*>;
    std::vector<Press> all;
    // For comparison, what every press through a box pays before it computes: the key event
    // and the ENTER rule's focus move, here in a box that computes nothing.
    all.push_back(enterPress("ENTER, focus move only", "TabSheet1", 0, {"UInputLow"},
                             {Set{"23.45"}, Set{"18.20"}}, "UInputLow"));
    all.push_back(enterPress("UpTrend", "TabSheet1", 143, {"UInputLow", "UInputHigh"},
                             {Set{"23.45", "31.80"}, Set{"18.20", "27.65"}}, "UInputHigh"));
    all.push_back(enterPress("DownTrend", "TabSheet2", 143, {"DInputHigh", "DInputLow"},
                             {Set{"31.80", "23.45"}, Set{"27.65", "18.20"}}, "DInputLow"));
    all.push_back(enterPress("50%Up set 1", "TabSheet3", 3,
                             {"FULInputLow1", "FUHInputHigh1", "FUlInputLow2"},
                             {Set{"10.25", "15.40", "17.05"}, Set{"12.10", "14.35", "16.80"}},
                             "FUlInputLow2"));
    all.push_back(enterPress("50%Up set 2", "TabSheet3", 3,
                             {"FULInputLow1b", "FUHInputHigh1b", "FULInputLow2b"},
                             {Set{"10.25", "15.40", "17.05"}, Set{"12.10", "14.35", "16.80"}},
                             "FULInputLow2b"));
    all.push_back(enterPress("50%Down set 1", "TabSheet4", 3,
                             {"FDHInputHigh1", "FDHInputHigh2", "FDLInputLow1"},
                             {Set{"30.50", "20.25", "18.10"}, Set{"28.75", "21.40", "19.95"}},
                             "FDLInputLow1"));
    all.push_back(enterPress("50%Down set 2", "TabSheet4", 3,
                             {"FDHInputHigh1b", "FDHInputHigh2b", "FDLInputLow1b"},
                             {Set{"30.50", "20.25", "18.10"}, Set{"28.75", "21.40", "19.95"}},
                             "FDLInputLow1b"));

    // Dates by ratio: two pivot dates picked, ENTER in the second picker.
    {
        Press p;
        p.name = "Dates by ratio";
        p.page = "TabSheet5";
        p.labels = 24;
        auto* pivot1 = control<QDateEdit>("DateTimePicker2");
        auto* pivot2 = control<QDateEdit>("DateTimePicker3");
        p.prepare = [pivot1, pivot2](int set) {
            const QDate first[2] = {QDate(2023, 10, 2), QDate(2023, 11, 15)};
            const QDate second[2] = {QDate(2024, 1, 31), QDate(2024, 2, 20)};
            pivot1->setDate(first[set]);
            pivot2->setDate(second[set]);
            pivot2->setFocus();
        };
        p.press = [pivot2] { QTest::keyClick(pivot2, Qt::Key_Return); };
        all.push_back(p);
    }
    // Dates by sequence: a new date in the first sequence picker is the press.
    {
        Press p;
        p.name = "Dates by sequence";
        p.page = "TabSheet5";
        p.labels = 8;
        auto* picker = control<QDateEdit>("DateTimePicker1");
        auto next = std::make_shared<QDate>();
        p.prepare = [picker, next](int set) {
            *next = set == 0 ? QDate(2024, 3, 15) : QDate(2024, 4, 22);
            picker->setFocus();
        };
        p.press = [picker, next] { picker->setDate(*next); };
        all.push_back(p);
    }

    all.push_back(enterPress("Scalp table", "TabSheet6", 60, {"Shares", "Fees", "Mlp"},
                             {Set{"1000", "9.99", "3"}, Set{"800", "7.50", "2"}}, "Mlp"));
    all.push_back(enterPress("Share count 1", "TabSheet6", 1, {"PlanA3", "PlanB3", "PlanC3"},
                             {Set{"10000", "2", "25.40"}, Set{"5000", "4", "33"}}, "Button3"));
    all.push_back(enterPress("Share count 2", "TabSheet6", 1, {"PlanA3a", "PlanB3b", "PlanC3c"},
                             {Set{"10000", "2", "800"}, Set{"5000", "1", "300"}}, "Button9"));

    // Risk / return columns: Price, Stop, Target, Shares, Cost.
    const char* columns[4][6] = {
        {"PlanA", "PlanC", "PlanB", "PlanD", "PlanE", "Button1"},
        {"PlanA2", "PlanC2", "PlanB2", "PlanD2", "PlanE2", "Button2"},
        {"PlanA4", "PlanC4", "PlanB4", "PlanD4", "PlanE4", "Button5"},
        {"PlanA5", "PlanC5", "PlanB5", "PlanD5", "PlanE5", "Button7"},
    };
    for (int c = 0; c < 4; ++c) {
        const char* const* col = columns[c];
        all.push_back(enterPress("Risk column " + std::to_string(c + 1), "TabSheet7", 4,
                                 {col[0], col[1], col[2], col[3], col[4]},
                                 {Set{"25.40", "24.90", "26.65", "300", "9.99"},
                                  Set{"10", "9", "13", "100", "5"}},
                                 col[5]));
    }
    // Five-day sets: the second input set closes below its average, so the average's colour
    // turns between lime and red on every press, as it does in a market that turns.
    const Set rising{"25.1", "25.3", "24.9", "25.6", "26.2"};
    const Set falling{"31.5", "30.75", "30.2", "29.9", "29.4"};
    all.push_back(enterPress("Five-day 1", "TabSheet7", 2, {"MA1", "MA2", "MA3", "MA4", "MA5"},
                             {rising, falling}, "Button4"));
    all.push_back(enterPress("Five-day 2", "TabSheet7", 2,
                             {"MA1b", "MA2b", "MA3b", "MA4b", "MA5b"}, {rising, falling},
                             "Button10"));
    all.push_back(enterPress("STF ratio 1", "TabSheet7", 2, {"MAD1", "MAD2"},
                             {Set{"26.4", "24.9"}, Set{"50", "40"}}, "Button6"));
    all.push_back(enterPress("STF ratio 2", "TabSheet7", 2, {"MAD1b", "MAD2b"},
                             {Set{"26.4", "24.9"}, Set{"50", "40"}}, "Button11"));
    return all;
}

void openPage(const char* page)
{
    form->pageControl()->setCurrentWidget(control(page));
    settle();
}

std::map<QLabel*, QString> labelTexts(const char* page)
{
    std::map<QLabel*, QString> texts;
    for (QLabel* label : control(page)->findChildren<QLabel*>())
        texts[label] = label->text();
    return texts;
}

// What the event loop does after one action: layout requests delivered, paint events, and
// the share of the window they repainted.
class PaintCounter : public QObject {
public:
    int layoutRequests = 0;
    int paints = 0;
    QRegion painted;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* w = qobject_cast<QWidget*>(watched);
        if (w && (w == form || form->isAncestorOf(w))) {
            if (event->type() == QEvent::LayoutRequest)
                ++layoutRequests;
            if (event->type() == QEvent::Paint) {
                ++paints;
                const QRegion r = static_cast<QPaintEvent*>(event)->region();
                painted += r.translated(w->mapTo(form, QPoint(0, 0)));
            }
        }
        return false;
    }
};

struct EventCost {
    int layoutRequests;
    int paints;
    double paintedShare; // of the window's area
};

EventCost measureEvents(const std::function<void()>& action)
{
    settle();
    PaintCounter counter;
    qApp->installEventFilter(&counter);
    action();
    settle();
    qApp->removeEventFilter(&counter);
    qint64 area = 0;
    for (const QRect& r : counter.painted.intersected(form->rect()))
        area += qint64(r.width()) * r.height();
    return {counter.layoutRequests, counter.paints,
            double(area) / (double(form->width()) * form->height())};
}

// What a press writes, found by pressing both input sets: the labels whose texts differ.
struct Results {
    std::vector<QLabel*> labels;
    std::array<std::vector<QString>, 2> texts;
};

bool discover(const Press& p, Results& out, std::string& error)
{
    openPage(p.page);
    std::array<std::map<QLabel*, QString>, 2> after;
    for (int set = 0; set < 2; ++set) {
        p.prepare(set);
        settle();
        p.press();
        settle();
        after[set] = labelTexts(p.page);
    }
    if (guard->seen) {
        error = "a dialog appeared";
        return false;
    }
    for (const auto& [label, text] : after[0]) {
        if (after[1][label] == text)
            continue;
        out.labels.push_back(label);
        out.texts[0].push_back(text);
        out.texts[1].push_back(after[1][label]);
    }
    if (static_cast<int>(out.labels.size()) != p.labels) {
        error = "the press changed " + std::to_string(out.labels.size()) + " labels, not "
                + std::to_string(p.labels);
        return false;
    }
    return true;
}

void registerPress(const Press& p)
{
    Results results;
    std::string error;
    const bool ok = discover(p, results, error);
    const std::string name = "press " + p.name;
    const std::string floorName = name + " floor";

    EventCost pressCost{}, floorCost{};
    if (ok) {
        p.prepare(0);
        pressCost = measureEvents(p.press);
        floorCost = measureEvents([&] {
            for (size_t i = 0; i < results.labels.size(); ++i)
                results.labels[i]->setText(results.texts[1][i]);
        });
    }
    const auto counters = [](benchmark::State& state, const EventCost& cost) {
        state.counters["layoutReq"] = cost.layoutRequests;
        state.counters["paints"] = cost.paints;
        state.counters["painted%"] = 100 * cost.paintedShare;
    };

    // One benchmark alternating between the two input sets: `untimed` readies each iteration,
    // `timed` is what is measured.
    const auto registerAlternating = [&](const std::string& benchName,
                                         std::function<void(int)> untimed,
                                         std::function<void(int)> timed, EventCost cost) {
        benchmark::RegisterBenchmark(benchName.c_str(), [=](benchmark::State& state) {
            if (!ok) {
                state.SkipWithError(error.c_str());
                return;
            }
            openPage(p.page);
            int set = 0;
            for (auto _ : state) {
                state.PauseTiming();
                set = 1 - set;
                untimed(set);
                settle();
                state.ResumeTiming();
                timed(set);
            }
            settle(); // after the loop: not timed
            if (guard->seen)
                state.SkipWithError("a dialog appeared");
            state.counters["labels"] = static_cast<double>(results.labels.size());
            counters(state, cost);
        })->MinTime(kMinTime);
    };
    registerAlternating(name, p.prepare, [press = p.press](int) { press(); }, pressCost);

    bench::Row row;
    row.group = "press";
    row.measured = name;
    if (p.labels == 0) { // a reference without results, and so without a floor
        row.note = "the fixed part of a press through a box";
        bench::addRow(row);
        return;
    }

    registerAlternating(
        floorName, [](int) {},
        [results](int set) {
            for (size_t i = 0; i < results.labels.size(); ++i)
                results.labels[i]->setText(results.texts[set][i]);
        },
        floorCost);

    row.floor = floorName;
    row.goalRatio = 2.0;
    if (p.name == "UpTrend")
        row.limitNs = 1e6; // well under a millisecond
    char note[160];
    std::snprintf(note, sizeof note,
                  "%d labels; press then repaint: %d layout requests, %d paints, %.0f%% of the "
                  "window",
                  p.labels, pressCost.layoutRequests, pressCost.paints,
                  100 * pressCost.paintedShare);
    row.note = note;
    bench::addRow(row);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // A trader's regional settings: decimal point, month/day/year dates.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));

    app::Windows windows = app::createWindows(TCalcForm::Hold::None);
    form = windows.form;
    form->buildAllPages(); // the presses are looked up before their pages are opened
    form->show();
    if (!bench::waitExposed(form)) {
        std::fprintf(stderr, "the main window never came on the screen\n");
        return 1;
    }
    QApplication::setActiveWindow(form);
    // The wide window: every calculator of every page on the screen.
    form->action("Expand1")->trigger();
    settle();

    DialogGuard dialogGuard;
    guard = &dialogGuard;
    for (const Press& p : presses())
        registerPress(p);
    const int status = bench::runBenchmarks(argc, argv);
    guard = nullptr;
    app::destroyWindows(windows);
    return status;
}
