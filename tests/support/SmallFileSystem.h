#pragma once

#include <sched.h>
#include <sys/mount.h>

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

namespace zelkor::test {

// A tmpfs of a few pages in a private mount namespace of this process (its child processes
// share it), so that writes into it run out of space for real; unmounted with the fixture.
// active() is false where this process may not mount (no root, or a sandbox).
class SmallFileSystem {
public:
    explicit SmallFileSystem(const char* options = "size=64k") {
        if (!dir_.isValid() || unshare(CLONE_NEWNS) != 0 ||
            mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return;
        mounted_ =
            mount("tmpfs", QFile::encodeName(dir_.path()).constData(), "tmpfs", 0, options) == 0;
    }
    ~SmallFileSystem() {
        if (mounted_)
            umount2(QFile::encodeName(dir_.path()).constData(), MNT_DETACH);
    }
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    bool active() const { return mounted_; }
    QString path() const { return dir_.path(); }
    QString filePath(const QString& name) const { return dir_.filePath(name); }

    // Makes it read-only (a read-only file system, not a folder without write permission).
    bool makeReadOnly() {
        return mounted_ && mount(nullptr, QFile::encodeName(dir_.path()).constData(), nullptr,
                                 MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }

private:
    QTemporaryDir dir_;
    bool mounted_ = false;
};

}  // namespace zelkor::test
