// The data-file readers over any bytes: the parser, the reader and the mapped reader give the
// same paths, and a list without quotes in its paths is written and read back unchanged.
#include <algorithm>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "PathListBuilder.h"
#include "database/DataFile.h"
#include "database/PathList.h"

using namespace zelkor;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    PathList parsed;
    parseDataFile(bytes, parsed);
    const auto paths = test::pathsOf(parsed);
    for (const std::string& path : paths) FUZZ_CHECK(!path.empty());

    static const QString file = fuzz::scratchFile(QStringLiteral("dir.dat"));
    fuzz::putFile(file, bytes);
    PathList read, mapped;
    FUZZ_CHECK(!readDataFile(file, read));
    FUZZ_CHECK(!mapDataFile(file, mapped));
    FUZZ_CHECK(test::pathsOf(read) == paths);
    FUZZ_CHECK(test::pathsOf(mapped) == paths);
    FUZZ_CHECK(mapped.unevenFolds() == read.unevenFolds());

    const bool quoteFree = std::none_of(paths.begin(), paths.end(), [](const std::string& path) {
        return path.find('"') != std::string::npos;
    });
    if (quoteFree) {
        static const QString written = fuzz::scratchFile(QStringLiteral("written.dat"));
        FUZZ_CHECK(!writeDataFile(written, parsed));
        PathList again;
        FUZZ_CHECK(!readDataFile(written, again));
        FUZZ_CHECK(test::pathsOf(again) == paths);
    }
    return 0;
}
