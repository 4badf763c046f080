#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

namespace zelkor {

class DriveService;

struct FileRebuildRequest {
    QString drives;              // "All" or one drive letter
    QStringList selectedDrives;  // entries that begin with their letter, in list order
    QString dataFile;
    unsigned workers;
};

struct FileRebuildOutcome {
    std::uint64_t dirsLogged = 0;
    std::optional<QString> failure;  // the data file is not written then
};

// The rebuild without windows: the same walk and the same list as the program's, written
// straight into the data file instead of a list in memory. A one-drive rebuild keeps the other
// drives' paths of the present file, in their order, ahead of the new ones.
FileRebuildOutcome rebuildDataFile(const FileRebuildRequest& request, DriveService& drives);

}  // namespace zelkor
