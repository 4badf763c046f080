#include "database/RankCacheFile.h"

#include "database/LargeArrays.h"

namespace zelkor {

namespace {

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

std::optional<PathRanks> readRankCacheFile(const std::string& cacheName, const DataFileStamp& stamp,
                                           std::size_t paths) {
    CacheFileReader cache;
    if (!cache.open(cacheName, kRankCacheKind, stamp) ||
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

}  // namespace zelkor
