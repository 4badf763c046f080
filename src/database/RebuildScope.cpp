#include "database/RebuildScope.h"

#include "platform/DriveService.h"

namespace zelkor {

namespace {

DirTreeRoot driveRoot(const QString& letter, DriveService& drives) {
    DirTreeRoot root;
    root.path = letter.toUtf8() + ":\\";
    root.native = drives.toNative(root.path).value_or(QByteArray());
    return root;
}

}  // namespace

RebuildScope::RebuildScope(const QString& drives)
    : all_(drives == QStringLiteral("All")), drives_(drives), upper_(drives.toUpper()) {}

PathList RebuildScope::keptPaths(const PathList& old) const {
    PathList kept;
    if (all_)
        return kept;
    for (std::size_t i = 0; i < old.size(); ++i) {
        const std::string_view path = old.path(i);
        if (path.empty() || QString(QChar::fromLatin1(path[0]).toUpper()) != upper_)
            kept.append(path);
    }
    return kept;
}

std::vector<DirTreeRoot> RebuildScope::roots(const QStringList& selectedDrives,
                                             DriveService& drives) const {
    std::vector<DirTreeRoot> out;
    if (!all_) {
        out.push_back(driveRoot(drives_, drives));
        return out;
    }
    for (const QString& entry : selectedDrives) {
        if (!entry.isEmpty())
            out.push_back(driveRoot(entry.left(1), drives));
    }
    return out;
}

}  // namespace zelkor
