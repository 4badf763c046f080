#include "database/InPlaceSearch.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <numeric>
#include <optional>
#include <string>
#include <vector>

#include "database/BlockIndex.h"
#include "database/ByteScan.h"
#include "database/CaseFold.h"
#include "database/DataFileLines.h"
#include "database/MatchRules.h"
#include "database/Parallel.h"
#include "database/PathList.h"
#include "database/PathOrder.h"
#include "platform/LargeBuffer.h"

namespace zelkor {

namespace {

// Only U+017F and U+212A fold into ASCII ("s" and "k"), so a run of the folded term's other
// ASCII bytes stands in every raw path that can match, as it is but for case: even in a path
// whose folding changes its layout.
std::string_view longestAsciiRun(std::string_view term) {
    std::string_view longest;
    std::size_t begin = 0;
    for (std::size_t i = 0; i <= term.size(); ++i) {
        const bool inRun = i < term.size() && static_cast<unsigned char>(term[i]) < 0x80 &&
                           term[i] != 's' && term[i] != 'k';
        if (inRun)
            continue;
        if (i - begin > longest.size())
            longest = term.substr(begin, i - begin);
        begin = i + 1;
    }
    return longest;
}

// The hits and scanned bytes of all parts of an in-place search, so far.
class Progress {
public:
    explicit Progress(std::size_t size) : size_(size) {}

    // Counts more hits and bytes; false once the hits pass `limit`, or once a sixteenth of the
    // file has been scanned and its rate of hits would pass twice the limit.
    bool allows(std::size_t moreHits, std::size_t moreBytes, std::size_t limit) {
        const std::size_t found = hits_ += moreHits;
        const std::size_t scanned = bytes_ += moreBytes;
        if (found > limit)
            return false;
        return scanned < size_ / 16 ||
               double(found) * double(size_) / double(scanned) <= 2.0 * double(limit);
    }

private:
    const std::size_t size_;
    std::atomic<std::size_t> hits_{0};
    std::atomic<std::size_t> bytes_{0};
};

// The in-place search of a mapped data file's lines (see searchInPlace): one scan for the
// places where the term's ASCII run stands, and a look at the line of each.
class InPlaceScan {
public:
    // A path found, as its first byte and length in the file.
    struct Hit {
        std::uint32_t at;
        std::uint32_t size;
        bool uneven;  // its folding changes its layout
    };

    InPlaceScan(const MappedDataFile& file, std::string_view term, MatchMode mode,
                const DriveTable& drives, std::string_view run)
        : bytes_(file.bytes()),
          readable_(file.size() + PathList::kPadding),
          term_(term),
          mode_(mode),
          drives_(drives),
          run_(run),
          runOffset_(static_cast<std::size_t>(run.data() - term.data())),
          anchors_{anchorFor(0, run.front()), anchorFor(run.size() - 1, run.back()),
                   anchorFor(run.size() / 2, run[run.size() / 2])} {}

    // Appends the hits of the lines [begin, end) in file order, and counts them in
    // `progress`; false when one of the lines it has to look at is not of the writer's form,
    // or when the hits of all parts pass `limit` or are on their way there. Each line is taken
    // apart once, however often the run stands in it, so that the scan stays linear in the
    // bytes even for a line of a million parts.
    bool scan(std::size_t begin, std::size_t end, std::vector<Hit>& hits, Progress& progress,
              std::size_t limit) const {
        constexpr std::size_t kCountEvery = 4096;
        std::string folded;
        std::optional<Line> line;  // the line of the latest place
        std::size_t p = begin;     // where the run may stand
        std::size_t reported = begin;
        while ((p = nextCandidate(bytes_, p, end, readable_, anchors_)) < end) {
            if (!runAt(p)) {
                ++p;
                continue;
            }
            if (!line || p > line->lineFeed) {
                line = lineAt(begin, p);
                if (!line)
                    return false;
            }
            const std::string_view path(bytes_ + line->pathBegin, line->pathEnd - line->pathBegin);
            bool hit = false;
            if (!line->present) {
                // on to the next line
            } else if (line->uneven) {
                folded.clear();
                appendCaseFolded(path, folded);
                hit = matchesFolded(folded, term_, mode_);
            } else if (p < line->termFrom + runOffset_) {
                p = line->termFrom + runOffset_;  // where the term could start in this line
                continue;
            } else if (!evenMatchAt(*line, p - runOffset_)) {
                if (mode_ == MatchMode::Absolute)  // the term's one place in the line
                    p = line->lineFeed + 1;
                else
                    ++p;
                continue;
            } else {
                hit = true;
            }
            if (hit) {
                hits.push_back({static_cast<std::uint32_t>(line->pathBegin),
                                static_cast<std::uint32_t>(path.size()), line->uneven});
                if (hits.size() % kCountEvery == 0) {
                    if (!progress.allows(kCountEvery, p - reported, limit))
                        return false;
                    reported = p;
                }
            }
            p = line->lineFeed + 1;
        }
        return progress.allows(hits.size() % kCountEvery, end - reported, limit);
    }

private:
    struct Line {
        std::size_t pathBegin;
        std::size_t pathEnd;
        std::size_t lineFeed;
        std::size_t termFrom;  // the first byte where the term may start: in its last part
                               // but in the loose mode
        bool present;          // on a drive present now
        bool uneven;           // its folding changes its layout
    };

