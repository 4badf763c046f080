#pragma once

#include <QString>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zelkor {

class DriveService;

// The entries of a skip list as typed: ';'-separated, each trimmed, empty ones dropped. An
// entry with a '/' or a '\' is a path: a drive-letter path ("c:\big\scratch") or a native one
// ("/srv/scratch"). Any other entry is a directory name or a glob pattern ('*', '?', "[a-z]",
// "[!a-z]") for a directory's own name.
struct SkipEntries {
    std::vector<std::string> names;     // case-folded
    std::vector<std::string> patterns;  // case-folded
    std::vector<QString> paths;         // trailing separators dropped
};
SkipEntries parseSkipEntries(const QString& text);

// Whether the glob pattern matches all of `name`; both are case-folded.
bool globMatches(std::string_view pattern, std::string_view name);

// What the walk passes over, each directory with everything below it: a directory whose own
// name is a name of the list or matches a pattern of it, ignoring case as the search does, and
// the directories the list's paths name. A path counts by the directory it names at the time
// the list is made (its device and inode), so it is passed over under any drive the walk
// reaches it by; a path that names no directory then skips nothing.
class SkipList {
public:
    SkipList() = default;
    SkipList(const QString& text, DriveService& drives);

    bool empty() const { return names_.empty() && patterns_.empty() && directories_.empty(); }
    // Whether the walk passes over the subdirectory `name` (inode `inode` on `device`).
    bool skips(std::string_view name, std::uint64_t device, std::uint64_t inode) const;
    bool skipsName(std::string_view name) const;
    // The same bytes for two lists that pass over the same directories: what the walk cache
    // keeps of the list its listings were made with.
    std::string fingerprint() const;

private:
    std::vector<std::string> names_;
    std::vector<std::string> patterns_;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> directories_;  // device, inode
};

}  // namespace zelkor
