#include "platform/FileInstanceLock.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/ProgramFolder.h"

namespace zelkor {

namespace {

// A folder of a name anyone can foresee is trusted only when it is a real folder of our own
// that nobody else may write to; otherwise another user could hold the lock for us.
bool isPrivateFolder(const QString& folder) {
    struct stat info;
    return ::lstat(QFile::encodeName(folder).constData(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == getuid() && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

}  // namespace

FileInstanceLock::FileInstanceLock(const QString& lockFile) : lock_(lockFile) {
    // Held for the whole run: only a dead holder makes a lock stale, never its age.
    lock_.setStaleLockTime(0);
}

bool FileInstanceLock::tryAcquire() {
    return lock_.isLocked() || lock_.tryLock(0);
}

QString FileInstanceLock::defaultLockFile() {
    QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        folder = QDir::tempPath() + QStringLiteral("/zelkor-%1").arg(getuid());
        QDir().mkpath(folder);
        QFile::setPermissions(
            folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        if (!isPrivateFolder(folder))
            folder = programFolder();
    }
    return folder + QStringLiteral("/zelkor.lock");
}

}  // namespace zelkor
