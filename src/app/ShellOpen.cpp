/*
 * Builds the addresses of the program's documents and web pages and passes them to the desktop.
 * The target functions only compute a URL; shellOpen checks it, calls the current opener and
 * reports failures. That opener is one function object shared by the whole process, which
 * setShellOpener can exchange.
 */
#include "app/ShellOpen.h"

#include "toolkit/AppInfo.h"
#include "toolkit/CalcGuard.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>

namespace app {
namespace {

bool desktopOpen(const QUrl& target) { return QDesktopServices::openUrl(target); }

// Returned by reference, so that setShellOpener can assign to it; it is created with the desktop's
// opener on first use.
ShellOpener& opener()
{
    static ShellOpener current = desktopOpen;
    return current;
}

QUrl webPage(const QString& path)
{
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(toolkit::makerHost());
    url.setPath(path);
    return url;
}

// How the trader knows the target: a file by its path, anything else by its address.
QString shownTarget(const QUrl& target)
{
    return target.isLocalFile() ? QDir::toNativeSeparators(target.toLocalFile())
                                : target.toDisplayString();
}

} // namespace

bool shellOpen(const QUrl& target)
{
    // An invalid URL is refused without an error box, unlike the two failures below.
    if (!target.isValid())
        return false;
    // Only local files can be checked beforehand; web and mail addresses go straight to the
    // opener.
    if (target.isLocalFile() && !QFileInfo::exists(target.toLocalFile())) {
        toolkit::showErrorBox(QStringLiteral("\"%1\" was not found.").arg(shownTarget(target)));
        return false;
    }
    if (!opener()(target)) {
        toolkit::showErrorBox(QStringLiteral("The desktop could not open \"%1\": no program is set up "
                                    "to open it.")
                         .arg(shownTarget(target)));
        return false;
    }
    return true;
}

ShellOpener setShellOpener(ShellOpener replacement)
{
    ShellOpener previous = std::move(opener());
    // An empty function would throw when shellOpen called it, so the desktop's opener takes its
    // place.
    opener() = replacement ? std::move(replacement) : ShellOpener(desktopOpen);
    return previous;
}

QUrl makerHomePage() { return webPage(QString()); }

QUrl onlineExamplesPage() { return webPage(QStringLiteral("/Helixor.htm")); }

QUrl makerMailto()
{
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(toolkit::makerEmail());
    return url;
}

QUrl besideProgram(const QString& fileName)
{
    // The name should be relative: absoluteFilePath returns an absolute one unchanged.
    return QUrl::fromLocalFile(QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(fileName));
}

QUrl programFile(const QString& fileName)
{
    const QUrl beside = besideProgram(fileName);
    if (QFileInfo::exists(beside.toLocalFile()))
        return beside;
    // With the program in /opt/h/bin this gives /opt/h/share/helixor3, the ".." being removed by
    // cleanPath. Existence is not tested here; shellOpen reports a missing file.
    const QDir data(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/helixor3"));
    return QUrl::fromLocalFile(QDir::cleanPath(data.absoluteFilePath(fileName)));
}

QUrl instructionsTarget()
{
    // The companion program, where an installation carries one, is what INSTRUCTIONS has
    // always opened; the instructions written for this program stand in for it otherwise.
    const QUrl companion = besideProgram(QStringLiteral("Helixor3Inst.exe"));
    // Looked up on each call, so a companion added or removed later is noticed.
    if (QFileInfo::exists(companion.toLocalFile()))
        return companion;
    return programFile(instructionsFileName());
}

QUrl licenceDocument() { return programFile(QStringLiteral("HelixorLicense.rtf")); }

} // namespace app
