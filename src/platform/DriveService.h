#pragma once

#include <QByteArray>
#include <QStringList>
#include <optional>

namespace zelkor {

// Drive letters over Linux mounts. Paths inside the program keep the drive-letter form
// ("c:\usr\share"); only this service knows the native root behind each letter.
class DriveService {
public:
    virtual ~DriveService() = default;
    // The roots of the drives present now, each "x:\" followed by a NUL, in letter order.
    virtual QByteArray logicalDriveStrings() = 0;
    // One entry per present drive, in letter order, such as "d: [/home]".
    virtual QStringList driveListEntries() = 0;
    // "c:\usr\share" -> "/usr/share"; nothing when the path has no mapped drive letter.
    virtual std::optional<QByteArray> toNative(const QByteArray& drivePath) = 0;
};

}  // namespace zelkor
