#include "toolkit/Saver.h"

#include "toolkit/PlainText.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QMessageBox>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QSaveFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace toolkit {
namespace {

QString cannotWrite(const QString& path, const QString& reason)
{
    return QStringLiteral("The file \"%1\" could not be written: %2.").arg(QDir::toNativeSeparators(path), reason);
}

// The reason the system gave for the write that just failed. A write the file system takes
// only part of is reported by the file device as that part, without the reason, which the
// system call after it left in errno; the device's own text serves when that is gone.
QString reasonOf(const QFileDevice& file, int systemError)
{
    if (systemError != 0)
        return qt_error_string(systemError);
    if (file.error() != QFileDevice::NoError)
        return file.errorString();
    return QStringLiteral("the file system took no more of it");
}

// A new file beside the old one that counts as written only when every byte went. The file
// system may take part of a block and refuse the rest (a disk that fills, a size limit); the
// file device then reports the part as written and forgets the refusal, so the rest is offered
// again here, where the refusal is caught with the system's reason and ends the writing.
class WholeFile : public QSaveFile {
public:
    using QSaveFile::QSaveFile;
    // The system's reason for the first write that did not go whole; empty while all went.
    const QString& failure() const { return failure_; }

    // Everything written so far handed to the file system; false (and the reason kept) when
    // it did not take all of it.
    bool flushAll()
    {
        if (!failure_.isEmpty())
            return false;
        errno = 0;
        if (flush())
            return true;
        failure_ = reasonOf(*this, errno);
        return false;
    }

protected:
    qint64 writeData(const char* data, qint64 len) override
    {
        if (!failure_.isEmpty())
            return -1;
        qint64 done = 0;
        while (done < len) {
            errno = 0;
            const qint64 wrote = QSaveFile::writeData(data + done, len - done);
            if (wrote <= 0) {
                failure_ = reasonOf(*this, errno);
                return -1;
            }
            done += wrote;
        }
        return done;
    }

private:
    QString failure_;
};

const QString kNotMade = QStringLiteral("the document could not be made");

} // namespace

const std::vector<SaveFormat>& pictureAndDocument()
{
    static const std::vector<SaveFormat> formats = {{QStringLiteral("PNG image"), QStringLiteral("png")},
                                                    {QStringLiteral("PDF document"), QStringLiteral("pdf")}};
    return formats;
}

SaveTarget saveTarget(const QString& typed, const std::vector<SaveFormat>& formats, std::size_t chosen)
{
    const QString suffix = QFileInfo(typed).suffix();
    for (std::size_t i = 0; i < formats.size(); ++i)
        if (suffix.compare(formats[i].suffix, Qt::CaseInsensitive) == 0)
            return {typed, i};
    if (formats.empty())
        return {typed, 0};
    chosen = std::min(chosen, formats.size() - 1);
    return {typed + QLatin1Char('.') + formats[chosen].suffix, chosen};
}

QString refusalToWrite(const QString& path)
{
    // Follows links: a link to a plain file is saved through, as the trader would expect.
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || S_ISREG(st.st_mode))
        return QString();
    if (S_ISDIR(st.st_mode))
        return cannotWrite(path, QStringLiteral("it is a folder"));
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
        return cannotWrite(path, QStringLiteral("it is a device, not a file"));
    if (S_ISFIFO(st.st_mode))
        return cannotWrite(path, QStringLiteral("it is a pipe, not a file"));
    return cannotWrite(path, QStringLiteral("it is not a file"));
}

QString writeWholeFile(const QString& path, const std::function<bool(QIODevice& file)>& write)
{
    const QString refused = refusalToWrite(path);
    if (!refused.isEmpty())
        return refused;
    // A file the trader may not write is not replaced by a new one either.
    if (QFileInfo::exists(path) && ::access(QFile::encodeName(path).constData(), W_OK) != 0)
        return cannotWrite(path, qt_error_string(errno));
    // Beside the old file, which it replaces only once complete: no writing in place when the
    // folder takes no new file, so that a failure can never cut the old one.
    WholeFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return cannotWrite(path, file.errorString());
    const bool made = write(file) && file.flushAll();
    if (!file.failure().isEmpty() || !made) {
        file.cancelWriting(); // the new file goes when `file` does; the old one is untouched
        return cannotWrite(path, file.failure().isEmpty() ? kNotMade : file.failure());
    }
    if (!file.commit())
        return cannotWrite(path, file.failure().isEmpty() ? file.errorString() : file.failure());
    return QString();
}

bool writePng(QIODevice& file, const QImage& image)
{
    QByteArray png;
    QBuffer memory(&png);
    if (!memory.open(QIODevice::WriteOnly) || !image.save(&memory, "PNG"))
        return false;
    return file.write(png) == png.size();
}

QString writeWholePdf(const QString& path, const std::function<bool(const QString& scratch)>& make)
{
    // Refused before anything is made: nothing is printed for a file that cannot take it.
    const QString refused = refusalToWrite(path);
    if (!refused.isEmpty())
        return refused;
    const QTemporaryDir scratch;
    if (!scratch.isValid())
        return cannotWrite(path, QStringLiteral("the temporary folder takes no new file"));
    const QString made = scratch.filePath(QStringLiteral("document.pdf"));
    if (!make(made))
        return cannotWrite(path, kNotMade);
    QFile document(made);
    if (!document.open(QIODevice::ReadOnly))
        return cannotWrite(path, kNotMade);
    const QByteArray pdf = document.readAll();
    // The PDF writer does not notice when its file takes only part of what it writes; it ends
    // every document it finishes with this mark, so a document without it was cut short.
    if (!pdf.trimmed().endsWith("%%EOF"))
        return cannotWrite(path, QStringLiteral("the temporary folder took only part of it"));
    return writeWholeFile(path, [&pdf](QIODevice& file) { return file.write(pdf) == pdf.size(); });
}

