#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace zelkor {

class PathList;

// How a term is compared with a path: anywhere in the path, within its last part, or equal
// to its last part; always ignoring case.
enum class MatchMode { Loose, Strict, Absolute };

// For each possible first byte of a path: whether its drive is present.
using DriveTable = std::array<bool, 256>;

// The table of the drives a drive string names ("c:\\", "d:\\", each ended by a NUL), of
// either case; every byte of the string counts.
DriveTable driveTableOf(std::string_view driveString);

// Appends the indices of the paths on present drives that match `foldedTerm` (folded with
// CaseFold.h); an empty term occurs in every non-empty text. The order of the indices is
// not defined. Large lists are scanned on all hardware threads.
void matchTerm(const PathList& list, std::string_view foldedTerm, MatchMode mode,
               const DriveTable& drives, std::vector<std::uint32_t>& hits);

// Keeps of `entries` (indices into `list`) those whose paths match `foldedTerm` and are on
// present drives, in their order: a term that holds the term of an earlier search finds a part
// of its results. Many entries are tested on all hardware threads.
void keepMatching(const PathList& list, std::string_view foldedTerm, MatchMode mode,
                  const DriveTable& drives, std::vector<std::uint32_t>& entries);

// Whether the last part of the raw path, folded, contains the folded text.
bool lastPartContains(std::string_view path, std::string_view foldedText);

}  // namespace zelkor
