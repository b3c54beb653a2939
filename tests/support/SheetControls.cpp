/*
 * Turns the control names of one set on a sheet into C strings that stay valid until the program
 * ends.
 */
#include "support/SheetControls.h"

#include <QByteArray>
#include <deque>

namespace testing_support {
namespace {

const char* kept(const QString& name)
{
    // Static and only ever appended to: growing a deque at the back leaves earlier elements in
    // place, so pointers already handed out stay valid.
    static std::deque<QByteArray> names;
    names.push_back(name.toLatin1());
    return names.back().constData();
}

} // namespace

SetControls controlsOf(const core::sheets::Sheet& sheet, int set)
{
    // Counted from zero; a negative set becomes a huge index in the cast.
    const core::sheets::Set& names = sheet.sets.at(static_cast<std::size_t>(set));
    SetControls controls{kept(names.note), {}, kept(names.trigger), {}};
    for (const core::sheets::Box& box : names.inputs)
        controls.inputs.push_back(kept(box.name));
    for (const core::sheets::Label& label : names.results)
        controls.results.push_back(kept(label.name));
    return controls;
}

} // namespace testing_support
