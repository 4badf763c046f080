/*
 * Checks a cache file's header and then reads its body, either whole with its checksum or a piece
 * at a time. open has to succeed first: the reads refuse as long as bodyChecksum_ is unset.
 */
#include "database/CacheFileReader.h"

#include <vector>

namespace zelkor {

bool CacheFileReader::open(const std::string& fileName, const CacheKind& kind,
                           const DataFileStamp& stamp) {
    if (file_.open(fileName))
        return false;
    CacheFileHeader header{};
    std::size_t got = 0;
    // The order matters: a full header read comes before the subtraction from the file's size,
    // which would wrap for a shorter file.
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
    std::uint64_t at = sizeof(CacheFileHeader);
    std::vector<std::span<const char>> read;
    for (std::span<char> part : parts) {
        std::size_t got = 0;
        if (file_.readAt(at, part.data(), part.size(), got) || got != part.size())
            return false;
        at += got;
        read.emplace_back(part);
    }
    // Parts that add up to less than the body fail here, even though each was read in full.
    return at - sizeof(CacheFileHeader) == bodySize_ && Checksum::ofParts(read) == *bodyChecksum_;
}

bool CacheFileReader::readBodyAt(std::uint64_t offset, std::span<char> into) const {
    // Subtracts instead of adding, so that a huge offset cannot overflow. In a body of 100 bytes,
    // offset 90 allows at most 10.
    if (!bodyChecksum_ || offset > bodySize_ || into.size() > bodySize_ - offset)
        return false;
    std::size_t got = 0;
    return !file_.readAt(sizeof(CacheFileHeader) + offset, into.data(), into.size(), got) &&
           got == into.size();
}

}  // namespace zelkor
