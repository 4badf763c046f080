#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zelkor {

// The length of the well-formed UTF-8 character at `at` (no overlong form, no surrogate,
// nothing above U+10FFFF), or 0 when the byte there begins none.
std::size_t wellFormedUtf8Length(std::string_view bytes, std::size_t at);

// Whether all of `bytes` is well-formed UTF-8 that does not begin with a byte-order mark
// (U+FEFF, which Qt drops there): text that QString::fromUtf8 takes in and gives back unchanged.
bool isUtf8(std::string_view bytes);

// The bytes without the byte-order marks among their well-formed characters: an argument's
// bytes as they come back from the text Qt makes of them (textOfBytes() of ByteText.h).
std::string withoutByteOrderMarks(std::string_view bytes);

// Appends the UTF-8 form of the code point `c`.
void appendUtf8(char32_t c, std::string& out);

}  // namespace zelkor
