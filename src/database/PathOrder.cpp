#include "database/PathOrder.h"

#include <algorithm>
#include <numeric>
#include <string>
#include <string_view>

#include "database/CaseFold.h"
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

// Sample sort: splitters from a sample cut the entries into one bucket per thread, and the
// buckets are sorted side by side; `run` runs the parts (runParts or runPartsWhenIdle).
template <class Less, class Run>
void parallelSort(std::vector<std::uint32_t>& entries, const Less& less, const Run& run) {
    const std::size_t n = entries.size();
    const std::size_t buckets = partsFor(n, 1024);
    if (buckets == 1) {
        std::sort(entries.begin(), entries.end(), less);
        return;
    }
    std::vector<std::uint32_t> sample;
    const std::size_t sampleSize = buckets * 64;
    for (std::size_t i = 0; i < sampleSize; ++i) sample.push_back(entries[i * (n / sampleSize)]);
    std::sort(sample.begin(), sample.end(), less);
    std::vector<std::uint32_t> splitters;
    for (std::size_t b = 1; b < buckets; ++b) splitters.push_back(sample[b * 64]);

    std::vector<std::uint8_t> bucketOf(n);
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
    std::vector<std::uint32_t> sorted(n);
    run(buckets, [&](std::size_t part) {
        for (std::size_t i = n * part / buckets; i < n * (part + 1) / buckets; ++i)
            sorted[place[part][bucketOf[i]]++] = entries[i];
    });
    run(buckets, [&](std::size_t b) {
        std::sort(sorted.begin() + static_cast<std::ptrdiff_t>(bucketBegin[b]),
                  sorted.begin() + static_cast<std::ptrdiff_t>(bucketBegin[b + 1]), less);
    });
    entries.swap(sorted);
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
    // Below this many, folding each path as it is compared costs less than folding them all.
    constexpr std::size_t kFoldFirst = 4096;
    const std::size_t n = entries.size();
    if (n < kFoldFirst) {
        parallelSort(
            entries, [&](std::uint32_t a, std::uint32_t b) { return pathLess(list, a, b); },
            runParts);
        return;
    }
    // The foldings, made side by side in parts: comparing them is comparing bytes.
    const std::size_t parts = partsFor(n, 1024);
    std::vector<std::string> folded(parts);
    std::vector<std::string_view> keys(n);
    runParts(parts, [&](std::size_t k) {
        const std::size_t first = n * k / parts, last = n * (k + 1) / parts;
        std::vector<std::uint32_t> ends(last - first);
        for (std::size_t i = first; i < last; ++i) {
            appendCaseFolded(list.path(entries[i]), folded[k]);
            ends[i - first] = static_cast<std::uint32_t>(folded[k].size());
        }
        std::uint32_t begin = 0;
        for (std::size_t i = first; i < last; ++i) {
            keys[i] = std::string_view(folded[k]).substr(begin, ends[i - first] - begin);
            begin = ends[i - first];
        }
    });
    std::vector<std::uint32_t> order(n);
    std::iota(order.begin(), order.end(), 0u);
    parallelSort(
        order,
        [&](std::uint32_t a, std::uint32_t b) {
            if (const int c = keys[a].compare(keys[b]); c != 0)
                return c < 0;
            const std::uint32_t x = entries[a], y = entries[b];
            if (const int c = list.path(x).compare(list.path(y)); c != 0)
                return c < 0;
            return x < y;
        },
        runParts);
    std::vector<std::uint32_t> sorted(n);
    for (std::size_t i = 0; i < n; ++i) sorted[i] = entries[order[i]];
    entries.swap(sorted);
}

}  // namespace zelkor
