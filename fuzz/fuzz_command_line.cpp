// The command-line splitter over any line: words quoted by the Windows rules and joined split
// back into the same words.
#include "FuzzSupport.h"
#include "platform/CommandLine.h"

using namespace zelkor;

namespace {

// Quotes an argument so that the Windows rules give it back unchanged.
QByteArray quoted(const QByteArray& word) {
    QByteArray out = "\"";
    qsizetype backslashes = 0;
    for (char c : word) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        out.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
        backslashes = 0;
        out += c;
    }
    out.append(2 * backslashes, '\\');
    return out + '"';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArrayView line(reinterpret_cast<const char*>(data), qsizetype(size));
    const QList<QByteArray> words = splitCommandLine(line);
    for (const QByteArray& word : words) {
        const bool drivePath = isDrivePath(word);
        FUZZ_CHECK(!drivePath || (word.size() >= 3 && word[1] == ':' && word[2] == '\\'));
    }
    if (words.isEmpty())
        return 0;
    QByteArray rebuilt = "program";
    for (qsizetype i = 1; i < words.size(); ++i) rebuilt += ' ' + quoted(words[i]);
    QList<QByteArray> expected = words;
    expected[0] = "program";
    FUZZ_CHECK(splitCommandLine(rebuilt) == expected);
    return 0;
}
