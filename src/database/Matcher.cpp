#include "database/Matcher.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <optional>
#include <string>

#include "database/ByteScan.h"
#include "database/CaseFold.h"
#include "database/DataFile.h"
#include "database/Parallel.h"
#include "database/PathList.h"
#include "database/PathParts.h"

namespace zelkor {

namespace {

bool contains(std::string_view text, std::string_view term) {
    if (term.empty())
        return !text.empty();
    return memmem(text.data(), text.size(), term.data(), term.size()) != nullptr;
}

// The plain test on a folded path.
bool matchesFolded(std::string_view folded, std::string_view term, MatchMode mode) {
    switch (mode) {
        case MatchMode::Loose:
            return contains(folded, term);
        case MatchMode::Strict:
            return contains(LastPathPart(folded), term);
        case MatchMode::Absolute:
            return LastPathPart(folded) == term;
    }
    return false;
}

bool onPresentDrive(std::string_view path, const DriveTable& drives) {
    return !path.empty() && drives[static_cast<unsigned char>(path[0])];
}

// Whether the raw bytes from `at` on fold to `term`, within the path that ends at `end`.
bool foldsTo(const char* raw, std::size_t at, std::size_t end, std::string_view term) {
    std::size_t t = 0;
    while (t < term.size()) {
        if (at >= end)
            return false;
        const unsigned char c = static_cast<unsigned char>(raw[at]);
        if (c < 0x80) {
            if (foldAscii(static_cast<char>(c)) != term[t])
                return false;
            ++at, ++t;
            continue;
        }
        std::size_t length;
        const FoldedChar f = foldedCharAt({raw + at, end - at}, length);
        if (f.size > term.size() - t || std::memcmp(f.bytes, term.data() + t, f.size) != 0)
            return false;
        at += length, t += f.size;
    }
    return true;
}

struct Scan {
    const PathList& list;
    std::string_view term;
    MatchMode mode;
    const DriveTable& drives;
};

// Tests paths [first, last) one by one, folding each.
void matchFoldingEach(const Scan& s, std::size_t first, std::size_t last,
                      std::vector<std::uint32_t>& hits) {
    std::string folded;
    for (std::size_t i = first; i < last; ++i) {
        const std::string_view path = s.list.path(i);
        if (!onPresentDrive(path, s.drives))
            continue;
        folded.clear();
        appendCaseFolded(path, folded);
        if (matchesFolded(folded, s.term, s.mode))
            hits.push_back(static_cast<std::uint32_t>(i));
    }
}

Anchor anchorFor(std::size_t at, char folded) {
    const auto c = static_cast<std::uint8_t>(folded);
    return {at, c, static_cast<std::uint8_t>(c >= 'a' && c <= 'z' ? 0x20 : 0)};
}

// Scans the raw bytes of paths [first, last) for places where the term's ASCII anchors
// match, and checks each such place. Paths of uneven folding are left to the caller.
void matchByAnchors(const Scan& s, const Anchors& anchors, std::size_t first, std::size_t last,
                    std::vector<std::uint32_t>& hits) {
    const char* raw = s.list.arena();
    const std::vector<std::uint32_t>& offsets = s.list.offsets();
    const std::vector<std::uint32_t>& uneven = s.list.unevenFolds();
    auto nextUneven = std::lower_bound(uneven.begin(), uneven.end(), first);
    const std::size_t readable = offsets.back() + PathList::kPadding;
    const std::size_t to = offsets[last];
    std::size_t k = first;  // the path holding the place under test
    std::size_t p = offsets[first];
    while ((p = nextCandidate(raw, p, to, readable, anchors)) < to) {
        while (offsets[k + 1] <= p) ++k;
        const std::size_t pathBegin = offsets[k];
        const std::size_t nextPath = offsets[k + 1];
        while (nextUneven != uneven.end() && *nextUneven < k) ++nextUneven;
        if ((nextUneven != uneven.end() && *nextUneven == k) ||
            !onPresentDrive({raw + pathBegin, 1}, s.drives)) {
            p = nextPath;
            continue;
        }
        // The bytes after the path end any match, and hold no backslash.
        if (!foldsTo(raw, p, nextPath, s.term)) {
            ++p;
            continue;
        }
        if (s.mode != MatchMode::Loose) {
            const void* slash = memrchr(raw + p, '\\', nextPath - p);
            if (slash) {  // the term must lie in the last part: look again there
                p = static_cast<std::size_t>(static_cast<const char*>(slash) - raw) + 1;
                continue;
            }
            // The second anchor put the path's end right after the term.
            if (s.mode == MatchMode::Absolute && p > pathBegin && raw[p - 1] != '\\') {
                p = nextPath;
                continue;
            }
        }
        hits.push_back(static_cast<std::uint32_t>(k));
        p = nextPath;
    }
    for (auto i = std::lower_bound(uneven.begin(), uneven.end(), first);
         i != uneven.end() && *i < last; ++i)
        matchFoldingEach(s, *i, *i + 1, hits);
}

// Anchors on the first and last ASCII bytes of the term; in the absolute mode the second
// anchor is the byte after the path. Nothing when the term holds no ASCII byte.
bool chooseAnchors(std::string_view term, MatchMode mode, char pathEnd, Anchors& anchors) {
    std::size_t firstAscii = term.size(), lastAscii = term.size();
    for (std::size_t i = 0; i < term.size(); ++i) {
        if (static_cast<unsigned char>(term[i]) < 0x80) {
            if (firstAscii == term.size())
                firstAscii = i;
            lastAscii = i;
        }
    }
    if (firstAscii == term.size())
        return false;
    anchors.first = anchorFor(firstAscii, term[firstAscii]);
    anchors.second = mode == MatchMode::Absolute ? anchorFor(term.size(), pathEnd)
                                                 : anchorFor(lastAscii, term[lastAscii]);
    return true;
}

void matchEmptyTerm(const Scan& s, std::size_t first, std::size_t last,
                    std::vector<std::uint32_t>& hits) {
    for (std::size_t i = first; i < last; ++i) {
        const std::string_view path = s.list.path(i);
        if (!onPresentDrive(path, s.drives))
            continue;
        if (matchesFolded(path, {}, s.mode))
            hits.push_back(static_cast<std::uint32_t>(i));
    }
}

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

// The in-place search of a mapped data file's lines (see searchInPlace): one scan for the
// places where the term's ASCII run stands, and a look at the line of each.
class InPlaceScan {
public:
    // A path found, as its first byte and length in the file.
    struct Hit {
        std::uint32_t at;
        std::uint32_t size;
    };

