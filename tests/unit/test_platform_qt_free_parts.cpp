// The parts a search uses without Qt, against what Qt itself gives.

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QString>
#include <string>

#include "platform/Sha256.h"
#include "platform/Utf8.h"

using namespace zelkor;

// SHA-256 works on 64-byte blocks and its padding needs at least 9 bytes, so 55 bytes still fit
// one block and 56 need a second. Lengths 0 to 200 cross that edge and the block edge several
// times.
TEST(QtFreeParts, Sha256IsQtsForEveryLengthAroundItsBlocks) {
    std::string bytes;
    for (int length = 0; length <= 200; ++length) {
        const auto digest = sha256(bytes);
        const QByteArray expected = QCryptographicHash::hash(
            QByteArray(bytes.data(), qsizetype(bytes.size())), QCryptographicHash::Sha256);
        ASSERT_EQ(QByteArray(reinterpret_cast<const char*>(digest.data()), 32), expected) << length;
        bytes += char(length * 37 + 11);
    }
}

TEST(QtFreeParts, Utf8IsWhatQtGivesBackUnchanged) {
    EXPECT_TRUE(isUtf8("\xc3\xa9t\xc3\xa9"));
    EXPECT_FALSE(isUtf8("caf\xe9"));
    EXPECT_TRUE(isUtf8("a\xef\xbb\xbf"));
    // Some literals are split in two because a hex escape takes in every hex digit that follows:
    // "\xbf" directly before "bom" would swallow the b.
    const std::string cases[] = {
        "",
        "plain",
        "\xc3\xa9t\xc3\xa9",
        "\xef\xbb\xbf"
        "bom",
        "caf\xe9",
        "\xc0\xaf",
        "\xed\xa0\x80",
        "\xf4\x90\x80\x80",
        "\xf0\x9f\x98\x80",
        "\xe2\x82",
        "a\0b",
        "\xef\xbf\xbe",
        "a\xef\xbb\xbf"
        "b",
    };
    for (const std::string& bytes : cases) {
        const QByteArray raw(bytes.data(), qsizetype(bytes.size()));
        // Qt replaces malformed bytes and drops a leading byte order mark, so either changes the
        // bytes on the way back and isUtf8() must say false. A mark after the first character
        // survives.
        EXPECT_EQ(isUtf8(bytes), QString::fromUtf8(raw).toUtf8() == raw) << bytes;
    }
}
