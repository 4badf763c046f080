#pragma once

#include <QString>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "database/DataFile.h"
#include "platform/AtomicFileWriter.h"

namespace zelkor {

// The frame of a cache kept beside a data file: a magic that names the cache's kind and form,
// the stamp of the data file it was made from, the body, and the body's length and checksum.
// A cache whose frame does not hold, or that was made from another file, is not read at all.
//
// The body is written as it comes and checksummed in blocks on the way, so that a large cache
// needs no second copy in memory.
class FramedCacheWriter {
public:
    using Magic = char[8];
    FramedCacheWriter(const QString& cacheFile, const Magic& magic, const DataFileStamp& stamp);

    std::optional<QString> open();
    void write(const void* data, std::size_t size);
    std::optional<QString> commit();

private:
    void flushBlock();

    AtomicFileWriter file_;
    std::string header_;
    std::string block_;
    std::vector<std::uint64_t> sums_;
    std::uint64_t bodySize_ = 0;
};

// A cache's bytes, read whole; body() is what was written between the frame's parts, at an
// offset that keeps eight-byte alignment.
struct FramedCache {
    std::string bytes;
    std::string_view body() const;
};

// Nothing when the file is missing or damaged, or was made from another data file.
std::optional<FramedCache> readFramedCache(const QString& cacheFile,
                                           const FramedCacheWriter::Magic& magic,
                                           const DataFileStamp& stamp);

}  // namespace zelkor
