#pragma once

#include "app/Page.h"

namespace planning {

// " Risk": risk/return plans, the five-day average and the STF ratio.
app::Page* createRiskPage(app::Shell& shell);

} // namespace planning