bool printsIntoFile(const QPrinter& printer)
{
    return printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty();
}

QString printIntoFile(const QPrinter& chosen, const std::function<bool(QPrinter& page)>& print)
{
    return writeWholePdf(chosen.outputFileName(), [&](const QString& scratch) {
        QPrinter page(QPrinter::HighResolution);
        page.setOutputFormat(QPrinter::PdfFormat);
        page.setResolution(chosen.resolution());
        page.setPageLayout(chosen.pageLayout());
        page.setFullPage(chosen.fullPage());
        page.setColorMode(chosen.colorMode());
        page.setPageOrder(chosen.pageOrder());
        page.setPdfVersion(chosen.pdfVersion());
        page.setDocName(chosen.docName());
        page.setCreator(chosen.creator());
        page.setOutputFileName(scratch);
        return print(page);
    });
}

bool saveAsTarget(QWidget* parent, const SaveAsRequest& request, const SaveTarget& target)
{
    QString failure = refusalToWrite(target.path);
    if (failure.isEmpty() && QFileInfo::exists(target.path)) {
        // Asked with the name that will be written, the suffix added: the name as typed may
        // not be the file that would be replaced.
        QMessageBox question(QMessageBox::Question, request.messageTitle,
                             QStringLiteral("The file \"%1\" already exists. Do you want to replace it?")
                                 .arg(QDir::toNativeSeparators(target.path)),
                             QMessageBox::Yes | QMessageBox::No, parent);
        question.setObjectName(QLatin1String(kReplaceQuestionName));
        question.setTextFormat(Qt::PlainText); // the name as written, whatever it looks like
        question.setDefaultButton(QMessageBox::No);
        question.setEscapeButton(QMessageBox::No);
        if (question.exec() != QMessageBox::Yes)
            return false;
    }
    if (failure.isEmpty())
        failure = writeWholeFile(target.path, [&](QIODevice& file) { return request.write(file, target.format); });
    if (failure.isEmpty())
        return true;
    plainWarning(parent, request.messageTitle, failure);
    return false;
}

QString saveAs(QWidget* parent, const SaveAsRequest& request)
{
    QStringList filters;
    for (const SaveFormat& f : request.formats)
        filters << QStringLiteral("%1 (*.%2)").arg(f.caption, f.suffix);
    QFileDialog dialog(parent, request.dialogTitle);
    dialog.setObjectName(QLatin1String(kSaveAsDialogName));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // The dialog's own question would name the file as typed, before its suffix is added:
    // saveAsTarget asks instead, with the name that will be written.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setNameFilters(filters);
    const SaveTarget suggested = saveTarget(request.suggestedName, request.formats, 0);
    if (suggested.format < std::size_t(filters.size()))
        dialog.selectNameFilter(filters.at(int(suggested.format)));
    dialog.selectFile(request.suggestedName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    const int chosen = filters.indexOf(dialog.selectedNameFilter());
    const SaveTarget target = saveTarget(dialog.selectedFiles().constFirst(), request.formats,
                                         chosen < 0 ? suggested.format : std::size_t(chosen));
    return saveAsTarget(parent, request, target) ? target.path : QString();
}

bool writePicture(QIODevice& file, bool pdf, const PaperPicture& picture)
{
    if (!pdf)
        return writePng(file, picture.onScreen());
    QPrinter paper(QPrinter::HighResolution); // the paper a printer would take by default
    paper.setOutputFormat(QPrinter::PdfFormat);
    paper.setPageOrientation(picture.orientation);
    QPdfWriter writer(&file);
    writer.setResolution(paper.resolution());
    writer.setPageLayout(paper.pageLayout());
    writer.setCreator(QCoreApplication::applicationName());
    QPainter painter(&writer);
    if (!painter.isActive())
        return false;
    picture.drawOnPaper(painter, painter.viewport());
    return painter.end();
}

QString printPicture(QPrinter& printer, const PaperPicture& picture)
{
    const auto paintOn = [&picture](QPrinter& page) {
        QPainter painter(&page);
        if (!painter.isActive())
            return false;
        picture.drawOnPaper(painter, painter.viewport());
        return painter.end();
    };
    // Into a file: made whole aside, then put in the file's place, or the reason it was not.
    if (printsIntoFile(printer))
        return printIntoFile(printer, paintOn);
    paintOn(printer);
    return QString();
}

QString savePicture(const QString& path, const PaperPicture& picture)
{
    const bool pdf = path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive);
    return writeWholeFile(path, [&](QIODevice& file) { return writePicture(file, pdf, picture); });
}

void printWithDialog(QWidget* parent, const PaperPicture& picture, const QString& dialogTitle,
                     const QString& messageTitle)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(picture.orientation);
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(dialogTitle);
    if (dialog.exec() != QDialog::Accepted)
        return;
    if (const QString failure = printPicture(printer, picture); !failure.isEmpty())
        plainWarning(parent, messageTitle, failure);
}

QString saveAsPicture(QWidget* parent, PaperPicture picture, const QString& dialogTitle, const QString& messageTitle,
                      const QString& suggestedName)
{
    SaveAsRequest request;
    request.dialogTitle = dialogTitle;
    request.messageTitle = messageTitle;
    request.suggestedName = suggestedName;
    request.formats = pictureAndDocument();
    request.write = [picture = std::move(picture)](QIODevice& file, std::size_t format) {
        return writePicture(file, format == 1, picture);
    };
    return saveAs(parent, request);
}

} // namespace toolkit
