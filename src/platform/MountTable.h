#pragma once

#include <QByteArray>
#include <vector>

namespace zelkor {

// One line of /proc/self/mountinfo, with the octal escapes (\040 for a blank) decoded.
struct Mount {
    QByteArray root;        // the folder of the file system that is mounted, "/" for all of it
    QByteArray mountPoint;  // where it is mounted
    QByteArray fsType;
    QByteArray source;
    QByteArray superOptions;
};

// Parses the text of /proc/self/mountinfo; malformed lines are passed over.
std::vector<Mount> parseMountInfo(const QByteArray& text);

// A mount that is a drive of its own: a block-device, network or FUSE-block file system mounted
// whole. Pseudo file systems and bind mounts of a sub-folder are not.
bool isDriveMount(const Mount& mount);

// The text of /proc/self/mountinfo; empty when it cannot be read.
QByteArray readMountInfo();

}  // namespace zelkor
