#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/LargeBuffer.h"

namespace zelkor {

// The directory list: every path in drive-letter form ("c:\usr\share"), as bytes, in list
// order. Compact: one arena of bytes in which each path is followed by at least one '\n'
// (a path never holds one), and the 32-bit offset of each path; no string object per path.
// Matching folds case on the fly, so there is no folded copy. The offsets limit the arena to
// 4 GiB: an append beyond that throws std::length_error and leaves the list as it was.
//
// Paths whose folding does not line up byte for byte with them (see foldKeepsLayout) are
// listed apart, so that the matcher can treat them the slow way.
class PathList {
public:
    static constexpr std::size_t kMaxBytes = UINT32_MAX;
    // Bytes readable after the arena's end, so that a scan may read whole vectors.
    static constexpr std::size_t kPadding = 64;

    // How the paths lie in the arena: each followed by '\n's (Parsed), or as a data file's
    // lines hold them, each between double quotes and ended by CR LF or LF (DataFileLines), in
    // which no path holds a double quote, a CR or a LF. A DataFileLines arena is the mapped
    // data file itself, read only: an append first copies the paths into a Parsed arena.
    enum class Layout { Parsed, DataFileLines };

    PathList() = default;
    PathList(const PathList& other);
    PathList& operator=(const PathList& other);
    PathList(PathList&&) noexcept = default;
    PathList& operator=(PathList&&) noexcept = default;

    std::size_t size() const { return offsets_.size() - 1; }
    bool empty() const { return size() == 0; }
    // The path's bytes as read or found.
    std::string_view path(std::size_t index) const {
        const char* begin = arena_.data() + offsets_[index];
        const char* end = arena_.data() + offsets_[index + 1] - 1;
        if (layout_ == Layout::Parsed) {
            // Before a gap, filled with '\n's (after a line of a megabyte of commas, say): the
            // path ends at its first, found in time to the path rather than to the gap.
            if (end > begin && end[-1] == '\n')
                end = static_cast<const char*>(std::memchr(begin, '\n', end - begin));
        } else {  // the closing quote and the line end; the next path's opening quote is out
            while (end > begin && (end[-1] == '\n' || end[-1] == '\r' || end[-1] == '"')) --end;
        }
        return {begin, static_cast<std::size_t>(end - begin)};
    }
    Layout layout() const { return layout_; }
    // The byte right after every path in the arena.
    char pathEnd() const { return layout_ == Layout::Parsed ? '\n' : '"'; }

    // A path must not hold '\n' (std::invalid_argument otherwise).
    void append(std::string_view path);
    void append(const PathList& other);
    void clear();
    // Empties a Parsed list and gives up its arena, so that a caller parsing run after run
    // reuses one block instead of mapping a new one each time.
    LargeBuffer takeArena();

    // For the matcher and the loader: the arena, the offsets (size() + 1 of them; path i
    // lies in [offsets[i], offsets[i + 1]), followed by '\n's) and, in ascending order, the
    // paths whose folding changes their layout.
    const char* arena() const { return arena_.data(); }
    const std::vector<std::uint32_t>& offsets() const { return offsets_; }
    const std::vector<std::uint32_t>& unevenFolds() const { return unevenFolds_; }
    // Takes over an arena laid out as above, with kPadding readable bytes after its last
    // offset.
    static PathList adopt(LargeBuffer arena, std::vector<std::uint32_t> offsets,
                          std::vector<std::uint32_t> unevenFolds, Layout layout = Layout::Parsed);

private:
    void reserveBytes(std::size_t bytes);
    void copyIntoParsedArena();
    std::size_t used() const { return offsets_.back(); }

    LargeBuffer arena_;
    std::vector<std::uint32_t> offsets_{0};
    std::vector<std::uint32_t> unevenFolds_;
    Layout layout_ = Layout::Parsed;
};

}  // namespace zelkor
