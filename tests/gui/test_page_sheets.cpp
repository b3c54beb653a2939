// The pages as views of the calculators' sheets: every control a sheet names is on its page,
// of the kind its event needs, and each set runs through a handler named after the control
// and the event that run it, on that set's own boxes and labels.
#include "cases/WorkedCases.h"
#include "support/Harness.h"
#include "toolkit/CalcStrip.h"
#include "toolkit/DatePicker.h"
#include "toolkit/NoteBox.h"
#include "toolkit/PriceEdit.h"

#include <QMetaObject>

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

} // namespace
