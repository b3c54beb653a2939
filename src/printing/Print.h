#pragma once

#include <vector>

class QPrinter;
class QWidget;

namespace toolkit { class Page; }

namespace printing {

// File › Print: the window's client area, in paper colours, on one page of the printer. The
// pages given are switched to paper colours, `clientArea` (the open page with the tab strip
// below it) is printed at its size on the screen, the screen colours come back, a failure is
// told in the error box, and last each page makes its own refresh after a printout. Throws
// what a page's refresh throws, like any handler.
void printWindow(const std::vector<toolkit::Page*>& pages, QWidget& window,
                 const QWidget& clientArea, QPrinter& printer);

} // namespace printing
