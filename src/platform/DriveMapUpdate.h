#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/MountLines.h"

namespace zelkor {

// The drive map of LinuxDrives.h without Qt: its two sections by letter index, a for 0.
struct DriveMapLetters {
    std::array<std::string, 26> roots;       // "Drives"; empty where a letter is not mapped
    std::array<std::string, 26> mountRoots;  // "Mounts": the root each letter was given for
};

// One key to write into the map.
struct DriveMapChange {
    bool mountsSection;  // else "Drives"
    int letter;
    std::string root;
};

// Brings the map up to date with the mounts: "/" is drive c, and every other drive mount gets
// the next free letter from d the first time it is seen. Returns what the map file needs
// written, in order; nothing when it is up to date.
std::vector<DriveMapChange> updateDriveMap(DriveMapLetters& map,
                                           const std::vector<MountEntry>& mounts);

// The letters present now: a mapped root that is mounted, or one the user gave to a folder
// that exists (`isFolder`).
std::array<bool, 26> presentDriveLetters(const DriveMapLetters& map,
                                         const std::vector<MountEntry>& mounts,
                                         const std::function<bool(const std::string&)>& isFolder);

// A drive letter's place from 0 (a or A) to 25; -1 for any other character.
int driveLetterIndex(char letter);

// A drive-letter path below the native root of its drive: c:\usr\share below "/" is /usr/share.
std::string nativeBelowRoot(std::string_view root, std::string_view drivePath);

// The present drives as "c:\" strings, each ended by a NUL, in letter order.
std::string driveStringOf(const std::array<bool, 26>& present);

}  // namespace zelkor
