/*
 * Works out which drives a rebuild walks and which old paths it carries over. The constructor
 * turns the scope and the selected drives into roots; readOld then goes through the old list and
 * notes what is kept around the roots in any case, and what each root falls back on if it cannot
 * be opened. The last two methods combine these notes with the walked tree, so they reflect the
 * old list only once readOld has run.
 */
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
    // Setting bit 0x20 lowers an ASCII capital: 'C' (0x43) becomes 'c' (0x63), drive 2.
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
    // Empty pieces between or after the NULs map to kNoDrive and drop out.
    for (const QByteArray& root : drives.logicalDriveStrings().split('\0'))
        if (int d = driveOf(root.toStdString()); d != kNoDrive)
            present[d] = true;
    return present;
}

DirTreeRoot driveRoot(const QString& letter, bool present, DriveService& drives) {
    DirTreeRoot root;
    root.path = letter.toUtf8() + ":\\";
    // native stays empty for an absent drive and for a failed conversion alike; keptDrives reads
    // it later.
    if (present)
        root.native = drives.toNative(root.path).value_or(QByteArray());
    return root;
}

}  // namespace

// Asks the drive service anew on each call, unlike a plan, which keeps the answer it got when
// constructed.
bool drivePresent(DriveService& drives, const QString& drive) {
    const int d = driveOf(drive);
    return d != kNoDrive && presentDrives(drives)[d];
}

QString absentDriveRefusal(const QString& drive) {
    return QStringLiteral("drive %1: is not present, so its directories are kept as they are")
        .arg(drive);
}

RebuildPlan::RebuildPlan(const RebuildScope& scope, const QStringList& selectedDrives,
                         DriveService& drives, const OldPaths* old)
    : old_(old), scope_(scope), present_(presentDrives(drives)) {
    rootOf_.fill(-1);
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
        // A repeated letter still adds a root, but the drive's old paths stay with its first one.
        // The index is taken before the push, so it is the new root's own.
        if (d != kNoDrive && rootOf_[d] < 0)
            rootOf_[d] = int(roots_.size());
        roots_.push_back(driveRoot(letter, d != kNoDrive && present_[d], drives));
    }
    // One run more than there are roots: run i goes ahead of root i, the last one after the final
    // root.
    keptBefore_.resize(roots_.size() + 1);
    ownPaths_.resize(roots_.size());
    ownCounts_.assign(roots_.size(), 0);
}

void RebuildPlan::readOld() {
    if (!old_)
        return;
    // A partial scope books everything it replaces on root 0, so it has to name at least one
    // drive.
    if (!scope_.all()) {
        // The other drives' paths ahead of the new ones.
        old_->forEach([&](std::string_view path) { ownCounts_[0] += scope_.replaces(path); });
        keptBefore_[0].push_back({Selection::Others, kNoDrive});
        ownPaths_[0].push_back({Selection::Replaced, kNoDrive});
        return;
    }

    // Where each drive's paths begin in the old list, how many there are, and the letter of the
    // first, as it was written.
    constexpr std::uint64_t kNone = ~std::uint64_t(0);
    std::array<std::uint64_t, 26> first;
    first.fill(kNone);
    std::array<std::size_t, 26> count{};
    std::array<char, 26> letter{};
    std::uint64_t index = 0;
    old_->forEach([&](std::string_view path) {
        const int d = driveOf(path);
        if (d != kNoDrive) {
            if (first[d] == kNone) {
                first[d] = index;
                letter[d] = path[0];
            }
            ++count[d];
        }
        ++index;
    });
    // Every drive of the old list that is not walked and not present now keeps its paths, after
    // the walked drive that came last before it in the old list.
    std::vector<std::pair<std::uint64_t, int>> firsts;
    for (int d = 0; d < 26; ++d) {
        if (count[d] == 0)
            continue;
        // Walked drives enter firsts too, only to mark positions. A drive that is present but not
        // walked gets no selection, so its old paths are not kept.
        if (rootOf_[d] >= 0) {
            ownPaths_[rootOf_[d]].push_back({Selection::Drive, d});
            ownCounts_[rootOf_[d]] = count[d];
            firsts.emplace_back(first[d], d);
        } else if (!present_[d]) {
            firsts.emplace_back(first[d], d);
        }
    }
    // Say the old list starts with D, then C, then E, and only C is walked, as root 0, the others
    // being absent: D goes into run 0, C moves place to 1, and E goes into run 1.
    std::sort(firsts.begin(), firsts.end());
    std::size_t place = 0;  // the keptBefore_ run that comes next
    for (const auto& [at, d] : firsts) {
        if (rootOf_[d] >= 0) {
            place = std::size_t(rootOf_[d]) + 1;
            continue;
        }
        keptBefore_[place].push_back({Selection::Drive, d});
        keptAbsent_.push_back(KeptDrive{QChar(letter[d]), count[d], false});
    }
}

// Replaced and Others are exact opposites, so under a partial scope each old path matches just one
// of them.
bool RebuildPlan::selects(const Selection& selection, std::string_view path) const {
    switch (selection.kind) {
        case Selection::Drive:
            return driveOf(path) == selection.drive;
        case Selection::Replaced:
            return scope_.replaces(path);
        case Selection::Others:
            return !scope_.replaces(path);
    }
    return false;
}

std::vector<KeptDrive> RebuildPlan::keptDrives(const DirTree& tree) const {
    // Starts from the absent drives, then adds each root that did not open but had old paths.
    // Under a partial scope keptAbsent_ stays empty, so drives outside the scope are not reported.
    std::vector<KeptDrive> out = keptAbsent_;
    for (std::size_t root = 0; root < roots_.size(); ++root) {
        if (tree.rootOpened(root) || ownCounts_[root] == 0)
            continue;
        out.push_back(KeptDrive{QChar(roots_[root].path[0]), ownCounts_[root],
                                !roots_[root].native.isEmpty()});
    }
    return out;
}

// Goes by selections, not path counts: once readOld has read an old list under a partial scope,
// the answer is false even if no path lies outside that scope.
bool RebuildPlan::keepsNothing(const DirTree& tree) const {
    for (const std::vector<Selection>& kept : keptBefore_)
        if (!kept.empty())
            return false;
    for (std::size_t root = 0; root < roots_.size(); ++root)
        if (!tree.rootOpened(root) && !ownPaths_[root].empty())
            return false;
    return true;
}

}  // namespace zelkor
