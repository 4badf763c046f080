#include "database/FileRebuild.h"

#include <QFileInfo>

#include "database/DataFile.h"
#include "database/DataFileWriter.h"
#include "database/DirTree.h"
#include "database/PathList.h"
#include "database/RebuildScope.h"

namespace zelkor {

FileRebuildOutcome rebuildDataFile(const FileRebuildRequest& request, DriveService& drives) {
    FileRebuildOutcome outcome;
    if (request.dataFile.isEmpty()) {
        outcome.failure = QStringLiteral("no data file is specified");
        return outcome;
    }
    const RebuildScope scope(request.drives);
    PathList kept;
    if (!scope.all() && QFileInfo::exists(request.dataFile)) {
        PathList old;
        if (auto failure = readDataFile(request.dataFile, old)) {
            outcome.failure = QStringLiteral("cannot read %1: %2").arg(request.dataFile, *failure);
            return outcome;
        }
        kept = scope.keptPaths(old);
    }

    // Opened before the walk, so that a file that cannot be written is known at once.
    DataFileWriter writer(request.dataFile);
    std::optional<QString> failure = writer.open();
    if (!failure) {
        DirTree tree(scope.roots(request.selectedDrives, drives));
        tree.walk(request.workers);
        outcome.dirsLogged = tree.dirsLogged();
        for (std::size_t i = 0; i < kept.size(); ++i) writer.add(kept.path(i));
        tree.forEachPath([&](std::string_view path) { writer.add(path); });
        failure = writer.commit();
    }
    if (failure)
        outcome.failure = QStringLiteral("cannot write %1: %2").arg(request.dataFile, *failure);
    return outcome;
}

}  // namespace zelkor
