#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace zelkor {

// For texts that are ASCII or foldings already (caseFolded), whose foldings are the texts
// with their ASCII letters made small, and that are each followed by at least 8 readable
// bytes (as the paths of a PathList are).

// Compares the foldings of a and b from byte `from` on.
int compareFoldings(std::string_view a, std::string_view b, std::size_t from = 0);

// Sorts [begin, end), indices into `texts`, by the texts' foldings, and indices of equal
// foldings by `tieLess`. Eight bytes at a time, most significant first: each group that
// agrees so far has its next eight folded bytes put beside its indices and is sorted by them,
// so that the sort mostly reads memory in order instead of chasing texts at every comparison.
void sortByFolding(std::uint32_t* begin, std::uint32_t* end, const std::string_view* texts,
                   const std::function<bool(std::uint32_t, std::uint32_t)>& tieLess);

}  // namespace zelkor
