#include "planning/RiskPage.h"

namespace planning {

app::Page* createRiskPage(app::Shell& shell)
{
    return new app::Page(shell, "TabSheet7", "Panel8", "Image11", QFrame::Raised);
}

} // namespace planning
