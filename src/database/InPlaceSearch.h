#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "database/Matcher.h"

namespace zelkor {

class BlockIndex;
class MappedDataFile;
class PathList;

// For a one-shot search of a mapped data file, without a list of its paths: appends to
// `found` the paths that matchTerm() would find in the file's list, in file order. Looks only
// at the lines that might match; false, with `found` in an unspecified state, when one of
// them is not of the writer's form, when more than `limit` paths match, or when the term is
// not one for this search (then the caller indexes the file). With the file's block index,
// looks only at the blocks that may hold the term.
bool searchInPlace(const MappedDataFile& file, std::string_view foldedTerm, MatchMode mode,
                   const DriveTable& drives, std::size_t limit, PathList& found,
                   const BlockIndex* index = nullptr);

// The paths of the file that match any of the folded terms, found in place while they are
// few, with `hits` their indices in the results order; nothing when the search needs the
// file's whole list (indexMappedLines(), matchTerm()).
std::shared_ptr<const PathList> searchMappedFile(const MappedDataFile& file,
                                                 const std::vector<std::string>& foldedTerms,
                                                 MatchMode mode, const DriveTable& drives,
                                                 std::vector<std::uint32_t>& hits,
                                                 const BlockIndex* index = nullptr);

// From this many results of a search of the whole list on, sorting them by the ranks of the
// list's paths costs less than comparing the paths.
inline constexpr std::size_t kHitsWorthRanks = 16384;

}  // namespace zelkor
