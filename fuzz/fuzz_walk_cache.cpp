// The walk cache's reader over any bytes: as a whole file (the frame refuses nearly all) and as
// a body that passed the frame, which the reader takes or refuses; whatever it takes can be
// followed from its roots through every record and name without leaving the cache.
#include <cstring>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "database/WalkCache.h"

using namespace zelkor;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    static const QString dataFile = fuzz::scratchFile(QStringLiteral("dir.dat"));
    fuzz::putFile(walkCacheName(dataFile), bytes);
    readWalkCache(dataFile, DataFileStamp{1, 2, 3}, {});

    // The skip list's fingerprint, which ends the body, is whatever the input ends with.
    const std::size_t skipSize = size ? data[size - 1] % 8 : 0;
    std::vector<std::uint64_t> words((size + 7) / 8);
    std::memcpy(words.data(), data, size);
    const std::optional<WalkCache> cache =
        WalkCache::parse(std::move(words), size, bytes.substr(size - skipSize));
    if (!cache)
        return 0;
    std::vector<const WalkCacheRecord*> todo;
    for (const WalkCache::Root& root : cache->roots()) {
        FUZZ_CHECK(root.native.data()[root.native.size()] == '\0');
        todo.push_back(root.record);
    }
    // Each record leads only to later ones, so that following them ends.
    while (!todo.empty()) {
        const WalkCacheRecord* record = todo.back();
        todo.pop_back();
        FUZZ_CHECK(std::string_view(cache->name(*record)).size() == record->nameLength);
        for (std::uint32_t i = 0; i < record->childCount; ++i) {
            const WalkCacheRecord* child = cache->children(*record) + i;
            FUZZ_CHECK(child > record && child->nameLength > 0 && cache->name(*child)[0] != '.');
            todo.push_back(child);
        }
    }
    return 0;
}
