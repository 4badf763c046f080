/*
 * Checks, filters and writes UTF-8 one character at a time. wellFormedUtf8Length judges a single
 * character, and both scanning functions advance by its result. They differ on a 0: isUtf8 gives
 * up, while withoutByteOrderMarks keeps the byte and goes on.
 */
#include "platform/Utf8.h"

#include <algorithm>

namespace zelkor {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

}  // namespace

// `at` must be below bytes.size(), since the lead byte is read unchecked. That byte fixes the
// length and the range of the second byte.
std::size_t wellFormedUtf8Length(std::string_view bytes, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[at + i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80)
        return 1;
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
    // C0 and C1 could begin only overlong forms, and 80 to BF only continue a character, so they
    // end in the 0 below.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0;  // no overlong form
        if (lead == 0xED)
            high = 0x9F;  // no surrogate
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        if (lead == 0xF4)
            high = 0x8F;  // nothing above U+10FFFF
    } else {
        return 0;
    }
    // The length is tested first, so that a character cut off by the end is refused before its
    // missing bytes are read.
    if (at + length > bytes.size() || byte(1) < low || byte(1) > high)
        return 0;
    for (std::size_t i = 2; i < length; ++i)
        if ((byte(i) & 0xC0) != 0x80)
            return 0;
    return length;
}

std::string withoutByteOrderMarks(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t at = 0; at < bytes.size();) {
        // A malformed byte counts as length 1: it is kept, and the loop still moves on.
        const std::size_t length = std::max<std::size_t>(wellFormedUtf8Length(bytes, at), 1);
        if (bytes.substr(at, length) != kByteOrderMark)
            out.append(bytes.substr(at, length));
        at += length;
    }
    return out;
}

bool isUtf8(std::string_view bytes) {
    if (bytes.starts_with(kByteOrderMark))
        return false;
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t length = wellFormedUtf8Length(bytes, at);
        if (length == 0)
            return false;
        at += length;
    }
    return true;
}

// The form is chosen by size alone, so `c` must be a valid code point. U+20AC takes the three-byte
// branch and gives E2 82 AC.
void appendUtf8(char32_t c, std::string& out) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

}  // namespace zelkor
