#pragma once

#include <QLockFile>
#include <QString>

#include "platform/InstanceLock.h"

namespace zelkor {

// The single-instance lock: a lock file that the running instance holds until its process ends.
// A lock left behind by a process that has died is taken over.
class FileInstanceLock : public InstanceLock {
public:
    // The lock file defaults to "zelkor.lock" in $XDG_RUNTIME_DIR, else in a per-user folder
    // in the temporary folder, else (when that folder is not ours alone) in the program's folder.
    explicit FileInstanceLock(const QString& lockFile = defaultLockFile());
    bool tryAcquire() override;

    static QString defaultLockFile();

private:
    QLockFile lock_;
};

}  // namespace zelkor
