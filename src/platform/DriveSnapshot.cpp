/*
 * Takes one copy of a drive service's answers at construction, then translates paths from the
 * stored roots without asking the service again.
 */
#include "platform/DriveSnapshot.h"

#include "platform/LinuxDrives.h"

namespace zelkor {

DriveSnapshot::DriveSnapshot(DriveService& source)
    : driveStrings_(source.logicalDriveStrings()), entries_(source.driveListEntries()) {
    // An empty root marks a letter without a mapping, which toNative answers with nothing.
    for (int i = 0; i < 26; ++i)
        roots_[std::size_t(i)] =
            source.toNative(QByteArray(1, char('a' + i)) + ":\\").value_or(QByteArray());
}

std::optional<QByteArray> DriveSnapshot::toNative(const QByteArray& drivePath) {
    if (drivePath.size() < 2 || drivePath[1] != ':')
        return std::nullopt;
    const int i = driveLetterIndex(drivePath[0]);
    if (i < 0 || roots_[std::size_t(i)].isEmpty())
        return std::nullopt;
    return nativeBelowRoot(roots_[std::size_t(i)], drivePath);
}

}  // namespace zelkor
