// The pages as views of the calculators' sheets: every control a sheet names is on its page,
// of the kind its event needs, and each set runs through a handler named after the control
// and the event that run it, on that set's own boxes and labels.
#include "cases/WorkedCases.h"
#include "support/Harness.h"
#include "toolkit/CalcStrip.h"
#include "toolkit/DatePicker.h"
#include "toolkit/NoteBox.h"
#include "toolkit/PriceEdit.h"
#include "toolkit/SheetSet.h"

#include <QMetaObject>
#include <list>

namespace {

namespace sheets = core::sheets;

class PageSheets : public testing_support::WindowTest {
protected:
    QWidget* pageOf(const sheets::Sheet& sheet) const
    {
        return find(sheet.page.toLatin1().constData());
    }
    template <typename T = QWidget>
    T* on(const QWidget* page, const QString& name) const
    {
        return page->findChild<T*>(name);
    }
};

// Each set's note box, boxes or pickers, trigger and result labels, on the sheet's page.
TEST_F(PageSheets, EveryControlASheetNamesIsOnItsPage)
{
    for (const sheets::Sheet* sheet : sheets::all()) {
        SCOPED_TRACE(sheet->title.toStdString());
        const QWidget* page = pageOf(*sheet);
        ASSERT_NE(page, nullptr);
        for (const sheets::Set& set : sheet->sets) {
            if (!set.note.isEmpty()) {
                EXPECT_NE(on<toolkit::NoteBox>(page, set.note), nullptr) << set.note.toStdString();
            }
            for (const sheets::Box& box : set.inputs) {
                const bool found = sheet->kind == sheets::Kind::Date
                                       ? on<toolkit::DatePicker>(page, box.name) != nullptr
                                       : on<toolkit::PriceEdit>(page, box.name) != nullptr;
                EXPECT_TRUE(found) << box.name.toStdString();
            }
            for (const sheets::Label& label : set.results)
                EXPECT_NE(on<QLabel>(page, label.name), nullptr) << label.name.toStdString();
            if (sheet->event == sheets::Event::Press)
                EXPECT_NE(on<toolkit::CalcStrip>(page, set.trigger), nullptr) << set.trigger.toStdString();
            else
                EXPECT_NE(on(page, set.trigger), nullptr) << set.trigger.toStdString();
        }
    }
}

// The first worked example of each sheet typed into each of its sets, and the set's handler
// called by its name: the set's own labels show the example, no other set's change.
TEST_F(PageSheets, EachSetRunsThroughItsHandlerNamedControlPlusEvent)
{
    for (const sheets::Sheet* sheet : sheets::all()) {
        const auto examples = cases::plainExamples(*sheet);
        ASSERT_FALSE(examples.empty()) << sheet->title.toStdString();
        const cases::WorkedCase& example = *examples.front();
        QWidget* page = pageOf(*sheet);
        openPage(sheet->page.toLatin1().constData());
        for (std::size_t s = 0; s < sheet->sets.size(); ++s) {
            const sheets::Set& set = sheet->sets[s];
            const QByteArray handler = sheet->handlerName(static_cast<int>(s)).toLatin1();
            SCOPED_TRACE(handler.toStdString());
            ASSERT_GE(page->metaObject()->indexOfSlot(handler + "()"), 0);

            // What every set of the sheet shows before.
            std::vector<QStringList> before;
            for (const sheets::Set& any : sheet->sets) {
                QStringList texts;
                for (const sheets::Label& label : any.results)
                    texts << on<QLabel>(page, label.name)->text();
                before.push_back(texts);
            }
            for (std::size_t i = 0; i < set.inputs.size(); ++i) {
                const QString& typed = example.inputs[static_cast<qsizetype>(i)];
                if (sheet->kind == sheets::Kind::Date) {
                    // Setting a picker's date is no change of the trader's: block its signal.
                    auto* picker = on<toolkit::DatePicker>(page, set.inputs[i].name);
                    const QSignalBlocker quiet(picker);
                    picker->setDate(cases::isoDate(typed));
                } else {
                    on<toolkit::PriceEdit>(page, set.inputs[i].name)->setText(typed);
                }
            }
            ASSERT_TRUE(QMetaObject::invokeMethod(page, handler.constData()));
            for (const cases::Expect& e : example.results)
                EXPECT_EQ(on<QLabel>(page, set.results[static_cast<std::size_t>(e.result)].name)->text().trimmed(),
                          e.text)
                    << e.result;
            for (std::size_t other = 0; other < sheet->sets.size(); ++other) {
                if (other == s)
                    continue;
                QStringList texts;
                for (const sheets::Label& label : sheet->sets[other].results)
                    texts << on<QLabel>(page, label.name)->text();
                EXPECT_EQ(texts, before[other]) << "set " << other;
            }
        }
    }
    EXPECT_TRUE(dialogs.seen.empty());
}

// Every page's calculators run on the controls the page handed them, not on names: each page's
// controls all renamed after it has made them, the first worked example of each sheet typed
// into each set's own boxes, and the set's handler called by its name. The set's labels show
// the example.
TEST_F(PageSheets, ASetRunsOnItsControlsOnceTheyAreRenamed)
{
    for (const sheets::Sheet* sheet : sheets::all()) {
        const auto examples = cases::plainExamples(*sheet);
        ASSERT_FALSE(examples.empty()) << sheet->title.toStdString();
        const cases::WorkedCase& example = *examples.front();
        auto* page = qobject_cast<toolkit::Page*>(pageOf(*sheet));
        ASSERT_NE(page, nullptr) << sheet->page.toStdString();
        openPage(sheet->page.toLatin1().constData());
        int renamed = 0;
        for (QWidget* w : page->findChildren<QWidget*>())
            w->setObjectName(QStringLiteral("Renamed%1").arg(++renamed));
        std::vector<const toolkit::SheetSet*> sets;
        for (const toolkit::SheetSet* set : page->sheetSets())
            if (&set->sheet() == sheet)
                sets.push_back(set);
        ASSERT_EQ(sets.size(), sheet->sets.size()) << sheet->title.toStdString();
        for (const toolkit::SheetSet* set : sets) {
            const QByteArray handler = sheet->handlerName(set->index()).toLatin1();
            SCOPED_TRACE(handler.toStdString());
            for (int i = 0; i < static_cast<int>(set->names().inputs.size()); ++i) {
                const QString& typed = example.inputs[i];
                if (auto* picker = qobject_cast<toolkit::DatePicker*>(set->input(i))) {
                    const QSignalBlocker quiet(picker);
                    picker->setDate(cases::isoDate(typed));
                } else {
                    ASSERT_NE(set->box(i), nullptr);
                    set->box(i)->setText(typed);
                }
            }
            ASSERT_TRUE(QMetaObject::invokeMethod(page, handler.constData()));
            ASSERT_TRUE(set->lastRunCompleted());
            for (const cases::Expect& e : example.results)
                EXPECT_EQ(set->label(e.result)->text().trimmed(), e.text) << e.result;
        }
    }
    EXPECT_TRUE(dialogs.seen.empty());
}

// How a page made for the test hands the first STF ratio set its controls.
enum class Handing {
    All,          // every control the set names, then the end of the hand-over
    LeaveOut,     // all but the one named
    Misnamed,     // the one named made under another name and handed in its place
    Twice,        // the one named handed twice
    NeverEnded,   // all, without ending the hand-over
    AfterDecoys,  // all, each box made after another box of its name that is not handed over
};

// A page made for the test on the first STF ratio set: it makes every control the set names
// and hands it over, but for the one a case says otherwise of.
class StfRatioProbe : public toolkit::Page {
public:
    StfRatioProbe(toolkit::PageHost& host, Handing handing = Handing::All, QString which = {})
        : Page(host, "ProbeSheet", "ProbePanel", "ProbeImage", QFrame::Sunken),
          set(*this, sheets::stfRatio(), 0), handing_(handing), which_(std::move(which))
    {}
    toolkit::SheetSet set;
    std::vector<toolkit::PriceEdit*> decoys; // made before the boxes of their names

protected:
    void build() override
    {
        const sheets::Set& names = set.names();
        int tab = 0;
        hand(names.note, [&](const char* name) { set.bindNote(addNoteBox(name, 0, 0, 60, 20, tab++)); });
        for (int b = 0; b < static_cast<int>(names.inputs.size()); ++b) {
            if (handing_ == Handing::AfterDecoys)
                decoys.push_back(addInput({latin1(names.inputs[std::size_t(b)].name), 300, 30 * b, 60, 20, 50 + b, 15}));
            hand(names.inputs[std::size_t(b)].name, [&](const char* name) {
                set.bindInput(b, addInput({name, 0, 30 + 30 * tab, 60, 20, tab++, 15}));
            });
        }
        hand(names.trigger, [&](const char* name) { set.bindTrigger(addStrip(name, 0, 200, 60, 7, tab++, [] {})); });
        for (int r = 0; r < static_cast<int>(names.results.size()); ++r)
            hand(names.results[std::size_t(r)].name, [&](const char* name) {
                set.bindResult(r, addLabel({name, 100, 30 * tab++, "blank", 15, Qt::white}));
            });
        if (handing_ != Handing::NeverEnded)
            set.bind();
    }

private:
    // Makes the control of this name and hands it over as the case says.
    template <typename Make>
    void hand(const QString& name, Make make)
    {
        const bool chosen = name == which_;
        if (chosen && handing_ == Handing::LeaveOut)
            return;
        make(latin1(chosen && handing_ == Handing::Misnamed ? name + QStringLiteral("X") : name));
        if (chosen && handing_ == Handing::Twice)
            make(latin1(name));
    }
    const char* latin1(const QString& name)
    {
        kept_.push_back(name.toLatin1());
        return kept_.back().constData();
    }
    Handing handing_;
    QString which_;
    std::list<QByteArray> kept_;
};

// The set holds each control it was handed in its place: the note box, the boxes in typed
// order and the labels in writing order; the hand-over ends when the page has made them.
TEST_F(PageSheets, ASetHoldsTheControlsItIsHandedWhenThePageIsMade)
{
    StfRatioProbe page(*form);
    EXPECT_FALSE(page.set.isBound());
    ASSERT_TRUE(page.ensureBuilt());
    ASSERT_TRUE(page.set.isBound());
    const sheets::Set& names = page.set.names();
    EXPECT_EQ(page.set.note()->objectName(), names.note);
    for (int b = 0; b < 2; ++b)
        EXPECT_EQ(page.set.box(b)->objectName(), names.inputs[std::size_t(b)].name);
    for (std::size_t r = 0; r < names.results.size(); ++r)
        EXPECT_EQ(page.set.labels()[r]->objectName(), names.results[r].name);
}

// The set reads the boxes it was handed, not the first control of their names: each box made
// after a box of the same name that is never handed over, the worked example typed into the
// set's boxes reaches the set's labels, and the boxes of the same names are left as they were.
TEST_F(PageSheets, ASetReadsTheBoxesItWasHandedNotOthersOfTheirNames)
{
    const cases::WorkedCase& example = *cases::plainExamples(sheets::stfRatio()).front();
    StfRatioProbe page(*form, Handing::AfterDecoys);
    ASSERT_TRUE(page.ensureBuilt());
    ASSERT_EQ(page.decoys.size(), 2u);
    for (int b = 0; b < 2; ++b) {
        ASSERT_NE(page.set.box(b), page.decoys[std::size_t(b)]);
        EXPECT_EQ(page.set.box(b)->objectName(), page.decoys[std::size_t(b)]->objectName());
        page.set.box(b)->setText(example.inputs[b]);
        page.decoys[std::size_t(b)]->setText(QStringLiteral("1"));
    }
    page.set.run();
    ASSERT_TRUE(page.set.lastRunCompleted());
    for (const cases::Expect& e : example.results)
        EXPECT_EQ(page.set.label(e.result)->text().trimmed(), e.text) << e.result;
    for (toolkit::PriceEdit* decoy : page.decoys)
        EXPECT_EQ(decoy->text(), QStringLiteral("1"));
    EXPECT_TRUE(dialogs.seen.empty());
}

// A control the sheet names that the page never handed over, handed under another name or
// handed twice stops the program when the page is made, in every build, naming the control;
// so does a page that makes its controls without ending a set's hand-over, or ends it twice.
TEST_F(PageSheets, AControlNotHandedOverStopsThePageBeingMadeNamingIt)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const sheets::Set& names = sheets::stfRatio().sets[0];
    const std::string set = "ProbeSheet: \"STF Ratio\", set 1, ";
    const QString box = names.inputs[1].name;
    const QString label = names.results[sheets::StfRatioRange].name;
    const std::string b = box.toStdString();
    struct Case {
        Handing handing;
        QString which;
        std::string message;
    };
    const Case cases[] = {
        {Handing::LeaveOut, names.note, set + "was not handed its control " + names.note.toStdString()},
        {Handing::LeaveOut, box, set + "was not handed its control " + b},
        {Handing::LeaveOut, names.trigger, set + "was not handed its control " + names.trigger.toStdString()},
        {Handing::LeaveOut, label, set + "was not handed its control " + label.toStdString()},
        {Handing::Misnamed, box, set + "wants " + b + " as its price box, not " + b + "X"},
        {Handing::Misnamed, label, set + "wants " + label.toStdString() + " as its label, not " + label.toStdString() + "X"},
        {Handing::Twice, box, set + "was handed its input " + b + " twice"},
        {Handing::Twice, names.note, set + "was handed its note box " + names.note.toStdString() + " twice"},
        {Handing::NeverEnded, QString(),
         "ProbeSheet made its controls without handing over those of \"STF Ratio\", set 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_DEATH(StfRatioProbe(*form, c.handing, c.which).ensureBuilt(), c.message);
    }
    EXPECT_DEATH(
        {
            StfRatioProbe page(*form);
            page.ensureBuilt();
            page.set.bind();
        },
        "ended the hand-over of its controls once already");
}

} // namespace
