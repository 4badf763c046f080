#include "platform/FileInstanceLock.h"

#include <unistd.h>

#include <QDir>
#include <QFileInfo>

namespace zelkor {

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
    }
    return folder + QStringLiteral("/zelkor.lock");
}

}  // namespace zelkor
