#include "database/PathOrder.h"

#include <algorithm>
#include <numeric>

#include "database/PathList.h"

namespace zelkor {

bool pathLess(const PathList& list, std::uint32_t a, std::uint32_t b) {
    if (const int c = list.folded(a).compare(list.folded(b)); c != 0)
        return c < 0;
    if (const int c = list.path(a).compare(list.path(b)); c != 0)
        return c < 0;
    return a < b;
}

std::shared_ptr<const PathRanks> rankPaths(const PathList& list, const std::atomic<bool>& cancel) {
    auto ranks = std::make_shared<PathRanks>();
    ranks->byRank.resize(list.size());
    std::iota(ranks->byRank.begin(), ranks->byRank.end(), 0u);
    std::sort(ranks->byRank.begin(), ranks->byRank.end(),
              [&](std::uint32_t a, std::uint32_t b) { return pathLess(list, a, b); });
    if (cancel)
        return nullptr;
    ranks->rankOf.resize(list.size());
    for (std::size_t place = 0; place < ranks->byRank.size(); ++place)
        ranks->rankOf[ranks->byRank[place]] = static_cast<std::uint32_t>(place);
    return ranks;
}

void sortByRank(std::vector<std::uint32_t>& entries, const PathRanks& ranks) {
    for (std::uint32_t& e : entries) e = ranks.rankOf[e];
    std::sort(entries.begin(), entries.end());
    for (std::uint32_t& e : entries) e = ranks.byRank[e];
}

void sortByPath(std::vector<std::uint32_t>& entries, const PathList& list) {
    std::sort(entries.begin(), entries.end(),
              [&](std::uint32_t a, std::uint32_t b) { return pathLess(list, a, b); });
}

}  // namespace zelkor
