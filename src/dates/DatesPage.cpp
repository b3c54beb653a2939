#include "dates/DatesPage.h"

namespace dates {

app::Page* createDatesPage(app::Shell& shell)
{
    return new app::Page(shell, "TabSheet5", "Panel6", "Image7", QFrame::Sunken);
}

} // namespace dates
