#include "database/Checksum.h"

#include <cstring>

namespace zelkor {

namespace {

constexpr std::uint64_t kPrime1 = 0x9E3779B185EBCA87ull;
constexpr std::uint64_t kPrime2 = 0xC2B2AE3D27D4EB4Full;

std::uint64_t mix(std::uint64_t lane, std::uint64_t word) {
    lane += word * kPrime2;
    lane = (lane << 31) | (lane >> 33);
    return lane * kPrime1;
}

std::uint64_t finish(std::uint64_t h) {
    h ^= h >> 33;
    h *= kPrime2;
    h ^= h >> 29;
    h *= kPrime1;
    return h ^ (h >> 32);
}

}  // namespace

std::uint64_t Checksum::ofBlock(const char* bytes, std::size_t size) {
    // Four independent lanes keep the multiplier busy.
    std::uint64_t lanes[4] = {kPrime1, kPrime2, ~kPrime1, ~kPrime2};
    std::size_t at = 0;
    for (; at + 32 <= size; at += 32) {
        std::uint64_t words[4];
        std::memcpy(words, bytes + at, sizeof words);
        for (int k = 0; k < 4; ++k) lanes[k] = mix(lanes[k], words[k]);
    }
    std::uint64_t h = size;
    for (std::uint64_t lane : lanes) h = mix(h, lane);
    for (; at < size; ++at) h = mix(h, static_cast<unsigned char>(bytes[at]));
    return finish(h);
}

std::uint64_t Checksum::combine(const std::vector<std::uint64_t>& blocks) {
    std::uint64_t h = blocks.size();
    for (std::uint64_t block : blocks) h = mix(h, block);
    return finish(h);
}

}  // namespace zelkor
