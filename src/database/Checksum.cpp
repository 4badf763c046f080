#include "database/Checksum.h"

#include <algorithm>
#include <cstring>

#include "database/Parallel.h"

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

std::uint64_t Checksum::ofParts(std::span<const std::span<const char>> parts) {
    std::vector<std::size_t> ends;  // of each part, counted from the first byte of the first
    std::size_t size = 0;
    for (std::span<const char> part : parts) ends.push_back(size += part.size());
    const std::size_t blocks = (size + kBlock - 1) / kBlock;
    std::vector<std::uint64_t> sums(blocks);
    const std::size_t threads = partsFor(blocks, 4);
    runParts(threads, [&](std::size_t k) {
        std::vector<char> joined;  // a block that spans two parts
        for (std::size_t b = blocks * k / threads; b < blocks * (k + 1) / threads; ++b) {
            const std::size_t at = b * kBlock, length = std::min(kBlock, size - at);
            std::size_t p =
                std::size_t(std::upper_bound(ends.begin(), ends.end(), at) - ends.begin());
            const std::size_t within = at - (ends[p] - parts[p].size());
            if (at + length <= ends[p]) {
                sums[b] = ofBlock(parts[p].data() + within, length);
                continue;
            }
            joined.clear();
            for (std::size_t from = within; joined.size() < length; ++p, from = 0) {
                const std::size_t take = std::min(parts[p].size() - from, length - joined.size());
                joined.insert(joined.end(), parts[p].data() + from, parts[p].data() + from + take);
            }
            sums[b] = ofBlock(joined.data(), length);
        }
    });
    return combine(sums);
}

}  // namespace zelkor
