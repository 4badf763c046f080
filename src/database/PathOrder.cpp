#include "database/PathOrder.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <optional>
#include <string>
#include <string_view>

#include "database/CaseFold.h"
#include "database/FoldingSort.h"
#include "database/LargeArrays.h"
#include "database/Parallel.h"
#include "database/PathList.h"

namespace zelkor {

bool pathLess(const PathList& list, std::uint32_t a, std::uint32_t b) {
    const std::string_view x = list.path(a);
    const std::string_view y = list.path(b);
    if (const int c = compareFolded(x, y); c != 0)
        return c < 0;
    if (const int c = x.compare(y); c != 0)
        return c < 0;
    return a < b;
}

namespace {

// Sorts by ranks (below 2^32): least significant digit first, 11 bits at a time.
void radixSort(std::vector<std::uint32_t>& keys) {
    std::vector<std::uint32_t> other(keys.size());
    for (int shift = 0; shift < 33; shift += 11) {
        std::vector<std::size_t> counts(2049, 0);
        for (std::uint32_t k : keys) ++counts[((k >> shift) & 2047) + 1];
        std::partial_sum(counts.begin(), counts.end(), counts.begin());
        for (std::uint32_t k : keys) other[counts[(k >> shift) & 2047]++] = k;
        keys.swap(other);
    }
}

// Sample sort: splitters from a sample cut the entries into `buckets` buckets (256 at most),
// which are sorted side by side by sortBucket(begin, end) in the order of `less`; `run` runs
// the parts (runParts or runPartsWhenIdle).
template <class Less, class Run, class SortBucket>
void parallelSort(std::uint32_t* entries, std::size_t n, const Less& less, const Run& run,
                  const SortBucket& sortBucket, std::size_t buckets) {
    buckets = std::min<std::size_t>(buckets, 256);  // each entry's bucket is kept in a byte
    if (buckets == 1) {
        sortBucket(entries, entries + n);
        return;
    }
    std::vector<std::uint32_t> sample;
    const std::size_t sampleSize = buckets * 64;
    for (std::size_t i = 0; i < sampleSize; ++i) sample.push_back(entries[i * (n / sampleSize)]);
    std::sort(sample.begin(), sample.end(), less);
    std::vector<std::uint32_t> splitters;
    for (std::size_t b = 1; b < buckets; ++b) splitters.push_back(sample[b * 64]);

    ScratchArray<std::uint8_t> bucketOf(n);
    std::vector<std::vector<std::size_t>> counts(buckets, std::vector<std::size_t>(buckets, 0));
    run(buckets, [&](std::size_t part) {
        for (std::size_t i = n * part / buckets; i < n * (part + 1) / buckets; ++i) {
            const auto b = std::upper_bound(splitters.begin(), splitters.end(), entries[i], less) -
                           splitters.begin();
            bucketOf[i] = static_cast<std::uint8_t>(b);
            ++counts[part][static_cast<std::size_t>(b)];
        }
    });
    // Where each part's entries of each bucket go.
    std::vector<std::vector<std::size_t>> place(buckets, std::vector<std::size_t>(buckets));
    std::vector<std::size_t> bucketBegin(buckets + 1, 0);
    std::size_t at = 0;
    for (std::size_t b = 0; b < buckets; ++b) {
        bucketBegin[b] = at;
        for (std::size_t part = 0; part < buckets; ++part) {
            place[part][b] = at;
            at += counts[part][b];
        }
    }
    bucketBegin[buckets] = n;
    ScratchArray<std::uint32_t> sorted(n);
    run(buckets, [&](std::size_t part) {
        for (std::size_t i = n * part / buckets; i < n * (part + 1) / buckets; ++i)
            sorted[place[part][bucketOf[i]]++] = entries[i];
    });
    run(buckets, [&](std::size_t b) {
        sortBucket(sorted.data() + bucketBegin[b], sorted.data() + bucketBegin[b + 1]);
        std::copy(sorted.data() + bucketBegin[b], sorted.data() + bucketBegin[b + 1],
                  entries + bucketBegin[b]);
    });
}

// One bucket per hardware thread, each sorted by `less`.
template <class Less, class Run>
void parallelSort(std::vector<std::uint32_t>& entries, const Less& less, const Run& run) {
    parallelSort(
        entries.data(), entries.size(), less, run,
        [&](std::uint32_t* begin, std::uint32_t* end) { std::sort(begin, end, less); },
        partsFor(entries.size(), 1024));
}

}  // namespace

namespace {

struct Cancelled {};

}  // namespace

std::optional<PathRanks> rankPaths(const PathList& list, const std::atomic<bool>& cancel) {
    std::optional<PathRanks> ranks(std::in_place);
    ranks->byRank.resize(list.size());
    std::iota(ranks->byRank.begin(), ranks->byRank.end(), 0u);
    try {
        // A cancel stops the sort within a few thousand comparisons on each thread.
        parallelSort(
            ranks->byRank,
            [&](std::uint32_t a, std::uint32_t b) {
                thread_local std::uint32_t untilCheck = 0;
                if (++untilCheck % 4096 == 0 && cancel.load(std::memory_order_relaxed))
                    throw Cancelled{};
                return pathLess(list, a, b);
            },
            runPartsWhenIdle);
    } catch (const Cancelled&) {
        return std::nullopt;
    }
    ranks->rankOf.resize(list.size());
    for (std::size_t place = 0; place < ranks->byRank.size(); ++place)
        ranks->rankOf[ranks->byRank[place]] = static_cast<std::uint32_t>(place);
    return ranks;
}

PathRanks rankPathsNow(const PathList& list) {
    PathRanks ranks;
    ranks.byRank.resize(list.size());
    std::iota(ranks.byRank.begin(), ranks.byRank.end(), 0u);
    sortByPath(ranks.byRank, list);
    ranks.rankOf.resize(list.size());
    for (std::size_t place = 0; place < ranks.byRank.size(); ++place)
        ranks.rankOf[ranks.byRank[place]] = static_cast<std::uint32_t>(place);
    return ranks;
}

namespace {

// Many entries without repeats: mark their ranks in a bitmap and read them back in order.
// False when an entry repeats.
bool sortByRankBitmap(std::vector<std::uint32_t>& entries, const PathRanks& ranks) {
    std::vector<std::uint64_t> marked((ranks.rankOf.size() + 63) / 64, 0);
    for (std::uint32_t e : entries) {
        const std::uint32_t rank = ranks.rankOf[e];
        const std::uint64_t bit = std::uint64_t(1) << (rank % 64);
        if (marked[rank / 64] & bit)
            return false;
        marked[rank / 64] |= bit;
    }
    std::size_t out = 0;
    for (std::size_t word = 0; word < marked.size(); ++word)
        for (std::uint64_t bits = marked[word]; bits != 0; bits &= bits - 1)
            entries[out++] =
                ranks.byRank[word * 64 + static_cast<std::size_t>(__builtin_ctzll(bits))];
    return true;
}

}  // namespace

void sortByRank(std::vector<std::uint32_t>& entries, const PathRanks& ranks) {
    if (entries.size() > ranks.rankOf.size() / 16 && sortByRankBitmap(entries, ranks))
        return;
    for (std::uint32_t& e : entries) e = ranks.rankOf[e];
    if (entries.size() > 65536)
        radixSort(entries);
    else
        std::sort(entries.begin(), entries.end());
    for (std::uint32_t& e : entries) e = ranks.byRank[e];
}

void sortByPath(std::vector<std::uint32_t>& entries, const PathList& list) {
    const std::size_t n = entries.size();
    // Below this many, folding as the paths are compared costs less than setting up the rest.
    constexpr std::size_t kFoldFirst = 4096;
    if (n < kFoldFirst) {
        parallelSort(
            entries, [&](std::uint32_t a, std::uint32_t b) { return pathLess(list, a, b); },
            runParts);
        return;
    }
    // What is compared: an ASCII path itself, any other's folding made first.
    const std::size_t parts = partsFor(n, 1024);
    std::vector<std::optional<ScratchArray<char>>> foldings(parts);
    ScratchArray<std::string_view> texts(n);
    runParts(parts, [&](std::size_t k) {
        std::vector<std::size_t> others;
        std::size_t room = 8;  // the sort may read eight bytes after each text
        for (std::size_t i = n * k / parts; i < n * (k + 1) / parts; ++i) {
            texts[i] = list.path(entries[i]);
            if (!isAscii(texts[i])) {
                others.push_back(i);
                room += mostFoldedSize(texts[i].size());
            }
        }
        char* out = foldings[k].emplace(room).data();
        std::string folding;
        for (const std::size_t i : others) {
            folding.clear();
            appendCaseFolded(texts[i], folding);
            std::memcpy(out, folding.data(), folding.size());
            texts[i] = std::string_view(out, folding.size());
            out += folding.size();
        }
    });
    const auto tieLess = [&](std::uint32_t a, std::uint32_t b) {
        const std::uint32_t x = entries[a], y = entries[b];
        if (const int c = list.path(x).compare(list.path(y)); c != 0)
            return c < 0;
        return x < y;
    };
    ScratchArray<std::uint32_t> order(n);
    std::iota(order.begin(), order.end(), 0u);
    // Buckets of a size that does not grow with the list, so that the time does not either.
    parallelSort(
        order.data(), n,
        [&](std::uint32_t a, std::uint32_t b) {
            const int c = compareFoldings(texts[a], texts[b]);
            return c != 0 ? c < 0 : tieLess(a, b);
        },
        runParts,
        [&](std::uint32_t* begin, std::uint32_t* end) {
            sortByFolding(begin, end, texts.data(), tieLess);
        },
        std::max(n / 32768, partsFor(n, 1024)));
    ScratchArray<std::uint32_t> unsorted(n);
    std::copy(entries.begin(), entries.end(), unsorted.begin());
    for (std::size_t i = 0; i < n; ++i) entries[i] = unsorted[order[i]];
}

}  // namespace zelkor
