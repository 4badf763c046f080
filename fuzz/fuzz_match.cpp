// Every way of matching over any list and term: the scan of a parsed list, the scan of a mapped
// data file's list and the search in place of the mapped file find exactly what folding each
// path and comparing it plainly finds, in each mode.
#include <fuzzer/FuzzedDataProvider.h>

#include <QString>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "PathListBuilder.h"
#include "database/CaseFold.h"
#include "database/DataFile.h"
#include "database/InPlaceSearch.h"
#include "database/Matcher.h"
#include "database/PathList.h"
#include "database/PathParts.h"

using namespace zelkor;

namespace {

bool plainlyMatches(const std::string& path, const std::string& term, MatchMode mode) {
    const std::string folded = caseFolded(path);
    const std::string_view last = LastPathPart(folded);
    auto holds = [&](std::string_view text) {
        return term.empty() ? !text.empty() : text.find(term) != std::string_view::npos;
    };
    switch (mode) {
        case MatchMode::Loose:
            return holds(folded);
        case MatchMode::Strict:
            return holds(last);
        case MatchMode::Absolute:
            return last == term;
    }
    return false;
}

std::vector<std::uint32_t> sorted(std::vector<std::uint32_t> hits) {
    std::sort(hits.begin(), hits.end());
    return hits;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const MatchMode mode =
        input.PickValueInArray({MatchMode::Loose, MatchMode::Strict, MatchMode::Absolute});
    // A term comes from the search box's text, so it is always UTF-8.
    const std::string term =
        caseFolded(QString::fromStdString(input.ConsumeRandomLengthString(40)).toStdString());
    // Paths as a data file's lines can hold them.
    std::vector<std::string> paths;
    for (std::string line; input.remaining_bytes() > 0;) {
        line = input.ConsumeRandomLengthString(200);
        line.erase(std::remove_if(line.begin(), line.end(),
                                  [](char c) { return c == '\n' || c == '\r' || c == '"'; }),
                   line.end());
        if (!line.empty())
            paths.push_back(line);
    }
    if (paths.empty())
        return 0;
    DriveTable drives{};
    for (char c : std::string("cdeCDE")) drives[static_cast<unsigned char>(c)] = true;

    std::vector<std::uint32_t> expected;
    for (std::size_t i = 0; i < paths.size(); ++i)
        if (drives[static_cast<unsigned char>(paths[i][0])] && plainlyMatches(paths[i], term, mode))
            expected.push_back(static_cast<std::uint32_t>(i));

    PathList parsed;
    for (const std::string& path : paths) parsed.append(path);
    std::vector<std::uint32_t> hits;
    matchTerm(parsed, term, mode, drives, hits);
    FUZZ_CHECK(sorted(hits) == expected);

    static const QString file = fuzz::scratchFile(QStringLiteral("dir.dat"));
    FUZZ_CHECK(!writeDataFile(file, parsed));
    PathList mapped;
    FUZZ_CHECK(!mapDataFile(file, mapped));
    FUZZ_CHECK(mapped.layout() == PathList::Layout::DataFileLines);
    FUZZ_CHECK(test::pathsOf(mapped) == paths);
    hits.clear();
    matchTerm(mapped, term, mode, drives, hits);
    FUZZ_CHECK(sorted(hits) == expected);

    std::optional<MappedDataFile> lines;
    FUZZ_CHECK(!mapDataFile(file, lines) && lines);
    PathList found;
    if (searchInPlace(*lines, term, mode, drives, paths.size(), found)) {
        std::vector<std::string> expectedPaths;
        for (std::uint32_t i : expected) expectedPaths.push_back(paths[i]);
        FUZZ_CHECK(test::pathsOf(found) == expectedPaths);
    }
    return 0;
}
