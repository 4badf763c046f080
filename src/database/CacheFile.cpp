/*
 * Writes a cache file as a header and a body through an AtomicFileWriter. writeCacheFile has the
 * whole body at hand and can write the header first; CacheFileWriter goes through open, any number
 * of add calls and then commit, which fills in the header last.
 */
#include "database/CacheFile.h"

#include <algorithm>

namespace zelkor {

namespace {

CacheFileHeader headerOf(const CacheKind& kind, const DataFileStamp& stamp,
                         std::uint64_t bodySize, std::uint64_t bodyChecksum) {
    CacheFileHeader header{};
    header.kind = kind;
    header.dataSize = stamp.size;
    header.dataModifiedNs = stamp.modifiedNs;
    header.dataChecksum = stamp.checksum;
    header.bodySize = bodySize;
    header.bodyChecksum = bodyChecksum;
    return header;
}

}  // namespace

std::optional<QString> writeCacheFile(const QString& fileName, const CacheKind& kind,
                                      const DataFileStamp& stamp,
                                      std::initializer_list<std::span<const char>> body) {
    std::uint64_t bodySize = 0;
    for (std::span<const char> part : body) bodySize += part.size();
    const CacheFileHeader header = headerOf(kind, stamp, bodySize, Checksum::ofParts(body));

    AtomicFileWriter file(fileName);
    if (auto error = file.open())
        return error;
    file.write(reinterpret_cast<const char*>(&header), sizeof header);
    for (std::span<const char> part : body) file.write(part.data(), part.size());
    return file.commit(AtomicFileWriter::Durability::Hint);
}

CacheFileWriter::CacheFileWriter(const QString& fileName) : file_(fileName) {}

std::optional<QString> CacheFileWriter::open() {
    if (auto failure = file_.open())
        return failure;
    // An empty header holds the place, so that the body starts at its final offset from the first
    // flush on.
    const CacheFileHeader unknown{};
    file_.write(reinterpret_cast<const char*>(&unknown), sizeof unknown);
    chunk_.reserve(kChunk);
    return std::nullopt;
}

void CacheFileWriter::add(std::span<const char> bytes) {
    while (!bytes.empty()) {
        // Never takes more than the chunk has room for. With 60 KiB held and 10 KiB added, 4 KiB
        // complete the chunk, which is flushed, and the loop puts the other 6 KiB in the emptied
        // one.
        const std::size_t take = std::min(kChunk - chunk_.size(), bytes.size());
        chunk_.insert(chunk_.end(), bytes.data(), bytes.data() + take);
        bytes = bytes.subspan(take);
        if (chunk_.size() == kChunk)
            flush();
    }
}

void CacheFileWriter::flush() {
    // The checksum and size_ cover the body alone; the placeholder header written by open enters
    // neither.
    checksum_.add(chunk_.data(), chunk_.size());
    file_.write(chunk_.data(), chunk_.size());
    size_ += chunk_.size();
    chunk_.clear();
}

std::optional<QString> CacheFileWriter::commit(const CacheKind& kind, const DataFileStamp& stamp) {
    // The last, partly filled chunk must go out before size_ and the checksum are read for the
    // header.
    flush();
    const CacheFileHeader header = headerOf(kind, stamp, size_, checksum_.total());
    file_.writeAt(0, reinterpret_cast<const char*>(&header), sizeof header);
    return file_.commit(AtomicFileWriter::Durability::Hint);
}

}  // namespace zelkor
