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

// A page made for the test on the first STF ratio set: it makes every control the set names
// but the one left out (or makes that one as a label), and finds them unless told not to.
class StfRatioProbe : public toolkit::Page {
public:
    StfRatioProbe(toolkit::PageHost& host, QString leftOut, bool leftAsLabel, bool binds)
        : Page(host, "ProbeSheet", "ProbePanel", "ProbeImage", QFrame::Sunken),
          set(*this, sheets::stfRatio(), 0), leftOut_(std::move(leftOut)),
          leftAsLabel_(leftAsLabel), binds_(binds)
    {}
    toolkit::SheetSet set;

protected:
    void build() override
    {
        const sheets::Set& names = set.names();
        int tab = 0;
        if (made(names.note))
            addNoteBox(latin1(names.note), 0, 0, 60, 20, tab++);
        for (const sheets::Box& box : names.inputs)
            if (made(box.name))
                addInput({latin1(box.name), 0, 30 + 30 * tab, 60, 20, tab++, 15});
        if (made(names.trigger))
            addStrip(latin1(names.trigger), 0, 200, 60, 7, tab++, [] {});
        for (const sheets::Label& result : names.results)
            if (made(result.name))
                addLabel({latin1(result.name), 100, 30 * tab++, "blank", 15, Qt::white});
        if (binds_)
            set.bind();
    }

private:
    // Whether the control is made as the sheet wants it; one left out as a label is a label.
    bool made(const QString& name)
    {
        if (name != leftOut_)
            return true;
        if (leftAsLabel_)
            addLabel({latin1(name), 300, 0, "", 15, Qt::white});
        return false;
    }
    const char* latin1(const QString& name)
    {
        kept_.push_back(name.toLatin1());
        return kept_.back().constData();
    }
    QString leftOut_;
    bool leftAsLabel_;
    bool binds_;
    std::list<QByteArray> kept_;
};

// Every control the set names is found once, when the page makes its controls: the note box,
// the boxes in typed order and the labels in writing order.
TEST_F(PageSheets, ASetFindsItsControlsWhenThePageIsMade)
{
    StfRatioProbe page(*form, QString(), false, true);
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

// A control the sheet names that the page never made, or made as another kind, stops the
// program when the page is made, in every build, naming the control; so does a page that makes
// its controls without finding a set's, or finds them twice.
TEST_F(PageSheets, AMissingControlStopsThePageBeingMadeNamingIt)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const sheets::Set& names = sheets::stfRatio().sets[0];
    const QString box = names.inputs[1].name;
    const QString label = names.results[sheets::StfRatioRange].name;
    struct Case {
        QString leftOut;
        bool asLabel;
        std::string message;
    };
    const Case cases[] = {
        {names.note, false, "ProbeSheet has no control named " + names.note.toStdString()},
        {box, false, "ProbeSheet has no control named " + box.toStdString()},
        {box, true, "ProbeSheet has no control named " + box.toStdString()},
        {names.trigger, false, "ProbeSheet has no control named " + names.trigger.toStdString()},
        {label, false, "ProbeSheet has no control named " + label.toStdString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.leftOut.toStdString());
        EXPECT_DEATH(StfRatioProbe(*form, c.leftOut, c.asLabel, true).ensureBuilt(), c.message);
    }
    EXPECT_DEATH(StfRatioProbe(*form, QString(), false, false).ensureBuilt(),
                 "ProbeSheet made its controls without finding those of \"STF Ratio\", set 1");
    EXPECT_DEATH(
        {
            StfRatioProbe page(*form, QString(), false, true);
            page.ensureBuilt();
            page.set.bind();
        },
        "were found once already");
}

} // namespace
