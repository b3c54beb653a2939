#pragma once

#include "app/Page.h"

namespace planning {

// "Scalp": the ScalpCalc table and the number of shares.
app::Page* createScalpPage(app::Shell& shell);

} // namespace planning
