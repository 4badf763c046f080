#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <vector>

namespace zelkor {

class PathList;

// The results list's order: ignoring case (the folded bytes), then by the raw bytes, then by
// list position, so that it is total and the same however it is reached.
bool pathLess(const PathList& list, std::uint32_t a, std::uint32_t b);

// The place of every path in that order, so that sorting any set of paths is sorting
// integers.
struct PathRanks {
    std::vector<std::uint32_t> rankOf;  // list index -> place
    std::vector<std::uint32_t> byRank;  // place -> list index
};

// Ranks every path of the list in the background: on the calling thread and on threads that
// run only on idle processors (see runPartsWhenIdle); gives nothing when `cancel` was set
// meanwhile.
std::optional<PathRanks> rankPaths(const PathList& list, const std::atomic<bool>& cancel);

// The same on all hardware threads, for a process that waits for them.
PathRanks rankPathsNow(const PathList& list);

// Sorts list indices into the results order: by their ranks, or, without ranks, by comparing
// the paths (on all hardware threads when they are many).
void sortByRank(std::vector<std::uint32_t>& entries, const PathRanks& ranks);
void sortByPath(std::vector<std::uint32_t>& entries, const PathList& list);

}  // namespace zelkor
