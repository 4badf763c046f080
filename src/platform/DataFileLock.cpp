/*
 * Takes an exclusive flock in the constructor and gives it up by closing the descriptor.
 */
#include "platform/DataFileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>

namespace zelkor {

DataFileLock::DataFileLock(const QString& dataFile)
    : fd_(::open(QFile::encodeName(lockFileOf(dataFile)).constData(),
                 O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644)) {
    if (fd_ < 0)
        return;
    int done;
    // flock blocks until the lock is free; a signal can break the wait, which is then begun again.
    // Another error leaves held_ false.
    do {
        done = ::flock(fd_, LOCK_EX);
    } while (done != 0 && errno == EINTR);
    held_ = done == 0;
}

DataFileLock::~DataFileLock() {
    if (fd_ >= 0)
        ::close(fd_);  // lets the lock go
}

QString DataFileLock::lockFileOf(const QString& dataFile) {
    return dataFile + QStringLiteral(".lock");
}

}  // namespace zelkor
