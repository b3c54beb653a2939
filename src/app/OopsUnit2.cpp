#include "app/OopsUnit2.h"

// The lines of its text are the order check's (core::sheets::dialogText); their places are
// the dialog's own.
namespace {
const app::OopsLayout kLayout{
    false, {306, 262}, {131, 8}, {6, 48, 283, 145}, {111, 203},
    {{112, 5}, {46, 37}, {17, 65}, {20, 93}},
    true};
}

TOops2::TOops2(QWidget* owner) : OopsDialog(core::sheets::Dialog::Oops2, kLayout, owner) {}
