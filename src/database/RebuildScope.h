#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "database/DirTree.h"
#include "database/PathList.h"

namespace zelkor {

class DriveService;

// What a rebuild covers: "All" (exactly that text) is every selected drive and replaces the
// whole list; anything else names one drive, whose paths are replaced while the paths of the
// other drives stay in their order ahead of the new ones.
class RebuildScope {
public:
    explicit RebuildScope(const QString& drives);

    bool all() const { return all_; }
    // The paths of `old` the rebuild keeps, in their order: none for "All", else those of the
    // other drives, the letters compared ignoring case.
    PathList keptPaths(const PathList& old) const;
    // The trees to walk, in order: the drive of each selected-drives entry (its first
    // character) for "All", else the one drive with its letter as given.
    std::vector<DirTreeRoot> roots(const QStringList& selectedDrives, DriveService& drives) const;

private:
    bool all_;
    QString drives_;
    QString upper_;
};

}  // namespace zelkor