    // The line that holds byte `at`, in [begin, ...): nothing when it is not `"path"` and CR LF
    // or LF, with a path of no double quote or CR. One pass over the path finds its end and
    // tells whether its folding may change its layout.
    std::optional<Line> lineAt(std::size_t begin, std::size_t at) const {
        const void* before = at > begin ? memrchr(bytes_ + begin, '\n', at - begin) : nullptr;
        const std::size_t lineBegin =
            before ? static_cast<std::size_t>(static_cast<const char*>(before) - bytes_) + 1
                   : begin;
        if (bytes_[lineBegin] != '"')
            return std::nullopt;
        bool high = false;
        const std::size_t close = findStop(bytes_, lineBegin + 1, readable_, '"', '\r', '\n',
                                           kLowestLeadOfUnevenFold, high);
        if (close < at || close == lineBegin + 1 || close == readable_ || bytes_[close] != '"')
            return std::nullopt;
        std::size_t lineFeed = close + 1;
        if (bytes_[lineFeed] == '\r')
            ++lineFeed;
        if (bytes_[lineFeed] != '\n')
            return std::nullopt;
        const std::string_view path(bytes_ + lineBegin + 1, close - lineBegin - 1);
        std::size_t termFrom = lineBegin + 1;
        if (mode_ != MatchMode::Loose) {
            if (const void* slash = memrchr(path.data(), '\\', path.size()))
                termFrom = static_cast<std::size_t>(static_cast<const char*>(slash) - bytes_) + 1;
        }
        return Line{lineBegin + 1,
                    close,
                    lineFeed,
                    termFrom,
                    onPresentDrive(path, drives_),
                    high && !foldKeepsLayout(path)};
    }

    bool runAt(std::size_t p) const {
        if (p + run_.size() > readable_)
            return false;
        for (std::size_t j = 0; j < run_.size(); ++j)
            if (foldAscii(bytes_[p + j]) != run_[j])
                return false;
        return true;
    }

    // Whether the term matches at `q`, at or after the line's termFrom, in a path whose folding
    // keeps its layout. The term holds no backslash but in the loose mode, so from termFrom on
    // it lies within the last part.
    bool evenMatchAt(const Line& line, std::size_t q) const {
        if (!foldsTo(bytes_, q, line.pathEnd, term_))
            return false;
        return mode_ != MatchMode::Absolute ||
               (q == line.termFrom && q + term_.size() == line.pathEnd);
    }

