#pragma once

#include <string_view>

namespace zelkor {

// Says on standard error why standard output could not be written, as
// "<program>: write error: <reason>": a caller that writes to a full disk must not end as if
// it had printed.
void reportWriteError(const char* program, int error);

// Writes the text to standard output and flushes it; false, with the reason reported, when
// that failed.
bool printAll(const char* program, std::string_view text);

}  // namespace zelkor
