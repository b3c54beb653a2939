#include "app/OopsUnit3.h"

// The lines of its text are the order check's (core::sheets::dialogText); their places are
// the dialog's own.
namespace {
const app::OopsLayout kLayout{
    false, {306, 262}, {131, 8}, {6, 48, 283, 145}, {111, 203},
    {{112, 5}, {45, 37}, {17, 65}, {23, 93}},
    true};
}

TOops3::TOops3(QWidget* owner) : OopsDialog(core::sheets::Dialog::Oops3, kLayout, owner) {}
