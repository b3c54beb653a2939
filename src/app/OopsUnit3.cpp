#include "app/OopsUnit3.h"

namespace {
const app::OopsLayout kLayout{
    false, {306, 262}, {131, 8}, {6, 48, 283, 145}, {111, 203},
    {{"OOPS", 112, 5}, {"Reversal Must be Highest", 45, 37},
     {"Gap High is Lower than Reversal", 17, 65}, {"Gap Low Must Be Lowest of All", 23, 93}},
    true};
}

TOops3::TOops3(QWidget* owner) : OopsDialog("TOops3", kLayout, owner) {}
