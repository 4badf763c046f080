/*
 * Keeps a table of 26 drives in step with the drive map file and the mount table. refresh reads
 * both, has updateDriveMap work out the changes, writes these back to the file and refills drives_
 * with roots and presence. The two listing methods refresh on each call, while toNative does so
 * only when nothing has been loaded yet, so its answers can lag behind the mounts until the next
 * listing.
 */
#include "platform/LinuxDrives.h"

#include <QFileInfo>

#include "platform/DriveMapUpdate.h"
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
    // The range check must come before the narrowing to char: U+0161 would otherwise lose its high
    // byte and pass for 'a'.
    return key.size() == 1 && key[0].unicode() < 128 ? letterIndex(char(key[0].unicode())) : -1;
}

QString letterKey(int index) {
    return QString(QChar('a' + index));
}

}  // namespace

LinuxDrives::LinuxDrives(QString mapFile, MountInfoSource mountInfo)
    : mapFile_(std::move(mapFile)), mountInfo_(std::move(mountInfo)) {
    if (!mountInfo_)
        mountInfo_ = readMountInfo;
}

void LinuxDrives::refresh() {
    ProfileFile map(mapFile_);
    DriveMapLetters letters;
    // The first non-empty root for a letter wins. Later entries for that letter are passed over,
    // as are keys that are not a drive letter.
    for (const auto& [key, value] : map.entries(kDrivesSection))
        if (int i = letterIndex(key); i >= 0 && letters.roots[i].empty())
            letters.roots[i] = value.toStdString();
    for (const auto& [key, value] : map.entries(kMountsSection))
        if (int i = letterIndex(key); i >= 0 && letters.mountRoots[i].empty())
            letters.mountRoots[i] = value.toStdString();

    const QByteArray mountInfo = mountInfo_();
    const std::vector<MountEntry> mounts =
        parseMountLines(std::string_view(mountInfo.constData(), std::size_t(mountInfo.size())));
    bool changed = false;
    // With |= setValue runs for each change; a short-circuiting || would stop storing after the
    // first one that reports true.
    for (const DriveMapChange& change : updateDriveMap(letters, mounts))
        changed |= map.setValue(change.mountsSection ? kMountsSection : kDrivesSection,
                                letterKey(change.letter), QString::fromStdString(change.root));
    // A map that cannot be written still serves this run.
    if (changed)
        map.save();

    const std::array<bool, 26> present = presentDriveLetters(
        letters, mounts,
        [](const std::string& root) { return QFileInfo(QString::fromStdString(root)).isDir(); });
    for (int i = 0; i < 26; ++i) {
        drives_[i].root = QByteArray::fromStdString(letters.roots[i]);
        drives_[i].present = present[i];
    }
    loaded_ = true;
}

QByteArray LinuxDrives::logicalDriveStrings() {
    refresh();
    std::array<bool, 26> present{};
    for (int i = 0; i < 26; ++i) present[i] = drives_[i].present;
    return QByteArray::fromStdString(driveStringOf(present));
}

QStringList LinuxDrives::driveListEntries() {
    refresh();
    QStringList out;
    // Index 2 with the root "/" gives "c: [/]". Both values go into a single arg call, so a "%1"
    // inside a root is not replaced in its turn.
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
    // Presence is not asked for here: a path on a letter that is mapped but not mounted still
    // converts.
    if (i < 0 || drives_[i].root.isEmpty())
        return std::nullopt;
    return nativeBelowRoot(drives_[i].root, drivePath);
}

QByteArray nativeBelowRoot(const QByteArray& root, const QByteArray& drivePath) {
    return QByteArray::fromStdString(
        nativeBelowRoot(std::string_view(root.constData(), std::size_t(root.size())),
                        std::string_view(drivePath.constData(), std::size_t(drivePath.size()))));
}

}  // namespace zelkor
