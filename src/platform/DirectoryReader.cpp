/*
 * Opens, checks and lists directories through descriptors, so that a tree walk can stay on the
 * mount it began on. openRoot gives the first descriptor and its device, which later opens compare
 * against; readSubdirectories then lists a directory, after readsOn has told the reader which
 * shortcuts the file system allows. Opens below a parent try openat2 first, and some fall back to
 * openat with a compare of device and mount. One flag shared by the process remembers that openat2
 * is missing. Descriptors returned belong to the caller.
 */
#include "platform/DirectoryReader.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <linux/openat2.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstring>
#include <string>

namespace zelkor {

namespace {

constexpr std::size_t kBufferSize = 32 * 1024;
constexpr int kOpenFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// openat2 refuses a mount crossing in the kernel (and does not trigger an automount), which
// saves a stat per directory. Kernels before 5.6 and some sandboxes lack it.
std::atomic<bool> openat2Missing{false};

int openBelow(int parent, const char* name, std::uint64_t flags = kOpenFlags) {
    open_how how{};
    how.flags = flags;
    how.resolve = RESOLVE_NO_XDEV | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
    int fd;
    do {
        fd = static_cast<int>(syscall(SYS_openat2, parent, name, &how, sizeof how));
    } while (fd < 0 && errno == EINTR);
    return fd;
}

constexpr unsigned kStampMask = STATX_TYPE | STATX_INO | STATX_CTIME | STATX_NLINK | STATX_MNT_ID;

bool stampAt(int fd, const char* name, int flags, DirectoryReader::Stamp& stamp) {
    struct statx st;
    // The kernel may fill fewer fields than asked. Type, inode and change time are required; mount
    // and link count fall back to 0, and a link count of 0 cannot be mistaken for the 2 that means
    // no subdirectory.
    if (statx(fd, name, flags, kStampMask, &st) != 0 ||
        (st.stx_mask & (STATX_TYPE | STATX_INO | STATX_CTIME)) !=
            (STATX_TYPE | STATX_INO | STATX_CTIME))
        return false;
    stamp.device = makedev(st.stx_dev_major, st.stx_dev_minor);
    stamp.mount = st.stx_mask & STATX_MNT_ID ? st.stx_mnt_id : 0;
    stamp.inode = st.stx_ino;
    stamp.changedNs = std::int64_t(st.stx_ctime.tv_sec) * 1'000'000'000 + st.stx_ctime.tv_nsec;
    stamp.links = st.stx_mask & STATX_NLINK ? st.stx_nlink : 0;
    stamp.directory = S_ISDIR(st.stx_mode);
    return true;
}

}  // namespace

// The mount a descriptor lies on; 0 where the kernel cannot tell (before 5.8).
std::uint64_t DirectoryReader::mountOf(int fd) {
    struct statx st;
    if (statx(fd, "", AT_EMPTY_PATH, STATX_MNT_ID, &st) != 0 || !(st.stx_mask & STATX_MNT_ID))
        return 0;
    return st.stx_mnt_id;
}

bool DirectoryReader::stampOf(int fd, Stamp& stamp) {
    return stampAt(fd, "", AT_EMPTY_PATH, stamp);
}

bool DirectoryReader::stampOf(int parent, const char* name, Stamp& stamp) {
    return stampAt(parent, name, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, stamp);
}

namespace {

// A bind mount keeps the device number, and one of an ancestor below itself would make the walk
// endless, so the mount is compared too where the kernel tells it.
int openSameDevice(int parent, const char* name, std::uint64_t device) {
    int fd = ::openat(parent, name, kOpenFlags);
    if (fd < 0)
        return -1;
    struct stat st;
    // Where the kernel gives no mount, both sides are 0 and compare equal, which leaves the device
    // check alone to decide.
    if (fstat(fd, &st) != 0 || st.st_dev != device ||
        DirectoryReader::mountOf(fd) != DirectoryReader::mountOf(parent)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

DirectoryReader::DirectoryReader() : buffer_(new char[kBufferSize]) {}

DirectoryReader::~DirectoryReader() = default;

DirectoryReader::Opened DirectoryReader::openRoot(const char* nativePath) {
    Opened root;
    // No O_NOFOLLOW here, unlike kOpenFlags: the root of a walk may itself be reached through a
    // symbolic link.
    root.fd = ::open(nativePath, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (root.fd < 0)
        return root;
    struct stat st;
    if (fstat(root.fd, &st) != 0) {
        ::close(root.fd);
        root.fd = -1;
        return root;
    }
    root.device = st.st_dev;
    return root;
}

int DirectoryReader::openSubdirectory(int parent, const char* name, std::uint64_t device) {
    if (!openat2Missing.load(std::memory_order_relaxed)) {
        int fd = openBelow(parent, name);
        // Old kernels lack openat2; some sandboxes' syscall filters refuse it with EPERM.
        if (fd >= 0 || (errno != ENOSYS && errno != EPERM))
            return fd;
        // EPERM alone does not prove that openat2 is blocked, so the flag is set only once the
        // plain open has worked where openat2 did not. Relaxed order is enough, as the flag guards
        // no other data.
        fd = openSameDevice(parent, name, device);
        if (fd >= 0)
            openat2Missing.store(true, std::memory_order_relaxed);
        return fd;
    }
    return openSameDevice(parent, name, device);
}

int DirectoryReader::openBeneath(int anchor, const char* path, std::uint64_t device,
                                 std::uint64_t inode) {
    // There is no fallback to one plain openat, because its O_NOFOLLOW covers just the last name
    // and links in the middle of the path would be followed.
    if (openat2Missing.load(std::memory_order_relaxed))
        return -1;
    const int fd = openBelow(anchor, path);
    struct stat st;
    // The compare runs on the opened descriptor, so a rename after the open cannot change what was
    // checked; another directory now at that path gives -1.
    if (fd >= 0 && (fstat(fd, &st) != 0 || st.st_dev != device || st.st_ino != inode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

int DirectoryReader::openPath(int anchor, const char* path, std::uint64_t device) {
    if (!openat2Missing.load(std::memory_order_relaxed)) {
        const int fd = openBelow(anchor, path);
        if (fd >= 0 || (errno != ENOSYS && errno != EPERM))
            return fd;
    }
    // Name by name, each step refusing what openat2 would.
    std::string name;
    // For a/b/c this opens a from the anchor, b from a, then c from b, closing each parent once
    // the open below it has been tried. The anchor stays open, as it is the caller's.
    int fd = anchor;
    for (const char* at = path;;) {
        const char* slash = std::strchr(at, '/');
        name.assign(at, slash ? std::size_t(slash - at) : std::strlen(at));
        const int next = openSubdirectory(fd, name.c_str(), device);
        if (fd != anchor)
            ::close(fd);
        if (next < 0 || !slash)
            return next;
        fd = next;
        at = slash + 1;
    }
}

int DirectoryReader::openLookupAnchor(int anchor, const char* path, Stamp& stamp) {
    if (openat2Missing.load(std::memory_order_relaxed))
        return -1;
    const int fd = openBelow(anchor, path, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0 && !stampOf(fd, stamp)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

void DirectoryReader::close(int fd) {
    if (fd >= 0)
        ::close(fd);
}

std::uint64_t DirectoryReader::inodeOf(int fd) {
    struct stat st;
    return fstat(fd, &st) == 0 ? st.st_ino : 0;
}

int DirectoryReader::openAncestor(int fd, std::size_t levels, std::uint64_t device,
                                  std::uint64_t inode) {
    // In steps that each stay well within the longest path the system takes.
    constexpr std::size_t kStep = 1000;
    std::string ups;
    int current = fd;
    while (levels > 0 && current >= 0) {
        // With levels 2500 the steps are 1000, 1000 and 500. A step of 1000 makes a string of 2 +
        // 999 * 3 = 2999 bytes, below the PATH_MAX of 4096.
        const std::size_t step = std::min(levels, kStep);
        ups.clear();
        for (std::size_t i = 0; i < step; ++i) ups += i ? "/.." : "..";
        int next;
        do {
            next = ::openat(current, ups.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        } while (next < 0 && errno == EINTR);
        if (current != fd)
            ::close(current);
        current = next;
        levels -= step;
    }
    if (current < 0)
        return -1;
    struct stat st;
    // Zero levels leave current equal to fd and give -1, so a descriptor returned is a new one and
    // fd stays open. The compare catches a directory moved since the descent, whose ".." now leads
    // to another parent.
    if (current == fd || fstat(current, &st) != 0 || st.st_dev != device || st.st_ino != inode) {
        if (current != fd)
            ::close(current);
        return -1;
    }
    return current;
}

std::pair<std::uint64_t, std::uint64_t> DirectoryReader::identify(const char* nativePath) {
    struct stat st;
    if (::stat(nativePath, &st) != 0 || !S_ISDIR(st.st_mode))
        return {0, 0};
    return {st.st_dev, st.st_ino};
}

std::size_t DirectoryReader::openFileLimit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return 1024;
    return limit.rlim_cur == RLIM_INFINITY ? std::size_t{1} << 20
                                           : static_cast<std::size_t>(limit.rlim_cur);
}

void DirectoryReader::readsOn(int fd, std::uint64_t device) {
    if (device == device_ && device != 0)
        return;
    device_ = device;
    // Their directory reads go on while an entry fits, and stop only at the end otherwise;
    // others (network and user-space file systems) may give fewer.
    struct statfs fs;
    // A failed fstatfs gives type 0, which matches none of the names below: reads then go on until
    // one returns 0, and link counts are not relied on.
    const auto type = fstatfs(fd, &fs) == 0 ? static_cast<unsigned long>(fs.f_type) : 0;
    fillsEachRead_ = type == EXT4_SUPER_MAGIC || type == TMPFS_MAGIC || type == BTRFS_SUPER_MAGIC ||
                     type == XFS_SUPER_MAGIC;
    // Btrfs gives a directory one link whatever it holds; ext4 gives one past its limit.
    linksCountSubdirectories_ =
        type == EXT4_SUPER_MAGIC || type == TMPFS_MAGIC || type == XFS_SUPER_MAGIC;
}

// onDirectory must not start another read on the same reader: the name and the entries after it
// still lie in the one buffer.
bool DirectoryReader::readSubdirectories(int fd, DirectorySink onDirectory, void* context) {
    // The longest entry: its head, a name of NAME_MAX bytes and its NUL, in steps of 8.
    constexpr std::size_t kLongestEntry = (offsetof(dirent64, d_name) + NAME_MAX + 1 + 7) / 8 * 8;
    char* buffer = buffer_.get();
    bool whole = true;
    for (bool end = false; !end;) {
        ssize_t got = getdents64(fd, buffer, kBufferSize);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return whole && got == 0;
        // The longest entry takes 280 bytes, so a read of up to 32768 - 280 = 32488 bytes left
        // room for one more and must be the last. This saves the extra call that would return 0.
        end = fillsEachRead_ && kBufferSize - std::size_t(got) >= kLongestEntry;
        for (ssize_t at = 0; at < got;) {
            auto* entry = reinterpret_cast<dirent64*>(buffer + at);
            at += entry->d_reclen;
            const char* name = entry->d_name;
            if (name[0] == '.')  // ".", ".." and hidden names
                continue;
            bool isDirectory = entry->d_type == DT_DIR;
            // Some file systems leave the type out, so it is asked for by name. A failed look
            // drops the entry and makes the result false, but the listing goes on.
            if (entry->d_type == DT_UNKNOWN) {
                struct stat st;
                const bool known =
                    fstatat(fd, name, &st, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT) == 0;
                whole = whole && known;
                isDirectory = known && S_ISDIR(st.st_mode);
            }
            if (isDirectory)
                onDirectory(context, name, std::strlen(name), entry->d_ino);
        }
    }
    return whole;
}

}  // namespace zelkor
