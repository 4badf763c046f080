#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "database/ByteScan.h"
#include "database/CaseFold.h"
#include "database/Matcher.h"
#include "database/PathParts.h"

// The tests that every way of matching shares; inline, for the scans' inner loops.
namespace zelkor {

// Whether `text` holds `term`; an empty term is in every non-empty text.
inline bool contains(std::string_view text, std::string_view term) {
    if (term.empty())
        return !text.empty();
    return memmem(text.data(), text.size(), term.data(), term.size()) != nullptr;
}

// The plain test on a folded path.
inline bool matchesFolded(std::string_view folded, std::string_view term, MatchMode mode) {
    switch (mode) {
        case MatchMode::Loose:
            return contains(folded, term);
        case MatchMode::Strict:
            return contains(LastPathPart(folded), term);
        case MatchMode::Absolute:
            return LastPathPart(folded) == term;
    }
    return false;
}

inline bool onPresentDrive(std::string_view path, const DriveTable& drives) {
    return !path.empty() && drives[static_cast<unsigned char>(path[0])];
}

// Whether the raw bytes from `at` on fold to `term`, within the path that ends at `end`.
inline bool foldsTo(const char* raw, std::size_t at, std::size_t end, std::string_view term) {
    std::size_t t = 0;
    while (t < term.size()) {
        if (at >= end)
            return false;
        const unsigned char c = static_cast<unsigned char>(raw[at]);
        if (c < 0x80) {
            if (foldAscii(static_cast<char>(c)) != term[t])
                return false;
            ++at, ++t;
            continue;
        }
        std::size_t length;
        const FoldedChar f = foldedCharAt({raw + at, end - at}, length);
        if (f.size > term.size() - t || std::memcmp(f.bytes, term.data() + t, f.size) != 0)
            return false;
        at += length, t += f.size;
    }
    return true;
}

// An anchor on the folded byte at `at` of a term: ASCII letters match in either case.
inline Anchor anchorFor(std::size_t at, char folded) {
    const auto c = static_cast<std::uint8_t>(folded);
    return {at, c, static_cast<std::uint8_t>(c >= 'a' && c <= 'z' ? 0x20 : 0)};
}

}  // namespace zelkor
