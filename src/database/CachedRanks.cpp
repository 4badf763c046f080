/*
 * Provides the ranks of a path list from memory, else from the cache file, else by computing them.
 */
#include "database/CachedRanks.h"

#include "database/DataFile.h"
#include "database/PathList.h"
#include "database/RankCache.h"

namespace zelkor {

const PathRanks* CachedRanks::ranksFor(const PathList& list, const DataFileStamp& stamp) {
    if (ranks_ && ranks_->rankOf.size() == list.size())
        return &*ranks_;
    // A default stamp identifies no data file, so the cache is then neither read nor written.
    const bool stamped = stamp != DataFileStamp{};
    DataFileStamp summed = stamp;
    if (stamped && list.layout() == PathList::Layout::DataFileLines)
        summed.checksum = mappedChecksum(list);
    if (stamped)
        ranks_ = readRankCache(dataFile_, summed, list.size());
    if (!ranks_) {
        ranks_ = rankPathsNow(list);
        if (stamped)
            writeRankCache(dataFile_, summed, *ranks_);
    }
    // Points into this object, so a later call that replaces ranks_ ends its use.
    return &*ranks_;
}

}  // namespace zelkor
