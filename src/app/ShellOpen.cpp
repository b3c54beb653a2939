#include "app/ShellOpen.h"

#include "app/AppInfo.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>

namespace app {
namespace {

void desktopOpen(const QUrl& target)
{
    QDesktopServices::openUrl(target); // the answer is ignored on purpose
}

ShellOpener& opener()
{
    static ShellOpener current = desktopOpen;
    return current;
}

QUrl webPage(const QString& path)
{
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(makerHost());
    url.setPath(path);
    return url;
}

} // namespace

void shellOpen(const QUrl& target)
{
    if (target.isValid())
        opener()(target);
}

ShellOpener setShellOpener(ShellOpener replacement)
{
    ShellOpener previous = std::move(opener());
    opener() = replacement ? std::move(replacement) : ShellOpener(desktopOpen);
    return previous;
}

QUrl makerHomePage() { return webPage(QString()); }

QUrl onlineExamplesPage() { return webPage(QStringLiteral("/Helixor.htm")); }

QUrl makerMailto()
{
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(makerEmail());
    return url;
}

QUrl besideProgram(const QString& fileName)
{
    return QUrl::fromLocalFile(QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(fileName));
}

QUrl instructionsProgram() { return besideProgram(QStringLiteral("Helixor3Inst.exe")); }

QUrl licenceDocument() { return besideProgram(QStringLiteral("HelixorLicense.rtf")); }

} // namespace app
