#include "platform/DetachedProcess.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace zelkor {

namespace {

void reportAndExit(int pipe, int error) {
    (void)!::write(pipe, &error, sizeof error);
    _exit(127);
}

}  // namespace

std::optional<QString> startDetached(const QByteArray& program, const QList<QByteArray>& arguments,
                                     const QByteArray& workingDirectory) {
    // Everything the child needs is made before the fork: between fork and exec only calls
    // that are safe in a copy of a threaded process are made.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.constData()));
    for (const QByteArray& argument : arguments)
        argv.push_back(const_cast<char*>(argument.constData()));
    argv.push_back(nullptr);
    const char* directory = workingDirectory.isEmpty() ? nullptr : workingDirectory.constData();

    // The exec closes the write end; a failure before it sends its errno.
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    const pid_t middle = ::fork();
    if (middle < 0) {
        const int error = errno;
        ::close(report[0]);
        ::close(report[1]);
        return QString::fromLocal8Bit(std::strerror(error));
    }
    if (middle == 0) {
        // A grandchild, so that the program is nobody's zombie when it ends.
        ::close(report[0]);
        ::setsid();
        const pid_t child = ::fork();
        if (child < 0)
            reportAndExit(report[1], errno);
        if (child > 0)
            _exit(0);
        if (directory && ::chdir(directory) != 0)
            reportAndExit(report[1], errno);
        ::execv(argv[0], argv.data());
        reportAndExit(report[1], errno);
    }
    ::close(report[1]);
    int status = 0;
    while (::waitpid(middle, &status, 0) < 0 && errno == EINTR) {
    }
    int error = 0;
    ssize_t got;
    do {
        got = ::read(report[0], &error, sizeof error);
    } while (got < 0 && errno == EINTR);
    ::close(report[0]);
    if (got == sizeof error)
        return QString::fromLocal8Bit(std::strerror(error));
    return std::nullopt;
}

}  // namespace zelkor
