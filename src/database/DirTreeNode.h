#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

#include "database/DirTree.h"

namespace zelkor {

// A directory found: its name and its subdirectories, which lie side by side in the order the
// file system listed them, and what tells the next walk whether that list still holds. There
// are as many as directories, so it is kept small: its name lies after it in the same
// allocation, told by its distance.
struct DirTree::Node {
    struct Stamp {
        std::uint64_t inode = 0;
        std::int64_t changedNs = 0;
    };
    // How far a name may lie from its node.
    static constexpr std::uint64_t kFarthestName = (std::uint64_t(1) << 31) - 1;
    static constexpr std::uint64_t kMostChildren = (std::uint64_t(1) << 31) - 1;

    Node* children = nullptr;
    Stamp stamp;  // 0: not stamped
    std::uint32_t childCount : 31 = 0;
    // Listed whole, at a time clearly after its last change: the next walk may take its
    // subdirectories from the cache while its stamp holds.
    std::uint32_t listed : 1 = 0;
    std::uint32_t nameOffset : 31 = 0;  // from this node to its name; 0: none (a root)
    // As the last walk left it, not yet proven by this one: a walk that does not reach it takes
    // it as found with nothing below it.
    std::uint32_t fromCache : 1 = 0;

    // NUL-terminated, for opening it.
    const char* name() const {
        return nameOffset ? reinterpret_cast<const char*>(this) + nameOffset : "";
    }
    std::string_view nameView() const { return name(); }
    void setName(const char* name) {
        nameOffset = std::uint32_t(name - reinterpret_cast<const char*>(this));
    }
};
static_assert(sizeof(DirTree::Node) == 32);

}  // namespace zelkor
