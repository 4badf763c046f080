#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zelkor {

// Text folded for matching and sorting ignoring case: every UTF-8 character takes its
// Unicode simple case folding ("Übersicht" and "ÜBERSICHT" both become "übersicht"), ASCII
// the fast way. Bytes that are no well-formed UTF-8 stay as they are, so any path folds.
void appendCaseFolded(std::string_view text, std::string& out);
std::string caseFolded(std::string_view text);

// Whether folding keeps every character's byte length and never turns a non-ASCII
// character into an ASCII one (the Kelvin sign into "k", say). Nearly all text does; for it,
// the folded text lines up byte for byte with the original.
bool foldKeepsLayout(std::string_view text);
// The lead bytes of the characters whose folding changes their layout (U+017F, U+023A,
// U+1E9E, U+212A, U+A7AB and the like); the tests hold this against the fold table. Every
// such byte is kLowestLeadOfUnevenFold or higher, so that text without one keeps its layout.
inline constexpr std::array<std::uint8_t, 5> kUnevenFoldLeads = {0xC5, 0xC8, 0xE1, 0xE2, 0xEA};
constexpr unsigned char kLowestLeadOfUnevenFold = 0xC5;

// The longest caseFolded(text) can be: only two-byte characters grow in folding, to three.
constexpr std::size_t mostFoldedSize(std::size_t textSize) {
    return textSize + textSize / 2;
}

// Whether every byte is ASCII: the text's folding is then its letters made small.
bool isAscii(std::string_view text);

// Compares caseFolded(a) with caseFolded(b) bytewise, without building them.
int compareFolded(std::string_view a, std::string_view b);

inline char foldAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
}

// The folded form of the character that begins text (non-empty); `length` receives its
// byte length in text. A byte that begins no well-formed character stands for itself.
struct FoldedChar {
    char bytes[4];
    std::uint8_t size;
};
FoldedChar foldedCharAt(std::string_view text, std::size_t& length);

}  // namespace zelkor
