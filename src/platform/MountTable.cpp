#include "platform/MountTable.h"

#include <QFile>
#include <string_view>

namespace zelkor {

namespace {

// "\040" stands for a blank, "\011" a tab, "\012" a line end and "\134" a backslash.
QByteArray unescape(const QByteArray& field) {
    auto octal = [&](qsizetype at) {
        return at < field.size() && field[at] >= '0' && field[at] <= '7';
    };
    QByteArray out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && octal(i + 1) && octal(i + 2) && octal(i + 3)) {
            out += char(((field[i + 1] - '0') << 6) | ((field[i + 2] - '0') << 3) |
                        (field[i + 3] - '0'));
            i += 3;
        } else {
            out += field[i];
        }
    }
    return out;
}

bool oneOf(const QByteArray& value, std::initializer_list<std::string_view> names) {
    std::string_view v(value.constData(), std::size_t(value.size()));
    for (std::string_view name : names)
        if (v == name)
            return true;
    return false;
}

bool isNetworkFileSystem(const QByteArray& type) {
    return oneOf(type, {"nfs", "nfs4", "cifs", "smb3", "smbfs", "ncpfs", "afs", "ceph", "glusterfs",
                        "9p", "virtiofs", "fuse.sshfs", "fuse.glusterfs"});
}

bool isPseudoFileSystem(const QByteArray& type) {
    return oneOf(
        type,
        {"proc",       "sysfs",     "tmpfs",    "devtmpfs",    "ramfs",      "cgroup",   "cgroup2",
         "devpts",     "mqueue",    "debugfs",  "tracefs",     "securityfs", "pstore",   "bpf",
         "hugetlbfs",  "configfs",  "fusectl",  "binfmt_misc", "autofs",     "efivarfs", "nsfs",
         "rpc_pipefs", "selinuxfs", "squashfs", "overlay",     "nfsd"});
}

// A btrfs subvolume is mounted by naming its folder, which is then the mount's root.
bool isMountedSubvolume(const Mount& mount) {
    if (mount.fsType != "btrfs")
        return false;
    for (const QByteArray& option : mount.superOptions.split(','))
        if (option == "subvol=" + mount.root)
            return true;
    return false;
}

}  // namespace

std::vector<Mount> parseMountInfo(const QByteArray& text) {
    std::vector<Mount> mounts;
    for (const QByteArray& line : text.split('\n')) {
        // id parent major:minor root mount-point options [optional fields] - type source super
        QList<QByteArray> fields = line.split(' ');
        qsizetype separator = fields.indexOf(QByteArray("-"), 6);
        if (fields.size() < 6 || separator < 0 || separator + 2 >= fields.size())
            continue;
        mounts.push_back(
            {unescape(fields[3]), unescape(fields[4]), unescape(fields[separator + 1]),
             unescape(fields[separator + 2]),
             separator + 3 < fields.size() ? unescape(fields[separator + 3]) : QByteArray()});
    }
    return mounts;
}

bool isDriveMount(const Mount& mount) {
    if (isPseudoFileSystem(mount.fsType))
        return false;
    if (mount.root != "/" && !isMountedSubvolume(mount))
        return false;
    return mount.source.startsWith("/dev/") || mount.fsType == "fuseblk" ||
           isNetworkFileSystem(mount.fsType);
}

QByteArray readMountInfo() {
    QFile file(QStringLiteral("/proc/self/mountinfo"));
    // A proc file reports no size; read it to its end.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return {};
    return file.readAll();
}

}  // namespace zelkor
