/*
 * Gives the mount table functions of MountLines.h in Qt's byte arrays. Each call converts its
 * input, leaves the parsing, judging or reading to the counterpart there and converts the result
 * back, so the rules for drives exist in one place only.
 */
#include "platform/MountTable.h"

#include "platform/MountLines.h"

namespace zelkor {

namespace {

QByteArray bytesOf(const std::string& text) {
    return QByteArray(text.data(), qsizetype(text.size()));
}

std::string stringOf(const QByteArray& bytes) {
    return std::string(bytes.constData(), std::size_t(bytes.size()));
}

}  // namespace

std::vector<Mount> parseMountInfo(const QByteArray& text) {
    std::vector<Mount> mounts;
    // The view passed in points into `text`, but the entries own their strings, and the returned
    // vector lives until the loop ends.
    for (const MountEntry& entry :
         parseMountLines(std::string_view(text.constData(), std::size_t(text.size()))))
        mounts.push_back({bytesOf(entry.root), bytesOf(entry.mountPoint), bytesOf(entry.fsType),
                          bytesOf(entry.source), bytesOf(entry.superOptions)});
    return mounts;
}

bool isDriveMount(const Mount& mount) {
    // The fields are matched by position, so their order must stay that of MountEntry.
    return isDriveMountEntry({stringOf(mount.root), stringOf(mount.mountPoint),
                              stringOf(mount.fsType), stringOf(mount.source),
                              stringOf(mount.superOptions)});
}

QByteArray readMountInfo() {
    return bytesOf(readMountLines());
}

}  // namespace zelkor
