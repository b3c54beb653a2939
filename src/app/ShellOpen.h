#pragma once

#include <QString>
#include <QUrl>
#include <functional>

// Handing a target to the desktop shell: the companion instructions program or the program's
// own instructions, the licence document, the maker's web pages and its e-mail address. Every
// address is built here from the maker's settings fixed at build time, and every file is looked
// up among the program's own files, never in whatever directory the user started from: a
// program or document picked up from there would let a planted file run in its place. Nothing
// the user types ever reaches a request. A request the desktop cannot carry out (a file that
// is not there, no program to open it) is told to the user in the application's error box.
namespace app {

// One request to the shell; true when the desktop took it.
using ShellOpener = std::function<bool(const QUrl&)>;

// Asks the shell to open the target through the current opener. A local file that does not
// exist is not handed over; it and a request the opener refuses are reported in the error box.
// True when the request was handed over and taken.
bool shellOpen(const QUrl& target);

// Replaces the opener (the desktop's by default); returns the one it replaces. An empty
// function restores the desktop's.
ShellOpener setShellOpener(ShellOpener opener);

// The targets of the menu commands and of the About box's links.
QUrl makerHomePage();       // http://<host>, no path
QUrl onlineExamplesPage();  // http://<host>/Helixor.htm
QUrl makerMailto();         // mailto:<address>
// INSTRUCTIONS: the companion program Helixor3Inst.exe where it lies beside the program,
// otherwise the instructions installed with the program.
QUrl instructionsTarget();
QUrl licenceDocument();     // HelixorLicense.rtf among the program's files

// A file in the program's own directory.
QUrl besideProgram(const QString& fileName);
// A file the program ships: beside the program where it lies there, otherwise in the data
// folder of the installation (<prefix>/share/helixor3, found from the program's directory;
// the build tree has the same layout). The data folder's path when the file is in neither.
QUrl programFile(const QString& fileName);
// The instructions document installed with the program.
inline QString instructionsFileName() { return QStringLiteral("instructions.html"); }

} // namespace app
