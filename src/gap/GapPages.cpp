#include "gap/GapPages.h"

namespace gap {

app::Page* createGapUpPage(app::Shell& shell)
{
    return new app::Page(shell, "TabSheet3", "Panel3", "Image3", QFrame::Sunken);
}

app::Page* createGapDownPage(app::Shell& shell)
{
    return new app::Page(shell, "TabSheet4", "Panel5", "Image15", QFrame::Sunken);
}

} // namespace gap
