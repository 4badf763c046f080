// The profile file over any bytes: reading never fails, and a key written reads back as
// written while every other section reads as before.
#include <fuzzer/FuzzedDataProvider.h>

#include "FuzzSupport.h"
#include "platform/ProfileFile.h"

using namespace zelkor;

namespace {

// Names the program could use: letters, digits and a few signs, never '=', ']' or a line end.
QString nameFrom(FuzzedDataProvider& input) {
    // ConsumeIntegralInRange includes its upper bound: 13 signs and the closing NUL make a size of
    // 14, so the last index is 12, the 'z'.
    static const char kAlphabet[] = "aBcD1!_ -.xYz";
    QString name;
    const int length = input.ConsumeIntegralInRange(1, 6);
    for (int i = 0; i < length; ++i)
        name += QChar(kAlphabet[input.ConsumeIntegralInRange<int>(0, sizeof kAlphabet - 2)]);
    // A name has no outer blanks and is never empty: one drawn as blanks only becomes "k".
    return name.trimmed().isEmpty() ? QStringLiteral("k") : name.trimmed();
}

// The value as it should read back: outer spaces and tabs go, inner ones stay, so " a b " gives "a
// b".
QString trimmedValue(const QString& value) {
    QByteArray bytes = value.toUtf8();
    qsizetype begin = 0, end = bytes.size();
    while (begin < end && (bytes[begin] == ' ' || bytes[begin] == '\t')) ++begin;
    while (end > begin &&
           (bytes[end - 1] == ' ' || bytes[end - 1] == '\t' || bytes[end - 1] == '\r'))
        --end;
    return QString::fromUtf8(bytes.mid(begin, end - begin));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const QString section = nameFrom(input);
    const QString key = nameFrom(input);
    // Longer than the section's name, so the two can never be the same section.
    const QString other = section + QStringLiteral("Other");
    const int bufferSize = input.ConsumeIntegralInRange(0, 300);
    const QString value = QString::fromStdString(input.ConsumeRandomLengthString(200));
    const std::string contents = input.ConsumeRemainingBytesAsString();

    static const QString file = fuzz::scratchFile(QStringLiteral("profile.ini"));
    fuzz::putFile(file, contents);
    ProfileFile profile(file);
    const QString read = profile.read(section, key, QStringLiteral("default"), bufferSize);
    // The buffer's size counts a closing NUL, as in the Windows call: 300 allows 299 characters,
    // while 0 and 1 both allow none. The default is held to this too.
    FUZZ_CHECK(read.size() <= std::max(bufferSize - 1, 0));
    // Taken before the write, to compare with what the saved file gives.
    const auto otherBefore = profile.entries(other);

    const bool lineEnd = value.contains(QLatin1Char('\n')) || value.contains(QLatin1Char('\r'));
    FUZZ_CHECK(profile.setValue(section, key, value) == !lineEnd);
    // A value with a line end would break into further lines of the file, so it is refused, and a
    // save after that must leave every byte as it was.
    if (lineEnd) {
        FUZZ_CHECK(profile.save());
        FUZZ_CHECK(fuzz::fileBytes(file) == QByteArray::fromStdString(contents));
        return 0;
    }
    FUZZ_CHECK(profile.save());
    // A second reader, so that the checks see what reached the disk and not what the first one
    // holds in memory.
    ProfileFile again(file);
    FUZZ_CHECK(again.value(section, key) == trimmedValue(value));
    FUZZ_CHECK(again.entries(other) == otherBefore);
    return 0;
}
