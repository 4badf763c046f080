#include "database/RankCache.h"

#include "database/CacheFile.h"
#include "database/LargeArrays.h"
#include "platform/ProgramFolder.h"

namespace zelkor {

namespace {

// The body: rankOf, then byRank, each a 32-bit index a path.
constexpr CacheKind kRanks = {'Z', 'L', 'K', 'R', 'A', 'N', 'K', '2'};

// Each list index has one place and each place one index: a cache that says otherwise was not
// made by us, and its indices must not be trusted.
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
    return cacheFileOf(dataFile, u".ranks");
}

std::optional<PathRanks> readRankCache(const QString& dataFile, const DataFileStamp& stamp,
                                       std::size_t paths) {
    CacheFileReader cache;
    if (!cache.open(rankCacheName(dataFile), kRanks, stamp) ||
        cache.bodySize() != std::uint64_t(paths) * 8)
        return std::nullopt;
    PathRanks ranks;
    reserveInHugePages(ranks.rankOf, paths);
    reserveInHugePages(ranks.byRank, paths);
    ranks.rankOf.resize(paths);
    ranks.byRank.resize(paths);
    if (!cache.readBody({bytesOf(std::span(ranks.rankOf)), bytesOf(std::span(ranks.byRank))}) ||
        !consistent(ranks))
        return std::nullopt;
    return ranks;
}

std::optional<QString> writeRankCache(const QString& dataFile, const DataFileStamp& stamp,
                                      const PathRanks& ranks) {
    return writeCacheFile(rankCacheName(dataFile), kRanks, stamp,
                          {bytesOf(std::span(ranks.rankOf)), bytesOf(std::span(ranks.byRank))});
}

}  // namespace zelkor
