/*
 * Takes AtomicFileWriter through open, write and commit in real folders, then looks at the file's
 * bytes, its permissions and everything else left in the folder. replace() is the whole cycle for
 * one file and returns the failure, or nothing when the write was done. The failure tests make the
 * system itself refuse, through a full or read-only file system, folder permissions, a size limit
 * or a directory in the way. They compare its error text and check that the earlier contents
 * survive.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <string>

#include "FileContents.h"
#include "SmallFileSystem.h"
#include "TreeFixture.h"
#include "platform/AtomicFileWriter.h"

using zelkor::AtomicFileWriter;

using zelkor::test::contents;
using zelkor::test::put;

namespace {

std::optional<QString> replace(const QString& path, const std::string& bytes) {
    AtomicFileWriter writer(path);
    if (auto failure = writer.open())
        return failure;
    // Nothing is checked here: a write that fails has to be told by commit().
    writer.write(bytes.data(), bytes.size());
    return writer.commit();
}

// Includes hidden files, so a temporary file left under a dotted name would show too. Sorted by
// name, so expected lists must be in that order.
QStringList entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

mode_t modeOf(const QString& path) {
    struct stat info {};
    stat(QFile::encodeName(path).constData(), &info);
    // Drops the file type and keeps the permission bits: 0100664 becomes 0664.
    return info.st_mode & 07777;
}

TEST(AtomicFileWriter, ReplacesTheFileWholeAndLeavesNothingElse) {
    QTemporaryDir dir;
    const QString path = dir.filePath("dir.dat");
    EXPECT_EQ(replace(path, "first"), std::nullopt);
    put(dir.filePath("other"), "kept");
    // The second write replaces an existing file, this time with 3 MiB.
    EXPECT_EQ(replace(path, std::string(3 << 20, 'x')), std::nullopt);
    EXPECT_EQ(contents(path), QByteArray(3 << 20, 'x'));
    EXPECT_EQ(entries(dir.path()), (QStringList{"dir.dat", "other"}));
}

TEST(AtomicFileWriter, NeverGivesOthersWriteAccess) {
    QTemporaryDir dir;
    const QString path = dir.filePath("settings.ini");
    // With no mask, the mode found below is the writer's own choice. The mask belongs to the whole
    // process, so it is put back right after the write.
    const mode_t saved = umask(0);
    EXPECT_EQ(replace(path, "a"), std::nullopt);
    umask(saved);
    EXPECT_EQ(modeOf(path), mode_t(0664));

    // An existing file keeps its permissions, less write access for others.
    ASSERT_EQ(chmod(QFile::encodeName(path).constData(), 0606), 0);
    EXPECT_EQ(replace(path, "b"), std::nullopt);
    // Only the write bit for others goes: 0606 loses 2 and becomes 0604, while 0600 has nothing to
    // lose.
    EXPECT_EQ(modeOf(path), mode_t(0604));
    ASSERT_EQ(chmod(QFile::encodeName(path).constData(), 0600), 0);
    EXPECT_EQ(replace(path, "c"), std::nullopt);
    EXPECT_EQ(modeOf(path), mode_t(0600));
}

TEST(AtomicFileWriter, ALinkAtTheNameIsKeptAndItsTargetReplaced) {
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir("elsewhere"));
    put(dir.filePath("elsewhere/dir.dat"), "old");
    ASSERT_TRUE(QFile::link(dir.filePath("elsewhere/dir.dat"), dir.filePath("dir.dat")));
    EXPECT_EQ(replace(dir.filePath("dir.dat"), "new"), std::nullopt);
    // A plain rename onto this name would have put a file in the link's place, so the writer has
    // to work on the target.
    EXPECT_TRUE(QFileInfo(dir.filePath("dir.dat")).isSymLink());
    EXPECT_EQ(contents(dir.filePath("elsewhere/dir.dat")), "new");
}

struct FailureCase {
    const char* what;
    const char* reason;
};

// Each way a write can fail gives the system's reason and keeps the old file whole.
class Failures : public ::testing::Test {
protected:
    // The write has already run by now, as its result is an argument, so file and folder are seen
    // as it left them. The folder must have held nothing but the file. The first check has to be
    // an ASSERT, since the next line dereferences the failure.
    void expectKept(const QString& folder, const QString& path, const QByteArray& old,
                    const std::optional<QString>& failure, const char* reason) {
        ASSERT_TRUE(failure.has_value()) << "the write was taken as done";
        EXPECT_EQ(*failure, QString(reason));
        EXPECT_EQ(contents(path), old);
        EXPECT_EQ(entries(folder), QStringList{QFileInfo(path).fileName()}) << "nothing left";
    }
};

TEST_F(Failures, AFullFileSystem) {
    zelkor::test::SmallFileSystem small;
    if (!small.active())
        GTEST_SKIP() << "cannot mount a small file system here";
    const QString path = small.filePath("dir.dat");
    put(path, "old");
    expectKept(small.path(), path, "old", replace(path, std::string(1 << 20, 'x')),
               "No space left on device");
    // The space of the failed write is free again.
    EXPECT_EQ(replace(path, "fits"), std::nullopt);
}

TEST_F(Failures, AReadOnlyFileSystem) {
    zelkor::test::SmallFileSystem small;
    if (!small.active())
        GTEST_SKIP() << "cannot mount a small file system here";
    const QString path = small.filePath("dir.dat");
    put(path, "old");
    // The old file must be written before this, while the file system still takes writes.
    ASSERT_TRUE(small.makeReadOnly());
    expectKept(small.path(), path, "old", replace(path, "new"), "Read-only file system");
}

TEST_F(Failures, AFolderWithoutWritePermission) {
    QTemporaryDir dir;
    const QString path = dir.filePath("dir.dat");
    put(path, "old");
    // The file itself stays writable; what is refused is making a new entry in its folder.
    ASSERT_EQ(chmod(QFile::encodeName(dir.path()).constData(), 0555), 0);
    std::optional<QString> failure;
    {
        // Root normally passes over permission bits, so that privilege is given up, for this block
        // only.
        zelkor::test::WithoutReadOverride noOverride;
        if (!noOverride.active())
            GTEST_SKIP() << "cannot drop the permission override here";
        failure = replace(path, "new");
    }
    // Write access comes back before the checks, so that QTemporaryDir can delete the contents at
    // the end.
    chmod(QFile::encodeName(dir.path()).constData(), 0755);
    expectKept(dir.path(), path, "old", failure, "Permission denied");
}

TEST_F(Failures, AFileSizeLimit) {
    QTemporaryDir dir;
    const QString path = dir.filePath("dir.dat");
    put(path, "old");
    // By default this signal ends the process when a write goes beyond the limit. Ignored, it lets
    // the write fail with an error instead.
    signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    // Only the soft limit is lowered, so the old value can be set again. 16384 bytes is far less
    // than the 1 MiB written.
    small.rlim_cur = 16384;
    setrlimit(RLIMIT_FSIZE, &small);
    const auto failure = replace(path, std::string(1 << 20, 'x'));
    // Put back before the checks, as the limit binds every file this process writes.
    setrlimit(RLIMIT_FSIZE, &old);
    expectKept(dir.path(), path, "old", failure, "File too large");
}

TEST_F(Failures, ADirectoryInThePlaceOfTheFile) {
    QTemporaryDir dir;
    // The directory is not empty, and the check on `inside` below shows that its contents survive.
    ASSERT_TRUE(QDir(dir.path()).mkpath("dir.dat/inside"));
    const auto failure = replace(dir.filePath("dir.dat"), "new");
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(*failure, "Is a directory");
    EXPECT_TRUE(QDir(dir.filePath("dir.dat/inside")).exists());
    EXPECT_EQ(replace(dir.filePath("missing/dir.dat"), "new"), "No such file or directory");
}

TEST(AtomicFileWriter, RemovesTheNewVersionsThatDeadProcessesLeft) {
    QTemporaryDir dir;
    // Yields the number of a process that has surely ended. The child leaves by _exit() so that it
    // runs none of the parent's exit handlers, and waitpid() reaps it, since an unreaped process
    // still exists for the system.
    const pid_t dead = fork();
    if (dead == 0)
        _exit(0);
    ASSERT_GT(dead, 0);
    waitpid(dead, nullptr, 0);
    const QString stale = QStringLiteral("dir.dat.new-%1-abc").arg(dead);
    // The parent process is alive, so a file bearing its number may still be in use and must stay.
    const QString live = QStringLiteral("dir.dat.new-%1-abc").arg(getppid());
    // The third name has the dead number too but belongs to another target, so writing dir.dat
    // must not touch it.
    for (const QString& name : {stale, live, QStringLiteral("other.new-%1-x").arg(dead)})
        put(dir.filePath(name), "left behind");
    EXPECT_EQ(replace(dir.filePath("dir.dat"), "new"), std::nullopt);
    EXPECT_EQ(entries(dir.path()),
              (QStringList{"dir.dat", live, QStringLiteral("other.new-%1-x").arg(dead)}));
}

TEST(AtomicFileWriter, ACancelledOrAbandonedWriteChangesNothing) {
    QTemporaryDir dir;
    const QString path = dir.filePath("dir.dat");
    put(path, "old");
    {
        AtomicFileWriter writer(path);
        ASSERT_EQ(writer.open(), std::nullopt);
        writer.write("new", 3);
        writer.cancel();
        // Committing after a cancel is told as a failure, not passed over as done.
        EXPECT_TRUE(writer.commit().has_value());
    }
    {
        // Here neither commit() nor cancel() is called: the destructor alone must clear up.
        AtomicFileWriter writer(path);
        ASSERT_EQ(writer.open(), std::nullopt);
        writer.write("new", 3);
    }
    EXPECT_EQ(contents(path), "old");
    EXPECT_EQ(entries(dir.path()), QStringList{"dir.dat"});
}

}  // namespace
