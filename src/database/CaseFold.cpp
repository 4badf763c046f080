/*
 * Folds UTF-8 text so that it can be compared ignoring case, and tells whether the folded text
 * would still line up with the original. ASCII bytes take a short path through foldAscii; other
 * characters are decoded, looked up in FoldTable and encoded again. foldedCharAt joins these
 * steps, both for building a folded string and for FoldedBytes, which compareFolded reads without
 * building one. The one state that threads share is FoldTable, filled on demand through atomic
 * pointers instead of a lock.
 */
#include "database/CaseFold.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <memory>

#include "database/CaseFoldTable.h"

namespace zelkor {

namespace {

// Decodes one well-formed UTF-8 character at the start of text; returns its length, or 0
// when the bytes there are none (stray, overlong, surrogate, beyond U+10FFFF).
std::size_t decodeUtf8(std::string_view text, char32_t& cp) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    // The first byte is read before any length check, so text must not be empty.
    const unsigned char b0 = byte(0);
    std::size_t length;
    char32_t min;
    // 0xC0 and 0xC1 could only begin overlong forms of ASCII, and bytes from 0xF5 only values past
    // U+10FFFF, so the ranges leave them out.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        length = 2, cp = b0 & 0x1F, min = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        length = 3, cp = b0 & 0x0F, min = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        length = 4, cp = b0 & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    if (text.size() < length)
        return 0;
    // Each continuation byte adds six bits: for E2 84 AA cp goes from 0x02 to 0x84 to 0x212A.
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (byte(i) & 0x3F);
    }
    // The lead byte alone does not show every overlong form: E0 80 80 gets this far with cp 0,
    // below its min of 0x800.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return length;
}

std::uint8_t utf8Length(char32_t cp) {
    return cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4;
}

