#include "database/BlockIndexCache.h"

#include <ctime>
#include <optional>

#include "database/BlockIndex.h"
#include "database/CacheFile.h"
#include "database/DataFileLines.h"
#include "platform/FileNames.h"
#include "platform/ProgramFolder.h"

namespace zelkor {

namespace {

// Whether a change at `changedNs` lies clearly before `startNs`, so that any later one gets a
// later change time: by the time stamps' granularity, whole seconds on some file systems.
bool clearlyBefore(std::int64_t changedNs, std::int64_t startNs) {
    constexpr std::int64_t kSecond = 1'000'000'000;
    const std::int64_t granularity = changedNs % kSecond == 0 ? 2 * kSecond : kSecond / 50;
    return changedNs <= startNs - granularity;
}

std::int64_t nowNs() {
    struct timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    return std::int64_t(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

}  // namespace

void keepBlockIndex(const QString& dataFile) {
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
