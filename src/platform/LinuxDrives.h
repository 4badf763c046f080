#pragma once

#include <QString>
#include <array>
#include <functional>

#include "platform/DriveMapUpdate.h"
#include "platform/DriveService.h"

namespace zelkor {

// Drive letters over the mounted file systems, kept in a drive map file (section "Drives", key a
// letter, value a native root). "/" is drive c; every other drive mount gets the next free
// letter from d the first time it is seen and keeps it. The user may edit the map, also to give
// a letter to any folder. A mount's drive is present while it is mounted, a folder's while it
// exists.
class LinuxDrives : public DriveService {
public:
    using MountInfoSource = std::function<QByteArray()>;

    // The map file defaults to "drives.ini" in the program's folder; the mount table to the
    // process's own /proc/self/mountinfo.
    explicit LinuxDrives(QString mapFile = QStringLiteral("drives.ini"),
                         MountInfoSource mountInfo = {});

    // These two look at the mounts as they are now and bring the map up to date.
    QByteArray logicalDriveStrings() override;
    QStringList driveListEntries() override;
    // Converts through the map as last brought up to date.
    std::optional<QByteArray> toNative(const QByteArray& drivePath) override;

private:
    struct Drive {
        QByteArray root;  // empty when the letter is not mapped
        bool present = false;
    };
    void refresh();

    QString mapFile_;
    MountInfoSource mountInfo_;
    std::array<Drive, 26> drives_;
    bool loaded_ = false;
};

// nativeBelowRoot() of DriveMapUpdate.h in Qt's bytes.
QByteArray nativeBelowRoot(const QByteArray& root, const QByteArray& drivePath);

}  // namespace zelkor
