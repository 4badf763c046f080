#include "platform/LinuxDrives.h"

#include <QFileInfo>
#include <QSet>
#include <algorithm>

#include "platform/MountTable.h"
#include "platform/ProfileFile.h"

namespace zelkor {

namespace {

const QString kDrivesSection = QStringLiteral("Drives");
// The letters that were given to mounts, with the root each was given for. A letter whose
// root the user has changed since is a plain folder.
const QString kMountsSection = QStringLiteral("Mounts");

int letterIndex(char letter) {
    return driveLetterIndex(letter);
}

int letterIndex(const QString& key) {
    return key.size() == 1 && key[0].unicode() < 128 ? letterIndex(char(key[0].unicode())) : -1;
}

QString letterKey(int index) {
    return QString(QChar('a' + index));
}

// Whether the map can hold the root as it is. One it cannot (blanks at either end, which a
// profile value loses, or bytes that are not UTF-8) would be read back as another root, and
// the mount would take a new letter at every look.
bool mappable(const QByteArray& root) {
    auto blank = [](char c) { return c == ' ' || c == '\t'; };
    return !root.isEmpty() && !blank(root.front()) && !blank(root.back()) && !root.contains('\n') &&
           !root.contains('\r') && QString::fromUtf8(root).toUtf8() == root;
}

}  // namespace

LinuxDrives::LinuxDrives(QString mapFile, MountInfoSource mountInfo)
    : mapFile_(std::move(mapFile)), mountInfo_(std::move(mountInfo)) {
    if (!mountInfo_)
        mountInfo_ = readMountInfo;
}

void LinuxDrives::refresh() {
    ProfileFile map(mapFile_);
    std::array<QByteArray, 26> roots, mountRoots;
    for (const auto& [key, value] : map.entries(kDrivesSection))
        if (int i = letterIndex(key); i >= 0 && roots[i].isEmpty())
            roots[i] = value.toUtf8();
    for (const auto& [key, value] : map.entries(kMountsSection))
        if (int i = letterIndex(key); i >= 0 && mountRoots[i].isEmpty())
            mountRoots[i] = value.toUtf8();

    std::vector<Mount> mounts = parseMountInfo(mountInfo_());
    QSet<QByteArray> mountPoints;
    std::vector<QByteArray> driveMounts{"/"};
    for (const Mount& mount : mounts) {
        mountPoints.insert(mount.mountPoint);
        if (mount.mountPoint != "/" && isDriveMount(mount) && mappable(mount.mountPoint))
            driveMounts.push_back(mount.mountPoint);
    }
    mountPoints.insert("/");

    bool changed = false;
    auto record = [&](int i, const QByteArray& root, bool asDrive) {
        if (asDrive && roots[i].isEmpty()) {
            roots[i] = root;
            changed |= map.setValue(kDrivesSection, letterKey(i), QString::fromUtf8(root));
        }
        if (mountRoots[i] != root) {
            mountRoots[i] = root;
            changed |= map.setValue(kMountsSection, letterKey(i), QString::fromUtf8(root));
        }
    };
    for (const QByteArray& root : driveMounts) {
        auto mapped = std::find(roots.begin(), roots.end(), root);
        if (mapped != roots.end()) {
            // A mapped root seen mounted is a mount from now on, even if the user mapped it.
            record(int(mapped - roots.begin()), root, false);
            continue;
        }
        int free = root == "/" && roots[2].isEmpty() ? 2 : -1;
        for (int i = 3; free < 0 && i < 26; ++i)
            if (roots[i].isEmpty())
                free = i;
        if (free >= 0)
            record(free, root, true);
    }
    // A map that cannot be written still serves this run.
    if (changed)
        map.save();

    for (int i = 0; i < 26; ++i) {
        Drive& drive = drives_[i];
        drive.root = roots[i];
        if (drive.root.isEmpty())
            drive.present = false;
        else if (mountPoints.contains(drive.root))
            drive.present = true;
        else
            drive.present =
                mountRoots[i] != drive.root && QFileInfo(QString::fromUtf8(drive.root)).isDir();
    }
    loaded_ = true;
}

QByteArray LinuxDrives::logicalDriveStrings() {
    refresh();
    QByteArray out;
    for (int i = 0; i < 26; ++i) {
        if (!drives_[i].present)
            continue;
        out += char('a' + i);
        out += ":\\";
        out += '\0';
    }
    return out;
}

QStringList LinuxDrives::driveListEntries() {
    refresh();
    QStringList out;
    for (int i = 0; i < 26; ++i)
        if (drives_[i].present)
            out << QStringLiteral("%1: [%2]")
                       .arg(QChar('a' + i), QString::fromUtf8(drives_[i].root));
    return out;
}

std::optional<QByteArray> LinuxDrives::toNative(const QByteArray& drivePath) {
    if (!loaded_)
        refresh();
    if (drivePath.size() < 2 || drivePath[1] != ':')
        return std::nullopt;
    int i = letterIndex(drivePath[0]);
    if (i < 0 || drives_[i].root.isEmpty())
        return std::nullopt;
    return nativeBelowRoot(drives_[i].root, drivePath);
}

int driveLetterIndex(char letter) {
    char lower = char(letter | 0x20);
    return lower >= 'a' && lower <= 'z' ? lower - 'a' : -1;
}

QByteArray nativeBelowRoot(const QByteArray& root, const QByteArray& drivePath) {
    qsizetype rest = 2;
    while (rest < drivePath.size() && (drivePath[rest] == '\\' || drivePath[rest] == '/')) ++rest;
    if (rest == drivePath.size())
        return root;
    // One allocation: this runs for every line of a long listing.
    QByteArray native(root.size() + 1 + drivePath.size() - rest, Qt::Uninitialized);
    char* out = native.data();
    out = std::copy(root.begin(), root.end(), out);
    if (!root.endsWith('/'))
        *out++ = '/';
    for (qsizetype j = rest; j < drivePath.size(); ++j)
        *out++ = drivePath[j] == '\\' ? '/' : drivePath[j];
    native.truncate(out - native.data());
    return native;
}

}  // namespace zelkor
