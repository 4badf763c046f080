/*
 * Works out a 64-bit checksum of a run of bytes, whether they lie in one block, in several parts
 * or arrive piece by piece. The bytes are cut into blocks of kBlock; each block runs through four
 * lanes, 32 bytes a step, then its size and tail are mixed in, and the block sums are combined in
 * order. ofBlock() and Stream each have their own loop over the same mix() and blockFinish(), so a
 * change to one loop must be made in the other, or equal bytes get different sums.
 */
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
    // A product carries bits only upwards; the rotation brings the high ones down for the next
    // product to spread.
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

constexpr std::uint64_t kFirstLanes[4] = {kPrime1, kPrime2, ~kPrime1, ~kPrime2};

std::uint64_t blockFinish(const std::uint64_t (&lanes)[4], std::size_t size, const char* tail,
                          std::size_t tailSize) {
    // Starting from the size makes the length part of the sum, not just the bytes.
    std::uint64_t h = size;
    for (std::uint64_t lane : lanes) h = mix(h, lane);
    // The cast keeps bytes from 0x80 up from being sign-extended where char is signed.
    for (std::size_t at = 0; at < tailSize; ++at) h = mix(h, static_cast<unsigned char>(tail[at]));
    return finish(h);
}

}  // namespace

std::uint64_t Checksum::ofBlock(const char* bytes, std::size_t size) {
    // Four independent lanes keep the multiplier busy.
    std::uint64_t lanes[4] = {kFirstLanes[0], kFirstLanes[1], kFirstLanes[2], kFirstLanes[3]};
    std::size_t at = 0;
    // A block of 100 bytes takes three steps here and leaves a tail of 4.
    for (; at + 32 <= size; at += 32) {
        std::uint64_t words[4];
        // Words are taken in the machine's own byte order, so the sums depend on it.
        std::memcpy(words, bytes + at, sizeof words);
        for (int k = 0; k < 4; ++k) lanes[k] = mix(lanes[k], words[k]);
    }
    return blockFinish(lanes, size, bytes + at, size - at);
}

std::uint64_t Checksum::combine(const std::vector<std::uint64_t>& blocks) {
    // The count goes in first, and mix() makes the order of the blocks matter. No blocks at all
    // give 0.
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
        // Ten blocks on three threads split into 0-3, 3-6 and 6-10, each end excluded. Each block
        // has one thread, so sums needs no lock.
        for (std::size_t b = blocks * k / threads; b < blocks * (k + 1) / threads; ++b) {
            const std::size_t at = b * kBlock, length = std::min(kBlock, size - at);
            // Finds the first part that ends beyond at: a block starting just where a part ends
            // belongs to the next one, and empty parts are passed over.
            std::size_t p =
                std::size_t(std::upper_bound(ends.begin(), ends.end(), at) - ends.begin());
            const std::size_t within = at - (ends[p] - parts[p].size());
            if (at + length <= ends[p]) {
                sums[b] = ofBlock(parts[p].data() + within, length);
                continue;
            }
            joined.clear();
            // Only the first part is entered midway; the later ones are taken from their start.
            for (std::size_t from = within; joined.size() < length; ++p, from = 0) {
                const std::size_t take = std::min(parts[p].size() - from, length - joined.size());
                joined.insert(joined.end(), parts[p].data() + from, parts[p].data() + from + take);
            }
            sums[b] = ofBlock(joined.data(), length);
        }
    });
    return combine(sums);
}

void Checksum::Stream::startBlock() {
    std::memcpy(lanes_, kFirstLanes, sizeof lanes_);
    partialSize_ = 0;
    blockSize_ = 0;
}

// Whole words only.
void Checksum::Stream::addWords(const char* bytes, std::size_t size) {
    // A size that is no multiple of 32 would make the last step read past the end.
    for (std::size_t at = 0; at < size; at += 32) {
        std::uint64_t words[4];
        std::memcpy(words, bytes + at, sizeof words);
        for (int k = 0; k < 4; ++k) lanes_[k] = mix(lanes_[k], words[k]);
    }
}

void Checksum::Stream::add(const char* bytes, std::size_t size) {
    while (size > 0) {
        // A piece is cut at the block's end, so that blocks fall in the same places whatever sizes
        // the caller gives.
        const std::size_t take = std::min(size, kBlock - blockSize_);
        std::size_t at = 0;
        if (partialSize_ > 0) {
            const std::size_t fill = std::min(take, sizeof partial_ - partialSize_);
            std::memcpy(partial_ + partialSize_, bytes, fill);
            partialSize_ += fill;
            at = fill;
            if (partialSize_ == sizeof partial_) {
                addWords(partial_, sizeof partial_);
                partialSize_ = 0;
            }
        }
        // If bytes still wait in partial_, they used up all of take and words is 0. With 20 bytes
        // waiting, a piece of 50 fills 12, passes 32 on and leaves 6.
        const std::size_t words = (take - at) / 32 * 32;
        addWords(bytes + at, words);
        at += words;
        std::memcpy(partial_ + partialSize_, bytes + at, take - at);
        partialSize_ += take - at;
        blockSize_ += take;
        bytes += take;
        size -= take;
        if (blockSize_ == kBlock) {
            sums_.push_back(blockSum());
            startBlock();
        }
    }
}

std::uint64_t Checksum::Stream::blockSum() const {
    return blockFinish(lanes_, blockSize_, partial_, partialSize_);
}

std::uint64_t Checksum::Stream::total() const {
    return combine(blockSums());
}

std::vector<std::uint64_t> Checksum::Stream::blockSums() const {
    std::vector<std::uint64_t> all = sums_;
    // An empty open block is left out: counting it would change the total of bytes that end just
    // on a block's end.
    if (blockSize_ != 0)
        all.push_back(blockSum());
    return all;
}

}  // namespace zelkor
