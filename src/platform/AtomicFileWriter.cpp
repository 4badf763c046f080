/*
 * Builds the new version through a descriptor in the target's own folder and renames it over the
 * target. The calls go open, then write, writeAt and startWriteBack as needed, then commit. The
 * first failure is kept and further writes are refused until the next open, which drops unfinished
 * work and the old reason. The folder's descriptor stays open from open to the end of commit, so
 * names are looked up in the same folder even if it is moved meanwhile.
 */
#include "platform/AtomicFileWriter.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QRandomGenerator>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace zelkor {

namespace {

QString reason(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

const QByteArray kNewVersionMark = ".new-";

// Signal 0 only asks whether the process can be reached. EPERM means it lives under another user,
// so only ESRCH counts as gone; zero and negative numbers would address process groups.
bool processIsGone(pid_t pid) {
    return pid > 0 && ::kill(pid, 0) != 0 && errno == ESRCH;
}

}  // namespace

AtomicFileWriter::AtomicFileWriter(const QString& fileName)
    : target_(QFile::encodeName(fileName)) {}

AtomicFileWriter::~AtomicFileWriter() {
    cancel();
}

std::optional<QString> AtomicFileWriter::fail(int error) {
    if (!failure_)
        failure_ = reason(error);
    cancel();
    return failure_;
}

std::optional<QString> AtomicFileWriter::open() {
    cancel();
    failure_.reset();
    struct stat info {};
    // A rename over the link would replace the link itself, so the path it leads to becomes the
    // target.
    if (::lstat(target_.constData(), &info) == 0 && S_ISLNK(info.st_mode)) {
        char resolved[PATH_MAX];
        if (::realpath(target_.constData(), resolved))
            target_ = resolved;
    }
    const bool exists = ::stat(target_.constData(), &info) == 0;
    if (exists && S_ISDIR(info.st_mode))
        return fail(EISDIR);
    // Nor over a FIFO, a device or a socket, which some other program answers for.
    if (exists && !S_ISREG(info.st_mode)) {
        failure_ = QStringLiteral("not a regular file");
        return failure_;
    }
    // "a.dat" gives the folder "." and "/a.dat" gives "/", while "/x/a.dat" gives "/x". A path
    // ending in a slash leaves no name and is refused.
    const qsizetype slash = target_.lastIndexOf('/');
    folder_ = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : target_.left(slash);
    name_ = target_.mid(slash + 1);
    if (name_.isEmpty())
        return fail(EISDIR);

    folderFd_ = ::open(folder_.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folderFd_ < 0)
        return fail(errno);
    removeStaleVersions();
    written_ = writtenBack_ = 0;
    fd_ = ::openat(folderFd_, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    // These are the errors of a kernel or file system without O_TMPFILE; another one, such as a
    // full disk, is final.
    if (fd_ < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
        // No unnamed files here: a named one, removed again on any failure.
        for (int attempt = 0; fd_ < 0 && attempt < 16; ++attempt) {
            tempName_ = newVersionName();
            fd_ = ::openat(folderFd_, tempName_.constData(),
                           O_CREAT | O_EXCL | O_NOFOLLOW | O_WRONLY | O_CLOEXEC, 0666);
            if (fd_ < 0 && errno != EEXIST)
                break;
        }
        if (fd_ < 0)
            tempName_.clear();
    }
    if (fd_ < 0)
        return fail(errno);

    struct stat created {};
    if (::fstat(fd_, &created) != 0)
        return fail(errno);
    // An old mode of 0666 becomes 0664, and the 0777 mask drops set-user-ID and the like.
    const mode_t mode = (exists ? info.st_mode : created.st_mode) & 0777 & ~mode_t(S_IWOTH);
    if ((created.st_mode & 0777) != mode && ::fchmod(fd_, mode) != 0)
        return fail(errno);
    return std::nullopt;
}

bool AtomicFileWriter::write(const char* data, std::size_t size) {
    if (!writeWhole(data, size, -1))
        return false;
    written_ += size;
    return true;
}

// With 4096 bytes started before and 10000 written, only the 5904 new ones are handed over; what
// writeAt changes is not counted.
void AtomicFileWriter::startWriteBack() {
    if (failure_ || fd_ < 0 || written_ == writtenBack_)
        return;
    // Only a hint to the kernel: the commit's fsync still answers for the bytes.
    ::sync_file_range(fd_, static_cast<off_t>(writtenBack_),
                      static_cast<off_t>(written_ - writtenBack_), SYNC_FILE_RANGE_WRITE);
    writtenBack_ = written_;
}

bool AtomicFileWriter::writeAt(std::uint64_t offset, const char* data, std::size_t size) {
    return writeWhole(data, size, static_cast<off_t>(offset));
}

bool AtomicFileWriter::writeWhole(const char* data, std::size_t size, off_t offset) {
    if (failure_ || fd_ < 0)
        return false;
    while (size > 0) {
        const ssize_t n = offset < 0 ? ::write(fd_, data, size) : ::pwrite(fd_, data, size, offset);
        if (n < 0 && errno == EINTR)
            continue;
        // A short write goes round again with the rest; a write of nothing could loop for ever, so
        // it counts as a full disk.
        if (n <= 0) {
            fail(n < 0 ? errno : ENOSPC);
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
        if (offset >= 0)
            offset += n;
    }
    return true;
}

std::optional<QString> AtomicFileWriter::commit(Durability durability) {
    if (failure_)
        return failure_;
    if (fd_ < 0)
        return fail(EBADF);
    // On disk before it takes the old one's place, so that not even a power cut leaves an
    // empty file behind.
    if (durability == Durability::Durable && ::fsync(fd_) != 0)
        return fail(errno);
    if (tempName_.isEmpty()) {
        // linkat cannot replace an existing name, so the unnamed file first gets a temporary one,
        // through its /proc link, and the rename below does the replacing.
        const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd_);
        for (int attempt = 0; tempName_.isEmpty() && attempt < 16; ++attempt) {
            QByteArray name = newVersionName();
            if (::linkat(AT_FDCWD, self.constData(), folderFd_, name.constData(),
                         AT_SYMLINK_FOLLOW) == 0)
                tempName_ = name;
            else if (errno != EEXIST)
                return fail(errno);
        }
        if (tempName_.isEmpty())
            return fail(EEXIST);
    }
    // Forgotten before the close, so that the cancel inside fail does not close the number again,
    // when it may already belong to another file.
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0)
        return fail(errno);
    // ext4 writes a new file out at once when it replaces another by rename; a hint need not
    // wait for that.
    if (durability == Durability::Hint)
        ::unlinkat(folderFd_, name_.constData(), 0);
    if (::renameat(folderFd_, tempName_.constData(), folderFd_, name_.constData()) != 0)
        return fail(errno);
    tempName_.clear();
    cancel();
    return std::nullopt;
}

void AtomicFileWriter::cancel() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    // The unlink needs the folder's descriptor, so that one is closed last.
    if (!tempName_.isEmpty() && folderFd_ >= 0)
        ::unlinkat(folderFd_, tempName_.constData(), 0);
    tempName_.clear();
    if (folderFd_ >= 0) {
        ::close(folderFd_);
        folderFd_ = -1;
    }
}

QByteArray AtomicFileWriter::newVersionName() const {
    return name_ + kNewVersionMark + QByteArray::number(::getpid()) + '-' +
           QByteArray::number(QRandomGenerator::global()->generate(), 36);
}

// A process killed while its new version had a name leaves it behind; it is removed here, so
// that such files never pile up.
void AtomicFileWriter::removeStaleVersions() const {
    // folderFd_ was opened with O_PATH and cannot be read, hence a second descriptor, which
    // closedir closes.
    const int fd = ::openat(folderFd_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return;
    }
    const QByteArray prefix = name_ + kNewVersionMark;
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (!name.startsWith(prefix))
            continue;
        const QByteArray rest = name.mid(prefix.size());
        bool ok = false;
        // For "dir.dat.new-4711-k3f" the rest is "4711-k3f" and the process 4711; a file with no
        // number there is left alone.
        const pid_t pid = rest.left(rest.indexOf('-')).toInt(&ok);
        if (ok && processIsGone(pid))
            ::unlinkat(folderFd_, name.constData(), 0);
    }
    ::closedir(dir);
}

}  // namespace zelkor
