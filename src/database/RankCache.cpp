#include "database/RankCache.h"

#include <cstring>

#include "database/CacheFiles.h"
#include "database/LargeArrays.h"
#include "platform/AtomicFileWriter.h"
#include "platform/ReadOnlyFile.h"

namespace zelkor {

namespace {

constexpr char kMagic[8] = {'Z', 'L', 'K', 'R', 'A', 'N', 'K', '1'};

struct Header {
    char magic[8];
    std::uint64_t size;
    std::int64_t modifiedNs;
    std::uint64_t checksum;
    std::uint64_t paths;
};

// Each list index has one place and each place one index: a cache that says otherwise is
// damaged, and its indices must not be trusted.
bool consistent(const PathRanks& ranks) {
    const std::size_t n = ranks.rankOf.size();
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint32_t place = ranks.rankOf[i];
        if (place >= n || ranks.byRank[place] != i)
            return false;
    }
    return true;
}

}  // namespace

QString rankCacheName(const QString& dataFile) {
    return cacheFileName(dataFile, QStringLiteral(".ranks"));
}

std::optional<PathRanks> readRankCache(const QString& dataFile, const DataFileStamp& stamp,
                                       std::size_t paths) {
    ReadOnlyFile file;
    if (file.open(rankCacheName(dataFile)))
        return std::nullopt;
    const std::uint64_t expected = sizeof(Header) + std::uint64_t(paths) * 8;
    if (file.size() != expected)
        return std::nullopt;
    Header header{};
    std::size_t got = 0;
    if (file.readAt(0, reinterpret_cast<char*>(&header), sizeof header, got) ||
        got != sizeof header)
        return std::nullopt;
    if (std::memcmp(header.magic, kMagic, sizeof kMagic) != 0 || header.paths != paths ||
        DataFileStamp{header.size, header.modifiedNs, header.checksum} != stamp)
        return std::nullopt;
    PathRanks ranks;
    reserveInHugePages(ranks.rankOf, paths);
    reserveInHugePages(ranks.byRank, paths);
    ranks.rankOf.resize(paths);
    ranks.byRank.resize(paths);
    const std::size_t bytes = paths * 4;
    if (file.readAt(sizeof header, reinterpret_cast<char*>(ranks.rankOf.data()), bytes, got) ||
        got != bytes ||
        file.readAt(sizeof header + bytes, reinterpret_cast<char*>(ranks.byRank.data()), bytes,
                    got) ||
        got != bytes || !consistent(ranks))
        return std::nullopt;
    return ranks;
}

std::optional<QString> writeRankCache(const QString& dataFile, const DataFileStamp& stamp,
                                      const PathRanks& ranks) {
    AtomicFileWriter file(rankCacheName(dataFile));
    if (auto error = file.open())
        return error;
    Header header{};
    std::memcpy(header.magic, kMagic, sizeof kMagic);
    header.size = stamp.size;
    header.modifiedNs = stamp.modifiedNs;
    header.checksum = stamp.checksum;
    header.paths = ranks.rankOf.size();
    file.write(reinterpret_cast<const char*>(&header), sizeof header);
    file.write(reinterpret_cast<const char*>(ranks.rankOf.data()), ranks.rankOf.size() * 4);
    file.write(reinterpret_cast<const char*>(ranks.byRank.data()), ranks.byRank.size() * 4);
    return file.commit();
}

}  // namespace zelkor
