#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace zelkor {

// A fast 64-bit checksum of a file's bytes, proving a cache made from them fresh. The bytes are
// taken in blocks of kBlock so that their checksums can be worked out on several threads; the
// file's checksum combines the blocks' in order.
struct Checksum {
    static constexpr std::size_t kBlock = std::size_t(1) << 20;

    static std::uint64_t ofBlock(const char* bytes, std::size_t size);
    static std::uint64_t combine(const std::vector<std::uint64_t>& blocks);
    // The checksum of the parts' bytes one after the other, worked out on all threads.
    static std::uint64_t ofParts(std::span<const std::span<const char>> parts);
};

}  // namespace zelkor