    InPlaceScan(const MappedDataFile& file, std::string_view term, MatchMode mode,
                const DriveTable& drives, std::string_view run)
        : bytes_(file.bytes()),
          readable_(file.size() + PathList::kPadding),
          term_(term),
          mode_(mode),
          drives_(drives),
          runOffset_(static_cast<std::size_t>(run.data() - term.data())),
          anchors_{anchorFor(0, run.front()), anchorFor(run.size() - 1, run.back())} {}

    // Appends the hits of the lines [begin, end) in file order, and counts them in `total`;
    // false when one of the lines it has to look at is not of the writer's form, or when
    // `total` passes `limit`.
    bool scan(std::size_t begin, std::size_t end, std::vector<Hit>& hits,
              std::atomic<std::size_t>& total, std::size_t limit) const {
        constexpr std::size_t kCountEvery = 4096;
        std::string folded;
        std::size_t p = begin;  // where the run may stand
        while ((p = nextCandidate(bytes_, p, end, readable_, anchors_)) < end) {
            if (!runAt(p)) {
                ++p;
                continue;
            }
            const auto line = lineAt(begin, p);
            if (!line)
                return false;
            if (p < line->pathBegin || p >= line->pathEnd) {
                ++p;
                continue;
            }
            const std::string_view path(bytes_ + line->pathBegin, line->pathEnd - line->pathBegin);
            bool hit = false;
            if (!onPresentDrive(path, drives_)) {
                // on to the next line
            } else if (!foldKeepsLayout(path)) {
                folded.clear();
                appendCaseFolded(path, folded);
                hit = matchesFolded(folded, term_, mode_);
            } else if (p - line->pathBegin < runOffset_ || !evenMatchAt(*line, p - runOffset_)) {
                ++p;
                continue;
            } else {
                hit = true;
            }
            if (hit) {
                hits.push_back({static_cast<std::uint32_t>(line->pathBegin),
                                static_cast<std::uint32_t>(path.size())});
                if (hits.size() % kCountEvery == 0 && (total += kCountEvery) > limit)
                    return false;
            }
            p = line->lineFeed + 1;
        }
        return (total += hits.size() % kCountEvery) <= limit;
    }

private:
    struct Line {
        std::size_t pathBegin;
        std::size_t pathEnd;
        std::size_t lineFeed;
    };

    std::size_t lineEndAfter(std::size_t at) const {
        return static_cast<std::size_t>(
            static_cast<const char*>(std::memchr(bytes_ + at, '\n', readable_ - at)) - bytes_);
    }

    // The line that holds byte `at`, in [begin, ...): nothing when it is not `"path"` and CR LF
    // or LF, with a path of no double quote or CR.
    std::optional<Line> lineAt(std::size_t begin, std::size_t at) const {
        const void* before = at > begin ? memrchr(bytes_ + begin, '\n', at - begin) : nullptr;
        const std::size_t lineBegin =
            before ? static_cast<std::size_t>(static_cast<const char*>(before) - bytes_) + 1
                   : begin;
        const std::size_t lineFeed = lineEndAfter(at);
        if (lineFeed < lineBegin + 3)  // too short for a quoted path
            return std::nullopt;
        std::size_t close = lineFeed - 1;
        if (bytes_[close] == '\r')
            --close;
        if (bytes_[lineBegin] != '"' || close <= lineBegin + 1 || bytes_[close] != '"')
            return std::nullopt;
        const char* path = bytes_ + lineBegin + 1;
        const std::size_t size = close - lineBegin - 1;
        if (std::memchr(path, '"', size) || std::memchr(path, '\r', size))
            return std::nullopt;
        return Line{lineBegin + 1, close, lineFeed};
    }

