/*
 * Writes a cache between a header and a trailer, and reads it back. The writer goes through open,
 * any number of write calls and then commit; the body's size and checksum stand in the trailer
 * because they are known only after the last write. The reader loads the file whole and returns it
 * only when the header equals the expected one and the body agrees with the trailer.
 */
#include "database/CacheFrame.h"

#include <cstring>

#include "database/Checksum.h"
#include "platform/ReadOnlyFile.h"

namespace zelkor {

namespace {

// Four fields of eight bytes without padding between them, so two headers can be compared with
// memcmp and the body starts at offset 32.
struct Header {
    char magic[8];
    std::uint64_t size;
    std::int64_t modifiedNs;
    std::uint64_t checksum;
};

struct Trailer {
    std::uint64_t bodySize;
    std::uint64_t bodyChecksum;
};

Header headerOf(const FramedCacheWriter::Magic& magic, const DataFileStamp& stamp) {
    Header header{};
    std::memcpy(header.magic, magic, sizeof header.magic);
    header.size = stamp.size;
    header.modifiedNs = stamp.modifiedNs;
    header.checksum = stamp.checksum;
    return header;
}

// Must cut the body at the same places as FramedCacheWriter::write, in full blocks with a shorter
// last one, or the combined sums would differ.
std::uint64_t checksumOf(std::string_view body) {
    std::vector<std::uint64_t> sums;
    for (std::size_t at = 0; at < body.size(); at += Checksum::kBlock)
        sums.push_back(
            Checksum::ofBlock(body.data() + at, std::min(Checksum::kBlock, body.size() - at)));
    return Checksum::combine(sums);
}

}  // namespace

FramedCacheWriter::FramedCacheWriter(const QString& cacheFile, const Magic& magic,
                                     const DataFileStamp& stamp)
    : file_(cacheFile) {
    const Header header = headerOf(magic, stamp);
    header_.assign(reinterpret_cast<const char*>(&header), sizeof header);
}

std::optional<QString> FramedCacheWriter::open() {
    if (auto failure = file_.open())
        return failure;
    file_.write(header_.data(), header_.size());
    block_.reserve(Checksum::kBlock);
    return std::nullopt;
}

void FramedCacheWriter::write(const void* data, std::size_t size) {
    const char* bytes = static_cast<const char*>(data);
    bodySize_ += size;
    while (size > 0) {
        // Fills the block to exactly kBlock at most, however the caller splits its writes, so the
        // sums depend on the body alone.
        const std::size_t take = std::min(size, Checksum::kBlock - block_.size());
        block_.append(bytes, take);
        bytes += take;
        size -= take;
        if (block_.size() == Checksum::kBlock)
            flushBlock();
    }
}

void FramedCacheWriter::flushBlock() {
    // Happens at commit when the body is empty or ended on a block boundary. A sum for an empty
    // block would be one that checksumOf does not count.
    if (block_.empty())
        return;
    sums_.push_back(Checksum::ofBlock(block_.data(), block_.size()));
    file_.write(block_.data(), block_.size());
    block_.clear();
}

std::optional<QString> FramedCacheWriter::commit() {
    // The last partial block has to precede the trailer in the file, and its sum has to be in
    // sums_ before they are combined.
    flushBlock();
    const Trailer trailer{bodySize_, Checksum::combine(sums_)};
    file_.write(reinterpret_cast<const char*>(&trailer), sizeof trailer);
    return file_.commit();
}

// Needs `bytes` to hold at least a header and a trailer. Of 148 bytes, 32 are header and 16
// trailer, which leaves a body of 100.
std::string_view FramedCache::body() const {
    return std::string_view(bytes).substr(sizeof(Header),
                                          bytes.size() - sizeof(Header) - sizeof(Trailer));
}

std::optional<FramedCache> readFramedCache(const QString& cacheFile,
                                           const FramedCacheWriter::Magic& magic,
                                           const DataFileStamp& stamp) {
    ReadOnlyFile file;
    // The lower bound on the size keeps the subtraction in body() from wrapping.
    if (file.open(cacheFile) || file.size() < sizeof(Header) + sizeof(Trailer))
        return std::nullopt;
    Header header{};
    std::size_t got = 0;
    const Header expected = headerOf(magic, stamp);
    // Compared before the whole file is loaded, so a stale cache costs only one small read.
    if (file.readAt(0, reinterpret_cast<char*>(&header), sizeof header, got) ||
        got != sizeof header || std::memcmp(&header, &expected, sizeof header) != 0)
        return std::nullopt;
    FramedCache cache;
    try {
        cache.bytes.resize(file.size());
    } catch (const std::bad_alloc&) {
        // A cache too large for memory counts as a missing one.
        return std::nullopt;
    }
    if (file.readAt(0, cache.bytes.data(), cache.bytes.size(), got) || got != cache.bytes.size())
        return std::nullopt;
    Trailer trailer{};
    // Copied out, since a body whose length is no multiple of eight leaves the trailer unaligned.
    std::memcpy(&trailer, cache.bytes.data() + cache.bytes.size() - sizeof trailer, sizeof trailer);
    const std::string_view body = cache.body();
    if (trailer.bodySize != body.size() || trailer.bodyChecksum != checksumOf(body))
        return std::nullopt;
    return cache;
}

}  // namespace zelkor
