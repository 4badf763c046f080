#pragma once

#include <string_view>
#include <vector>

namespace zelkor {

// The text after the last backslash of `path`, its directory's own name; the whole path
// when it has no backslash, empty when it ends with one.
std::string_view LastPathPart(std::string_view path);

// Appends the terms of a search string to `list`: the pieces between "|" characters with
// leading and trailing spaces (only the space character) removed; empty pieces included.
void SplitTerms(std::string_view s, std::vector<std::string_view>& list);

}  // namespace zelkor
