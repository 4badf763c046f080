#pragma once

#include <QChar>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "database/DirTree.h"
#include "database/OldPaths.h"
#include "database/RebuildScope.h"

namespace zelkor {

class DriveService;

// A drive whose paths a rebuild kept from the list before it instead of walking it.
struct KeptDrive {
    QChar letter;
    std::size_t paths;
    bool present;  // false: not present now; true: its root could not be opened
};

// What the new list of a rebuild is made of: the walked drives, in order, and between them the
// paths of the list before it that the rebuild keeps. A rebuild never drops the paths of a
// drive it cannot walk: a drive that is not present now keeps its paths in its place among the
// drives (after the walked drive that came before it in the old list), and a walked drive whose
// root cannot be opened keeps its paths too. A one-drive rebuild keeps the other drives' paths
// ahead of the new ones. The list before it is gone through once by readOld(), and once more for
// each run of paths kept, so that it need not be held in memory.
class RebuildPlan {
public:
    // `old` is the list before the rebuild, or nullptr; it must outlive the plan.
    RebuildPlan(const RebuildScope& scope, const QStringList& selectedDrives, DriveService& drives,
                const OldPaths* old);
    // Goes through the list before the rebuild once: call it before forEachPath() and
    // keptDrives(). It may run on a thread of its own while the tree walks.
    void readOld();

    // The trees to walk, in order; a drive that is not present has no native root.
    const std::vector<DirTreeRoot>& roots() const { return roots_; }

    // After tree (made from roots()) has walked: sink(path) for every path of the new list.
    template <class Sink>
    void forEachPath(const DirTree& tree, Sink&& sink) const {
        for (std::size_t root = 0; root < roots_.size(); ++root) {
            forEachKept(keptBefore_[root], sink);
            if (tree.rootOpened(root))
                tree.forEachPathBelow(root, sink);
            else
                forEachKept(ownPaths_[root], sink);
        }
        forEachKept(keptBefore_.back(), sink);
    }

    // After the walk: the drives whose old paths were kept instead of new ones.
    std::vector<KeptDrive> keptDrives(const DirTree& tree) const;
    // After the walk: whether the new list is the paths of the tree alone.
    bool keepsNothing(const DirTree& tree) const;

private:
    // Old paths to keep: those of one drive (0-25), or those a one-drive rebuild replaces or
    // keeps.
    struct Selection {
        enum Kind { Drive, Replaced, Others } kind;
        int drive;
    };
    bool selects(const Selection& selection, std::string_view path) const;

    template <class Sink>
    void forEachKept(const std::vector<Selection>& selections, Sink& sink) const {
        for (const Selection& selection : selections)
            old_->forEach([&](std::string_view path) {
                if (selects(selection, path))
                    sink(path);
            });
    }

    const OldPaths* old_;
    RebuildScope scope_;
    std::array<bool, 26> present_;  // the drives present now
    std::array<int, 26> rootOf_;    // the first root of each drive, else -1
    std::vector<DirTreeRoot> roots_;
    std::vector<std::vector<Selection>> keptBefore_;  // roots + 1 runs
    std::vector<std::vector<Selection>> ownPaths_;    // each root's old paths
    std::vector<std::size_t> ownCounts_;              // how many those are
    std::vector<KeptDrive> keptAbsent_;               // the absent drives of keptBefore_
};

// Whether `drive`, one letter, names a drive that is present now.
bool drivePresent(DriveService& drives, const QString& drive);

// Why a one-drive rebuild of a drive that is not present is refused.
QString absentDriveRefusal(const QString& drive);

}  // namespace zelkor
