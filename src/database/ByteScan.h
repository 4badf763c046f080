#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace zelkor {

// Vectorised scans over raw bytes (AVX2 where the processor has it).

// Three bytes that a match must hold at fixed distances from its start, tested on the raw
// path bytes: a byte matches when (raw | mask) == value, so that the mask 0x20 lets an ASCII
// letter match in either case and the mask 0 asks for the byte itself.
struct Anchor {
    std::size_t at;
    std::uint8_t value;
    std::uint8_t mask;
};

struct Anchors {
    Anchor first;
    Anchor second;
    Anchor third;  // may repeat one of the others
};

// The first position p in [from, to) at which both anchors match, else `to`. Reads bytes
// up to `readable` (exclusive) only.
std::size_t nextCandidate(const char* bytes, std::size_t from, std::size_t to, std::size_t readable,
                          const Anchors& anchors);

// The first position in [from, to) that holds one of the three stop bytes, else `to`;
// `high` is set when a byte of `highFrom` or more comes before it. Reads nothing past `to`.
std::size_t findStop(const char* bytes, std::size_t from, std::size_t to, char stop1, char stop2,
                     char stop3, std::uint8_t highFrom, bool& high);

// The first position in [from, to) that holds none of ' ', ',', CR and LF, else `to`. Reads
// nothing past `to`.
std::size_t skipSeparators(const char* bytes, std::size_t from, std::size_t to);

// Where the 64 bytes from `bytes` hold a double quote, a LF, a CR, or one of `leads`: bit i
// stands for byte i.
struct ByteMarks {
    std::uint64_t quotes;
    std::uint64_t lineFeeds;
    std::uint64_t returns;
    std::uint64_t leads;
};
ByteMarks markBytes(const char* bytes, std::span<const std::uint8_t> leads);

}  // namespace zelkor
