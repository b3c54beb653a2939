#pragma once

#include <QString>

class QPrinter;
class QWidget;

namespace printing {

// The message a trader sees when no printer is installed or chosen.
QString noDefaultPrinterMessage();

// Whether the printer can take a page: a real printer that exists, or a PDF file with a name.
bool hasPrinter(const QPrinter& printer);

// Prints the part of `window` that `area` covers, as it would paint now (the window's own
// background included where the area leaves it showing), at the top-left corner of one page
// of one print job, at the size it has on the screen (printer pixels per inch over screen
// pixels per inch). The widgets are drawn straight onto the printer, so text and lines come
// out at the printer's resolution. No print dialog. Returns the failure message, or an empty
// text once the page has been handed to the printing system; a PDF file counts as printed
// only once all of it has been written to the file.
QString printAtScreenSize(QWidget& window, const QWidget& area, QPrinter& printer);

} // namespace printing
