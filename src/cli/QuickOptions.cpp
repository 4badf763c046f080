/*
 * Decides whether a command line is a plain search that can be served without Qt. It reads the
 * arguments as bytes, with the same rules for "--", "=" and values as the full parser, but reports
 * no errors: whatever it does not accept gives nothing, and the full program then explains the
 * problem. A change to the option rules has to be made in both parsers.
 */
#include "cli/QuickOptions.h"

#include <string_view>

#include "platform/Utf8.h"

namespace zelkor {

std::optional<QuickSearch> quickSearchOf(int argc, const char* const* argv) {
    QuickSearch search;
    bool strict = false, absolute = false, optionsEnded = false, hasSearchString = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        // Qt would drop a byte-order mark from the argument's text.
        if (withoutByteOrderMarks(argument) != argument)
            return std::nullopt;
        if (!optionsEnded && argument == "--") {
            optionsEnded = true;
            continue;
        }
        // A lone "-" is no option: it may be searched for as it is.
        if (!optionsEnded && argument.size() > 1 && argument.front() == '-') {
            const std::size_t equals = argument.find('=');
            // Without "=" the position is npos and substr gives the whole argument.
            const std::string_view name = argument.substr(0, equals);
            const bool hasValue = equals != std::string_view::npos;
            if (name == "--data") {
                std::string_view file;
                if (hasValue)
                    file = argument.substr(equals + 1);
                else if (i + 1 < argc)
                    file = argv[++i];
                // An empty name, or one Qt would not give back as its bytes.
                if (file.empty() || !isUtf8(file) || withoutByteOrderMarks(file) != file)
                    return std::nullopt;
                search.dataFile = std::string(file);
            } else if (name == "--strict" && !hasValue) {
                strict = true;
            } else if (name == "--absolute" && !hasValue) {
                absolute = true;
            } else if (name == "--native" && !hasValue) {
                search.native = true;
            } else {
                // Reached by unknown options, by --help and --update, and by a switch with a value
                // such as --strict=yes.
                return std::nullopt;
            }
            continue;
        }
        if (hasSearchString)
            return std::nullopt;
        hasSearchString = true;
        // The bytes are copied as they are; unlike the file name, they are not checked for UTF-8
        // here.
        search.searchString = std::string(argument);
    }
    if (!hasSearchString || search.searchString.empty())
        return std::nullopt;
    // With both switches given absolute wins, since it implies strict.
    if (absolute)
        search.mode = MatchMode::Absolute;
    else if (strict)
        search.mode = MatchMode::Strict;
    return search;
}

}  // namespace zelkor
