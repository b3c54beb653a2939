#pragma once

#include <QPageLayout>
#include <QString>
#include <functional>
#include <vector>

class QImage;
class QIODevice;
class QPainter;
class QPrinter;
class QRect;
class QWidget;

namespace toolkit {

// Every file a window writes for the trader (a saved chart or ladder, a printout sent to a
// file) goes through here, so that a save never loses a file: the old file stays whole until
// the new one is complete, a failure is told in one line that names the file and the system's
// reason, nothing half written is left behind, and a device, a pipe or a folder is never
// written to.

// A kind of document a window saves: the caption its file dialog lists it by and its suffix.
struct SaveFormat {
    QString caption; // "PNG image"
    QString suffix;  // "png", without the dot
};

// The picture as on screen and the document on paper, in that order.
const std::vector<SaveFormat>& pictureAndDocument();

// The file a name typed in the save dialog writes and the format it is written in: a name
// ending in one of the formats' suffixes (in any case) keeps it and is written in that format;
// any other name gets the chosen format's suffix ("victim" → "victim.png", "a.v2" → "a.v2.png").
struct SaveTarget {
    QString path;
    std::size_t format = 0;
};
SaveTarget saveTarget(const QString& typed, const std::vector<SaveFormat>& formats, std::size_t chosen);

// Why nothing may be written at `path` even before trying: a folder, a device, a pipe or a
// socket ("The file "/dev/full" could not be written: it is a device, not a file."). Empty for a
// plain file or a name nothing has yet.
QString refusalToWrite(const QString& path);

// Writes `path` whole or leaves it as it was: `write` fills a new file beside it, which takes
// the old one's place only once all of it is written. The failure in one line, or an empty
// text once the new file is in place. `write` returns false when it could not make its
// document.
QString writeWholeFile(const QString& path, const std::function<bool(QIODevice& file)>& write);

// A picture as a PNG into the file being saved. It is encoded in memory and then written in one
// piece: the PNG encoder, stopped by a file that takes no more, would leave its buffers behind.
bool writePng(QIODevice& file, const QImage& image);

// The same for a PDF made by a writer that only writes to a named file (a printer set to print
// into a file): `make` prints it at the scratch path it is given, in a folder of its own, and
// it is then written to `path` as by writeWholeFile, once it is a whole document.
QString writeWholePdf(const QString& path, const std::function<bool(const QString& scratch)>& make);

// A printer set to print into a PDF file of a name (by the print dialog or Print Setup).
bool printsIntoFile(const QPrinter& printer);

// Printing into the printer's file, whole or not at all, as by writeWholePdf: `print` prints
// the document on a PDF printer of its own with the chosen one's paper, margins, resolution,
// colours and names, writing the scratch file; false when it could not print. The chosen
// printer is never written through: a PDF printer whose file once took only part of a
// document writes nothing into any later file, and a window may keep its printer for the run.
QString printIntoFile(const QPrinter& chosen, const std::function<bool(QPrinter& page)>& print);

// Save As: the file dialog with the formats and the suggested name, the name it writes (the
// format's suffix added), the question before a file of that name is replaced, the writing,
// and any failure in a warning captioned `messageTitle`. Returns the path written; empty when
// nothing was (cancelled, declined, refused or failed, each already told).
struct SaveAsRequest {
    QString dialogTitle;   // "Save the chart"
    QString messageTitle;  // "Prices"
    QString suggestedName; // "HLX.png"
    std::vector<SaveFormat> formats;
    // Writes the document in the format of this index.
    std::function<bool(QIODevice& file, std::size_t format)> write;
};
QString saveAs(QWidget* parent, const SaveAsRequest& request);

// Save As once the name is chosen: the refusal, the question, the writing and the message.
// True when the file was written.
bool saveAsTarget(QWidget* parent, const SaveAsRequest& request, const SaveTarget& target);

// A window's content as the windows that save and print it hand it over: drawn on paper (a
// PDF, a printer) by `drawOnPaper` within the rectangle given, and as the screen shows it (a
// PNG) by `onScreen`; a PDF on the paper a printer takes by default, turned as `orientation`.
struct PaperPicture {
    std::function<void(QPainter& painter, const QRect& area)> drawOnPaper;
    std::function<QImage()> onScreen;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
};
// The picture written into `file`: a PDF, or else a PNG.
bool writePicture(QIODevice& file, bool pdf, const PaperPicture& picture);
// The picture printed; into a file as printIntoFile does. Empty, or why it failed.
QString printPicture(QPrinter& printer, const PaperPicture& picture);
// The picture saved at `path` in the format its suffix names (.pdf, else PNG), through
// writeWholeFile. Empty, or why it failed.
QString savePicture(const QString& path, const PaperPicture& picture);

// A window's File › Print of its picture: the print dialog titled `dialogTitle` on a printer
// turned as the picture is, then printPicture; a failure in a warning captioned `messageTitle`.
void printWithDialog(QWidget* parent, const PaperPicture& picture, const QString& dialogTitle,
                     const QString& messageTitle);
// A window's File › Save As of its picture, as a PNG as on screen or a PDF on paper: saveAs
// with those two formats, `suggestedName` offered. Returns the path written, as saveAs does.
QString saveAsPicture(QWidget* parent, PaperPicture picture, const QString& dialogTitle, const QString& messageTitle,
                      const QString& suggestedName);

// The object names tests find the dialogs by.
inline constexpr const char* kSaveAsDialogName = "SaveAsDialog";
inline constexpr const char* kReplaceQuestionName = "ReplaceFileQuestion";

} // namespace toolkit
