// helixor-calc: the calculators of the window from a shell or a script.
#include "cli/CommandLine.h"

#include <QCoreApplication>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Holds a descriptor the program was started without on /dev/null, so that no descriptor
// opened later (Qt's own wake-up descriptor among them) takes the number 0, 1 or 2 and is
// read or written as standard input or output. Returns whether it was closed.
bool holdIfClosed(int fd)
{
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF)
        return false;
    const int held = ::open("/dev/null", O_RDWR);
    if (held >= 0 && held != fd) {
        ::dup2(held, fd);
        ::close(held);
    }
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    cli::Descriptors descriptors;
    descriptors.inputClosed = holdIfClosed(STDIN_FILENO);
    descriptors.outputClosed = holdIfClosed(STDOUT_FILENO);
    holdIfClosed(STDERR_FILENO);

    // The usage line of --help names the program as it is installed, not by the path it was
    // started with.
    static char name[] = "helixor-calc";
    if (argc > 0)
        argv[0] = name;
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("helixor-calc"));
    return cli::run(QCoreApplication::arguments().mid(1), descriptors);
}
