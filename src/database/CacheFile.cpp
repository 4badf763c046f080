#include "database/CacheFile.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "database/Checksum.h"

namespace zelkor {

namespace {

struct Header {
    CacheKind kind;
    std::uint64_t dataSize;
    std::int64_t dataModifiedNs;
    std::uint64_t dataChecksum;
    std::uint64_t bodySize;
    std::uint64_t bodyChecksum;
};

Header headerOf(const CacheKind& kind, const DataFileStamp& stamp, std::uint64_t bodySize,
                std::uint64_t bodyChecksum) {
    Header header{};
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
    const Header header = headerOf(kind, stamp, bodySize, Checksum::ofParts(body));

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
    const Header unknown{};
    file_.write(reinterpret_cast<const char*>(&unknown), sizeof unknown);
    chunk_.reserve(kChunk);
    return std::nullopt;
}

void CacheFileWriter::add(std::span<const char> bytes) {
    while (!bytes.empty()) {
        const std::size_t take = std::min(kChunk - chunk_.size(), bytes.size());
        chunk_.insert(chunk_.end(), bytes.data(), bytes.data() + take);
        bytes = bytes.subspan(take);
        if (chunk_.size() == kChunk)
            flush();
    }
}

void CacheFileWriter::flush() {
    checksum_.add(chunk_.data(), chunk_.size());
    file_.write(chunk_.data(), chunk_.size());
    size_ += chunk_.size();
    chunk_.clear();
}

std::optional<QString> CacheFileWriter::commit(const CacheKind& kind, const DataFileStamp& stamp) {
    flush();
    const Header header = headerOf(kind, stamp, size_, checksum_.total());
    file_.writeAt(0, reinterpret_cast<const char*>(&header), sizeof header);
    return file_.commit(AtomicFileWriter::Durability::Hint);
}

bool CacheFileReader::open(const QString& fileName, const CacheKind& kind,
                           const DataFileStamp& stamp) {
    if (file_.open(fileName))
        return false;
    Header header{};
    std::size_t got = 0;
    if (file_.readAt(0, reinterpret_cast<char*>(&header), sizeof header, got) ||
        got != sizeof header || header.kind != kind ||
        DataFileStamp{header.dataSize, header.dataModifiedNs, header.dataChecksum} != stamp ||
        file_.size() - sizeof header != header.bodySize)
        return false;
    bodySize_ = header.bodySize;
    bodyChecksum_ = header.bodyChecksum;
    return true;
}

bool CacheFileReader::readBody(std::initializer_list<std::span<char>> parts) const {
    if (!bodyChecksum_)
        return false;
    std::uint64_t at = sizeof(Header);
    std::vector<std::span<const char>> read;
    for (std::span<char> part : parts) {
        std::size_t got = 0;
        if (file_.readAt(at, part.data(), part.size(), got) || got != part.size())
            return false;
        at += got;
        read.emplace_back(part);
    }
    return at - sizeof(Header) == bodySize_ && Checksum::ofParts(read) == *bodyChecksum_;
}

bool CacheFileReader::readNext(char* into, std::size_t size) {
    if (!bodyChecksum_ || size > bodySize_ - readSize_)
        return false;
    std::size_t got = 0;
    if (file_.readAt(sizeof(Header) + readSize_, into, size, got) || got != size)
        return false;
    readSum_.add(into, size);
    readSize_ += size;
    return true;
}

bool CacheFileReader::readWhole() const {
    return bodyChecksum_ && readSize_ == bodySize_ && readSum_.total() == *bodyChecksum_;
}

}  // namespace zelkor
