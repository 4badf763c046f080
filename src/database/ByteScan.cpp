/*
 * Scans raw bytes for anchor matches, stop bytes, separators and 64-byte marks, each in a plain
 * loop and, on x86-64, in an AVX2 twin that takes 32 bytes a step. The exported functions at the
 * end choose between the two by one flag, so a change to either twin has to be made in both. The
 * twins that scan a range leave what no longer fits a full vector to the plain loop, which keeps
 * their loads inside the caller's limit.
 */
#include "database/ByteScan.h"

#include <algorithm>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace zelkor {

namespace {

// The value must already contain the mask's bits, or nothing can match. With mask 0x20 and value
// 0x61 ('a'), the byte 0x41 ('A') becomes 0x61 and matches too.
bool matchesAt(const char* bytes, std::size_t p, const Anchor& a) {
    return (static_cast<std::uint8_t>(bytes[p + a.at]) | a.mask) == a.value;
}

std::size_t scalarCandidate(const char* bytes, std::size_t from, std::size_t to,
                            std::size_t readable, const Anchors& anchors) {
    // The farthest anchor decides how near the end a start may lie. With anchors at 0, 3 and 5 and
    // 10 readable bytes, the last start tried is 4, whose farthest read is byte 9.
    const std::size_t reach = std::max({anchors.first.at, anchors.second.at, anchors.third.at});
    for (std::size_t p = from; p < to && p + reach < readable; ++p)
        if (matchesAt(bytes, p, anchors.first) && matchesAt(bytes, p, anchors.second) &&
            matchesAt(bytes, p, anchors.third))
            return p;
    // Also the answer when `readable` ended the loop early: a start whose anchors do not all fit
    // cannot match.
    return to;
}

#if defined(__x86_64__)
__attribute__((target("avx2"))) std::size_t avx2Candidate(const char* bytes, std::size_t from,
                                                          std::size_t to, std::size_t readable,
                                                          const Anchors& anchors) {
    const Anchor& a = anchors.first;
    const Anchor& b = anchors.second;
    const __m256i aValue = _mm256_set1_epi8(static_cast<char>(a.value));
    const __m256i aMask = _mm256_set1_epi8(static_cast<char>(a.mask));
    const __m256i bValue = _mm256_set1_epi8(static_cast<char>(b.value));
    const __m256i bMask = _mm256_set1_epi8(static_cast<char>(b.mask));
    const Anchor& c = anchors.third;
    const __m256i cValue = _mm256_set1_epi8(static_cast<char>(c.value));
    const __m256i cMask = _mm256_set1_epi8(static_cast<char>(c.mask));
    // A load at the farthest anchor takes 32 bytes from there, hence the addition. With anchors at
    // 0, 3 and 5 this is 37, so with 100 readable bytes the last vector step may start at 63.
    const std::size_t reach = std::max({a.at, b.at, c.at}) + 32;
    std::size_t p = from;
    for (; p < to && p + reach <= readable; p += 32) {
        // Each load is shifted by its own anchor's distance, so lane i of x, y and z holds the
        // three bytes to test for the one start p + i. Anding the comparisons then leaves a lane
        // set only where all three anchors match.
        const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + p + a.at));
        const __m256i y = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + p + b.at));
        const __m256i z = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + p + c.at));
        const __m256i hit =
            _mm256_and_si256(_mm256_and_si256(_mm256_cmpeq_epi8(_mm256_or_si256(x, aMask), aValue),
                                              _mm256_cmpeq_epi8(_mm256_or_si256(y, bMask), bValue)),
                             _mm256_cmpeq_epi8(_mm256_or_si256(z, cMask), cValue));
        const unsigned bits = static_cast<unsigned>(_mm256_movemask_epi8(hit));
        if (bits != 0) {
            // Bit i stands for start p + i, so the lowest set bit is the earliest match.
            const std::size_t found = p + static_cast<std::size_t>(__builtin_ctz(bits));
            // The vector may cover starts at or beyond `to`. When the earliest match is one of
            // them, no match lies inside the range.
            return found < to ? found : to;
        }
    }
    // Starts remain when `readable` stopped the vectors before `to`. Otherwise p may have stepped
    // past `to` by up to 31, and `to` itself is the answer.
    return p < to ? scalarCandidate(bytes, p, to, readable, anchors) : to;
}

