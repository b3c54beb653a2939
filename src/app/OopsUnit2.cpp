#include "app/OopsUnit2.h"

namespace {
const app::OopsLayout kLayout{
    false, {306, 262}, {131, 8}, {6, 48, 283, 145}, {111, 203},
    {{"OOPS", 112, 5}, {"Reversal Must be Lowest", 46, 37},
     {"Gap Low is Higher than Reversal", 17, 65}, {"Gap High Must Be Highest of All", 20, 93}},
    true};
}

TOops2::TOops2(QWidget* owner) : OopsDialog("TOops2", kLayout, owner) {}