    bool runAt(std::size_t p) const {
        if (p + run_.size() > readable_)
            return false;
        for (std::size_t j = 0; j < run_.size(); ++j)
            if (foldAscii(bytes_[p + j]) != run_[j])
                return false;
        return true;
    }

    // Whether the term matches at `q` in a path whose folding keeps its layout.
    bool evenMatchAt(const Line& line, std::size_t q) const {
        if (!foldsTo(bytes_, q, line.pathEnd, term_))
            return false;
        if (mode_ == MatchMode::Loose)
            return true;
        if (memrchr(bytes_ + q, '\\', line.pathEnd - q))  // not within the last part
            return false;
        return mode_ == MatchMode::Strict ||
               ((q == line.pathBegin || bytes_[q - 1] == '\\') && q + term_.size() == line.pathEnd);
    }

    const char* bytes_;
    std::size_t readable_;
    std::string_view term_;
    MatchMode mode_;
    const DriveTable& drives_;
    std::string_view run_;   // of the term's ASCII bytes that stand in its paths as they are
    std::size_t runOffset_;  // of the run in the term
    Anchors anchors_;        // the run's first and last bytes
};

}  // namespace

bool lastPartContains(std::string_view path, std::string_view foldedText) {
    const std::string_view last = LastPathPart(path);
    if (foldedText.empty())
        return !last.empty();
    thread_local std::string folded;
    folded.clear();
    appendCaseFolded(last, folded);
    return contains(folded, foldedText);
}

void matchTerm(const PathList& list, std::string_view foldedTerm, MatchMode mode,
               const DriveTable& drives, std::vector<std::uint32_t>& hits) {
    if (list.empty())
        return;
    // No path holds a line feed, and no last part a backslash.
    if (foldedTerm.find('\n') != std::string_view::npos)
        return;
    if (mode != MatchMode::Loose && foldedTerm.find('\\') != std::string_view::npos)
        return;
    // Nor, as a data file's lines hold them, a double quote or a CR.
    if (list.layout() == PathList::Layout::DataFileLines &&
        foldedTerm.find_first_of("\"\r") != std::string_view::npos)
        return;

    const Scan scan{list, foldedTerm, mode, drives};
    Anchors anchors{};
    const bool anchored =
        !foldedTerm.empty() && chooseAnchors(foldedTerm, mode, list.pathEnd(), anchors);
    const std::vector<std::uint32_t>& offsets = list.offsets();
    const std::size_t parts = partsFor(offsets.back(), std::size_t(1) << 20);
    // Kept from search to search, so that their memory is not fresh each time.
    thread_local std::vector<std::vector<std::uint32_t>> kept;
    std::vector<std::vector<std::uint32_t>>& found = kept;  // the caller's, in every worker
    found.resize(std::max(found.size(), parts));
    for (std::size_t part = 0; part < parts; ++part) found[part].clear();
    runParts(parts, [&](std::size_t part) {
        // Parts of about equal bytes.
        const auto firstOf = [&](std::size_t k) -> std::size_t {
            if (k == 0)
                return 0;
            if (k == parts)
                return list.size();
            const std::uint32_t byte = static_cast<std::uint32_t>(offsets.back() / parts * k);
            return static_cast<std::size_t>(
                std::upper_bound(offsets.begin(), offsets.end() - 1, byte) - offsets.begin());
        };
        const std::size_t first = std::min(firstOf(part), list.size());
        const std::size_t last = std::max(first, std::min(firstOf(part + 1), list.size()));
        if (foldedTerm.empty())
            matchEmptyTerm(scan, first, last, found[part]);
        else if (anchored)
            matchByAnchors(scan, anchors, first, last, found[part]);
        else
            matchFoldingEach(scan, first, last, found[part]);
    });
    for (std::size_t part = 0; part < parts; ++part)
        hits.insert(hits.end(), found[part].begin(), found[part].end());
}

bool searchInPlace(const MappedDataFile& file, std::string_view foldedTerm, MatchMode mode,
                   const DriveTable& drives, std::size_t limit, PathList& found) {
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
    const std::size_t parts = partsFor(size, std::size_t(1) << 20);
    std::vector<std::vector<InPlaceScan::Hit>> hits(parts);
    std::atomic<bool> failed{false};
    std::atomic<std::size_t> total{0};
    runParts(parts, [&](std::size_t k) {
        const std::size_t begin = file.lineStartFrom(size * k / parts);
        const std::size_t end = file.lineStartFrom(size * (k + 1) / parts);
        if (!scan.scan(begin, end, hits[k], total, limit))
            failed = true;
    });
    if (failed)
        return false;
    for (const auto& part : hits)
        for (const InPlaceScan::Hit& hit : part) found.append({file.bytes() + hit.at, hit.size});
    return true;
}

}  // namespace zelkor