// Set once during static initialisation. Until then it reads as false, which only sends a scan to
// the plain loop.
const bool kHaveAvx2 = __builtin_cpu_supports("avx2");
#endif

// Keeps the largest byte seen and compares it with `highFrom` once at the end, instead of testing
// each byte twice. The stop byte leaves the loop before it is counted, so it cannot set `high`
// itself.
std::size_t scalarStop(const char* bytes, std::size_t from, std::size_t to, char stop1, char stop2,
                       char stop3, std::uint8_t highFrom, bool& high) {
    std::size_t p = from;
    unsigned char top = 0;
    for (; p < to; ++p) {
        const char c = bytes[p];
        if (c == stop1 || c == stop2 || c == stop3)
            break;
        top = std::max(top, static_cast<unsigned char>(c));
    }
    // `high` is only ever raised, never cleared, so a caller can gather it over several calls and
    // must reset it before an unrelated one.
    high = high || top >= highFrom;
    return p;
}

#if defined(__x86_64__)
__attribute__((target("avx2"))) std::size_t avx2Stop(const char* bytes, std::size_t from,
                                                     std::size_t to, char stop1, char stop2,
                                                     char stop3, std::uint8_t highFrom,
                                                     bool& high) {
    const __m256i floor = _mm256_set1_epi8(static_cast<char>(highFrom));
    const __m256i s1 = _mm256_set1_epi8(stop1);
    const __m256i s2 = _mm256_set1_epi8(stop2);
    const __m256i s3 = _mm256_set1_epi8(stop3);
    std::size_t p = from;
    for (; p + 32 <= to; p += 32) {
        const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + p));
        const __m256i stop =
            _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi8(x, s1), _mm256_cmpeq_epi8(x, s2)),
                            _mm256_cmpeq_epi8(x, s3));
        const unsigned stops = static_cast<unsigned>(_mm256_movemask_epi8(stop));
        // AVX2 compares bytes for greater-than only as signed numbers, which would put 0x80 and
        // above below zero. The unsigned maximum of a byte and the floor equals the byte exactly
        // when the byte is at or above the floor.
        const unsigned highs = static_cast<unsigned>(
            _mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_max_epu8(x, floor), x)));
        if (stops != 0) {
            // Isolates the lowest set bit and subtracts one. For stops 0b101000 the lowest bit is
            // 0b1000, which gives 0b111: bytes 0 to 2 count towards `high`, while the stop at byte
            // 3 and what follows do not.
            const unsigned before = (stops & -stops) - 1;  // the bytes ahead of the first stop
            high = high || (highs & before);
            return p + static_cast<std::size_t>(__builtin_ctz(stops));
        }
        // Without a stop in this vector, all 32 bytes come before whatever stop follows.
        high = high || highs;
    }
    // The tail of fewer than 32 bytes; `high` goes along by reference, so what the vectors found
    // is kept.
    return scalarStop(bytes, p, to, stop1, stop2, stop3, highFrom, high);
}
#endif

bool isSeparator(char c) {
    return c == ' ' || c == ',' || c == '\r' || c == '\n';
}

std::size_t scalarSkip(const char* bytes, std::size_t from, std::size_t to) {
    while (from < to && isSeparator(bytes[from])) ++from;
    return from;
}

#if defined(__x86_64__)
__attribute__((target("avx2"))) std::size_t avx2Skip(const char* bytes, std::size_t from,
                                                     std::size_t to) {
    const __m256i blank = _mm256_set1_epi8(' ');
    const __m256i comma = _mm256_set1_epi8(',');
    const __m256i ret = _mm256_set1_epi8('\r');
    const __m256i lineFeed = _mm256_set1_epi8('\n');
    std::size_t p = from;
    for (; p + 32 <= to; p += 32) {
        const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + p));
        const __m256i separator = _mm256_or_si256(
            _mm256_or_si256(_mm256_cmpeq_epi8(x, blank), _mm256_cmpeq_epi8(x, comma)),
            _mm256_or_si256(_mm256_cmpeq_epi8(x, ret), _mm256_cmpeq_epi8(x, lineFeed)));
        // Inverted, the mask shows the bytes that are no separators. For 32 separators it turns
        // from 0xFFFFFFFF into 0, and the scan goes on.
        const unsigned others = ~static_cast<unsigned>(_mm256_movemask_epi8(separator));
        if (others != 0)
            return p + static_cast<std::size_t>(__builtin_ctz(others));
    }
    return scalarSkip(bytes, p, to);
}
#endif

