#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

#include "database/RebuildPlan.h"

namespace zelkor {

class DriveService;

struct FileRebuildRequest {
    QString drives;              // "All" or one drive letter
    QStringList selectedDrives;  // entries that begin with their letter, in list order
    QString dataFile;
    unsigned workers;
    QString skipDirectories;  // what the walk passes over (see SkipList)
    bool full = false;        // every directory listed anew, the walk cache ignored
    // The caller ends the process next: the walk's memory is left to the process's end, which
    // hands it back in a fraction of the time freeing it would take.
    bool endsProcess = false;
};

struct FileRebuildOutcome {
    std::uint64_t dirsLogged = 0;
    std::uint64_t dirsRead = 0;      // of those, and of the roots, the ones listed anew
    std::vector<KeptDrive> kept;     // drives whose paths were kept instead of walked
    std::optional<QString> failure;  // the data file is not written then
};

// The rebuild without windows: the same walk and the same list as the program's, written
// straight into the data file instead of a list in memory, with what the present file holds
// as the list before it (see RebuildPlan). A directory in the data file's place counts as no
// file, and then fails to be written. Waits for any other rebuild of the file to end first
// (see DataFileLock). It reads again only the directories that changed since the walk cache
// was written (see WalkCache.h), and leaves a new cache; the file is the same as a full walk's.
// When both would be written with the very bytes they hold, neither is written.
// Needs no window and no event loop: any thread may call it.
FileRebuildOutcome rebuildDataFile(const FileRebuildRequest& request, DriveService& drives);

}  // namespace zelkor
