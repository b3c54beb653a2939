#pragma once

#include "app/Page.h"

namespace dates {

// "Dates": pivot dates by ratio and by sequence.
app::Page* createDatesPage(app::Shell& shell);

} // namespace dates
