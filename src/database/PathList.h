#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zelkor {

// The directory list: every path in drive-letter form ("c:\usr\share"), as bytes, in list
// order. Compact: one arena of the raw bytes and one of the case-folded bytes, each with
// 32-bit offsets; no string object per path. Offsets limit each arena to 4 GiB: an append
// beyond that throws std::length_error and leaves the list as it was.
class PathList {
public:
    static constexpr std::size_t kMaxBytes = UINT32_MAX;

    std::size_t size() const { return rawOffsets_.size() - 1; }
    bool empty() const { return size() == 0; }
    // The path's bytes as read or found.
    std::string_view path(std::size_t index) const {
        return {raw_.data() + rawOffsets_[index], rawOffsets_[index + 1] - rawOffsets_[index]};
    }
    // The path folded for matching and sorting ignoring case (see CaseFold.h).
    std::string_view folded(std::size_t index) const {
        // Each folded path is followed by one '\n' in the arena.
        return {folded_.data() + foldedOffsets_[index],
                foldedOffsets_[index + 1] - foldedOffsets_[index] - 1};
    }

    void append(std::string_view path);
    void append(const PathList& other);
    void clear();
    // Removes every path whose first character, upper-cased, is `letter` upper-cased; the
    // others keep their order.
    void removeDrive(char letter);
    void reserve(std::size_t paths, std::size_t bytes);

private:
    void checkRoom(std::size_t rawBytes, std::size_t foldedBytes) const;

    std::string raw_;
    std::string folded_;
    std::vector<std::uint32_t> rawOffsets_{0};
    std::vector<std::uint32_t> foldedOffsets_{0};
};

}  // namespace zelkor
