// Find with any search string, in every mode, over a small list: every result is a path of
// the list on a present drive, and the absolute mode answers the same through the hashes as by a
// scan.
#include <QString>
#include <algorithm>
#include <atomic>
#include <string>

#include "FuzzSupport.h"
#include "PathListBuilder.h"
#include "SearcherWithFakes.h"
#include "database/CaseFold.h"
#include "database/ListIndexes.h"

using namespace zelkor;

namespace {

// Spellings that test folding and odd bytes: one word in two cases after the same two-byte letter,
// a Kelvin sign beside a plain "kelvin", and a name that is not valid UTF-8. A literal is split
// where the next letter is a hex digit, which the escape before it would otherwise swallow.
const std::initializer_list<std::string_view> kPaths = {
    "c:\\windows\\system",
    "d:\\twin",
    "c:\\windows",
    "e:\\WIN",
    "c:\\\xc3\x9c"
    "bersicht",
    "c:\\data\\\xc3\x9c"
    "BERSICHT",
    "c:\\\xe2\x84\xaa"
    "elvin",
    "c:\\kelvin\\\xff\xfe",
    "c:\\a b\\c,d",
    "c:\\\xc3\x9f\\SS",
    "f:\\absent\\win",
};

// Built once and kept for the whole run, so settings, messages and results carry over from one
// input to the next.
struct World {
    World() {
        fakes.drives.roots = {{'c', "/"}, {'d', "/home"}, {'e', "/mnt/e"}};
        fakes.searcher.UpdateDriveString();
        fakes.searcher.setDirList(list);
        fakes.searcher.waitForIndexes();
        std::atomic<bool> cancel{false};
        indexes = indexList(*list, cancel);
        // Both cases of each letter, as 'c' - 32 is 'C'. The same three drives as the roots above;
        // 'f' is in neither.
        for (unsigned char c : std::string("cde")) drives[c] = drives[c - 32] = true;
    }
    std::shared_ptr<PathList> list = test::makePathList(kPaths);
    std::shared_ptr<const ListIndexes> indexes;
    DriveTable drives{};
    test::SearcherWithFakes fakes;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static World world;
    if (size == 0)
        return 0;
    // Bit 1 sets strict, bit 2 absolute, bit 4 adds the second search: 6 is an absolute search,
    // then a refining one. The text up to the first NUL is the search, the rest the refinement.
    const std::uint8_t mode = data[0];
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::size_t split = text.find('\0');
    const QString search = QString::fromUtf8(text.substr(0, split));
    const QString refine =
        split == std::string::npos ? QString() : QString::fromUtf8(text.substr(split + 1));

    const std::string folded = caseFolded(search.toStdString());
    std::vector<std::uint32_t> scanned, hashed;
    matchTerm(*world.list, folded, MatchMode::Absolute, world.drives, scanned);
    matchLastPartsByHash(*world.list, *world.indexes, folded, world.drives, hashed);
    // The two ways may find hits in different orders; sorting leaves only a missing, extra or
    // repeated hit to tell them apart.
    std::sort(scanned.begin(), scanned.end());
    std::sort(hashed.begin(), hashed.end());
    FUZZ_CHECK(scanned == hashed);

    auto& fakes = world.fakes;
    // Both options are set on each input, since the last one's would otherwise still hold.
    fakes.settings.setOn(Option::StrictMatch, mode & 1);
    fakes.settings.setOn(Option::AbsoluteMatch, mode & 2);
    fakes.messages.shown.clear();
    fakes.searcher.Find(search, 0);
    if (mode & 4)
        fakes.searcher.Find(refine, 1);
    ResultsModel& results = fakes.searcher.results();
    for (int row = 0; row < results.rowCount(); ++row) {
        const std::string_view path = results.pathView(row);
        FUZZ_CHECK(std::find(kPaths.begin(), kPaths.end(), path) != kPaths.end());
        FUZZ_CHECK(path[0] != 'f');
    }
    return 0;
}
