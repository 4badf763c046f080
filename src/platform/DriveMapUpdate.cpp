#include "platform/DriveMapUpdate.h"

#include <algorithm>
#include <set>

#include "platform/Utf8.h"

namespace zelkor {

namespace {

// Whether the map can hold the root as it is. One it cannot (blanks at either end, which a
// profile value loses, or bytes that are not UTF-8) would be read back as another root, and
// the mount would take a new letter at every look.
bool mappable(const std::string& root) {
    auto blank = [](char c) { return c == ' ' || c == '\t'; };
    return !root.empty() && !blank(root.front()) && !blank(root.back()) &&
           root.find_first_of("\r\n") == std::string::npos && isUtf8(root);
}

}  // namespace

std::vector<DriveMapChange> updateDriveMap(DriveMapLetters& map,
                                           const std::vector<MountEntry>& mounts) {
    std::vector<std::string> driveMounts{"/"};
    for (const MountEntry& mount : mounts)
        if (mount.mountPoint != "/" && isDriveMountEntry(mount) && mappable(mount.mountPoint))
            driveMounts.push_back(mount.mountPoint);

    std::vector<DriveMapChange> changes;
    auto record = [&](int i, const std::string& root, bool asDrive) {
        if (asDrive && map.roots[i].empty()) {
            map.roots[i] = root;
            changes.push_back({false, i, root});
        }
        if (map.mountRoots[i] != root) {
            map.mountRoots[i] = root;
            changes.push_back({true, i, root});
        }
    };
    for (const std::string& root : driveMounts) {
        auto mapped = std::find(map.roots.begin(), map.roots.end(), root);
        if (mapped != map.roots.end()) {
            // A mapped root seen mounted is a mount from now on, even if the user mapped it.
            record(int(mapped - map.roots.begin()), root, false);
            continue;
        }
        int free = root == "/" && map.roots[2].empty() ? 2 : -1;
        for (int i = 3; free < 0 && i < 26; ++i)
            if (map.roots[i].empty())
                free = i;
        if (free >= 0)
            record(free, root, true);
    }
    return changes;
}

std::array<bool, 26> presentDriveLetters(const DriveMapLetters& map,
                                         const std::vector<MountEntry>& mounts,
                                         const std::function<bool(const std::string&)>& isFolder) {
    std::set<std::string> mountPoints{"/"};
    for (const MountEntry& mount : mounts) mountPoints.insert(mount.mountPoint);
    std::array<bool, 26> present{};
    for (int i = 0; i < 26; ++i) {
        const std::string& root = map.roots[i];
        if (root.empty())
            present[i] = false;
        else if (mountPoints.count(root))
            present[i] = true;
        else
            present[i] = map.mountRoots[i] != root && isFolder(root);
    }
    return present;
}

int driveLetterIndex(char letter) {
    char lower = char(letter | 0x20);
    return lower >= 'a' && lower <= 'z' ? lower - 'a' : -1;
}

std::string nativeBelowRoot(std::string_view root, std::string_view drivePath) {
    std::size_t rest = 2;
    while (rest < drivePath.size() && (drivePath[rest] == '\\' || drivePath[rest] == '/')) ++rest;
    if (rest == drivePath.size())
        return std::string(root);
    // One allocation: this runs for every line of a long listing.
    std::string native(root.size() + 1 + drivePath.size() - rest, '\0');
    char* out = native.data();
    out = std::copy(root.begin(), root.end(), out);
    if (!root.ends_with('/'))
        *out++ = '/';
    for (std::size_t j = rest; j < drivePath.size(); ++j)
        *out++ = drivePath[j] == '\\' ? '/' : drivePath[j];
    native.resize(std::size_t(out - native.data()));
    return native;
}

std::string driveStringOf(const std::array<bool, 26>& present) {
    std::string out;
    for (int i = 0; i < 26; ++i) {
        if (!present[i])
            continue;
        out += char('a' + i);
        out += ":\\";
        out += '\0';
    }
    return out;
}

}  // namespace zelkor
