#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>
#include <QTemporaryDir>

#include "platform/FileInstanceLock.h"

using zelkor::FileInstanceLock;

namespace {

// Takes the lock in a child process, which reports through a pipe and then either holds it
// until told to go or dies without releasing it.
class LockHolder {
public:
    LockHolder(const QString& path, bool dieAtOnce) {
        if (pipe(report_) != 0 || pipe(release_) != 0)
            return;
        pid_ = fork();
        if (pid_ == 0) {
            FileInstanceLock lock(path);
            char ok = lock.tryAcquire() ? '1' : '0';
            (void)!write(report_[1], &ok, 1);
            if (!dieAtOnce)
                (void)!read(release_[0], &ok, 1);
            _exit(0);  // no destructor: a dead holder leaves its lock file behind
        }
        char ok = '0';
        (void)!read(report_[0], &ok, 1);
        acquired_ = ok == '1';
        if (dieAtOnce)
            waitpid(pid_, nullptr, 0);
    }
    ~LockHolder() {
        (void)!write(release_[1], "x", 1);
        waitpid(pid_, nullptr, 0);
        for (int fd : {report_[0], report_[1], release_[0], release_[1]}) close(fd);
    }
    bool acquired() const { return acquired_; }

private:
    int report_[2]{-1, -1}, release_[2]{-1, -1};
    pid_t pid_ = -1;
    bool acquired_ = false;
};

TEST(FileInstanceLock, ASecondInstanceIsRefusedWhileTheFirstRuns) {
    QTemporaryDir dir;
    QString path = dir.path() + "/zelkor.lock";
    {
        LockHolder first(path, false);
        ASSERT_TRUE(first.acquired());
        EXPECT_FALSE(FileInstanceLock(path).tryAcquire());
    }
    // The first has ended cleanly.
    FileInstanceLock next(path);
    EXPECT_TRUE(next.tryAcquire());
    EXPECT_TRUE(next.tryAcquire());  // asking again while holding it
}

TEST(FileInstanceLock, TheLockOfADeadProcessIsTakenOver) {
    QTemporaryDir dir;
    QString path = dir.path() + "/zelkor.lock";
    LockHolder dead(path, true);
    ASSERT_TRUE(dead.acquired());
    ASSERT_TRUE(QFile::exists(path));
    EXPECT_TRUE(FileInstanceLock(path).tryAcquire());
}

// A link planted at the lock, to a file of the user's or to where a file would be made, is never
// written through, whether the lock is then taken or refused.
TEST(FileInstanceLock, ALinkPlantedAtTheLockIsNotFollowed) {
    QTemporaryDir dir;
    const QString path = dir.path() + "/zelkor.lock";
    const QString victim = dir.path() + "/victim";
    {
        QFile file(victim);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("keep");
    }
    for (const QString& target : {victim, dir.path() + "/made"}) {
        SCOPED_TRACE(target.toStdString());
        QFile::remove(path);
        ASSERT_TRUE(QFile::link(target, path));
        {
            FileInstanceLock lock(path);
            lock.tryAcquire();
        }
        QFile file(victim);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), "keep");
        EXPECT_FALSE(QFile::exists(dir.path() + "/made"));
    }
}

TEST(FileInstanceLock, DefaultsToTheRuntimeFolder) {
    QTemporaryDir runtime;
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    EXPECT_EQ(FileInstanceLock::defaultLockFile(), runtime.path() + "/zelkor.lock");
    qunsetenv("XDG_RUNTIME_DIR");
    QString fallback = FileInstanceLock::defaultLockFile();
    EXPECT_TRUE(fallback.endsWith(QStringLiteral("/zelkor-%1/zelkor.lock").arg(getuid())));
}

// Without a runtime folder, a per-user folder in the temporary folder that someone else has
// put there first, here as a link to a folder anyone may write to, is not used.
TEST(FileInstanceLock, AForeignTemporaryFolderIsNotUsed) {
    QTemporaryDir temp, config, foreign;
    QFile::setPermissions(foreign.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                              QFileDevice::ExeOwner | QFileDevice::WriteOther |
                                              QFileDevice::ExeOther | QFileDevice::ReadOther);
    const QString planted = temp.path() + QStringLiteral("/zelkor-%1").arg(getuid());
    ASSERT_TRUE(QFile::link(foreign.path(), planted));
    qputenv("TMPDIR", QFile::encodeName(temp.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    qunsetenv("XDG_RUNTIME_DIR");

    EXPECT_EQ(FileInstanceLock::defaultLockFile(), config.path() + "/zelkor/zelkor.lock");
    qunsetenv("TMPDIR");
    qunsetenv("XDG_CONFIG_HOME");
}

}  // namespace
