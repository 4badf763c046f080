#pragma once

#include <cstddef>
#include <string_view>

namespace zelkor {

// The directory list: every path in drive-letter form ("c:\usr\share"), as bytes, in list
// order. Compact: one arena of raw bytes and one of case-folded bytes, with offsets.
class PathList {
public:
    std::size_t size() const;
    bool empty() const { return size() == 0; }
    // The path's bytes as read or found.
    std::string_view path(std::size_t index) const;
    void append(std::string_view path);
    void clear();
};

}  // namespace zelkor
