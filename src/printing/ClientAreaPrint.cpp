#include "printing/ClientAreaPrint.h"

#include <QPainter>
#include <QPrinter>
#include <QWidget>

namespace printing {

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

    QPainter painter;
    if (!painter.begin(&printer)) {
        if (printer.outputFormat() == QPrinter::PdfFormat)
            return QStringLiteral("Cannot create file \"%1\".").arg(printer.outputFileName());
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

} // namespace printing
