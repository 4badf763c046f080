#include "database/CacheFile.h"

#include <cstring>
#include <vector>

#include "database/Checksum.h"
#include "platform/AtomicFileWriter.h"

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

}  // namespace

std::optional<QString> writeCacheFile(const QString& fileName, const CacheKind& kind,
                                      const DataFileStamp& stamp,
                                      std::initializer_list<std::span<const char>> body) {
    Header header{};
    header.kind = kind;
    header.dataSize = stamp.size;
    header.dataModifiedNs = stamp.modifiedNs;
    header.dataChecksum = stamp.checksum;
    for (std::span<const char> part : body) header.bodySize += part.size();
    header.bodyChecksum = Checksum::ofParts(body);

    AtomicFileWriter file(fileName);
    if (auto error = file.open())
        return error;
    file.write(reinterpret_cast<const char*>(&header), sizeof header);
    for (std::span<const char> part : body) file.write(part.data(), part.size());
    return file.commit();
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

}  // namespace zelkor
