#include "database/FileRebuild.h"

#include <QFileInfo>

#include "database/DataFile.h"
#include "database/DataFileWriter.h"
#include "database/DirTree.h"
#include "database/PathList.h"
#include "database/RebuildScope.h"
#include "database/SkipList.h"
#include "platform/DataFileLock.h"

namespace zelkor {

FileRebuildOutcome rebuildDataFile(const FileRebuildRequest& request, DriveService& drives) {
    FileRebuildOutcome outcome;
    if (request.dataFile.isEmpty()) {
        outcome.failure = QStringLiteral("no data file is specified");
        return outcome;
    }
    const RebuildScope scope(request.drives);
    if (!scope.all() && !drivePresent(drives, request.drives)) {
        outcome.failure = absentDriveRefusal(request.drives);
        return outcome;
    }
    // From the old list to the new file: another rebuild's file is either wholly before this
    // one, and its list is the old one here, or wholly after.
    const DataFileLock lock(request.dataFile);
    PathList old;
    const QFileInfo file(request.dataFile);
    if (file.exists() && !file.isDir()) {
        if (auto failure = readDataFile(request.dataFile, old)) {
            outcome.failure = QStringLiteral("cannot read %1: %2").arg(request.dataFile, *failure);
            return outcome;
        }
    }
    const RebuildPlan plan(scope, request.selectedDrives, drives, &old);

    // Opened before the walk, so that a file that cannot be written is known at once.
    DataFileWriter writer(request.dataFile);
    std::optional<QString> failure = writer.open();
    if (!failure) {
        const SkipList skip(request.skipDirectories, drives);
        DirTree tree(plan.roots(), &skip);
        tree.walk(request.workers);
        outcome.dirsLogged = tree.dirsLogged();
        outcome.kept = plan.keptDrives(tree);
        plan.forEachPath(tree, [&](std::string_view path) { writer.add(path); });
        failure = writer.commit();
    }
    if (failure)
        outcome.failure = QStringLiteral("cannot write %1: %2").arg(request.dataFile, *failure);
    return outcome;
}

}  // namespace zelkor
