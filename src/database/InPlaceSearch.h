#pragma once

#include <cstddef>
#include <string_view>

#include "database/Matcher.h"

namespace zelkor {

class MappedDataFile;
class PathList;

// For a one-shot search of a mapped data file, without a list of its paths: appends to
// `found` the paths that matchTerm() would find in the file's list, in file order. Looks only
// at the lines that might match; false, with `found` in an unspecified state, when one of
// them is not of the writer's form, when more than `limit` paths match, or when the term is
// not one for this search (then the caller indexes the file).
bool searchInPlace(const MappedDataFile& file, std::string_view foldedTerm, MatchMode mode,
                   const DriveTable& drives, std::size_t limit, PathList& found);

}  // namespace zelkor
