/*
 * Fills, copies and hands over the byte arena and its offsets. The offsets start with a 0 and gain
 * one end per path, so the last is also the number of bytes in use. Both appends reserve room
 * first, which may replace the arena and its layout, then write the bytes and record the new ends.
 */
#include "database/PathList.h"

#include <cstring>
#include <stdexcept>

#include "database/CaseFold.h"

namespace zelkor {

PathList::PathList(const PathList& other)
    : offsets_(other.offsets_), unevenFolds_(other.unevenFolds_), layout_(other.layout_) {
    if (other.used() > 0) {
        arena_ = LargeBuffer(other.used() + kPadding);
        std::memcpy(arena_.data(), other.arena_.data(), other.used() + kPadding);
    }
}

PathList& PathList::operator=(const PathList& other) {
    if (this != &other)
        *this = PathList(other);
    return *this;
}

void PathList::copyIntoParsedArena() {
    // The fresh list is Parsed, so its appends do not come back here; path() has already taken off
    // the quotes and line ends.
    PathList parsed;
    for (std::size_t i = 0; i < size(); ++i) parsed.append(path(i));
    *this = std::move(parsed);
}

void PathList::reserveBytes(std::size_t bytes) {
    if (layout_ != Layout::Parsed)
        copyIntoParsedArena();
    if (used() + bytes > kMaxBytes)
        throw std::length_error("the directory list would exceed its limit of 4 GiB");
    const std::size_t needed = used() + bytes + kPadding;
    if (needed <= arena_.capacity())
        return;
    arena_.reallocate(std::max(needed, arena_.capacity() + arena_.capacity() / 2 + 4096));
}

void PathList::append(std::string_view path) {
    if (path.find('\n') != std::string_view::npos)
        throw std::invalid_argument("a directory path holds a line feed");
    reserveBytes(path.size() + 1);
    char* out = arena_.data() + used();
    std::memcpy(out, path.data(), path.size());
    out[path.size()] = '\n';
    std::memset(out + path.size() + 1, 0, kPadding);
    // Done before the new offset is added, while size() is still this path's own index.
    if (!foldKeepsLayout(path))
        unevenFolds_.push_back(static_cast<std::uint32_t>(size()));
    // The end counts the line feed: "c:\a" in an empty list gives 5, and path(0) drops one byte to
    // return 4.
    offsets_.push_back(static_cast<std::uint32_t>(used() + path.size() + 1));
}

void PathList::append(const PathList& other) {
    if (other.empty())
        return;
    if (other.layout_ != Layout::Parsed) {
        for (std::size_t i = 0; i < other.size(); ++i) append(other.path(i));
        return;
    }
    reserveBytes(other.used());
    // Read after reserving, as a conversion can change used(). With base 5, the other list's
    // offsets 0, 5, 9 add 10 and 14; its 0 is skipped because 5 is already there.
    const std::uint32_t base = static_cast<std::uint32_t>(used());
    const std::uint32_t firstIndex = static_cast<std::uint32_t>(size());
    std::memcpy(arena_.data() + base, other.arena_.data(), other.used() + kPadding);
    offsets_.reserve(offsets_.size() + other.size());
    for (std::size_t i = 1; i < other.offsets_.size(); ++i)
        offsets_.push_back(base + other.offsets_[i]);
    for (std::uint32_t index : other.unevenFolds_) unevenFolds_.push_back(firstIndex + index);
}

void PathList::clear() {
    *this = PathList();
}

LargeBuffer PathList::takeArena() {
    // Moved out before clear() drops it; a mapped arena is read only, so the caller gets an empty
    // buffer instead.
    LargeBuffer arena = layout_ == Layout::Parsed ? std::move(arena_) : LargeBuffer();
    clear();
    return arena;
}

PathList PathList::adopt(LargeBuffer arena, std::vector<std::uint32_t> offsets,
                         std::vector<std::uint32_t> unevenFolds, Layout layout) {
    PathList list;
    list.layout_ = layout;
    list.arena_ = std::move(arena);
    list.offsets_ = std::move(offsets);
    list.unevenFolds_ = std::move(unevenFolds);
    return list;
}

}  // namespace zelkor
