#include "printing/ClientAreaPrint.h"

#include "toolkit/Saver.h"

#include <QPainter>
#include <QPrinter>
#include <QWidget>

namespace printing {
namespace {

QString cannotCreate(const QString& file)
{
    return QStringLiteral("Cannot create file \"%1\".").arg(file);
}

// Draws the area onto one page of the printer; returns the failure message or an empty text.
QString drawPage(QWidget& window, const QWidget& area, QPrinter& printer)
{
    QPainter painter;
    if (!painter.begin(&printer)) {
        if (printer.outputFormat() == QPrinter::PdfFormat)
            return cannotCreate(printer.outputFileName());
        return QStringLiteral("The printer \"%1\" cannot print now.").arg(printer.printerName());
    }
    const double sx = double(printer.logicalDpiX()) / window.logicalDpiX();
    const double sy = double(printer.logicalDpiY()) / window.logicalDpiY();
    painter.scale(sx, sy);
    const QRect part(area.mapTo(&window, QPoint(0, 0)), area.size());
    window.render(&painter, QPoint(), QRegion(part),
                  QWidget::DrawWindowBackground | QWidget::DrawChildren);
    if (!painter.end())
        return QStringLiteral("The page could not be handed to the printer.");
    return QString();
}

// Printing into a file. The PDF writer does not notice when the file takes none of what it
// writes (a full disk, a device such as /dev/full): it would report a page printed with
// nothing saved. So the page is made aside and put in the file's place whole, through the
// saver every window saves with; a device, a pipe or a folder is refused before printing.
QString printToFile(QWidget& window, const QWidget& area, const QPrinter& printer)
{
    return toolkit::printIntoFile(printer, [&](QPrinter& page) { return drawPage(window, area, page).isEmpty(); });
}

} // namespace

QString noDefaultPrinterMessage()
{
    return QStringLiteral("There is no default printer currently selected.");
}

bool hasPrinter(const QPrinter& printer)
{
    // Without any installed printer the system hands out a PDF printer with no file: a page
    // sent there would go nowhere.
    if (printer.outputFormat() == QPrinter::PdfFormat)
        return !printer.outputFileName().isEmpty();
    return printer.isValid() && !printer.printerName().isEmpty();
}

QString printAtScreenSize(QWidget& window, const QWidget& area, QPrinter& printer)
{
    if (!hasPrinter(printer))
        return noDefaultPrinterMessage();
    if (printer.outputFormat() == QPrinter::PdfFormat)
        return printToFile(window, area, printer);
    return drawPage(window, area, printer);
}

} // namespace printing
