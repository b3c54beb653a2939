#include "app/OopsUnit1.h"

namespace {
const app::OopsLayout kLayout{
    true, {238, 171}, {99, 8}, {6, 48, 225, 81}, {79, 137},
    {{"OOPS", 82, 5}, {"The High must be Greater", 21, 28}, {"Then the Low", 63, 49}},
    false};
}

TOKRightDlg::TOKRightDlg(QWidget* owner) : OopsDialog("TOKRightDlg", kLayout, owner) {}
