#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>

#include "database/Checksum.h"
#include "database/DataFileLines.h"
#include "platform/ReadOnlyFile.h"

namespace zelkor {

// Every cache kept beside the data file (the ranks, the walk) is framed the same way: a header
// naming the kind of cache, the stamp of the data file it was made from, and the size and
// checksum of its body; then the body. A reader takes the body only when all of these hold, so
// a cache that is stale, cut short or changed anywhere is never used, only made again: when
// wrong, it costs time and nothing else. Whoever reads indices from a body still checks them
// against the list, since a checksum proves no intent.
//
//     writeCacheFile(name, kMyKind, stamp, {bytesOf(tableA), bytesOf(tableB)});
//
//     CacheFileReader cache;
//     if (cache.open(nativeName(name), kMyKind, stamp)) {
//         std::vector<char> body(cache.bodySize());
//         if (cache.readBody({body})) ...use body...
//     }

// Eight bytes that say what a cache holds and in which form; a new form gets new bytes.
using CacheKind = std::array<char, 8>;

struct CacheFileHeader {
    CacheKind kind;
    std::uint64_t dataSize;
    std::int64_t dataModifiedNs;
    std::uint64_t dataChecksum;
    std::uint64_t bodySize;
    std::uint64_t bodyChecksum;
};

template <class T>
std::span<const char> bytesOf(std::span<const T> values) {
    return {reinterpret_cast<const char*>(values.data()), values.size_bytes()};
}
template <class T>
std::span<char> bytesOf(std::span<T> values) {
    return {reinterpret_cast<char*>(values.data()), values.size_bytes()};
}

class CacheFileReader {
public:
    // True when the file is a cache of `kind` made from `stamp` and as long as its header says.
    bool open(const std::string& fileName, const CacheKind& kind, const DataFileStamp& stamp);
    std::uint64_t bodySize() const { return bodySize_; }
    // Once open: the body's checksum the header gives.
    std::uint64_t bodyChecksum() const { return bodyChecksum_.value_or(0); }
    // Reads the body into `parts`, whose sizes add up to bodySize(); true only when all of it
    // was read and its checksum is the header's.
    bool readBody(std::initializer_list<std::span<char>> parts) const;
    // Reads `into` from the body at `offset`, unproven: for a reader that proves what it reads,
    // by checksums of the body's parts or by summing its blocks; threads may read at once.
    bool readBodyAt(std::uint64_t offset, std::span<char> into) const;

private:
    ReadOnlyFile file_;
    std::uint64_t bodySize_ = 0;
    std::optional<std::uint64_t> bodyChecksum_;  // once open
};

}  // namespace zelkor
