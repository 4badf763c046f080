#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/LargeBuffer.h"

namespace zelkor {

// What tells one state of a file from every other without reading it: the file itself, and the
// time of its latest change, which every write moves and no user can set.
struct FileState {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t changedNs = 0;
    bool operator==(const FileState&) const = default;
};

// A file opened for reading whose parts may be read from several threads at once.
class ReadOnlyFile {
public:
    ReadOnlyFile() = default;
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;
    ~ReadOnlyFile();

    // Opens a regular file, never waiting (a FIFO or a device is refused); gives the reason
    // when that fails. Names and reasons are the system's bytes (see platform/FileNames.h).
    std::optional<std::string> open(const std::string& fileName);
    std::uint64_t size() const { return size_; }
    // The last modification, in nanoseconds since the epoch.
    std::int64_t modifiedNs() const { return modifiedNs_; }
    const FileState& state() const { return state_; }
    // Reads up to `length` bytes at `offset` into `into`; `got` receives how many (fewer
    // only at the end of the file).
    std::optional<std::string> readAt(std::uint64_t offset, char* into, std::size_t length,
                                      std::size_t& got) const;

    // The whole file mapped for reading, with `padding` zero bytes after it (see LargeBuffer).
    // A process that maps a file must end through endOnShrunkMapping() when it shrinks.
    LargeBuffer map(std::size_t padding) const;

private:
    int fd_ = -1;
    std::uint64_t size_ = 0;
    std::int64_t modifiedNs_ = 0;
    FileState state_;
};

}  // namespace zelkor
