#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zelkor {

// The mount table without Qt (MountTable.h gives it in Qt's terms).

// One line of /proc/self/mountinfo, with the octal escapes (\040 for a blank) decoded.
struct MountEntry {
    std::string root;        // the folder of the file system that is mounted, "/" for all of it
    std::string mountPoint;  // where it is mounted
    std::string fsType;
    std::string source;
    std::string superOptions;
};

// Parses the text of /proc/self/mountinfo; malformed lines are passed over.
std::vector<MountEntry> parseMountLines(std::string_view text);

// A mount that is a drive of its own: a block-device, network or FUSE-block file system mounted
// whole. Pseudo file systems and bind mounts of a sub-folder are not.
bool isDriveMountEntry(const MountEntry& mount);

// The text of /proc/self/mountinfo; empty when it cannot be read.
std::string readMountLines();

}  // namespace zelkor
