// helixor-calc: the calculators of the window from a shell or a script.
#include "cli/CommandLine.h"

#include <QCoreApplication>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

bool isClosed(int fd) { return ::fcntl(fd, F_GETFD) == -1 && errno == EBADF; }

// Descriptors 0, 1 and 2 the program was started without are held open, so that no
// descriptor opened later (Qt's own wake-up descriptor among them) takes their numbers and is
// read or written as standard input or output. Standard input becomes a pipe nobody writes
// to (it reads as empty, and is told apart from any file opened by name), standard output
// /dev/null opened for reading (every write fails, as on a closed descriptor), standard
// error /dev/null.
void holdClosed(cli::Descriptors& descriptors)
{
    if (isClosed(STDIN_FILENO)) {
        descriptors.inputClosed = true;
        int ends[2];
        if (::pipe(ends) == 0) {
            if (ends[0] != STDIN_FILENO) {
                ::dup2(ends[0], STDIN_FILENO);
                ::close(ends[0]);
            }
            ::close(ends[1]);
        }
    }
    if (isClosed(STDOUT_FILENO)) {
        const int held = ::open("/dev/null", O_RDONLY);
        if (held > STDOUT_FILENO) {
            ::dup2(held, STDOUT_FILENO);
            ::close(held);
        }
    }
    if (isClosed(STDERR_FILENO)) {
        const int held = ::open("/dev/null", O_WRONLY);
        if (held > STDERR_FILENO) {
            ::dup2(held, STDERR_FILENO);
            ::close(held);
        }
    }
}

} // namespace

int main(int argc, char* argv[])
{
    cli::Descriptors descriptors;
    holdClosed(descriptors);

    // The usage line of --help names the program as it is installed, not by the path it was
    // started with.
    static char name[] = "helixor-calc";
    if (argc > 0)
        argv[0] = name;
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("helixor-calc"));
    return cli::run(QCoreApplication::arguments().mid(1), descriptors);
}
