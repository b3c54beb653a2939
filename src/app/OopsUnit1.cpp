#include "app/OopsUnit1.h"

// The lines of its text are the order check's (core::sheets::dialogText); their places are
// the dialog's own.
namespace {
const app::OopsLayout kLayout{
    true, {238, 171}, {99, 8}, {6, 48, 225, 81}, {79, 137},
    {{82, 5}, {21, 28}, {63, 49}},
    false};
}

TOKRightDlg::TOKRightDlg(QWidget* owner) : OopsDialog(core::sheets::Dialog::OKRight, kLayout, owner) {}
