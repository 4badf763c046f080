#include "database/FoldingSort.h"

#include <algorithm>
#include <cstring>

namespace zelkor {

namespace {

// ASCII capitals of eight bytes at once made small; every other byte stays.
std::uint64_t foldAscii8(std::uint64_t bytes) {
    constexpr std::uint64_t kEach = 0x0101010101010101;
    const std::uint64_t low7 = bytes & ~(0x80 * kEach);
    const std::uint64_t fromA = low7 + (0x80 - 'A') * kEach;      // high bit: at least 'A'
    const std::uint64_t pastZ = low7 + (0x80 - 'Z' - 1) * kEach;  // high bit: past 'Z'
    const std::uint64_t capitals = fromA & ~pastZ & ~bytes & (0x80 * kEach);
    return bytes | (capitals >> 2);
}

// The folding's eight bytes from `at` as one integer, the first the most significant and 0
// for each byte past the end, so that comparing such integers compares the foldings.
std::uint64_t foldedBytesAt(std::string_view text, std::size_t at) {
    if (at >= text.size())
        return 0;
    std::uint64_t bytes;
    std::memcpy(&bytes, text.data() + at, 8);  // readable past the end, as the caller ensures
    bytes = __builtin_bswap64(foldAscii8(bytes));
    const std::size_t left = text.size() - at;
    return left >= 8 ? bytes : bytes & ~(~std::uint64_t(0) >> (8 * left));
}

}  // namespace

int compareFoldings(std::string_view a, std::string_view b, std::size_t from) {
    for (std::size_t at = from;; at += 8) {
        const std::uint64_t x = foldedBytesAt(a, at), y = foldedBytesAt(b, at);
        if (x != y)
            return x < y ? -1 : 1;
        // Bytes past the end read as 0: the texts differ by their lengths when one holds NULs.
        const bool aEnds = a.size() <= at + 8, bEnds = b.size() <= at + 8;
        if (aEnds || bEnds)
            return aEnds && bEnds ? (a.size() > b.size()) - (a.size() < b.size()) : bEnds - aEnds;
    }
}

namespace {

struct Item {
    std::uint64_t chunk;  // the folded bytes at the group's depth
    std::uint32_t left;   // how many bytes of the text are left from there, 9 standing for more
    std::uint32_t index;
};

bool chunkLess(const Item& a, const Item& b) {
    return a.chunk != b.chunk ? a.chunk < b.chunk : a.left < b.left;
}

bool sameChunk(const Item& a, const Item& b) {
    return a.chunk == b.chunk && a.left == b.left;
}

// Below this many, comparing the rest of the texts costs less than another round of chunks.
constexpr std::size_t kCompareBelow = 24;

// How many bytes from `depth` on every text of the items holds as the first does, while more
// than eight: texts that share a long start (4 KB paths, the lines of a deep tree) skip it in
// one pass rather than a round of chunks for each eight bytes.
std::size_t sharedStart(const Item* first, const Item* last, const std::string_view* texts,
                        std::size_t depth) {
    const std::string_view model = texts[first->index];
    std::size_t shared = model.size() > depth ? model.size() - depth : 0;
    for (const Item* it = first + 1; it != last && shared > 8; ++it) {
        const std::string_view text = texts[it->index];
        const std::size_t room = std::min(shared, text.size() > depth ? text.size() - depth : 0);
        std::size_t same = 0;
        for (std::uint64_t x, y; same + 8 <= room; same += 8) {
            std::memcpy(&x, text.data() + depth + same, 8);
            std::memcpy(&y, model.data() + depth + same, 8);
            if (x != y)
                break;
        }
        while (same < room && text[depth + same] == model[depth + same]) ++same;
        shared = same;
    }
    return shared;
}

}  // namespace

void sortByFolding(std::uint32_t* begin, std::uint32_t* end, const std::string_view* texts,
                   const std::function<bool(std::uint32_t, std::uint32_t)>& tieLess) {
    std::vector<Item> items(static_cast<std::size_t>(end - begin));
    for (std::size_t i = 0; i < items.size(); ++i) items[i].index = begin[i];

    struct Group {
        std::size_t first, last, depth;
    };
    // Groups still to sort rather than recursion: texts sharing a long start (a deep tree)
    // would nest a level for every eight bytes of it.
    std::vector<Group> groups{{0, items.size(), 0}};
    while (!groups.empty()) {
        const Group g = groups.back();
        groups.pop_back();
        Item* first = items.data() + g.first;
        Item* last = items.data() + g.last;
        if (g.last - g.first < kCompareBelow) {
            std::sort(first, last, [&](const Item& a, const Item& b) {
                const int c = compareFoldings(texts[a.index], texts[b.index], g.depth);
                return c != 0 ? c < 0 : tieLess(a.index, b.index);
            });
            continue;
        }
        // Rounds in which every text would have the same chunk and more after it.
        const std::size_t shared = sharedStart(first, last, texts, g.depth);
        const std::size_t depth = shared > 8 ? g.depth + (shared - 1) / 8 * 8 : g.depth;
        for (Item* it = first; it != last; ++it) {
            const std::string_view text = texts[it->index];
            it->chunk = foldedBytesAt(text, depth);
            it->left = static_cast<std::uint32_t>(
                std::min<std::size_t>(text.size() > depth ? text.size() - depth : 0, 9));
        }
        if (!std::all_of(first + 1, last, [&](const Item& it) { return sameChunk(it, *first); }))
            std::sort(first, last, chunkLess);
        for (Item* run = first; run != last;) {
            Item* runEnd = std::find_if_not(run + 1, last,
                                            [&](const Item& it) { return sameChunk(it, *run); });
            if (runEnd - run > 1) {
                if (run->left <= 8)  // the foldings end here, equal
                    std::sort(run, runEnd, [&](const Item& a, const Item& b) {
                        return tieLess(a.index, b.index);
                    });
                else
                    groups.push_back({static_cast<std::size_t>(run - items.data()),
                                      static_cast<std::size_t>(runEnd - items.data()), depth + 8});
            }
            run = runEnd;
        }
    }
    for (std::size_t i = 0; i < items.size(); ++i) begin[i] = items[i].index;
}

}  // namespace zelkor
