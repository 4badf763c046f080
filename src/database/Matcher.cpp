#include "database/Matcher.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "database/ByteScan.h"
#include "database/CaseFold.h"
#include "database/LargeArrays.h"
#include "database/MatchRules.h"
#include "database/Parallel.h"
#include "database/PathList.h"
#include "database/PathParts.h"

namespace zelkor {

DriveTable driveTableOf(std::string_view driveString) {
    const auto upper = [](unsigned char c) {
        return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - ('a' - 'A')) : c;
    };
    DriveTable drives{};
    for (const char c : driveString) drives[upper(static_cast<unsigned char>(c))] = true;
    for (int c = 'a'; c <= 'z'; ++c) drives[c] = drives[upper(static_cast<unsigned char>(c))];
    return drives;
}

namespace {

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

// Anchors on the first and last ASCII bytes of the term and on one in between; in the absolute
// mode the second anchor is the byte after the path, the third the last ASCII byte. Nothing
// when the term holds no ASCII byte.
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
    std::size_t between = (firstAscii + lastAscii) / 2;
    while (static_cast<unsigned char>(term[between]) >= 0x80) ++between;  // lastAscii stops it
    anchors.first = anchorFor(firstAscii, term[firstAscii]);
    if (mode == MatchMode::Absolute) {
        anchors.second = anchorFor(term.size(), pathEnd);
        anchors.third = anchorFor(lastAscii, term[lastAscii]);
    } else {
        anchors.second = anchorFor(lastAscii, term[lastAscii]);
        anchors.third = anchorFor(between, term[between]);
    }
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
    std::size_t total = hits.size();
    for (std::size_t part = 0; part < parts; ++part) total += found[part].size();
    reserveInHugePages(hits, total);
    for (std::size_t part = 0; part < parts; ++part)
        hits.insert(hits.end(), found[part].begin(), found[part].end());
}

void keepMatching(const PathList& list, std::string_view foldedTerm, MatchMode mode,
                  const DriveTable& drives, std::vector<std::uint32_t>& entries) {
    const std::size_t n = entries.size();
    const std::size_t parts = partsFor(n, 16384);
    std::vector<std::vector<std::uint32_t>> kept(parts);
    runParts(parts, [&](std::size_t part) {
        std::string folded;
        for (std::size_t i = n * part / parts; i < n * (part + 1) / parts; ++i) {
            const std::string_view path = list.path(entries[i]);
            if (!onPresentDrive(path, drives))
                continue;
            folded.clear();
            appendCaseFolded(mode == MatchMode::Loose ? path : LastPathPart(path), folded);
            if (matchesFolded(folded, foldedTerm, mode))
                kept[part].push_back(entries[i]);
        }
    });
    entries.clear();
    for (const std::vector<std::uint32_t>& part : kept)
        entries.insert(entries.end(), part.begin(), part.end());
}

}  // namespace zelkor
