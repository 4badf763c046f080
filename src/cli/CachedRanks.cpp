/*
 * Gives the sort ranks of a path list from memory, else from the cache file, else by ranking the
 * list now.
 */
#include "cli/CachedRanks.h"

#include "database/RankCache.h"

namespace zelkor {

const PathRanks* CachedRanks::ranksFor(const PathList& list, const DataFileStamp& stamp) {
    if (ranks_ && ranks_->rankOf.size() == list.size())
        return &*ranks_;
    // A default stamp identifies no file, so the cache is then neither read nor written.
    const bool stamped = stamp != DataFileStamp{};
    if (stamped)
        ranks_ = readRankCache(dataFile_, stamp, list.size());
    if (!ranks_) {
        ranks_ = rankPathsNow(list);
        if (stamped)
            writeRankCache(dataFile_, stamp, *ranks_);
    }
    return &*ranks_;
}

}  // namespace zelkor
