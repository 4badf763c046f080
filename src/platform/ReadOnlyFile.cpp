/*
 * Opens a regular file, records its size, times and identity once, and then reads or maps it
 * through the same descriptor. open() must succeed before the other calls mean anything; the
 * recorded values do not follow later changes. The destructor closes the descriptor, also after an
 * open() that refused the file.
 */
#include "platform/ReadOnlyFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace zelkor {

namespace {

std::string reason(int error) {
    return std::strerror(error);
}

}  // namespace

ReadOnlyFile::~ReadOnlyFile() {
    if (fd_ >= 0)
        ::close(fd_);
}

std::optional<std::string> ReadOnlyFile::open(const std::string& fileName) {
    // Without blocking: opening a FIFO waits for a writer that may never come.
    fd_ = ::open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0)
        return reason(errno);
    struct stat info {};
    if (fstat(fd_, &info) != 0)
        return reason(errno);
    // Opening a folder read-only succeeds, so it has to be refused here, with the system's own
    // text for it.
    if (S_ISDIR(info.st_mode))
        return reason(EISDIR);
    if (!S_ISREG(info.st_mode))
        return "not a regular file";
    size_ = static_cast<std::uint64_t>(info.st_size);
    modifiedNs_ = std::int64_t(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    state_ = {std::uint64_t(info.st_dev), std::uint64_t(info.st_ino),
              std::int64_t(info.st_ctim.tv_sec) * 1000000000 + info.st_ctim.tv_nsec};
    return std::nullopt;
}

std::optional<std::string> ReadOnlyFile::readAt(std::uint64_t offset, char* into,
                                                std::size_t length, std::size_t& got) const {
    got = 0;
    while (got < length) {
        // pread() takes its own offset and moves no shared file position, which lets several
        // threads read at once. It may return fewer bytes than asked, hence the loop.
        const ssize_t n = ::pread(fd_, into + got, length - got, static_cast<off_t>(offset + got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return reason(errno);
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    return std::nullopt;
}

LargeBuffer ReadOnlyFile::map(std::size_t padding) const {
    return LargeBuffer::mapForReading(fd_, static_cast<std::size_t>(size_), padding);
}

}  // namespace zelkor
