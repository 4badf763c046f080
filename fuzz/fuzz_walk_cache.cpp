// The walk cache's reader over any bytes: as a whole file (the frame refuses nearly all) and as
// a body that passed the frame, which the reader takes or refuses; whatever it takes can be
// followed from its roots through every directory and name without leaving the cache.
#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "database/DirTreeNode.h"
#include "database/WalkCache.h"

using namespace zelkor;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    static const QString dataFile = fuzz::scratchFile(QStringLiteral("dir.dat"));
    fuzz::putFile(walkCacheName(dataFile), bytes);
    readWalkCache(dataFile, DataFileStamp{1, 2, 3}, {});

    // The skip list's fingerprint ends the body; its size is the head's last field.
    std::uint64_t skipSize = 0;
    if (size >= 32)
        std::memcpy(&skipSize, data + 24, sizeof skipSize);
    skipSize = std::min<std::uint64_t>(skipSize, size);
    const std::optional<WalkCache> cache = WalkCache::parse(bytes, bytes.substr(size - skipSize));
    if (!cache)
        return 0;
    std::vector<const DirTree::Node*> todo;
    for (const WalkCache::Root& root : cache->roots()) {
        FUZZ_CHECK(root.native.data()[root.native.size()] == '\0');
        FUZZ_CHECK(root.path.data()[root.path.size()] == '\0');
        todo.push_back(root.node);
    }
    // Each directory leads only to later ones, and is reached once, so that a walk that changes
    // them in place meets each once.
    std::set<const DirTree::Node*> seen;
    while (!todo.empty()) {
        const DirTree::Node* node = todo.back();
        todo.pop_back();
        FUZZ_CHECK(seen.insert(node).second);
        FUZZ_CHECK(node->fromCache);
        for (std::uint32_t i = 0; i < node->childCount; ++i) {
            const DirTree::Node* child = node->children + i;
            FUZZ_CHECK(child > node && !child->nameView().empty() && child->name()[0] != '.');
            todo.push_back(child);
        }
    }
    return 0;
}
