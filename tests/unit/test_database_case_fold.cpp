// The folding table against Qt's own folding, for every code point.

#include <gtest/gtest.h>

#include <QChar>
#include <algorithm>
#include <string>

#include "database/CaseFold.h"
#include "database/CaseFoldTable.h"
#include "platform/Utf8.h"

using namespace zelkor;

namespace {

std::string utf8(char32_t cp) {
    std::string out;
    appendUtf8(cp, out);
    return out;
}

}  // namespace

TEST(CaseFoldTable, FoldsEveryCodePointAsQtDoes) {
    EXPECT_TRUE(
        std::is_sorted(kSimpleFolds.begin(), kSimpleFolds.end(),
                       [](const SimpleFold& a, const SimpleFold& b) { return a.from < b.from; }));
    // Gives up after ten differences, so that a broken table does not flood the output.
    int wrong = 0;
    for (char32_t cp = 0; cp < 0x110000 && wrong < 10; ++cp) {
        // Surrogates are no characters and have no well-formed UTF-8 to fold.
        if (cp >= 0xD800 && cp <= 0xDFFF)
            continue;
        const std::string text = utf8(cp);
        std::size_t length = 0;
        const FoldedChar folded = foldedCharAt(text, length);
        const std::string expected = utf8(QChar::toCaseFolded(cp));
        // The length is that of the character read, not of its fold, and the two can differ: the
        // Kelvin sign U+212A takes three bytes and folds to the one byte "k".
        EXPECT_EQ(length, text.size());
        if (std::string(folded.bytes, folded.size) != expected) {
            ++wrong;
            ADD_FAILURE() << "U+" << std::hex << unsigned(cp) << " folds to U+"
                          << unsigned(QChar::toCaseFolded(cp)) << " in Qt";
        }
    }
}
