#include "database/PathParts.h"

#include <cstring>

namespace zelkor {

std::string_view LastPathPart(std::string_view path) {
    // memrchr, not rfind, which goes back a byte at a time: a path may be megabytes long.
    const void* slash = path.empty() ? nullptr : memrchr(path.data(), '\\', path.size());
    return slash ? path.substr(std::size_t(static_cast<const char*>(slash) - path.data()) + 1)
                 : path;
}

namespace {

std::string_view trimSpaces(std::string_view text) {
    const std::size_t begin = text.find_first_not_of(' ');
    if (begin == std::string_view::npos)
        return {};
    return text.substr(begin, text.find_last_not_of(' ') + 1 - begin);
}

}  // namespace

void SplitTerms(std::string_view s, std::vector<std::string_view>& list) {
    for (std::size_t bar = s.find('|'); bar != std::string_view::npos; bar = s.find('|')) {
        list.push_back(trimSpaces(s.substr(0, bar)));
        s.remove_prefix(bar + 1);
    }
    list.push_back(trimSpaces(s));
}

}  // namespace zelkor
