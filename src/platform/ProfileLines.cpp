/*
 * Splits INI text into section names and entries, as views into the caller's bytes, so parsing a
 * line allocates nothing. The free functions judge one line at a time and also serve ProfileFile,
 * which keeps both readers to the same syntax. PlainProfile loads a whole file once, cuts it into
 * lines, notes whether its names are all ASCII, and parses the lines again at each lookup.
 */
#include "platform/ProfileLines.h"

#include <sys/stat.h>

#include "platform/ReadOnlyFile.h"

namespace zelkor {

namespace {

bool isAscii(std::string_view text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

// Folds only A to Z, whatever the locale; other bytes must be equal. Such names are why a caller
// needs to look at plain() first.
bool sameAsciiName(std::string_view a, std::string_view b) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c + ('a' - 'A')) : c; };
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i]))
            return false;
    return true;
}

}  // namespace

std::string_view trimmedProfileText(std::string_view text) {
    std::size_t begin = 0, end = text.size();
    while (begin < end && (text[begin] == ' ' || text[begin] == '\t')) ++begin;
    while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t' || text[end - 1] == '\r'))
        --end;
    return text.substr(begin, end - begin);
}

std::optional<std::string_view> profileSectionName(std::string_view line) {
    const std::string_view text = trimmedProfileText(line);
    if (!text.starts_with('['))
        return std::nullopt;
    // Text after the first "]" is ignored, and blanks inside the brackets are dropped: "[ Main ]
    // x" names "Main".
    const std::size_t close = text.find(']');
    if (close == std::string_view::npos)
        return std::nullopt;
    return trimmedProfileText(text.substr(1, close - 1));
}

std::optional<ProfileEntry> profileEntry(std::string_view line) {
    const std::string_view text = trimmedProfileText(line);
    if (text.empty() || text.starts_with(';') || text.starts_with('['))
        return std::nullopt;
    // Only the first "=" splits, so "a=b=c" has the key "a" and the value "b=c". A line without
    // "=" or without a key is no entry, while "a=" is one with an empty value.
    const std::size_t equals = text.find('=');
    if (equals == 0 || equals == std::string_view::npos)
        return std::nullopt;
    const std::string_view key = trimmedProfileText(text.substr(0, equals));
    if (key.empty())
        return std::nullopt;
    return ProfileEntry{key, trimmedProfileText(text.substr(equals + 1))};
}

PlainProfile::PlainProfile(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return;
    ReadOnlyFile file;
    std::size_t got = 0;
    if (file.open(path))
        return;
    bytes_.resize(file.size());
    if (file.readAt(0, bytes_.data(), bytes_.size(), got)) {
        bytes_.clear();
        return;
    }
    // `bytes_` must have its final size before the loop below, because `lines_` holds views into
    // it that a reallocation would leave dangling.
    bytes_.resize(got);
    // CR, LF and CR LF all end a line.
    const std::string_view bytes = bytes_;
    for (std::size_t start = 0; start < bytes.size();) {
        std::size_t end = bytes.find_first_of("\r\n", start);
        if (end == std::string_view::npos)
            end = bytes.size();
        lines_.push_back(bytes.substr(start, end - start));
        // For a last line without an end, `end` is the size: the substr there is empty, and
        // `start` goes one past the size, which ends the loop.
        start = end + (bytes.substr(end, 2) == "\r\n" ? 2 : 1);
    }
    // Names in every section are checked, not just those asked for later. A file without lines
    // stays plain.
    for (std::string_view line : lines_) {
        if (const auto name = profileSectionName(line))
            plain_ = plain_ && isAscii(*name);
        else if (const auto entry = profileEntry(line))
            plain_ = plain_ && isAscii(entry->key);
    }
}

std::vector<ProfileEntry> PlainProfile::entries(std::string_view section) const {
    std::vector<ProfileEntry> out;
    std::size_t i = 0;
    while (i < lines_.size()) {
        // `i` is already past the line being tested, so on a match it stands at the section's
        // first line. A header on the last line leaves nothing for the second loop.
        const auto name = profileSectionName(lines_[i++]);
        if (name && sameAsciiName(*name, section))
            break;
        if (i == lines_.size())
            return out;
    }
    for (; i < lines_.size() && !profileSectionName(lines_[i]); ++i)
        if (const auto entry = profileEntry(lines_[i]))
            out.push_back(*entry);
    return out;
}

std::optional<std::string_view> PlainProfile::value(std::string_view section,
                                                    std::string_view key) const {
    for (const ProfileEntry& entry : entries(section))
        if (sameAsciiName(entry.key, key))
            return entry.value;
    return std::nullopt;
}

}  // namespace zelkor
