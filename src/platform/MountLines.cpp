/*
 * Turns the kernel's mount table into MountEntry values and decides which of them count as drives.
 * readMountLines fetches the text, parseMountLines cuts it into lines and blank-separated fields,
 * and isDriveMountEntry judges an entry by its type, root and source. Fields are split before they
 * are unescaped: a blank inside a path is still "\040" then and cannot break the field in two.
 */
#include "platform/MountLines.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <initializer_list>

namespace zelkor {

namespace {

// "\040" stands for a blank, "\011" a tab, "\012" a line end and "\134" a backslash.
std::string unescape(std::string_view field) {
    // The bounds check lets a backslash near the end of the field be tested without reading past
    // it.
    auto octal = [&](std::size_t at) {
        return at < field.size() && field[at] >= '0' && field[at] <= '7';
    };
    std::string out;
    out.reserve(field.size());
    for (std::size_t i = 0; i < field.size(); ++i) {
        // "\134" gives 64 + 24 + 4 = 92, the backslash. One not followed by three octal digits is
        // copied as it stands.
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

// The pieces between separators, empty ones included.
std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> pieces;
    for (std::size_t at = 0;;) {
        const std::size_t end = text.find(separator, at);
        // "a,,b" gives "a", "" and "b"; an empty text gives one empty piece. The pieces point into
        // `text`, which must outlive them.
        pieces.push_back(text.substr(at, end == std::string_view::npos ? end : end - at));
        if (end == std::string_view::npos)
            return pieces;
        at = end + 1;
    }
}

bool oneOf(std::string_view value, std::initializer_list<std::string_view> names) {
    for (std::string_view name : names)
        if (value == name)
            return true;
    return false;
}

bool isNetworkFileSystem(std::string_view type) {
    return oneOf(type, {"nfs", "nfs4", "cifs", "smb3", "smbfs", "ncpfs", "afs", "ceph", "glusterfs",
                        "9p", "virtiofs", "fuse.sshfs", "fuse.glusterfs"});
}

bool isPseudoFileSystem(std::string_view type) {
    return oneOf(
        type,
        {"proc",       "sysfs",     "tmpfs",    "devtmpfs",    "ramfs",      "cgroup",   "cgroup2",
         "devpts",     "mqueue",    "debugfs",  "tracefs",     "securityfs", "pstore",   "bpf",
         "hugetlbfs",  "configfs",  "fusectl",  "binfmt_misc", "autofs",     "efivarfs", "nsfs",
         "rpc_pipefs", "selinuxfs", "squashfs", "overlay",     "nfsd"});
}

// A btrfs subvolume is mounted by naming its folder, which is then the mount's root.
bool isMountedSubvolume(const MountEntry& mount) {
    if (mount.fsType != "btrfs")
        return false;
    // A root of "/@home" needs the whole option "subvol=/@home"; a folder bound from inside the
    // subvolume has a longer root and does not match.
    for (std::string_view option : split(mount.superOptions, ','))
        if (option == "subvol=" + mount.root)
            return true;
    return false;
}

}  // namespace

std::vector<MountEntry> parseMountLines(std::string_view text) {
    std::vector<MountEntry> mounts;
    for (std::string_view line : split(text, '\n')) {
        // id parent major:minor root mount-point options [optional fields] - type source super
        const std::vector<std::string_view> fields = split(line, ' ');
        // Six fixed fields come first, then any number of optional ones up to the "-". In "25 1
        // 8:2 / /home rw shared:1 - ext4 /dev/sda2 rw" the search stops at 7, so the type is field
        // 8 and the source field 9.
        std::size_t separator = 6;
        while (separator < fields.size() && fields[separator] != "-") ++separator;
        // Type and source must follow the "-", while missing super options become an empty string.
        // The empty piece after the last line end is dropped here too.
        if (fields.size() < 6 || separator >= fields.size() || separator + 2 >= fields.size())
            continue;
        mounts.push_back(
            {unescape(fields[3]), unescape(fields[4]), unescape(fields[separator + 1]),
             unescape(fields[separator + 2]),
             separator + 3 < fields.size() ? unescape(fields[separator + 3]) : std::string()});
    }
    return mounts;
}

bool isDriveMountEntry(const MountEntry& mount) {
    // This test has to come first: a squashfs image mounted from a loop device has a source below
    // "/dev/" and would otherwise count as a drive.
    if (isPseudoFileSystem(mount.fsType))
        return false;
    if (mount.root != "/" && !isMountedSubvolume(mount))
        return false;
    return mount.source.starts_with("/dev/") || mount.fsType == "fuseblk" ||
           isNetworkFileSystem(mount.fsType);
}

std::string readMountLines() {
    // A proc file reports no size; read it to its end.
    const int fd = ::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    std::string text;
    char block[16384];
    for (;;) {
        const ssize_t n = ::read(fd, block, sizeof block);
        if (n < 0 && errno == EINTR)
            continue;
        // Both the end of the file and a read error stop the loop, and the text read so far is
        // returned.
        if (n <= 0)
            break;
        text.append(block, std::size_t(n));
    }
    ::close(fd);
    return text;
}

}  // namespace zelkor
