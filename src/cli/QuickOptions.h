#pragma once

#include <optional>
#include <string>

#include "database/Matcher.h"

namespace zelkor {

// A search that zelkor-find serves without Qt: its search string and options, in the bytes of
// its arguments.
struct QuickSearch {
    std::optional<std::string> dataFile;  // --data FILE
    MatchMode mode = MatchMode::Loose;
    bool native = false;
    std::string searchString;
};

// The search the arguments after the program's name ask for, read as parseCommandLine() of
// CliOptions.h reads them; nothing for any other command line (--help, --update, a usage
// error) and for any argument whose text Qt would make other than its bytes, which the full
// program then reads.
std::optional<QuickSearch> quickSearchOf(int argc, const char* const* argv);

}  // namespace zelkor
