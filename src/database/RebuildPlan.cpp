#include "database/RebuildPlan.h"

#include <algorithm>
#include <array>

#include "platform/DriveService.h"

namespace zelkor {

namespace {

constexpr int kNoDrive = -1;

// The drive of a path is its first character, a letter in either case.
int driveOf(std::string_view path) {
    if (path.empty())
        return kNoDrive;
    const char c = char(path[0] | 0x20);
    return c >= 'a' && c <= 'z' ? c - 'a' : kNoDrive;
}

int driveOf(const QString& letter) {
    return letter.size() == 1 && letter[0].unicode() < 128
               ? driveOf(letter.toLatin1().toStdString())
               : kNoDrive;
}

std::array<bool, 26> presentDrives(DriveService& drives) {
    std::array<bool, 26> present{};
    for (const QByteArray& root : drives.logicalDriveStrings().split('\0'))
        if (int d = driveOf(root.toStdString()); d != kNoDrive)
            present[d] = true;
    return present;
}

DirTreeRoot driveRoot(const QString& letter, bool present, DriveService& drives) {
    DirTreeRoot root;
    root.path = letter.toUtf8() + ":\\";
    if (present)
        root.native = drives.toNative(root.path).value_or(QByteArray());
    return root;
}

}  // namespace

bool drivePresent(DriveService& drives, const QString& drive) {
    const int d = driveOf(drive);
    return d != kNoDrive && presentDrives(drives)[d];
}

QString absentDriveRefusal(const QString& drive) {
    return QStringLiteral("drive %1: is not present, so its directories are kept as they are")
        .arg(drive);
}

RebuildPlan::RebuildPlan(const RebuildScope& scope, const QStringList& selectedDrives,
                         DriveService& drives, const PathList* old)
    : old_(old) {
    const std::array<bool, 26> present = presentDrives(drives);
    std::array<int, 26> rootOf;  // the first root of each drive
    rootOf.fill(-1);
    QStringList letters;
    if (scope.all()) {
        for (const QString& entry : selectedDrives)
            if (!entry.isEmpty())
                letters << entry.left(1);
    } else {
        letters << scope.drives();
    }
    for (const QString& letter : letters) {
        const int d = driveOf(letter);
        if (d != kNoDrive && rootOf[d] < 0)
            rootOf[d] = int(roots_.size());
        roots_.push_back(driveRoot(letter, d != kNoDrive && present[d], drives));
    }
    keptBefore_.resize(roots_.size() + 1);
    ownPaths_.resize(roots_.size());
    if (!old_)
        return;

    if (!scope.all()) {
        // The other drives' paths ahead of the new ones.
        for (std::size_t i = 0; i < old_->size(); ++i)
            (scope.replaces(old_->path(i)) ? ownPaths_[0] : keptBefore_[0])
                .push_back(std::uint32_t(i));
        return;
    }

    // Every drive of the old list that is not walked and not present now keeps its paths, after
    // the walked drive that came last before it in the old list.
    std::array<std::vector<std::uint32_t>, 26> absent;
    for (std::size_t i = 0; i < old_->size(); ++i) {
        const int d = driveOf(old_->path(i));
        if (d == kNoDrive)
            continue;
        if (rootOf[d] >= 0)
            ownPaths_[rootOf[d]].push_back(std::uint32_t(i));
        else if (!present[d])
            absent[d].push_back(std::uint32_t(i));
    }
    // The walked drives' places come from their first paths in the old list.
    std::vector<std::pair<std::uint32_t, int>> firsts;
    for (int d = 0; d < 26; ++d) {
        if (rootOf[d] >= 0 && !ownPaths_[rootOf[d]].empty())
            firsts.emplace_back(ownPaths_[rootOf[d]].front(), d);
        if (!absent[d].empty())
            firsts.emplace_back(absent[d].front(), d);
    }
    std::sort(firsts.begin(), firsts.end());
    std::size_t place = 0;  // the keptBefore_ run that comes next
    for (const auto& [first, d] : firsts) {
        if (rootOf[d] >= 0) {
            place = std::size_t(rootOf[d]) + 1;
            continue;
        }
        auto& run = keptBefore_[place];
        run.insert(run.end(), absent[d].begin(), absent[d].end());
        keptAbsent_.push_back(
            KeptDrive{QChar(char(old_->path(absent[d].front())[0])), absent[d].size(), false});
    }
}

std::vector<KeptDrive> RebuildPlan::keptDrives(const DirTree& tree) const {
    std::vector<KeptDrive> out = keptAbsent_;
    for (std::size_t root = 0; root < roots_.size(); ++root) {
        if (tree.rootOpened(root) || ownPaths_[root].empty())
            continue;
        out.push_back(KeptDrive{QChar(roots_[root].path[0]), ownPaths_[root].size(),
                                !roots_[root].native.isEmpty()});
    }
    return out;
}

}  // namespace zelkor
