#pragma once

#include <string>
#include <string_view>

namespace zelkor {

// Text folded for matching and sorting ignoring case: every UTF-8 character takes its
// Unicode simple case folding ("Übersicht" and "ÜBERSICHT" both become "übersicht"), ASCII
// the fast way. Bytes that are no valid UTF-8 stay as they are, so any path folds.
void appendCaseFolded(std::string_view text, std::string& out);
std::string caseFolded(std::string_view text);

}  // namespace zelkor
