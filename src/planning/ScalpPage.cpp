#include "planning/ScalpPage.h"

namespace planning {

app::Page* createScalpPage(app::Shell& shell)
{
    return new app::Page(shell, "TabSheet6", "Panel7", "Image8", QFrame::Raised);
}

} // namespace planning
