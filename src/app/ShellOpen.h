#pragma once

#include <QString>
#include <QUrl>
#include <functional>

// Handing a target to the desktop shell: the companion instructions program, the licence
// document, the maker's web pages and its e-mail address. Every address is built here from the
// maker's settings fixed at build time, and every file is looked up in the program's own
// directory, never in whatever directory the user started from: a program or document picked
// up from there would let a planted file run in its place. Nothing the user types ever reaches
// a request. What the shell makes of a request is not the program's business: a target that
// cannot be opened shows nothing and changes nothing.
namespace app {

// One request to the shell; the outcome is ignored.
using ShellOpener = std::function<void(const QUrl&)>;

// Asks the shell to open the target through the current opener.
void shellOpen(const QUrl& target);

// Replaces the opener (the desktop's by default); returns the one it replaces. An empty
// function restores the desktop's.
ShellOpener setShellOpener(ShellOpener opener);

// The targets of the menu commands and of the About box's links.
QUrl makerHomePage();       // http://<host>, no path
QUrl onlineExamplesPage();  // http://<host>/Helixor.htm
QUrl makerMailto();         // mailto:<address>
QUrl instructionsProgram(); // Helixor3Inst.exe beside the program
QUrl licenceDocument();     // HelixorLicense.rtf beside the program

// A file in the program's own directory.
QUrl besideProgram(const QString& fileName);

} // namespace app
