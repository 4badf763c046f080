/*
 * Hashes the folded last part of each path once, so that a whole-name lookup compares integers and
 * reads a path only where the hashes agree. indexList keeps these hashes in list order beside the
 * ranks. hashFolding and foldedHash must feed the same bytes to hashByte from the same basis, or a
 * term would miss its own path.
 */
#include "database/ListIndexes.h"

#include <string>

#include "database/CaseFold.h"
#include "database/Parallel.h"
#include "database/PathList.h"
#include "database/PathParts.h"

namespace zelkor {

namespace {

// FNV-1a.
constexpr std::uint32_t kBasis = 2166136261u;
constexpr std::uint32_t kPrime = 16777619u;

std::uint32_t hashByte(std::uint32_t hash, char c) {
    // Without the cast a signed char would extend its sign: 0xC3 would enter as 0xFFFFFFC3 and
    // alter the upper bits too.
    return (hash ^ static_cast<unsigned char>(c)) * kPrime;
}

// The hash of the folded text without building it.
std::uint32_t hashFolding(std::string_view text) {
    std::uint32_t hash = kBasis;
    for (std::size_t i = 0; i < text.size();) {
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            hash = hashByte(hash, foldAscii(text[i]));
            ++i;
            continue;
        }
        // A folded character can differ in size from its source, so the hash takes f.size bytes
        // while i moves on by the source's length.
        std::size_t length;
        const FoldedChar f = foldedCharAt(text.substr(i), length);
        for (std::uint8_t b = 0; b < f.size; ++b) hash = hashByte(hash, f.bytes[b]);
        i += length;
    }
    return hash;
}

}  // namespace

std::uint32_t foldedHash(std::string_view folded) {
    std::uint32_t hash = kBasis;
    for (char c : folded) hash = hashByte(hash, c);
    return hash;
}

std::vector<std::uint32_t> lastPartHashes(const PathList& list) {
    std::vector<std::uint32_t> hashes(list.size());
    for (std::size_t i = 0; i < list.size(); ++i)
        hashes[i] = hashFolding(LastPathPart(list.path(i)));
    return hashes;
}

std::shared_ptr<const ListIndexes> indexList(const PathList& list,
                                             const std::atomic<bool>& cancel) {
    // Only the ranking looks at `cancel`; once it has given ranks, the hashing runs to its end.
    std::optional<PathRanks> ranks = rankPaths(list, cancel);
    if (!ranks)
        return nullptr;
    auto indexes = std::make_shared<ListIndexes>();
    indexes->ranks = std::make_shared<const PathRanks>(std::move(*ranks));
    indexes->lastPartHashes = lastPartHashes(list);
    return indexes;
}

void matchLastPartsByHash(const PathList& list, const ListIndexes& indexes,
                          std::string_view foldedTerm, const DriveTable& drives,
                          std::vector<std::uint32_t>& hits) {
    if (foldedTerm.find('\\') != std::string_view::npos)
        return;
    const std::uint32_t wanted = foldedHash(foldedTerm);
    const std::vector<std::uint32_t>& hashes = indexes.lastPartHashes;
    // In parts side by side: past the cache, the scan of the hashes is bound by memory.
    const std::size_t n = hashes.size();
    const std::size_t parts = partsFor(n, std::size_t(1) << 20);
    std::vector<std::vector<std::uint32_t>> found(parts);
    runParts(parts, [&](std::size_t k) {
        const std::uint32_t* hash = hashes.data();
        // Neighbouring parts share a bound, so no index is lost or doubled: 10 hashes in 3 parts
        // split at 3 and 6.
        const std::size_t last = n * (k + 1) / parts;
        for (std::size_t i = n * k / parts; i < last; ++i) {
            if (hash[i] != wanted)
                continue;
            const std::string_view path = list.path(i);
            if (path.empty() || !drives[static_cast<unsigned char>(path[0])])
                continue;
            // Different names can share a 32-bit hash, so the folded text decides.
            if (caseFolded(LastPathPart(path)) == foldedTerm)
                found[k].push_back(static_cast<std::uint32_t>(i));
        }
    });
    // Joined in part order, the new hits ascend.
    for (const auto& part : found) hits.insert(hits.end(), part.begin(), part.end());
}

}  // namespace zelkor