// Takes cp as a valid code point. Bytes past size stay zero and are no part of the character, so
// callers go by size.
FoldedChar encodeUtf8(char32_t cp) {
    FoldedChar out{};
    out.size = utf8Length(cp);
    switch (out.size) {
        case 1:
            out.bytes[0] = static_cast<char>(cp);
            break;
        case 2:
            out.bytes[0] = static_cast<char>(0xC0 | (cp >> 6));
            out.bytes[1] = static_cast<char>(0x80 | (cp & 0x3F));
            break;
        case 3:
            out.bytes[0] = static_cast<char>(0xE0 | (cp >> 12));
            out.bytes[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out.bytes[2] = static_cast<char>(0x80 | (cp & 0x3F));
            break;
        default:
            out.bytes[0] = static_cast<char>(0xF0 | (cp >> 18));
            out.bytes[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out.bytes[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out.bytes[3] = static_cast<char>(0x80 | (cp & 0x3F));
    }
    return out;
}

// Simple case folding by blocks of 256 code points, each made from the folding table when
// first needed (a run meets few of them); blocks without a folding share no storage. Never
// destroyed: detached threads may still use it while the process exits.
class FoldTable {
public:
    static const FoldTable& instance() {
        // A local static is initialised once even when several threads arrive together.
        static const FoldTable* table = new FoldTable;
        return *table;
    }

    char32_t fold(char32_t cp) const {
        const Block* block = blockOf(cp);
        return block ? block->folded[cp & 0xFF] : cp;
    }
    bool changesLayout(char32_t cp) const {
        const Block* block = blockOf(cp);
        return block && block->changesLayout[cp & 0xFF];
    }

private:
    // Past U+1FFFF no character has a case.
    static constexpr char32_t kCovered = 0x20000;
    // A block is not changed once its pointer is in blocks_, so readers need no lock.
    struct Block {
        std::array<char32_t, 256> folded;
        std::array<bool, 256> changesLayout;
    };

    // Null in blocks_ means not made yet, whereas null returned from here means that nothing in
    // the range folds and every character stands for itself.
    const Block* blockOf(char32_t cp) const {
        if (cp >= kCovered)
            return nullptr;
        // Pairs with the release in made(): a thread that sees the pointer also sees the entries
        // written before it.
        const Block* block = blocks_[cp >> 8].load(std::memory_order_acquire);
        if (!block)
            block = made(cp >> 8);
        return block == &kNoFolding ? nullptr : block;
    }

    // Threads that meet a new block at once each make it; the first one's stays.
    const Block* made(char32_t index) const {
        std::unique_ptr<Block> block;
        const char32_t base = index << 8;
        // The search needs kSimpleFolds in ascending order of from. For index 0x21 it starts at
        // U+2100, and the loop stops before U+2200.
        auto fold = std::lower_bound(kSimpleFolds.begin(), kSimpleFolds.end(), base,
                                     [](const SimpleFold& f, char32_t cp) { return f.from < cp; });
        for (; fold != kSimpleFolds.end() && fold->from < base + 256; ++fold) {
            const char32_t cp = fold->from;
            const char32_t folded = fold->to;
            // Made only at the first folding found in the range, with every entry standing for
            // itself, so that characters the table does not list stay unchanged.
            if (!block) {
                block = std::make_unique<Block>();
                for (int i = 0; i < 256; ++i) block->folded[i] = base + i;
                block->changesLayout.fill(false);
            }
            block->folded[cp - base] = folded;
            // U+212A takes three bytes and its folding "k" one, so its entry is true; U+00DC and
            // its folding U+00FC both take two, so that one is false.
            block->changesLayout[cp - base] =
                utf8Length(folded) != utf8Length(cp) || (cp >= 0x80 && folded < 0x80);
        }
        const Block* wanted = block ? block.get() : &kNoFolding;
        const Block* stored = nullptr;
        // When another thread was first, stored receives its pointer and the block made here is
        // freed on return.
        if (!blocks_[index].compare_exchange_strong(stored, wanted, std::memory_order_acq_rel))
            return stored;
        // Only a successful exchange hands the block to the table. For kNoFolding there is no
        // block and this does nothing.
        block.release();
        return wanted;
    }

    // Only its address matters: blockOf() turns it into null, so its zero entries are never taken
    // for foldings.
    static constexpr Block kNoFolding{};
    mutable std::array<std::atomic<const Block*>, kCovered / 256> blocks_{};
};

}  // namespace

// length counts the bytes consumed and the result's size the bytes produced. They can differ: for
// U+212A they are 3 and 1.
FoldedChar foldedCharAt(std::string_view text, std::size_t& length) {
    const unsigned char c = static_cast<unsigned char>(text[0]);
    if (c < 0x80) {
        length = 1;
        return {{foldAscii(static_cast<char>(c))}, 1};
    }
    char32_t cp;
    length = decodeUtf8(text, cp);
    // Consuming just one byte lets a scan go on behind a bad one and still find a well-formed
    // character that follows it.
    if (length == 0) {
        length = 1;
        return {{static_cast<char>(c)}, 1};
    }
    return encodeUtf8(FoldTable::instance().fold(cp));
}

// text must not view out's own bytes, which may move as out grows.
void appendCaseFolded(std::string_view text, std::string& out) {
    std::size_t i = 0;
    while (i < text.size()) {
        // A run of ASCII at once.
        std::size_t run = i;
        while (run < text.size() && static_cast<unsigned char>(text[run]) < 0x80) ++run;
        if (run > i) {
            const std::size_t at = out.size();
            out.resize(at + (run - i));
            std::transform(text.begin() + static_cast<std::ptrdiff_t>(i),
                           text.begin() + static_cast<std::ptrdiff_t>(run),
                           out.begin() + static_cast<std::ptrdiff_t>(at), foldAscii);
            i = run;
            continue;
        }
        std::size_t length;
        const FoldedChar f = foldedCharAt(text.substr(i), length);
        out.append(f.bytes, f.size);
        i += length;
    }
}

bool isAscii(std::string_view text) {
    std::size_t i = 0;
    for (std::uint64_t bytes; i + 8 <= text.size(); i += 8) {
        // Copied because the address may not be aligned for a 64-bit read. The mask then tests the
        // top bit of all eight bytes at once.
        std::memcpy(&bytes, text.data() + i, 8);
        if (bytes & 0x8080808080808080)
            return false;
    }
    for (; i < text.size(); ++i)
        if (static_cast<unsigned char>(text[i]) >= 0x80)
            return false;
    return true;
}

std::string caseFolded(std::string_view text) {
    std::string out;
    // Only a first guess: a folded text can be longer, and out then grows as it is appended to.
    out.reserve(text.size());
    appendCaseFolded(text, out);
    return out;
}

namespace {

constexpr std::array<bool, 256> kLeadsOfUnevenFolds = [] {
    std::array<bool, 256> leads{};
    for (std::uint8_t lead : kUnevenFoldLeads) leads[lead] = true;
    return leads;
}();

// Ties the constant to the list: a lead byte added below it fails to compile, as code that skips
// text by the constant would miss that byte.
static_assert([] {
    for (int c = 0; c < kLowestLeadOfUnevenFold; ++c)
        if (kLeadsOfUnevenFolds[c])
            return false;
    return true;
}());

}  // namespace

bool foldKeepsLayout(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Eight ASCII bytes at a time: they hold no lead byte.
        while (i + 8 <= text.size()) {
            std::uint64_t word;
            std::memcpy(&word, text.data() + i, sizeof word);
            if (word & 0x8080808080808080ull)
                break;
            i += 8;
        }
        if (i == text.size())
            break;
        // Stepping by single bytes also visits continuation bytes, but those lie between 0x80 and
        // 0xBF and none is in the list.
        if (!kLeadsOfUnevenFolds[static_cast<unsigned char>(text[i])])
            continue;
        char32_t cp;
        // Malformed bytes fold to themselves, so they cannot upset the layout.
        if (decodeUtf8(text.substr(i), cp) != 0 && FoldTable::instance().changesLayout(cp))
            return false;
    }
    return true;
}

namespace {

// Reads the folded bytes of a text one at a time.
class FoldedBytes {
public:
    explicit FoldedBytes(std::string_view text) : text_(text) {}

    // The next folded byte, or -1 at the end.
    int next() {
        // What is left of the last folded character goes out before more text is read. Bytes are
        // returned as 0 to 255, which keeps -1 free for the end.
        if (pending_ < current_.size)
            return static_cast<unsigned char>(current_.bytes[pending_++]);
        if (pos_ >= text_.size())
            return -1;
        const unsigned char c = static_cast<unsigned char>(text_[pos_]);
        if (c < 0x80) {
            ++pos_;
            return static_cast<unsigned char>(foldAscii(static_cast<char>(c)));
        }
        std::size_t length;
        current_ = foldedCharAt(text_.substr(pos_), length);
        pos_ += length;
        // A folded character has at least one byte, so the first is returned at once and the rest
        // wait.
        pending_ = 1;
        return static_cast<unsigned char>(current_.bytes[0]);
    }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
    FoldedChar current_{};
    std::uint8_t pending_ = 0;
};

}  // namespace

int compareFolded(std::string_view a, std::string_view b) {
    // Equal bytes fold alike: skip the common start, then back up to a place that begins a
    // character in both texts (no continuation byte there).
    const std::size_t shorter = std::min(a.size(), b.size());
    std::size_t same = 0;
    while (same + 8 <= shorter && std::memcmp(a.data() + same, b.data() + same, 8) == 0) same += 8;
    while (same < shorter && a[same] == b[same]) ++same;
    // Without the backing up, "Ü" (C3 9C) and "ü" (C3 BC) would be compared from their second
    // bytes, each read as a stray, and come out different. Going back from 1 to 0 lets both fold
    // whole.
    const auto continues = [](std::string_view s, std::size_t at) {
        return at < s.size() && (static_cast<unsigned char>(s[at]) & 0xC0) == 0x80;
    };
    while (same > 0 && (continues(a, same) || continues(b, same))) --same;
    FoldedBytes x(a.substr(same));
    FoldedBytes y(b.substr(same));
    for (;;) {
        const int cx = x.next();
        const int cy = y.next();
        // The end counts as -1, below every byte, so a text sorts before a longer one that it
        // begins.
        if (cx != cy)
            return cx < cy ? -1 : 1;
        if (cx < 0)
            return 0;
    }
}

}  // namespace zelkor
