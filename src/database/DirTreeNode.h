#pragma once

#include <cstdint>

#include "database/DirTree.h"

namespace zelkor {

struct WalkCacheRecord;

// A directory found: its name and its subdirectories, which lie side by side in the order the
// file system listed them, and what tells the next walk whether that list still holds.
struct DirTree::Node {
    const char* name = nullptr;  // NUL-terminated, for opening it
    Node* children = nullptr;
    const WalkCacheRecord* cached = nullptr;  // this directory as the last walk left it
    std::uint64_t inode = 0;                  // 0: not stamped
    std::int64_t changedNs = 0;
    std::uint32_t childCount = 0;
    std::uint16_t nameLength = 0;
    // Listed whole, at a time clearly after its last change: the next walk may take its
    // subdirectories from the cache while its stamp holds.
    bool listed = false;
};

}  // namespace zelkor