// Reads exactly 64 bytes whatever they hold. With no leads given, `leads` stays 0.
ByteMarks scalarMarks(const char* bytes, std::span<const std::uint8_t> leads) {
    ByteMarks marks{};
    for (int i = 0; i < 64; ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        const std::uint64_t bit = std::uint64_t(1) << i;
        marks.quotes |= c == '"' ? bit : 0;
        marks.lineFeeds |= c == '\n' ? bit : 0;
        marks.returns |= c == '\r' ? bit : 0;
        marks.leads |= std::find(leads.begin(), leads.end(), c) != leads.end() ? bit : 0;
    }
    return marks;
}

#if defined(__x86_64__)
__attribute__((target("avx2"))) ByteMarks avx2Marks(const char* bytes,
                                                    std::span<const std::uint8_t> leads) {
    const __m256i quote = _mm256_set1_epi8('"');
    const __m256i lineFeed = _mm256_set1_epi8('\n');
    const __m256i ret = _mm256_set1_epi8('\r');
    ByteMarks marks{};
    // Two vectors make up the 64 bytes: the first fills bits 0 to 31 of each mark, the second bits
    // 32 to 63.
    for (int half = 0; half < 2; ++half) {
        const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + 32 * half));
        const int shift = 32 * half;
        // The mask comes as a signed int, so it passes through 32 unsigned bits before it is
        // widened. A quote at byte 31 gives 0x80000000, which widened with its sign would also set
        // the upper 32 bits.
        marks.quotes |= std::uint64_t(static_cast<std::uint32_t>(
                            _mm256_movemask_epi8(_mm256_cmpeq_epi8(x, quote))))
                        << shift;
        marks.lineFeeds |= std::uint64_t(static_cast<std::uint32_t>(
                               _mm256_movemask_epi8(_mm256_cmpeq_epi8(x, lineFeed))))
                           << shift;
        marks.returns |= std::uint64_t(static_cast<std::uint32_t>(
                             _mm256_movemask_epi8(_mm256_cmpeq_epi8(x, ret))))
                         << shift;
        __m256i lead = _mm256_setzero_si256();
        // One comparison for each lead value, so the cost of a call grows with the number of
        // leads.
        for (std::uint8_t v : leads)
            lead =
                _mm256_or_si256(lead, _mm256_cmpeq_epi8(x, _mm256_set1_epi8(static_cast<char>(v))));
        marks.leads |= std::uint64_t(static_cast<std::uint32_t>(_mm256_movemask_epi8(lead)))
                       << shift;
    }
    return marks;
}

#endif

}  // namespace

// Takes no length: the caller must have 64 readable bytes at `bytes`, and near the end of its data
// has to provide them itself.
ByteMarks markBytes(const char* bytes, std::span<const std::uint8_t> leads) {
#if defined(__x86_64__)
    if (kHaveAvx2)
        return avx2Marks(bytes, leads);
#endif
    return scalarMarks(bytes, leads);
}

std::size_t findStop(const char* bytes, std::size_t from, std::size_t to, char stop1, char stop2,
                     char stop3, std::uint8_t highFrom, bool& high) {
#if defined(__x86_64__)
    if (kHaveAvx2)
        return avx2Stop(bytes, from, to, stop1, stop2, stop3, highFrom, high);
#endif
    return scalarStop(bytes, from, to, stop1, stop2, stop3, highFrom, high);
}

// An empty range passes the first test and both scans, and gives back `from`, which then equals
// `to`.
std::size_t skipSeparators(const char* bytes, std::size_t from, std::size_t to) {
    // Most fields follow a single line end: looked at before a vector is loaded.
    if (from < to && !isSeparator(bytes[from]))
        return from;
#if defined(__x86_64__)
    if (kHaveAvx2)
        return avx2Skip(bytes, from, to);
#endif
    return scalarSkip(bytes, from, to);
}

std::size_t nextCandidate(const char* bytes, std::size_t from, std::size_t to, std::size_t readable,
                          const Anchors& anchors) {
#if defined(__x86_64__)
    if (kHaveAvx2)
        return avx2Candidate(bytes, from, to, readable, anchors);
#endif
    return scalarCandidate(bytes, from, to, readable, anchors);
}

}  // namespace zelkor
