#pragma once

#include "core/Sheet.h"

#include <vector>

namespace testing_support {

// The names a sheet gives one set's controls, in the form the harness takes them; they live
// to the end of the run.
struct SetControls {
    const char* note;                 // empty where the set has none
    std::vector<const char*> inputs;  // in typed order
    const char* trigger;
    std::vector<const char*> results; // in writing order
};

SetControls controlsOf(const core::sheets::Sheet& sheet, int set);

} // namespace testing_support
