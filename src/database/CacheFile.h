#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <vector>

#include "database/Checksum.h"
#include "database/DataFile.h"
#include "platform/AtomicFileWriter.h"
#include "platform/ReadOnlyFile.h"

namespace zelkor {

// Every cache kept beside the data file (the ranks, the walk) is framed the same way: a header
// naming the kind of cache, the stamp of the data file it was made from, and the size and
// checksum of its body; then the body. A reader takes the body only when all of these hold, so
// a cache that is stale, cut short or changed anywhere is never used, only made again: when
// wrong, it costs time and nothing else; so it is not forced to disk either. Whoever reads indices
// from a body still checks them against the list, since a checksum proves no intent.
//
//     writeCacheFile(name, kMyKind, stamp, {bytesOf(tableA), bytesOf(tableB)});
//
//     CacheFileReader cache;
//     if (cache.open(name, kMyKind, stamp)) {
//         std::vector<char> body(cache.bodySize());
//         if (cache.readBody({body})) ...use body...
//     }

// Eight bytes that say what a cache holds and in which form; a new form gets new bytes.
using CacheKind = std::array<char, 8>;

template <class T>
std::span<const char> bytesOf(std::span<const T> values) {
    return {reinterpret_cast<const char*>(values.data()), values.size_bytes()};
}
template <class T>
std::span<char> bytesOf(std::span<T> values) {
    return {reinterpret_cast<char*>(values.data()), values.size_bytes()};
}

// Replaces the file atomically with the header and the body, its parts in order; gives the
// reason when it cannot be written.
std::optional<QString> writeCacheFile(const QString& fileName, const CacheKind& kind,
                                      const DataFileStamp& stamp,
                                      std::initializer_list<std::span<const char>> body);

// The same, with the body given a piece at a time, so that it need not be held whole in memory;
// the header goes in last, once the stamp of the data file is known.
class CacheFileWriter {
public:
    explicit CacheFileWriter(const QString& fileName);
    // The reason when no new version can be started.
    std::optional<QString> open();
    void add(std::span<const char> bytes);
    // Replaces the file with the header and the body added; gives the reason when it cannot.
    std::optional<QString> commit(const CacheKind& kind, const DataFileStamp& stamp);

private:
    static constexpr std::size_t kChunk = 64 * 1024;

    void flush();

    AtomicFileWriter file_;
    std::vector<char> chunk_;  // the body's bytes not yet written
    Checksum::Stream checksum_;
    std::uint64_t size_ = 0;
};

class CacheFileReader {
public:
    // True when the file is a cache of `kind` made from `stamp` and as long as its header says.
    bool open(const QString& fileName, const CacheKind& kind, const DataFileStamp& stamp);
    std::uint64_t bodySize() const { return bodySize_; }
    // Reads the body into `parts`, whose sizes add up to bodySize(); true only when all of it
    // was read and its checksum is the header's.
    bool readBody(std::initializer_list<std::span<char>> parts) const;
    // Or a piece at a time, so that none of it need be held: the next `size` bytes of the body,
    // from its start on; false when they cannot be read.
    bool readNext(char* into, std::size_t size);
    // Once readNext() has read it all: whether its checksum is the header's.
    bool readWhole() const;

private:
    ReadOnlyFile file_;
    std::uint64_t bodySize_ = 0;
    std::optional<std::uint64_t> bodyChecksum_;  // once open
    std::uint64_t readSize_ = 0;                 // by readNext()
    Checksum::Stream readSum_;
};

}  // namespace zelkor
