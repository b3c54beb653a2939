#include "printing/ClientAreaPrint.h"

#include <QFile>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>
#include <QWidget>

namespace printing {
namespace {

QString cannotCreate(const QString& file)
{
    return QStringLiteral("Cannot create file \"%1\".").arg(file);
}

QString cannotWrite(const QString& file, const QString& reason)
{
    return QStringLiteral("The file \"%1\" could not be written: %2.").arg(file, reason);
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

// A whole document: the PDF writer ends every file it finishes with this mark.
bool isWholeDocument(const QByteArray& pdf)
{
    return pdf.trimmed().endsWith("%%EOF");
}

// Printing into a file. The PDF writer does not notice when the file takes none of what it
// writes (a full disk, a device such as /dev/full): it would report a page printed with
// nothing saved. So the page is made in a scratch file first and then written to the
// chosen file here, where every write is checked.
QString printToFile(QWidget& window, const QWidget& area, QPrinter& printer)
{
    const QString target = printer.outputFileName();
    const QTemporaryDir scratch;
    if (!scratch.isValid())
        return cannotWrite(target, QStringLiteral("no room for the page in the temporary folder"));
    const QString made = scratch.filePath(QStringLiteral("page.pdf"));
    printer.setOutputFileName(made);
    const QString failure = drawPage(window, area, printer);
    printer.setOutputFileName(target);
    if (!failure.isEmpty())
        return cannotWrite(target, QStringLiteral("the page could not be made"));

    QFile page(made);
    if (!page.open(QIODevice::ReadOnly))
        return cannotWrite(target, page.errorString());
    const QByteArray pdf = page.readAll();
    if (!isWholeDocument(pdf))
        return cannotWrite(target, QStringLiteral("the page could not be made"));

    QFile out(target);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return cannotCreate(target);
    if (out.write(pdf) != pdf.size() || !out.flush())
        return cannotWrite(target, out.errorString());
    out.close();
    if (out.error() != QFileDevice::NoError)
        return cannotWrite(target, out.errorString());
    return QString();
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
