/*
 * Binds the ranks cache to a name derived from the data file's, so that reading and writing meet
 * at the same file.
 */
#include "database/RankCache.h"

#include "database/CacheFile.h"
#include "database/RankCacheFile.h"
#include "platform/FileNames.h"
#include "platform/ProgramFolder.h"

namespace zelkor {

QString rankCacheName(const QString& dataFile) {
    return cacheFileOf(dataFile, u".ranks");
}

std::optional<PathRanks> readRankCache(const QString& dataFile, const DataFileStamp& stamp,
                                       std::size_t paths) {
    return readRankCacheFile(nativeName(rankCacheName(dataFile)), stamp, paths);
}

std::optional<QString> writeRankCache(const QString& dataFile, const DataFileStamp& stamp,
                                      const PathRanks& ranks) {
    // The reader fills rankOf first. Swapped arrays would still pass its consistency check, each
    // being the other's inverse.
    return writeCacheFile(rankCacheName(dataFile), kRankCacheKind, stamp,
                          {bytesOf(std::span(ranks.rankOf)), bytesOf(std::span(ranks.byRank))});
}

}  // namespace zelkor
