/*
 * Builds the block index of a data file and writes it to its cache file, unless an index that
 * opens against the mapped file is already there.
 */
#include "database/BlockIndexCache.h"

#include <optional>

#include "database/BlockIndex.h"
#include "database/CacheFile.h"
#include "database/ChangeTime.h"
#include "database/DataFileLines.h"
#include "platform/FileNames.h"
#include "platform/ProgramFolder.h"

namespace zelkor {

void keepBlockIndex(const QString& dataFile) {
    // Read before the file is mapped, so that the change time must lie clearly before all the work
    // below, not merely before its end.
    const std::int64_t startNs = nowNs();
    std::optional<MappedDataFile> mapped;
    if (mapDataFile(nativeName(dataFile), mapped) || !mapped ||
        mapped->size() < kBlockIndexWorthBytes ||
        !clearlyBefore(mapped->state().changedNs, startNs))
        return;
    const QString name = cacheFileOf(dataFile, u".blocks");
    BlockIndex index;
    if (index.open(nativeName(name), *mapped))
        return;
    const std::vector<char> body = buildBlockIndex(*mapped);
    writeCacheFile(name, kBlockIndexKind, blockIndexStamp(*mapped), {std::span(body)});
}

}  // namespace zelkor
