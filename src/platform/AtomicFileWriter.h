#pragma once

#include <sys/types.h>
#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace zelkor {

// Writes a new version of a file beside it and puts it in the file's place in one rename, so
// that a crash, a full disk or a failed write at any moment leaves the previous file whole.
// Every failure is kept with the system's own reason ("No space left on device"). The new file
// gets the permissions of the one it replaces, or the umask's, never write access for others.
// A symbolic link at the file's name is kept and its target replaced. Only a regular file or
// nothing is replaced.
//
// The new version is an unnamed file until the commit where the file system allows that; a
// process killed in the middle then leaves nothing behind. Elsewhere it is
// "<name>.new-<pid>-<n>", and the next writer of the same file removes those of dead processes.
class AtomicFileWriter {
public:
    explicit AtomicFileWriter(const QString& fileName);
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    // The reason when no new version can be started.
    std::optional<QString> open();
    // False once a write has failed; the rest is then dropped and commit() gives the reason.
    bool write(const char* data, std::size_t size);
    // Starts putting the bytes written so far on disk, so that a durable commit has less to
    // wait for.
    void startWriteBack();
    // Overwrites bytes already written, at `offset` from the start; the same on failure.
    bool writeAt(std::uint64_t offset, const char* data, std::size_t size);
    // What a power cut right after the commit may leave: the new version (Durable), or, for a
    // file that is only a hint, which a reader checks before it trusts it, perhaps a damaged
    // one; a hint's old version is removed just before the new one takes its name.
    enum class Durability { Durable, Hint };
    // Replaces the file; on failure it stays as it was and the reason is returned.
    std::optional<QString> commit(Durability durability = Durability::Durable);
    // Drops the new version.
    void cancel();

private:
    std::optional<QString> fail(int error);
    // Writes all of the bytes at `offset`, or at the end when it is negative.
    bool writeWhole(const char* data, std::size_t size, off_t offset);
    void removeStaleVersions() const;
    QByteArray newVersionName() const;

    QByteArray target_;    // the file to replace, links resolved
    QByteArray folder_;    // its folder
    QByteArray name_;      // its name in the folder
    QByteArray tempName_;  // the new version's name, while it has one
    int folderFd_ = -1;
    int fd_ = -1;
    std::uint64_t written_ = 0;      // by write()
    std::uint64_t writtenBack_ = 0;  // of those, the ones startWriteBack() was called for
    std::optional<QString> failure_;
};

}  // namespace zelkor
