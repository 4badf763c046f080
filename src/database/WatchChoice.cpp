/*
 * Decides how many directories may be watched and which ones. Candidates come in order of worth:
 * roots, recently changed paths, then list paths by depth. One helper adds them all, refusing
 * duplicates and anything over the budget. The list is read twice, first to count the paths of
 * each depth and then to keep indices for only the depths that can still fit, so a long list costs
 * little memory.
 */
#include "database/WatchChoice.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <unordered_set>

#include "database/PathList.h"

namespace zelkor {

namespace {

constexpr std::size_t kUsualMaxUserWatches = 8192;

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// A root and its direct children share a depth: "c:\" and "c:\a" both give 1, "c:\a\b" gives 2.
std::size_t depthOf(std::string_view path) {
    return std::size_t(std::count(path.begin(), path.end(), '\\'));
}

}  // namespace

std::size_t watchBudget(std::size_t maxUserWatches, const QString& watchLimit) {
    // With 8192 the quarter is 2048; a setting of 500 lowers it to 500, while 5000, 0 or text that
    // is no number leaves 2048. A maximum below 4 gives 0, and then nothing is chosen.
    std::size_t budget = (maxUserWatches ? maxUserWatches : kUsualMaxUserWatches) / 4;
    bool ok = false;
    const qulonglong limit = watchLimit.trimmed().toULongLong(&ok);
    if (ok && limit > 0)
        budget = std::min<std::size_t>(budget, limit);
    return budget;
}

std::vector<QByteArray> chooseWatched(const PathList& list, const std::vector<QByteArray>& roots,
                                      const std::vector<QByteArray>& recent, std::size_t budget) {
    std::vector<QByteArray> chosen;
    std::unordered_set<std::string_view> taken;
    // The views point into `chosen`, whose texts stay where they are as it grows.
    auto take = [&](const QByteArray& path) {
        if (chosen.size() >= budget ||
            taken.count({path.constData(), std::size_t(path.size())}) != 0)
            return;
        chosen.push_back(path);
        taken.insert({chosen.back().constData(), std::size_t(chosen.back().size())});
    };
    std::array<bool, 256> drive{};
    for (const QByteArray& root : roots) {
        if (root.isEmpty())
            continue;
        drive[static_cast<unsigned char>(lower(root[0]))] = true;
        take(root);
    }
    // Unlike the list's paths below, these are not checked against the drives of the roots.
    for (const QByteArray& path : recent) take(path);
    if (chosen.size() >= budget)
        return chosen;

    // Breadth first: a count of each depth, then the paths of the shallowest depths up to the
    // budget, a depth in list order.
    const std::size_t count = list.size();
    auto onDrive = [&](std::string_view path) {
        return !path.empty() && drive[static_cast<unsigned char>(lower(path[0]))];
    };
    std::vector<std::size_t> perDepth;
    for (std::size_t i = 0; i < count; ++i) {
        const std::string_view path = list.path(i);
        if (!onDrive(path))
            continue;
        const std::size_t depth = depthOf(path);
        if (depth >= perDepth.size())
            perDepth.resize(depth + 1);
        ++perDepth[depth];
    }
    std::size_t room = budget - chosen.size();
    std::size_t deepest = 0;
    // With room for 7 and 0, 2, 9 and 40 paths at depths 0 to 3, the total reaches 11 after depth
    // 2, so deepest becomes 3 and no path of depth 3 is stored.
    for (std::size_t total = 0; deepest < perDepth.size() && total < room; ++deepest)
        total += perDepth[deepest];
    std::vector<std::vector<std::size_t>> byDepth(deepest);
    for (std::size_t d = 0; d < deepest; ++d) byDepth[d].reserve(std::min(perDepth[d], room));
    for (std::size_t i = 0; i < count; ++i) {
        const std::string_view path = list.path(i);
        if (!onDrive(path))
            continue;
        const std::size_t depth = depthOf(path);
        if (depth < deepest && byDepth[depth].size() < room)
            byDepth[depth].push_back(i);
    }
    for (const std::vector<std::size_t>& level : byDepth)
        for (std::size_t i : level) {
            if (chosen.size() >= budget)
                return chosen;
            const std::string_view path = list.path(i);
            take(QByteArray(path.data(), qsizetype(path.size())));
        }
    return chosen;
}

}  // namespace zelkor
