// The ranks cache reader over any file beside the data file: it gives nothing, or the ranks of
// exactly the paths asked for, each path at one place. Tables written whole come back as they
// were when they are a true order, and are refused when not.
#include <cstring>
#include <vector>

#include "FuzzSupport.h"
#include "database/RankCache.h"

using namespace zelkor;

namespace {

bool isOrder(const PathRanks& ranks, std::size_t paths) {
    if (ranks.rankOf.size() != paths || ranks.byRank.size() != paths)
        return false;
    for (std::size_t i = 0; i < paths; ++i)
        if (ranks.rankOf[i] >= paths || ranks.byRank[ranks.rankOf[i]] != i)
            return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2)
        return 0;
    // The first byte: how many paths the list holds; the second: whether the rest is a whole
    // file, or tables that the writer frames.
    const std::size_t paths = data[0] % 32;
    const bool framed = data[1] & 1;
    const char* rest = reinterpret_cast<const char*>(data + 2);
    const std::size_t restSize = size - 2;
    static const QString dataFile = fuzz::scratchFile(QStringLiteral("dir.dat"));
    const DataFileStamp stamp{restSize, 1234567, 0x5eed};

    if (!framed) {
        fuzz::putFile(rankCacheName(dataFile), {rest, restSize});
        const auto ranks = readRankCache(dataFile, stamp, paths);
        FUZZ_CHECK(!ranks || isOrder(*ranks, paths));
        return 0;
    }
    const std::size_t n = restSize / 8;
    PathRanks written;
    written.rankOf.resize(n);
    written.byRank.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        std::memcpy(&written.rankOf[i], rest + 4 * i, 4);
        std::memcpy(&written.byRank[i], rest + 4 * (n + i), 4);
    }
    FUZZ_CHECK(!writeRankCache(dataFile, stamp, written));
    const auto ranks = readRankCache(dataFile, stamp, n);
    FUZZ_CHECK(bool(ranks) == isOrder(written, n));
    FUZZ_CHECK(!ranks || (ranks->rankOf == written.rankOf && ranks->byRank == written.byRank));
    // Made from another data file, or for another list: refused.
    FUZZ_CHECK(!readRankCache(dataFile, {restSize + 1, 1234567, 0x5eed}, n));
    FUZZ_CHECK(!readRankCache(dataFile, stamp, n + 1));
    return 0;
}
