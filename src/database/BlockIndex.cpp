#include "database/BlockIndex.h"

#include <algorithm>
#include <cstring>

#include "database/CaseFold.h"
#include "database/Checksum.h"
#include "database/DataFileLines.h"
#include "database/Parallel.h"

namespace zelkor {

namespace {

constexpr std::size_t kBuckets = std::size_t(1) << kBlockIndexBucketBits;
constexpr std::size_t kSetWords = kBuckets / 64;
// Candidate blocks are scanned in ranges of about this many bytes, one a thread.
constexpr std::size_t kRangeBytes = std::size_t(1) << 20;

// A window's bucket, its first byte lowest.
std::size_t bucketOf(std::uint32_t window) {
    return (window * 0x9E3779B1u) >> (32 - kBlockIndexBucketBits);
}

std::size_t bucketAt(const char* bytes) {
    return bucketOf(std::uint32_t(static_cast<unsigned char>(bytes[0])) |
                    std::uint32_t(static_cast<unsigned char>(bytes[1])) << 8 |
                    std::uint32_t(static_cast<unsigned char>(bytes[2])) << 16);
}

std::size_t wordsPerRow(std::size_t blocks) {
    return (blocks + 63) / 64;
}

std::uint64_t rowChecksum(const std::uint64_t* words, std::size_t count, std::size_t bucket) {
    return Checksum::ofBlock(reinterpret_cast<const char*>(words), count * 8) ^
           (std::uint64_t(bucket) * 0x9E3779B97F4A7C15ull);
}

std::size_t headBytes(std::size_t blocks) {
    return sizeof(BlockIndexHead) + (blocks + 1) * 8;
}

// The blocks' first bytes: each block runs to the line end after kBlockIndexBlockBytes.
std::vector<std::uint64_t> blockBounds(const char* bytes, std::size_t size) {
    std::vector<std::uint64_t> bounds{0};
    std::size_t at = 0;
    while (at < size) {
        const std::size_t target = at + kBlockIndexBlockBytes;
        if (target >= size) {
            at = size;
        } else {
            const void* lineFeed = std::memchr(bytes + target - 1, '\n', size - (target - 1));
            at = static_cast<std::size_t>(static_cast<const char*>(lineFeed) - bytes) + 1;
        }
        bounds.push_back(at);
    }
    return bounds;
}

// Adds the buckets of the windows of the path folded, and of the texts a term that begins
// inside one of its characters matches: the matcher takes that character's remaining bytes as
// they are and folds from the next one on (the windows of raw bytes alone are added already).
template <class Add>
void signFoldedPath(std::string_view path, const Add& add) {
    const std::string folded = caseFolded(path);
    for (std::size_t i = 0; i + 3 <= folded.size(); ++i) add(bucketAt(folded.data() + i));
    std::string edge;
    for (std::size_t at = 0, length = 0; at < path.size(); at += length) {
        foldedCharAt(path.substr(at), length);
        if (length < 2 || at + length == path.size())
            continue;
        // Two characters of at most four bytes fold to the two bytes after the edge.
        edge.assign(path.substr(at + 1, length - 1));
        edge += caseFolded(path.substr(at + length, 8)).substr(0, 2);
        for (std::size_t i = 0; i + 3 <= edge.size(); ++i) add(bucketAt(edge.data() + i));
    }
}

// Sets the buckets of the windows of the folded paths of the lines [begin, end) in `set`; all
// of them when a line is not `"path"` and CR LF or LF with a path of no double quote or CR,
// which the in-place search refuses. An ASCII path is folded on the way.
void signBlock(const char* bytes, std::size_t begin, std::size_t end, std::uint64_t* set) {
    const auto add = [set](std::size_t bucket) {
        set[bucket / 64] |= std::uint64_t(1) << (bucket % 64);
    };
    for (std::size_t line = begin; line < end;) {
        std::size_t close = line + 1;
        bool high = false;
        std::uint32_t window = 0;
        for (;; ++close) {
            const char c = bytes[close];
            if (c == '"' || c == '\r' || c == '\n')
                break;
            high = high || (c & 0x80) != 0;
            window = window >> 8 | std::uint32_t(static_cast<unsigned char>(foldAscii(c))) << 16;
            if (close >= line + 3)
                add(bucketOf(window));
        }
        std::size_t lineFeed = close + 1;
        if (bytes[lineFeed] == '\r')
            ++lineFeed;
        if (bytes[line] != '"' || bytes[close] != '"' || close == line + 1 ||
            bytes[lineFeed] != '\n') {
            std::fill(set, set + kSetWords, ~std::uint64_t(0));
            return;
        }
        if (high)
            signFoldedPath({bytes + line + 1, close - line - 1}, add);
        line = lineFeed + 1;
    }
}

}  // namespace

DataFileStamp blockIndexStamp(const MappedDataFile& file) {
    return {file.size(), file.stamp().modifiedNs, 0};
}

std::vector<char> buildBlockIndex(const MappedDataFile& file) {
    const char* bytes = file.bytes();
    const std::vector<std::uint64_t> bounds = blockBounds(bytes, file.size());
    const std::size_t blocks = bounds.size() - 1;
    const std::size_t words = wordsPerRow(blocks);

    // Each block's set of buckets, then turned into the rows: a part owns a range of rows.
    std::vector<std::uint64_t> sets(blocks * kSetWords, 0);
    const std::size_t parts = partsFor(blocks, 1);
    runParts(parts, [&](std::size_t k) {
        for (std::size_t b = blocks * k / parts; b < blocks * (k + 1) / parts; ++b) {
            file.prefault(bounds[b], bounds[b + 1]);
            signBlock(bytes, bounds[b], bounds[b + 1], &sets[b * kSetWords]);
        }
    });
    const std::size_t stride = words + 1;
    std::vector<char> body(headBytes(blocks) + 8 + kBuckets * stride * 8, 0);
    std::vector<std::uint64_t> rows(kBuckets * stride, 0);
    const std::size_t rowParts = partsFor(kSetWords, 16);
    runParts(rowParts, [&](std::size_t k) {
        const std::size_t from = kSetWords * k / rowParts, to = kSetWords * (k + 1) / rowParts;
        for (std::size_t b = 0; b < blocks; ++b) {
            const std::uint64_t bit = std::uint64_t(1) << (b % 64);
            for (std::size_t j = from; j < to; ++j)
                for (std::uint64_t set = sets[b * kSetWords + j]; set != 0; set &= set - 1)
                    rows[(j * 64 + std::size_t(__builtin_ctzll(set))) * stride + b / 64] |= bit;
        }
        for (std::size_t r = from * 64; r < to * 64; ++r)
            rows[r * stride + words] = rowChecksum(&rows[r * stride], words, r);
    });

    const FileState& state = file.state();
    const BlockIndexHead head{state.device, state.inode, state.changedNs, std::uint32_t(kBuckets),
                              std::uint32_t(blocks)};
    std::memcpy(body.data(), &head, sizeof head);
    std::memcpy(body.data() + sizeof head, bounds.data(), bounds.size() * 8);
    const std::uint64_t headSum = Checksum::ofBlock(body.data(), headBytes(blocks));
    std::memcpy(body.data() + headBytes(blocks), &headSum, 8);
    std::memcpy(body.data() + headBytes(blocks) + 8, rows.data(), rows.size() * 8);
    return body;
}

bool BlockIndex::open(const std::string& cacheName, const MappedDataFile& file) {
    if (!cache_.open(cacheName, kBlockIndexKind, blockIndexStamp(file)))
        return false;
    BlockIndexHead head{};
    if (!cache_.readBodyAt(0, {reinterpret_cast<char*>(&head), sizeof head}))
        return false;
    const FileState& state = file.state();
    if (FileState{head.device, head.inode, head.changedNs} != state || head.buckets != kBuckets ||
        head.blocks == 0 || head.blocks > file.size())
        return false;
    const std::size_t blocks = head.blocks;
    const std::uint64_t rowsAt = headBytes(blocks) + 8;
    if (cache_.bodySize() != rowsAt + std::uint64_t(kBuckets) * (wordsPerRow(blocks) + 1) * 8)
        return false;
    std::vector<char> bytes(rowsAt);
    if (!cache_.readBodyAt(0, bytes))
        return false;
    std::uint64_t headSum = 0;
    std::memcpy(&headSum, bytes.data() + headBytes(blocks), 8);
    if (Checksum::ofBlock(bytes.data(), headBytes(blocks)) != headSum)
        return false;
    std::vector<std::uint64_t> firstBytes(blocks + 1);
    std::memcpy(firstBytes.data(), bytes.data() + sizeof head, firstBytes.size() * 8);
    if (firstBytes.front() != 0 || firstBytes.back() != file.size())
        return false;
    for (std::size_t b = 0; b < blocks; ++b)
        if (firstBytes[b] >= firstBytes[b + 1])
            return false;
    bytes_ = file.bytes();
    firstBytes_ = std::move(firstBytes);
    rowsAt_ = rowsAt;
    return true;
}

std::optional<std::vector<ByteRange>> BlockIndex::candidates(std::string_view foldedTerm) const {
    if (foldedTerm.size() < 3 || !bytes_)
        return std::nullopt;
    std::vector<std::size_t> buckets;
    for (std::size_t i = 0; i + 3 <= foldedTerm.size(); ++i)
        buckets.push_back(bucketAt(foldedTerm.data() + i));
    std::sort(buckets.begin(), buckets.end());
    buckets.erase(std::unique(buckets.begin(), buckets.end()), buckets.end());

    const std::size_t blocks = firstBytes_.size() - 1;
    const std::size_t words = wordsPerRow(blocks);
    std::vector<std::uint64_t> held(words, ~std::uint64_t(0));
    if (blocks % 64 != 0)
        held.back() = (std::uint64_t(1) << (blocks % 64)) - 1;
    std::vector<std::uint64_t> row(words + 1);
    for (const std::size_t bucket : buckets) {
        const std::uint64_t at = rowsAt_ + std::uint64_t(bucket) * (words + 1) * 8;
        if (!cache_.readBodyAt(at, {reinterpret_cast<char*>(row.data()), row.size() * 8}) ||
            rowChecksum(row.data(), words, bucket) != row.back())
            return std::nullopt;
        for (std::size_t w = 0; w < words; ++w) held[w] &= row[w];
    }
    std::size_t count = 0;
    for (const std::uint64_t word : held) count += std::size_t(__builtin_popcountll(word));
    if (count > blocks / 8)
        return std::nullopt;

    // Adjacent blocks make one range, up to kRangeBytes; each range is whole lines.
    std::vector<ByteRange> ranges;
    for (std::size_t w = 0; w < words; ++w) {
        for (std::uint64_t bits = held[w]; bits != 0; bits &= bits - 1) {
            const std::size_t b = w * 64 + std::size_t(__builtin_ctzll(bits));
            const std::size_t begin = firstBytes_[b], end = firstBytes_[b + 1];
            if ((begin > 0 && bytes_[begin - 1] != '\n') || bytes_[end - 1] != '\n')
                return std::nullopt;
            if (!ranges.empty() && ranges.back().end == begin &&
                end - ranges.back().begin <= kRangeBytes)
                ranges.back().end = end;
            else
                ranges.push_back({begin, end});
        }
    }
    return ranges;
}

}  // namespace zelkor
