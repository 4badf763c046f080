#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelkor {

// The lines of a private profile (INI) file as ProfileFile.h reads them, without Qt.

// Without the blanks and tabs at either end, and a CR at the end.
std::string_view trimmedProfileText(std::string_view text);
// The section name of a "[name]" line.
std::optional<std::string_view> profileSectionName(std::string_view line);

struct ProfileEntry {
    std::string_view key;
    std::string_view value;
};
// The key and value of a "key=value" line.
std::optional<ProfileEntry> profileEntry(std::string_view line);

// A profile file read for a process that must start fast: a file that cannot be read reads as
// a missing one, as in ProfileFile. Sections and keys match ignoring the case of ASCII
// letters; for a name of other bytes only Qt tells what matches, so the file is then not
// plain().
class PlainProfile {
public:
    explicit PlainProfile(const std::string& path);

    bool plain() const { return plain_; }
    // The value of the first such key in the first such section.
    std::optional<std::string_view> value(std::string_view section, std::string_view key) const;
    // Every key of the first such section with its value, in file order.
    std::vector<ProfileEntry> entries(std::string_view section) const;

private:
    std::string bytes_;
    std::vector<std::string_view> lines_;
    bool plain_ = true;
};

}  // namespace zelkor
