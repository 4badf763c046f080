#include "database/Matcher.h"

#include <cstring>

#include "database/PathList.h"
#include "database/PathParts.h"

namespace zelkor {

namespace {

bool contains(std::string_view text, std::string_view term) {
    if (term.empty())
        return !text.empty();
    return memmem(text.data(), text.size(), term.data(), term.size()) != nullptr;
}

bool matches(std::string_view foldedPath, std::string_view term, MatchMode mode) {
    switch (mode) {
        case MatchMode::Loose:
            return contains(foldedPath, term);
        case MatchMode::Strict:
            return contains(LastPathPart(foldedPath), term);
        case MatchMode::Absolute:
            return LastPathPart(foldedPath) == term;
    }
    return false;
}

}  // namespace

bool lastPartContains(std::string_view foldedPath, std::string_view foldedText) {
    return contains(LastPathPart(foldedPath), foldedText);
}

void matchTerm(const PathList& list, std::string_view foldedTerm, MatchMode mode,
               const DriveTable& drives, std::vector<std::uint32_t>& hits) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string_view raw = list.path(i);
        const unsigned char first = raw.empty() ? 0 : static_cast<unsigned char>(raw[0]);
        if (raw.empty() || !drives[first])
            continue;
        if (matches(list.folded(i), foldedTerm, mode))
            hits.push_back(static_cast<std::uint32_t>(i));
    }
}

}  // namespace zelkor
