#pragma once

#include <cstdint>

#include "database/DirTree.h"

namespace zelkor {

struct WalkCacheRecord;

// A directory found: its name and its subdirectories, which lie side by side in the order the
// file system listed them, and what tells the next walk whether that list still holds. There
// are as many as directories, so what is needed only until it is stamped shares the stamp's room.
struct DirTree::Node {
    struct Stamp {
        std::uint64_t inode;
        std::int64_t changedNs;
    };

    const char* name = nullptr;  // NUL-terminated, for opening it
    Node* children = nullptr;
    union {
        const WalkCacheRecord* cached = nullptr;  // until stamped: as the last walk left it
        Stamp stamp;                              // once stamped
    };
    std::uint32_t childCount = 0;
    std::uint16_t nameLength = 0;
    bool stamped = false;
    // Listed whole, at a time clearly after its last change: the next walk may take its
    // subdirectories from the cache while its stamp holds.
    bool listed = false;

    void setStamp(std::uint64_t inode, std::int64_t changedNs) {
        stamp = Stamp{inode, changedNs};
        stamped = true;
    }
};
static_assert(sizeof(DirTree::Node) <= 40);

}  // namespace zelkor
