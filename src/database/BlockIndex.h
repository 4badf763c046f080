#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "database/CacheFileReader.h"

namespace zelkor {

class MappedDataFile;

// The block index of a data file (a cache file ".blocks" beside the ranks) tells which parts
// of the file can hold a term, so that a search for a rare term reads a few of them and not
// the whole file. The file is cut into blocks of whole lines of about kBlockIndexBlockBytes;
// each block's signature is the set of hashed 3-byte windows of its paths' folded bytes, kept
// bit-sliced: one row of bits over the blocks for each hash bucket, each row with a checksum
// of its own, so that a search reads and proves only the rows of its term. A block with a
// line of another form than the writer's has every bucket, so that a search looks at it as a
// scan of the whole file would.
//
// Body: BlockIndexHead, the blocks' first bytes and the file's size (blocks + 1 of 64 bits), a
// checksum of both; then each bucket's row, its bits then its checksum.
//
// Its proof of belonging to the data file is the file's identity (device, inode, change time)
// with its size and modification time, never its bytes: reading them is what the index saves.
inline constexpr CacheKind kBlockIndexKind = {'Z', 'L', 'K', 'B', 'L', 'O', 'K', '1'};
inline constexpr std::size_t kBlockIndexBlockBytes = std::size_t(64) << 10;
inline constexpr unsigned kBlockIndexBucketBits = 15;
// Below this a scan of the whole file costs about what reading an index does.
inline constexpr std::uint64_t kBlockIndexWorthBytes = std::uint64_t(4) << 20;

struct BlockIndexHead {
    std::uint64_t device;
    std::uint64_t inode;
    std::int64_t changedNs;
    std::uint32_t buckets;
    std::uint32_t blocks;
};

// The frame's stamp of the index of the file: no checksum of its bytes.
DataFileStamp blockIndexStamp(const MappedDataFile& file);

// The body of the block index of the file, built on all threads.
std::vector<char> buildBlockIndex(const MappedDataFile& file);

// Bytes [begin, end) of a data file, whole lines.
struct ByteRange {
    std::size_t begin;
    std::size_t end;
};

class BlockIndex {
public:
    // True when `cacheName` holds the index of the mapped file as it is now, with a sound
    // header. The file must outlive this.
    bool open(const std::string& cacheName, const MappedDataFile& file);
    // The ranges of the file, in file order, outside which no line matches the folded term in
    // any mode; nothing when the term is shorter than a window, a row read is damaged, or so
    // many blocks may hold it that scanning the whole file costs as little.
    std::optional<std::vector<ByteRange>> candidates(std::string_view foldedTerm) const;

private:
    CacheFileReader cache_;
    const char* bytes_ = nullptr;
    std::vector<std::uint64_t> firstBytes_;  // blocks + 1
    std::uint64_t rowsAt_ = 0;
};

}  // namespace zelkor
