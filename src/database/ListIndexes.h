#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "database/Matcher.h"
#include "database/PathOrder.h"

namespace zelkor {

// What is worth working out once for a directory list: the ranks that make sorting results
// a sort of integers, and a hash of every folded last part that answers the absolute mode
// without a scan.
struct ListIndexes {
    std::shared_ptr<const PathRanks> ranks;
    std::vector<std::uint32_t> lastPartHashes;
};

// Builds them before it returns (the ranks as rankPaths does); gives nothing when `cancel` was
// set meanwhile.
std::shared_ptr<const ListIndexes> indexList(const PathList& list, const std::atomic<bool>& cancel);

// The hash of every path's folded last part.
std::vector<std::uint32_t> lastPartHashes(const PathList& list);

// The hash of a folded text, as lastPartHashes holds it for folded last parts.
std::uint32_t foldedHash(std::string_view folded);

// Appends the indices of the paths on present drives whose last part equals `foldedTerm`
// ignoring case, found through the hashes.
void matchLastPartsByHash(const PathList& list, const ListIndexes& indexes,
                          std::string_view foldedTerm, const DriveTable& drives,
                          std::vector<std::uint32_t>& hits);

}  // namespace zelkor
