#pragma once

#include "app/Page.h"

namespace gap {

// "50%Up" and "50%Down": three targets from a reversal and the two edges of a gap.
app::Page* createGapUpPage(app::Shell& shell);
app::Page* createGapDownPage(app::Shell& shell);

} // namespace gap
