#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "database/CacheFileReader.h"
#include "database/PathOrder.h"

namespace zelkor {

// The frame's kind of the ranks cache (RankCache.h); its body is rankOf, then byRank, each a
// 32-bit index a path.
inline constexpr CacheKind kRankCacheKind = {'Z', 'L', 'K', 'R', 'A', 'N', 'K', '2'};

// The ranks of `paths` paths from the cache file `cacheName` (the system's bytes), when it is
// whole, consistent and made from `stamp`.
std::optional<PathRanks> readRankCacheFile(const std::string& cacheName, const DataFileStamp& stamp,
                                           std::size_t paths);

}  // namespace zelkor
