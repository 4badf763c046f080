/*
 * Converts names between raw bytes and QString, with an escape for each byte that is not part of
 * well-formed UTF-8.
 */
#include "database/ByteText.h"

#include "platform/Utf8.h"

namespace zelkor {

namespace {

constexpr char16_t kEscapeBase = 0xDC00;

}  // namespace

QString textOfBytes(QByteArrayView bytes) {
    QString text;
    text.reserve(bytes.size());
    qsizetype at = 0;
    while (at < bytes.size()) {
        const qsizetype length = qsizetype(wellFormedUtf8Length(
            std::string_view(bytes.data(), std::size_t(bytes.size())), std::size_t(at)));
        // Only this one byte is escaped and decoding resumes at the next, so a broken sequence
        // does not swallow good text after it. The byte 0xE9 becomes the unit 0xDCE9.
        if (length == 0) {
            text += QChar(char16_t(kEscapeBase + static_cast<unsigned char>(bytes[at])));
            ++at;
            continue;
        }
        text += QString::fromUtf8(bytes.sliced(at, length));
        at += length;
    }
    return text;
}

std::string bytesOfText(const QString& text) {
    std::string bytes;
    bytes.reserve(std::size_t(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        // Pairs must be tested before escapes, because the low half of a real pair can fall in the
        // escape range: U+1F480 is 0xD83D 0xDC80.
        if (QChar::isHighSurrogate(unit) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            appendUtf8(QChar::surrogateToUcs4(unit, text[i + 1].unicode()), bytes);
            ++i;
        } else if (unit >= kEscapeBase + 0x80 && unit <= kEscapeBase + 0xFF) {
            bytes += char(unit - kEscapeBase);
        } else if (QChar::isSurrogate(unit)) {
            appendUtf8(0xFFFD, bytes);  // as QString::toUtf8 gives a lone surrogate
        } else {
            appendUtf8(unit, bytes);
        }
    }
    return bytes;
}

}  // namespace zelkor
