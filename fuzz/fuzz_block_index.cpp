// The block index reader over a damaged index of a data file: it refuses the index, or names
// ranges of whole lines of the file in file order, and a search of them finds what a search of
// the whole file finds.
#include <cstring>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "database/BlockIndex.h"
#include "database/CacheFile.h"
#include "database/CaseFold.h"
#include "database/DataFileLines.h"
#include "database/InPlaceSearch.h"
#include "platform/FileNames.h"

using namespace zelkor;

namespace {

const QString& dataFile() {
    static const QString name = fuzz::scratchFile(QStringLiteral("dir.dat"));
    return name;
}

// A data file of a few blocks, with names whose folding changes their bytes and a line of
// another form; and the bytes of its index.
const QByteArray& soundIndex() {
    static const QByteArray index = [] {
        std::string bytes;
        const char* names[] = {
            "Stra\xc3\x9f"
            "e",
            "\xe2\x84\xaa"
            "elvin",
            "\xc5\xbf"
            "ee",
            "\xce\xa3\xcf\x82",
            "xylophon",
            "Data"};
        for (int i = 0; i < 12000; ++i) {
            bytes += "\"c:\\f" + std::to_string(i % 31) + "\\" + names[i % 6] + std::to_string(i) +
                     (i % 7 ? "\"\r\n" : "\"\n");
            if (i == 7000)
                bytes += "c:\\unquoted\\xylophon\r\n";
        }
        fuzz::putFile(dataFile(), bytes);
        std::optional<MappedDataFile> file;
        FUZZ_CHECK(!mapDataFile(nativeName(dataFile()), file) && file);
        const std::vector<char> body = buildBlockIndex(*file);
        const QString cache = fuzz::scratchFile(QStringLiteral("sound.blocks"));
        FUZZ_CHECK(
            !writeCacheFile(cache, kBlockIndexKind, blockIndexStamp(*file), {std::span(body)}));
        return fuzz::fileBytes(cache);
    }();
    return index;
}

void checkRanges(const std::vector<ByteRange>& ranges, const MappedDataFile& file) {
    std::size_t last = 0;
    for (const ByteRange& range : ranges) {
        FUZZ_CHECK(range.begin >= last && range.begin < range.end && range.end <= file.size());
        FUZZ_CHECK(range.begin == 0 || file.bytes()[range.begin - 1] == '\n');
        FUZZ_CHECK(file.bytes()[range.end - 1] == '\n');
        last = range.end;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The first byte: how many damages follow, each a place in the index (four bytes) and the
    // bits to flip there (one); the rest: the term.
    if (size < 1)
        return 0;
    const std::size_t damages = std::min<std::size_t>(data[0] % 8, (size - 1) / 5);
    QByteArray index = soundIndex();
    for (std::size_t d = 0; d < damages; ++d) {
        std::uint32_t at = 0;
        std::memcpy(&at, data + 1 + 5 * d, 4);
        // Most damage lands in the head and the blocks' table, the rest anywhere.
        at = at & 1 ? (at >> 1) % 4096 : (at >> 1) % index.size();
        index[at] = char(index[at] ^ data[5 + 5 * d]);
    }
    const std::size_t termAt = 1 + 5 * damages;
    const std::string term = caseFolded(
        {reinterpret_cast<const char*>(data + termAt), std::min<std::size_t>(size - termAt, 32)});
    static const QString cache = fuzz::scratchFile(QStringLiteral("dir.dat.blocks"));
    fuzz::putFile(cache, {index.constData(), std::size_t(index.size())});

    std::optional<MappedDataFile> file;
    FUZZ_CHECK(!mapDataFile(nativeName(dataFile()), file) && file);
    BlockIndex blocks;
    if (!blocks.open(nativeName(cache), *file))
        return 0;
    if (const auto ranges = blocks.candidates(term))
        checkRanges(*ranges, *file);
    DriveTable drives;
    drives.fill(true);
    for (MatchMode mode : {MatchMode::Loose, MatchMode::Strict, MatchMode::Absolute}) {
        PathList whole, indexed;
        const bool scanned = searchInPlace(*file, term, mode, drives, 1u << 20, whole);
        FUZZ_CHECK(searchInPlace(*file, term, mode, drives, 1u << 20, indexed, &blocks) == scanned);
        FUZZ_CHECK(!scanned || whole.size() == indexed.size());
        for (std::size_t i = 0; scanned && i < whole.size(); ++i)
            FUZZ_CHECK(whole.path(i) == indexed.path(i));
    }
    return 0;
}
