#pragma once

#include <QByteArray>
#include <QStringList>
#include <array>

#include "platform/DriveService.h"

namespace zelkor {

// The drives as another drive service saw them at one moment, for a thread of its own: it never
// looks at the mounts or the drive map again.
class DriveSnapshot : public DriveService {
public:
    explicit DriveSnapshot(DriveService& source);

    QByteArray logicalDriveStrings() override { return driveStrings_; }
    QStringList driveListEntries() override { return entries_; }
    std::optional<QByteArray> toNative(const QByteArray& drivePath) override;

private:
    QByteArray driveStrings_;
    QStringList entries_;
    std::array<QByteArray, 26> roots_;  // empty: the letter is not mapped
};

}  // namespace zelkor
