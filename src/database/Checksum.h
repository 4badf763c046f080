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

    // The same checksum, the bytes given a piece at a time in order, of any sizes, so that a
    // writer or a reader need hold no whole block.
    class Stream {
    public:
        Stream() { startBlock(); }
        void add(const char* bytes, std::size_t size);
        // Of all the bytes given.
        std::uint64_t total() const;
        // The checksums of the blocks given so far, the last one perhaps partial: what
        // combine() joins, so that streams of whole blocks each can be joined in order.
        std::vector<std::uint64_t> blockSums() const;

    private:
        void startBlock();
        void addWords(const char* bytes, std::size_t size);
        std::uint64_t blockSum() const;

        std::uint64_t lanes_[4];
        char partial_[32];  // the bytes after the last whole word of the block
        std::size_t partialSize_;
        std::size_t blockSize_;
        std::vector<std::uint64_t> sums_;  // of the whole blocks
    };
};

}  // namespace zelkor
