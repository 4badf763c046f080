#include "database/PathList.h"

#include <stdexcept>

#include "database/CaseFold.h"

namespace zelkor {

namespace {

char upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - ('a' - 'A')) : c;
}

}  // namespace

void PathList::checkRoom(std::size_t rawBytes, std::size_t foldedBytes) const {
    if (raw_.size() + rawBytes > kMaxBytes || folded_.size() + foldedBytes > kMaxBytes)
        throw std::length_error("the directory list would exceed its limit of 4 GiB");
}

void PathList::append(std::string_view path) {
    const std::string foldedPath = caseFolded(path);
    checkRoom(path.size(), foldedPath.size() + 1);
    raw_.append(path);
    folded_.append(foldedPath);
    folded_ += '\n';
    rawOffsets_.push_back(static_cast<std::uint32_t>(raw_.size()));
    foldedOffsets_.push_back(static_cast<std::uint32_t>(folded_.size()));
}

void PathList::append(const PathList& other) {
    checkRoom(other.raw_.size(), other.folded_.size());
    const std::uint32_t rawBase = static_cast<std::uint32_t>(raw_.size());
    const std::uint32_t foldedBase = static_cast<std::uint32_t>(folded_.size());
    raw_.append(other.raw_);
    folded_.append(other.folded_);
    for (std::size_t i = 1; i < other.rawOffsets_.size(); ++i) {
        rawOffsets_.push_back(rawBase + other.rawOffsets_[i]);
        foldedOffsets_.push_back(foldedBase + other.foldedOffsets_[i]);
    }
}

void PathList::clear() {
    *this = PathList();
}

void PathList::removeDrive(char letter) {
    PathList kept;
    for (std::size_t i = 0; i < size(); ++i) {
        const std::string_view p = path(i);
        if (p.empty() || upper(p[0]) != upper(letter))
            kept.append(p);
    }
    *this = std::move(kept);
}

void PathList::reserve(std::size_t paths, std::size_t bytes) {
    raw_.reserve(bytes);
    folded_.reserve(bytes + paths);
    rawOffsets_.reserve(paths + 1);
    foldedOffsets_.reserve(paths + 1);
}

}  // namespace zelkor