    const char* bytes_;
    std::size_t readable_;
    std::string_view term_;
    MatchMode mode_;
    const DriveTable& drives_;
    std::string_view run_;   // of the term's ASCII bytes that stand in its paths as they are
    std::size_t runOffset_;  // of the run in the term
    Anchors anchors_;        // the run's first, last and middle bytes
};

}  // namespace

bool searchInPlace(const MappedDataFile& file, std::string_view foldedTerm, MatchMode mode,
                   const DriveTable& drives, std::size_t limit, PathList& found,
                   const BlockIndex* index) {
    // A path of a line of another form may hold a double quote.
    if (foldedTerm.find('"') != std::string_view::npos)
        return false;
    // No path holds a line end, and no last part a backslash.
    if (foldedTerm.find_first_of("\r\n") != std::string_view::npos ||
        (mode != MatchMode::Loose && foldedTerm.find('\\') != std::string_view::npos))
        return true;
    const std::string_view run = longestAsciiRun(foldedTerm);
    if (run.empty())
        return false;

    const InPlaceScan scan(file, foldedTerm, mode, drives, run);
    const std::size_t size = file.size();
    // Every line that matches lies in the index's candidates, as the whole file's lines do.
    std::optional<std::vector<ByteRange>> ranges;
    if (index)
        ranges = index->candidates(foldedTerm);
    if (!ranges) {
        const std::size_t parts = partsFor(size, std::size_t(1) << 20);
        const std::vector<std::size_t> bounds = file.lineParts(parts);
        ranges.emplace();
        for (std::size_t k = 0; k < parts; ++k) ranges->push_back({bounds[k], bounds[k + 1]});
    }
    const std::size_t parts = ranges->size();
    if (parts == 0)
        return true;
    // The rate of hits tells of the bytes to scan, the candidates' alone with an index.
    std::size_t covered = 0;
    for (const ByteRange& range : *ranges) covered += range.end - range.begin;
    std::vector<std::vector<InPlaceScan::Hit>> hits(parts);
    std::atomic<bool> failed{false};
    Progress progress(covered);
    runParts(parts, [&](std::size_t k) {
        const ByteRange& range = (*ranges)[k];
        if (!scan.scan(range.begin, range.end, hits[k], progress, limit))
            failed = true;
    });
    if (failed)
        return false;

    // The found paths, copied side by side in parts into a list's arena.
    std::vector<std::size_t> firstByte(parts + 1, 0), firstIndex(parts + 1, 0);
    for (std::size_t k = 0; k < parts; ++k) {
        std::size_t bytes = 0;
        for (const InPlaceScan::Hit& hit : hits[k]) bytes += hit.size + 1;
        firstByte[k + 1] = firstByte[k] + bytes;
        firstIndex[k + 1] = firstIndex[k] + hits[k].size();
    }
    LargeBuffer arena(firstByte[parts] + PathList::kPadding);
    std::vector<std::uint32_t> offsets(firstIndex[parts] + 1);
    std::vector<std::vector<std::uint32_t>> unevenIn(parts);
    runParts(parts, [&](std::size_t k) {
        char* out = arena.data() + firstByte[k];
        std::size_t index = firstIndex[k];
        for (const InPlaceScan::Hit& hit : hits[k]) {
            offsets[index] = static_cast<std::uint32_t>(out - arena.data());
            std::memcpy(out, file.bytes() + hit.at, hit.size);
            out[hit.size] = '\n';
            out += hit.size + 1;
            if (hit.uneven)
                unevenIn[k].push_back(static_cast<std::uint32_t>(index));
            ++index;
        }
    });
    offsets.back() = static_cast<std::uint32_t>(firstByte[parts]);
    std::memset(arena.data() + firstByte[parts], 0, PathList::kPadding);
    std::vector<std::uint32_t> unevenFolds;
    for (const auto& part : unevenIn)
        unevenFolds.insert(unevenFolds.end(), part.begin(), part.end());
    PathList list = PathList::adopt(std::move(arena), std::move(offsets), std::move(unevenFolds));
    if (found.empty())
        found = std::move(list);
    else
        found.append(list);
    return true;
}

std::shared_ptr<const PathList> searchMappedFile(const MappedDataFile& file,
                                                 const std::vector<std::string>& foldedTerms,
                                                 MatchMode mode, const DriveTable& drives,
                                                 std::vector<std::uint32_t>& hits,
                                                 const BlockIndex* index) {
    // Results found in the lines of the mapped file that may hold them are sorted by comparing
    // them, which grows with their number; indexing the file and reading the ranks of its
    // paths grows with the file. Sorting costs less up to about a third of the paths, one
    // result for every 256 bytes of a file of average lines.
    const std::size_t fewHits = file.size() / 256;
    auto found = std::make_shared<PathList>();
    for (const std::string& term : foldedTerms) {
        if (!searchInPlace(file, term, mode, drives, fewHits - found->size(), *found, index))
            return nullptr;
    }
    hits.resize(found->size());
    std::iota(hits.begin(), hits.end(), 0u);
    sortByPath(hits, *found);  // the found paths are in list order, as their indices
    return found;
}

}  // namespace zelkor
