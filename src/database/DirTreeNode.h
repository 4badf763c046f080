#pragma once

#include <cstdint>

#include "database/DirTree.h"

namespace zelkor {

// A directory found: its name and its subdirectories, which lie side by side in the order the
// file system listed them, and what tells the next walk whether that list still holds.
struct DirTree::Node {
    struct Stamp {
        std::uint64_t inode = 0;
        std::int64_t changedNs = 0;
    };

    const char* name = nullptr;  // NUL-terminated, for opening it
    Node* children = nullptr;
    Stamp stamp;  // 0: not stamped
    std::uint32_t childCount = 0;
    std::uint16_t nameLength = 0;
    // Listed whole, at a time clearly after its last change: the next walk may take its
    // subdirectories from the cache while its stamp holds.
    bool listed = false;
    // As the last walk left it, not yet proven by this one: a walk that does not reach it takes
    // it as found with nothing below it.
    bool fromCache = false;
};
static_assert(sizeof(DirTree::Node) <= 40);

}  // namespace zelkor
