/*
 * Checks the conversion between the raw bytes of names and QString, in both directions.
 * Well-formed UTF-8 becomes its characters; a byte outside such a sequence becomes one code unit,
 * 0xDC00 plus the byte, which converts back to just that byte.
 */
#include <gtest/gtest.h>

#include "database/ByteText.h"
#include "platform/Utf8.h"

namespace {

using zelkor::bytesOfText;
using zelkor::textOfBytes;

// An encoded surrogate must be escaped byte by byte: ED B3 A9 spells U+DCE9, and if it were
// decoded to that, converting back would give the single byte E9.
TEST(ByteText, WellFormedUtf8IsItsCharactersAndAnyOtherByteComesBackUnchanged) {
    struct Case {
        QByteArray bytes;
        QString text;  // empty: only the round trip is checked
    } cases[] = {
        {"plain", "plain"},
        {"\xc3\xbc"
         "ber \xf0\x9f\x93\x81",
         QString::fromUtf8("über 📁")},
        {"caf\xe9", QString("caf") + QChar(0xDCE9)},                               // Latin-1
        {"\xc3", QString(QChar(0xDCC3))},                                          // cut short
        {"\xc0\xaf", QString(QChar(0xDCC0)) + QChar(0xDCAF)},                      // overlong "/"
        {"\xed\xb3\xa9", QString(QChar(0xDCED)) + QChar(0xDCB3) + QChar(0xDCA9)},  // a surrogate
        {"\xf4\x90\x80\x80", {}},                                                  // above U+10FFFF
        {"\xe2\x82", {}},
        {"\xff\xfe"
         "a\x80",
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes.toHex().toStdString());
        const QString text = textOfBytes(c.bytes);
        if (!c.text.isEmpty()) {
            EXPECT_EQ(text, c.text);
        }
        EXPECT_EQ(bytesOfText(text), c.bytes.toStdString());
    }
}

TEST(ByteText, TextFromTheKeyboardGivesItsUtf8) {
    const QString typed = QString::fromUtf8("Ärger 📁");
    EXPECT_EQ(bytesOfText(typed), typed.toStdString());
    // A lone surrogate outside the escapes is no byte of a name.
    EXPECT_EQ(bytesOfText(QString(QChar(0xD800))), "\xef\xbf\xbd");
}

}  // namespace

// Here the round trip is compared with withoutByteOrderMarks, not with the input: both must agree
// on a mark that comes first, in the middle, twice in a row or cut short to EF BB.
TEST(ByteText, AnArgumentComesBackAsItsBytesWithoutByteOrderMarks) {
    const QByteArray cases[] = {
        "plain",
        "caf\xe9",
        "\xef\xbb\xbf"
        "a",
        "a\xef\xbb\xbf"
        "b\xef\xbb",
        "\xef\xbb\xbf\xef\xbb\xbf",
        "\xc3\xbc\xed\xa0\x80\xf0\x9f\x93\x81",
    };
    for (const QByteArray& bytes : cases) {
        EXPECT_EQ(bytesOfText(textOfBytes(bytes)),
                  zelkor::withoutByteOrderMarks(bytes.toStdString()))
            << bytes.toHex().toStdString();
    }
}
