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

// A PDF printer for the scratch file with what the trader chose for the file: its paper,
// margins, resolution, colours and names.
void takeSettings(QPrinter& scratch, const QPrinter& chosen)
{
    scratch.setOutputFormat(QPrinter::PdfFormat);
    scratch.setResolution(chosen.resolution());
    scratch.setPageLayout(chosen.pageLayout());
    scratch.setFullPage(chosen.fullPage());
    scratch.setColorMode(chosen.colorMode());
    scratch.setPageOrder(chosen.pageOrder());
    scratch.setPdfVersion(chosen.pdfVersion());
    scratch.setDocName(chosen.docName());
    scratch.setCreator(chosen.creator());
}

// Printing into a file. The PDF writer does not notice when the file takes none of what it
// writes (a full disk, a device such as /dev/full): it would report a page printed with
// nothing saved. So the page is made aside and put in the file's place whole, through the
// saver every window saves with; a device, a pipe or a folder is refused before printing.
// The page is made by a printer of its own each time: a PDF printer whose file once took only
// part of a document writes nothing into any file after, and the window keeps its printer for
// the whole run.
QString printToFile(QWidget& window, const QWidget& area, const QPrinter& printer)
{
    return toolkit::writeWholePdf(printer.outputFileName(), [&](const QString& scratch) {
        QPrinter page(QPrinter::HighResolution);
        takeSettings(page, printer);
        page.setOutputFileName(scratch);
        return drawPage(window, area, page).isEmpty();
    });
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
